// Writing the default template set the program carries into a template
// folder.
#pragma once

#include <string>

namespace trelvo {

// Makes the template folder `folder` (which should not exist) holding the
// default set: built in a side folder beside it and moved into place in one
// rename, so another process never sees it half written. When another
// process made the folder first, its folder is the one used and this one's
// goes. Side folders of an earlier run that was killed go too.
enum class DefaultFolderResult { Made, MadeByAnother, NoDefaults, Failed };
DefaultFolderResult MakeDefaultTemplateFolder(const std::string& folder, int& error);

// Writes every default file into `folder` (the current folder when empty),
// in alphabetical order.
// A file of the same name (letter case ignored) is replaced: each default is
// written as a new file in the folder and moved over the name, so a symbolic
// link of that name is replaced itself and nothing outside the folder
// changes. A file that cannot be created is skipped silently. Returns 1 when the program carries
// the set (whatever happened to the single files), 0 when it carries none.
int WriteDefaultTemplates(const std::string& folder = {});

}  // namespace trelvo
