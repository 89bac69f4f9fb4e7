#include "core/generate/symbol_clock.h"

#include <utility>

namespace trelvo {

namespace {
SymbolClock& Clock() {
    static SymbolClock clock;
    return clock;
}
}  // namespace

void SetSymbolClock(SymbolClock clock) { Clock() = std::move(clock); }

std::time_t SymbolTimeNow() { return Clock() ? Clock()() : std::time(nullptr); }

}  // namespace trelvo
