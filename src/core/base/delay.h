// Loop counts of the generated delay routines.
#pragma once

#include <cmath>
#include <cstdint>

namespace trelvo {

// Inner loop count of the generated one-millisecond delay: each outer pass
// runs inner passes of 9 instruction cycles plus 33 cycles of its own, so
// trunc((hz / 4000 - 33) / 9 + 1.5) passes make a millisecond at oscillator
// frequency `hz`. The truncation is kept as the low 32 bits of its 64-bit
// value (a negative count wraps around); the routine takes 1 to 65535.
inline std::uint32_t DelayMsCount(std::uint32_t hz) {
    const double count = (static_cast<double>(hz) * 0.00025 - 33.0) * 0.1111111111111111 + 1.5;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(count)));
}

// The millisecond count where the delay routines are generated without the
// user asking for them (the converter waits with them): the count of the
// oscillator, within what the routine takes.
inline std::uint32_t DelayMsCountWithin(std::uint32_t hz) {
    const std::uint32_t count = DelayMsCount(hz);
    if (count == 0 || count > 0x80000000u) return 1;
    return count > 65535 ? 65535 : count;
}

// Outer passes of the generated one-microsecond delay: each outer pass runs
// inner passes of 9 instruction cycles plus about 33 cycles of overhead (the
// same shape as the millisecond loop), so this count makes one pass last at
// least one microsecond at oscillator frequency `frequency` (Hz); 1 to 65535.
inline std::uint32_t DelayUsCount(std::uint32_t frequency) {
    const double count = std::ceil((frequency / 4000000.0 - 33.0) / 9.0);
    if (!(count >= 1.0)) return 1;
    if (count > 65535.0) return 65535;
    return static_cast<std::uint32_t>(count);
}

}  // namespace trelvo
