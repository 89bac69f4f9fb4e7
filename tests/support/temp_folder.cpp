#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace trelvo::test {
namespace fs = std::filesystem;

TempFolder::TempFolder(bool enter) {
    std::string pattern = (fs::temp_directory_path() / "trelvo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    root = pattern;
    if (enter) {
        previousFolder = fs::current_path().string();
        fs::current_path(root);
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!previousFolder.empty()) fs::current_path(previousFolder, ec);
    // Folders a test made read-only must be writable again to be removed.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    const fs::path path = fs::path(root) / name;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

void Take(const fs::path& root, const fs::path& folder, FolderSnapshot& snapshot) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const std::string name = path.lexically_relative(root).string();
        const fs::file_status status = fs::symlink_status(path, ec);
        if (fs::is_symlink(status)) {
            snapshot[name] = "link " + fs::read_symlink(path, ec).string();
        } else if (fs::is_directory(status)) {
            snapshot[name] = "folder";
            Take(root, path, snapshot);
        } else {
            snapshot[name] = "file " + ReadFileBytes(path.string());
        }
    }
}

}  // namespace

FolderSnapshot Snapshot(const std::string& folder) {
    FolderSnapshot snapshot;
    Take(folder, folder, snapshot);
    return snapshot;
}

}  // namespace trelvo::test
