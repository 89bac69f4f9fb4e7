// Fuzz target for the template expander. Input: the template text, a NUL
// byte, then "name=value" lines giving the symbols. Counts and the growth
// limit are kept small so that one input cannot ask for gigabytes; within
// them expansion must end, stay in bounds, keep its invariants and give what
// the plain restarting expansion of reference_expander.h gives, in one pass
// and symbol by symbol alike.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/generate/expander.h"
#include "reference_expander.h"

namespace {

constexpr std::size_t kMaxSymbols = 16;
constexpr std::size_t kMaxValue = 32;
constexpr long long kMaxCount = 4;
constexpr std::size_t kLimit = std::size_t{1} << 16;
// Largest text the quadratic reference is run to; well below kLimit, so
// that the limit never decides anything when the reference finishes.
constexpr std::size_t kReferenceSize = std::size_t{1} << 14;

void Check(bool condition) {
    if (!condition) std::abort();
}

trelvo::SymbolMap ParseSymbols(const std::string& lines) {
    trelvo::SymbolMap symbols;
    std::size_t start = 0;
    while (start <= lines.size() && symbols.size() < kMaxSymbols) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        const std::string line = lines.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;
        const std::size_t eq = line.find('=');
        std::string name = line.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (value.size() > kMaxValue) value.resize(kMaxValue);
        if (trelvo::LoopCount(value) > kMaxCount) value = std::to_string(kMaxCount);
        symbols[name] = value;
    }
    return symbols;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string text = input.substr(0, nul);
    const trelvo::SymbolMap symbols =
        nul == std::string::npos ? trelvo::SymbolMap{} : ParseSymbols(input.substr(nul + 1));

    // Resolving conditionals only ever removes text.
    std::string resolved = text;
    trelvo::ResolveConditionals(resolved, symbols);
    Check(resolved.size() <= text.size());

    std::vector<std::string> names{text.substr(0, 64)};
    std::vector<std::string> texts{text};
    std::string info = text.substr(0, 512);
    std::vector<std::string> referenceNames = names;
    std::vector<std::string> referenceTexts = texts;
    std::string referenceInfo = info;
    std::vector<std::string> stepNames = names;
    std::vector<std::string> stepTexts = texts;
    std::string stepInfo = info;
    const auto hit = trelvo::ExpandTemplates(symbols, names, texts, info, kLimit);

    // The one pass gives what the expansion symbol by symbol gives.
    const auto stepHit = trelvo::ExpandTemplatesStepwise(symbols, stepNames, stepTexts, stepInfo, kLimit);
    Check(hit == stepHit);
    if (!hit) {
        Check(texts == stepTexts);
        Check(names == stepNames);
        Check(info == stepInfo);
    }

    if (text.size() <= 2048 &&
        trelvo::reference::Expand(symbols, referenceNames, referenceTexts, referenceInfo, kReferenceSize)) {
        Check(texts == referenceTexts);
        Check(names == referenceNames);
        Check(info == referenceInfo);
    }

    // Nothing grows past the limit, and text without "$$" is plain text.
    Check(texts[0].size() <= std::max(text.size(), kLimit));
    if (text.find("$$") == std::string::npos) Check(texts[0] == text);
    return 0;
}
