#include "core/base/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <cstdlib>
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

std::string InFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

void RemoveFolderAndContents(const std::string& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);  // links inside are removed, never followed
}

OwnedFolder::~OwnedFolder() {
    if (!path.empty() && !kept) RemoveFolderAndContents(path);  // still locked while it goes
    if (fd >= 0) close(fd);
}

bool OwnedFolder::Make(const std::string& pattern, int& error) {
    // A cleaner that runs without a pause (as the race test's does) on a
    // loaded machine takes one new folder in two: ten tries were not enough
    // there, a hundred cost nothing where nobody cleans.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern;
        if (!mkdtemp(name.data())) {
            error = errno;
            return false;
        }
        // Another process cleaning up may take the new folder for an
        // abandoned one before it is locked (before it is even opened, or
        // between the opening and the lock): then it is gone, and another
        // is made.
        const int dir = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (dir < 0) {
            error = errno;
            if (error == ENOENT) continue;
            rmdir(name.c_str());
            return false;
        }
        struct stat info;
        if (flock(dir, LOCK_EX) == 0 && fstat(dir, &info) == 0 && info.st_nlink > 0) {
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(dir, 0777 & ~mask);
            path = name;
            fd = dir;
            return true;
        }
        close(dir);
    }
    error = EAGAIN;
    return false;
}

void RemoveAbandonedFolders(const std::string& parent, const std::string& prefix) {
    std::vector<std::string> candidates;
    if (DIR* listing = opendir(parent.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
                candidates.push_back(name);
        }
        closedir(listing);
    }
    for (const std::string& name : candidates) {
        const std::string path = (parent == "/" ? std::string() : parent) + "/" + name;
        const int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (dir < 0) continue;
        if (flock(dir, LOCK_EX | LOCK_NB) == 0) RemoveFolderAndContents(path);  // nobody's: its owner ended
        close(dir);
    }
}

std::string FileErrorText(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
    case EROFS: return "it is not writable";
    case ENOSPC:
    case EDQUOT: return "the disk is full";
    case EFBIG: return "the file is larger than the system lets a file grow";
    case ENAMETOOLONG: return "the name is too long";
    case EISDIR: return "a folder of that name is in the way";
    default: return std::strerror(error);
    }
}

int WriteAllToDescriptor(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace trelvo
