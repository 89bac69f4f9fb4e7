// What tests of whole projects share: the names of a written project's
// files, and the date its date symbols show.
#pragma once

#include <ctime>
#include <filesystem>
#include <set>
#include <string>

namespace trelvo::test {

// The names of the entries of `folder` but the wizard's own .trelvo folder;
// none when it cannot be read.
std::set<std::string> FileNames(const std::filesystem::path& folder);

// The moment the date symbols show in tests: Tuesday, December 22, 2026,
// noon local time.
std::time_t PinnedTestTime();

// The date symbols show PinnedTestTime while it lives.
struct PinnedDate {
    PinnedDate();
    ~PinnedDate();
    PinnedDate(const PinnedDate&) = delete;
    PinnedDate& operator=(const PinnedDate&) = delete;
};

}  // namespace trelvo::test
