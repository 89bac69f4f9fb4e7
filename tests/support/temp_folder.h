// A fresh temporary folder for one test, removed with its contents at the
// end. Optionally enters it and restores the previous working folder.
#pragma once

#include <map>
#include <string>

namespace trelvo::test {

class TempFolder {
public:
    explicit TempFolder(bool enter = false);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return root; }
    std::string operator/(const std::string& name) const { return root + "/" + name; }

    // Writes bytes into a file below the folder (creating parent folders).
    void Write(const std::string& name, const std::string& bytes) const;

private:
    std::string root;
    std::string previousFolder;
};

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// What a folder holds, all the way down: each path below it (relative) with
// its kind and contents ("file <bytes>", "folder", "link <target>"). Links
// are listed, never followed. Two snapshots compare equal when nothing in
// the folder was added, removed or changed.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot Snapshot(const std::string& folder);

}  // namespace trelvo::test
