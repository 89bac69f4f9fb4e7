#include "core/base/file_system.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace trelvo {
namespace fs = std::filesystem;

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

std::string ResolveNameIgnoringCase(const std::string& name) {
    std::error_code ec;
    const fs::path path(name);
    if (name.empty() || fs::exists(path, ec)) return name;
    const fs::path parent = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string leaf = path.filename().string();
    std::vector<std::string> matches;
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string candidate = it->path().filename().string();
        if (EqualIgnoringCase(candidate, leaf)) matches.push_back(candidate);
    }
    if (matches.empty()) return name;
    std::sort(matches.begin(), matches.end());
    return path.has_parent_path() ? (parent / matches.front()).string() : matches.front();
}

bool FileExistsIgnoringCase(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(ResolveNameIgnoringCase(name), ec);
}

std::string CurrentFolder() {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : cwd.string();
}

bool ChangeFolder(const std::string& folder) {
    std::error_code ec;
    fs::current_path(folder, ec);
    return !ec;
}

}  // namespace trelvo
