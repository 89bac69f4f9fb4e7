#include <gtest/gtest.h>

#include <filesystem>

#include "core/base/template_location.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

TEST(TemplateLocation, TheCurrentFolderWinsUnlessAnInstalledProgramFindsNoTemplatesThere) {
    test::TempFolder empty;
    test::TempFolder withTemplates;
    std::filesystem::create_directory(withTemplates.path() + "/template");
    const struct {
        std::optional<std::string> named;
        std::string current;
        bool installed;
        const char* xdg;
        const char* home;
        std::string folder;
        bool inDataHome;
    } cases[] = {
        {"/t", empty.path(), true, "/x", "/h", "/t", false},
        {{}, withTemplates.path(), true, "/x", "/h", withTemplates.path() + "/template", false},
        {{}, empty.path(), false, "/x", "/h", empty.path() + "/template", false},
        {{}, empty.path(), true, "/x", "/h", "/x/trelvo-wizard/template", true},
        {{}, empty.path(), true, nullptr, "/h", "/h/.local/share/trelvo-wizard/template", true},
        {{}, empty.path(), true, "relative", "/h", "/h/.local/share/trelvo-wizard/template", true},
        {{}, empty.path(), true, "", nullptr, empty.path() + "/template", false},
    };
    for (const auto& c : cases) {
        const TemplateLocation where = ChooseTemplateFolder(c.named, c.current, c.installed, c.xdg, c.home);
        EXPECT_EQ(where.folder, c.folder) << c.current << " " << c.installed;
        EXPECT_EQ(where.inDataHome, c.inDataHome) << where.folder;
    }
}

}  // namespace
}  // namespace trelvo
