#include "core/base/delay.h"

#include <algorithm>

namespace trelvo {

namespace {

// The smallest whole number of instruction cycles not shorter than `us`
// microseconds at `hz`, as an exact fraction: us * hz / 4000000 rounded up.
std::uint64_t CyclesAtLeast(std::uint64_t us, std::uint32_t hz) {
    return (us * hz + 3999999) / 4000000;
}

}  // namespace

std::uint64_t DelayUsLoop::Cycles(std::uint32_t us, std::uint32_t bankCycles) const {
    // CALL 2, the bank and 3 instructions storing the argument, MOVLW of the
    // first count 1, the pass that borrows out 6, RETURN 2
    std::uint64_t cycles = 11 + bankCycles + 3;
    if (us >= first) cycles += (1 + (us - first) / step) * static_cast<std::uint64_t>(pass());
    return cycles + 3 * (us >> 8);
}

DelayUsLoop DelayUsLoopFor(std::uint32_t hz) {
    DelayUsLoop best;
    bool bestKeeps = false;
    double bestSlope = 0;
    const std::uint32_t first = hz == 0 ? 255 : static_cast<std::uint32_t>(std::min<std::uint64_t>(255, 60000000ull / hz + 1));
    for (std::uint32_t step = 1; step <= 255; ++step) {
        DelayUsLoop loop;
        loop.step = step;
        loop.first = first;
        const std::uint64_t pass = std::max<std::uint64_t>(8, CyclesAtLeast(step, hz));
        loop.nops = static_cast<std::uint32_t>(pass - 8);
        // cycles per microsecond against the clock's, with the borrows
        const double slope = (static_cast<double>(pass) / step + 3.0 / 256) * 4000000.0 / std::max<std::uint32_t>(hz, 1);
        // 10 % and 20 cycles over on a device of 4 banks: the most at the
        // short delays, where the passes begin, and not growing after them
        // when the slope keeps within the 10 %
        bool keeps = slope <= 1.1;
        for (std::uint32_t us = 1; keeps && us <= 4096; ++us)
            keeps = static_cast<double>(loop.Cycles(us, 2)) <= 1.1 * us * hz / 4000000.0 + 20;
        const bool better = (keeps && !bestKeeps) || (keeps == bestKeeps && (step == 1 || slope < bestSlope));
        if (better) {
            best = loop;
            bestKeeps = keeps;
            bestSlope = slope;
        }
    }
    return best;
}

std::uint64_t DelayMsLoop::Cycles(const DelayUsLoop& us, std::uint32_t ms, std::uint32_t bankCycles,
                                  std::uint32_t pageCycles) const {
    // CALL 2, the bank and 3 instructions storing the argument
    std::uint64_t cycles = 2 + bankCycles + 3;
    if (ms == 0) return cycles + 3 + 2;  // the test and RETURN
    // the test 4, the NOPs, loading the argument 3 and the page selections
    cycles += 4 + firstNops + 3 + 2 * pageCycles + us.Cycles(firstUs, bankCycles);
    // each further millisecond: the bank 2, counting down 4, the test 4, the
    // NOPs, the call, the jump back 2
    cycles += (ms - 1) * (12 + passNops + 3 + 2 * pageCycles + us.Cycles(passUs, bankCycles));
    // the last count down: the bank 2, counting down 4, the test 3, RETURN 2
    return cycles + 11;
}

DelayMsLoop DelayMsLoopFor(std::uint32_t hz, const DelayUsLoop& us) {
    const std::uint64_t need = CyclesAtLeast(1000, hz);
    // the largest count whose call with `around` cycles of its own stays
    // within the millisecond, and the NOPs that fill it
    auto fill = [&](std::uint64_t around, std::uint32_t& count, std::uint32_t& nops) {
        std::uint32_t low = 0, high = 65535;
        if (around + us.Cycles(0) > need) {
            count = 0;
            nops = 0;
            return;
        }
        while (low < high) {
            const std::uint32_t mid = low + (high - low + 1) / 2;
            if (around + us.Cycles(mid) <= need) low = mid;
            else high = mid - 1;
        }
        count = low;
        nops = static_cast<std::uint32_t>(need - around - us.Cycles(low));
    };
    DelayMsLoop loop;
    // the first millisecond also pays for the call of delay_ms(), its test
    // and its last count down: 2 + 4 (storing) + 4 + 3 + 11
    fill(24, loop.firstUs, loop.firstNops);
    // a further one for the loop: 12 + 3
    fill(15, loop.passUs, loop.passNops);
    return loop;
}

}  // namespace trelvo
