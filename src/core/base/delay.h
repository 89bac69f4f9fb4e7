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

// The generated microsecond loop (delay_us() in the default peripheral
// source) and its cycles. The routine stores its argument in a 16-bit
// count and takes `first` from it; while the subtraction leaves no borrow
// out of the 16 bits it runs a pass of `nops` NOPs, CLRWDT and the next
// subtraction of `step`, `nops` + 8 cycles (3 more when the low byte
// borrows from the high one). So a call waits
//   15 + (us < first ? 0 : (1 + (us - first) / step) * pass) + 3 * (us / 256)
// instruction cycles from its CALL to the cycle after its RETURN, the 15
// being the CALL, storing the argument (3 instructions and at least one
// for the bank), the first subtraction and the RETURN. `first` makes up
// those 15 cycles, so the call itself counts towards the time asked.
struct DelayUsLoop {
    std::uint32_t step = 1;   // microseconds a pass counts, 1 to 255
    std::uint32_t nops = 0;   // NOPs in a pass
    std::uint32_t first = 1;  // microseconds the call and the first subtraction count, 1 to 255
    std::uint32_t pass() const { return nops + 8; }
    // Instruction cycles from the CALL to the cycle after the RETURN, with
    // `bankCycles` instructions of bank selection before the argument is
    // stored (1 on a device of 2 banks, 2 on one of 4).
    std::uint64_t Cycles(std::uint32_t us, std::uint32_t bankCycles = 1) const;
};

// The loop for oscillator frequency `hz`: it never waits less than the time
// asked, and of the passes that keep a call within 10 % plus 20 cycles of
// it (on a device of 4 banks, where storing the argument costs most) the one
// whose microsecond comes nearest the clock's. Where none does (below about
// 4 MHz a single cycle lasts longer than 1.1 µs), the nearest alone.
DelayUsLoop DelayUsLoopFor(std::uint32_t hz);

// The generated millisecond routine: a first delay_us() of `firstUs` and
// `firstNops` NOPs (the call of delay_ms() counts towards the first
// millisecond), then for each further millisecond a delay_us() of `passUs`
// and `passNops` NOPs with the loop around it. The counts assume the
// cheapest code for the calls (one page, one instruction of bank selection);
// page and bank selections on larger devices make each millisecond up to 5
// cycles longer.
struct DelayMsLoop {
    std::uint32_t firstUs = 0;
    std::uint32_t firstNops = 0;
    std::uint32_t passUs = 0;
    std::uint32_t passNops = 0;
    // Instruction cycles of delay_ms(ms) from its CALL to the cycle after its
    // RETURN, with `bankCycles` instructions per bank selection and
    // `pageCycles` per page selection of a call.
    std::uint64_t Cycles(const DelayUsLoop& us, std::uint32_t ms, std::uint32_t bankCycles = 1,
                         std::uint32_t pageCycles = 0) const;
};

DelayMsLoop DelayMsLoopFor(std::uint32_t hz, const DelayUsLoop& us);

}  // namespace trelvo
