// File-system helpers of the core, all relative to the current working folder
// unless a path is absolute.
#pragma once

#include <optional>
#include <string>

namespace trelvo {

// The name under which a file of the current folder is stored, looked up
// without regard to letter case: an exact match wins, otherwise the first
// entry (in name order) that equals `name` ignoring ASCII case. Returns
// `name` itself when nothing matches, so that opening it fails as usual.
std::string ResolveNameIgnoringCase(const std::string& name);

// True when a regular file of that name (letter case ignored) exists.
bool FileExistsIgnoringCase(const std::string& name);

// The current working folder, or empty when it cannot be read.
std::string CurrentFolder();

// Makes `folder` the current working folder; false on failure.
bool ChangeFolder(const std::string& folder);

}  // namespace trelvo
