#include "generator/default_files.h"

#include "templates/default_templates.h"

#include <cstdio>
#include <string>

#include "generator/file_system.h"

namespace trelvo {

namespace {

// Creates (or replaces) the file and writes the bytes; false when the file
// cannot be created or not every byte could be written.
bool WriteFile(const std::string& name, std::string_view bytes) {
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace

int WriteDefaultTemplates() {
    const auto& files = DefaultTemplateFiles();
    if (files.empty()) return 0;
    for (const DefaultTemplateFile& file : files) {
        // A file the user already has under another letter case ("main.c")
        // is the one the program reads, so that is the one to replace.
        const std::string target = ResolveNameIgnoringCase(std::string(file.name));
        WriteFile(target, file.bytes);  // a file that cannot be written is skipped
    }
    return 1;
}

}  // namespace trelvo
