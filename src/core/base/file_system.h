// File-system helpers of the core, all relative to the current working folder
// unless a path is absolute.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace trelvo {

// The name under which a file of the current folder is stored, looked up
// without regard to letter case: an exact match wins, otherwise the first
// entry (in name order) that equals `name` ignoring ASCII case. Returns
// `name` itself when nothing matches, so that opening it fails as usual.
std::string ResolveNameIgnoringCase(const std::string& name);

// True when a regular file of that name (letter case ignored) exists.
bool FileExistsIgnoringCase(const std::string& name);

// Why a file or folder could not be created or written, in plain words
// ("the disk is full"), for an errno value.
std::string FileErrorText(int error);

// Writes all of `bytes` to the open descriptor `fd`, going on after EINTR.
// 0 when everything was written, else the errno of the failure (EIO for a
// write that wrote nothing).
int WriteAllToDescriptor(int fd, std::string_view bytes);

// The current working folder, or empty when it cannot be read.
std::string CurrentFolder();

// `name` inside `folder`; `name` itself when `folder` is empty (the current
// working folder, which the program never changes).
std::string InFolder(const std::string& folder, const std::string& name);

// A new folder that this process owns while the object lives: made from a
// pattern ending in "XXXXXX" (mkdtemp), with the permissions the umask
// gives a folder, and locked (flock) so another process can tell it from
// one left behind by a process that ended. Unless Keep() was called, the
// destructor removes it with everything in it.
class OwnedFolder {
public:
    OwnedFolder() = default;
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;
    ~OwnedFolder();
    // False with errno in `error` when no folder can be made.
    bool Make(const std::string& pattern, int& error);
    int Fd() const { return fd; }
    const std::string& Path() const { return path; }
    // The folder was moved into place (or is otherwise no longer this
    // object's to remove).
    void Keep() { kept = true; }

private:
    std::string path;
    int fd = -1;
    bool kept = false;
};

// Removes, in `parent`, the folders named `prefix` followed by six more
// bytes (the pattern of an OwnedFolder) that no running process owns, with
// everything in them: left behind by a process that was killed.
void RemoveAbandonedFolders(const std::string& parent, const std::string& prefix);

// Removes `folder` with everything below it; symbolic links in it are
// removed themselves, never followed.
void RemoveFolderAndContents(const std::string& folder);

}  // namespace trelvo
