// Where the template folder is when no --templates names one.
#pragma once

#include <optional>
#include <string>

namespace trelvo {

struct TemplateLocation {
    std::string folder;
    // The folder is the user's data folder's, not the current folder's: the
    // program says once where it is when it makes it.
    bool inDataHome = false;
};

// `named` (--templates) wins. Otherwise "template" in `currentFolder`: when
// it exists, or when the program runs from its build folder (not
// `installed`). An installed program started where there is no "template"
// folder (from the menu, say) keeps its templates in
// $XDG_DATA_HOME/trelvo-wizard/template, $HOME/.local/share/... when
// XDG_DATA_HOME is unset or not an absolute path.
TemplateLocation ChooseTemplateFolder(const std::optional<std::string>& named, const std::string& currentFolder,
                                      bool installed, const char* xdgDataHome, const char* home);

}  // namespace trelvo
