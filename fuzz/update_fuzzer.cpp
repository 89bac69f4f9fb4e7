// Fuzz target for the three-way merge of an update. Input: the base (what
// the wizard wrote last), the user's file and the new output, separated by
// the byte 0x1E. Whatever the texts, the merge must end, take a side that
// alone changed unchanged and mark every conflict it reports; the diff of two texts is empty exactly
// when they are equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/generate/project_update.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelvo;
    if (size > 65536) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string parts[3];
    std::size_t start = 0;
    for (std::string& part : parts) {
        if (start > input.size()) break;
        std::size_t end = input.find('\x1e', start);
        if (end == std::string::npos) end = input.size();
        part = input.substr(start, end - start);
        start = end + 1;
    }
    const std::string& base = parts[0];
    const std::string& yours = parts[1];
    const std::string& wizard = parts[2];

    const MergedText merged = MergeThreeWay(base, yours, wizard);
    if (yours == base || yours == wizard) Check(!merged.conflict && merged.text == wizard);
    if (wizard == base) Check(!merged.conflict && merged.text == yours);
    if (merged.conflict && base.find('\0') == std::string::npos && yours.find('\0') == std::string::npos &&
        wizard.find('\0') == std::string::npos)
        Check(merged.text.find("<<<<<<< yours") != std::string::npos &&
              merged.text.find(">>>>>>> wizard") != std::string::npos);
    Check(UnifiedDiff(yours, wizard, "f.c").empty() == (yours == wizard));
    return 0;
}
