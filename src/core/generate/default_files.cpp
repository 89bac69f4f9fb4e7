#include "core/generate/default_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "core/base/file_system.h"
#include "templates/default_templates.h"

namespace trelvo {

namespace {

// Writes the bytes into a new file beside `target` and moves it over the
// name. A symbolic link of that name is replaced itself; the file it points
// to, wherever that is, is never opened. False when the file cannot be
// created, written or moved into place; nothing is left behind then.
bool ReplaceFile(const std::string& target, std::string_view bytes) {
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = folder + "." + leaf + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const bool written = WriteAllToDescriptor(fd, bytes) == 0;
    const bool closed = close(fd) == 0;
    if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

DefaultFolderResult MakeDefaultTemplateFolder(const std::string& folder, int& error) {
    const auto& files = DefaultTemplateFiles();
    if (files.empty()) return DefaultFolderResult::NoDefaults;
    std::string target = folder;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    const std::size_t slash = target.rfind('/');
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::string prefix = "." + leaf.substr(0, 128) + ".new-";
    RemoveAbandonedFolders(parent, prefix);

    OwnedFolder side;
    if (!side.Make((parent == "/" ? std::string() : parent) + "/" + prefix + "XXXXXX", error))
        return DefaultFolderResult::Failed;
    for (const DefaultTemplateFile& file : files) {
        const std::string name(file.name);
        const int fd = openat(side.Fd(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            return DefaultFolderResult::Failed;
        }
        error = WriteAllToDescriptor(fd, file.bytes);
        bool written = error == 0;
        if (close(fd) != 0 && written) {
            written = false;
            error = errno;
        }
        if (!written) return DefaultFolderResult::Failed;
    }
    if (renameat2(AT_FDCWD, side.Path().c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0 ||
        ((errno == EINVAL || errno == ENOSYS || errno == ENOTSUP) && rename(side.Path().c_str(), target.c_str()) == 0)) {
        side.Keep();
        return DefaultFolderResult::Made;
    }
    if (errno == EEXIST || errno == ENOTEMPTY) return DefaultFolderResult::MadeByAnother;
    error = errno;
    return DefaultFolderResult::Failed;
}

int WriteDefaultTemplates(const std::string& folder) {
    const auto& files = DefaultTemplateFiles();
    if (files.empty()) return 0;
    for (const DefaultTemplateFile& file : files) {
        // A file the user already has under another letter case ("main.c")
        // is the one the program reads, so that is the one to replace.
        const std::string target = ResolveNameIgnoringCase(InFolder(folder, std::string(file.name)));
        ReplaceFile(target, file.bytes);  // a file that cannot be written is skipped
    }
    return 1;
}

}  // namespace trelvo
