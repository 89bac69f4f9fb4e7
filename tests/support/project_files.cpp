#include "support/project_files.h"

#include <system_error>

#include "core/generate/symbol_clock.h"

namespace trelvo::test {

std::set<std::string> FileNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != ".trelvo") names.insert(it->path().filename().string());
    return names;
}

std::time_t PinnedTestTime() {
    std::tm noon{};
    noon.tm_year = 2026 - 1900;
    noon.tm_mon = 11;
    noon.tm_mday = 22;
    noon.tm_hour = 12;
    noon.tm_isdst = -1;
    return std::mktime(&noon);
}

PinnedDate::PinnedDate() { SetSymbolClock(PinnedTestTime); }

PinnedDate::~PinnedDate() { SetSymbolClock({}); }

}  // namespace trelvo::test
