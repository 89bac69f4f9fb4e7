#include "core/base/template_location.h"

#include <filesystem>
#include <system_error>

namespace trelvo {

TemplateLocation ChooseTemplateFolder(const std::optional<std::string>& named, const std::string& currentFolder,
                                      bool installed, const char* xdgDataHome, const char* home) {
    if (named) return {*named, false};
    const std::string here = currentFolder + "/template";
    std::error_code ec;
    if (!installed || std::filesystem::exists(here, ec)) return {here, false};
    std::string data;
    if (xdgDataHome && xdgDataHome[0] == '/') data = xdgDataHome;
    else if (home && home[0] == '/') data = std::string(home) + "/.local/share";
    else return {here, false};  // nowhere else to go
    return {data + "/trelvo-wizard/template", true};
}

}  // namespace trelvo
