// The default template set the program carries: the project manifest, the
// project information text, the device catalogue and the eleven templates of
// a generated firmware project. The files are embedded at build time from
// src/templates/files and are held with CR LF line ends.
#pragma once

#include <string_view>
#include <vector>

namespace trelvo {

struct DefaultTemplateFile {
    std::string_view name;   // upper-case file name, e.g. "MAIN.C"
    std::string_view bytes;  // the file exactly as it is written
};

// The fourteen files, in alphabetical order of their names.
const std::vector<DefaultTemplateFile>& DefaultTemplateFiles();

// The bytes of the default file `name` (upper case); empty when there is none.
inline std::string_view DefaultTemplateBytes(std::string_view name) {
    for (const DefaultTemplateFile& file : DefaultTemplateFiles())
        if (file.name == name) return file.bytes;
    return {};
}

}  // namespace trelvo
