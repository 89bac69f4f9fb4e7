// Where the date symbols take their time from: the clock of the machine,
// or a fixed moment set by a test or by a reproducible build.
#pragma once

#include <ctime>
#include <functional>

namespace trelvo {

// The moment BuildSymbols formats as "DATE" and "DATE_YEAR" (local time).
using SymbolClock = std::function<std::time_t()>;

// Replaces the clock; an empty function restores the machine's clock.
void SetSymbolClock(SymbolClock clock);

// The time now by the clock in use.
std::time_t SymbolTimeNow();

}  // namespace trelvo
