// Loop counts of the generated delay routines.
#pragma once

#include <cmath>
#include <cstdint>

namespace trelvo {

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
