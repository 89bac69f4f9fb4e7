// The timer pages' period search from the command line, for the timer sweep
// of tools/firmware-check.sh: what a page would store for a timer, an
// oscillator, a prescaler and a period.
//
//   period_search TIMER OSC_HZ PRESCALER PERIOD_MS [POSTSCALER [DEVICE]]
//
// TIMER 0, 1 or 2; PRESCALER the ratio (Timer 0: 1 for none, 2..256;
// Timer 1: 1, 2, 4, 8; Timer 2: 1, 4, 16), DEVICE the catalogue name whose
// interrupt code sets the fewest counts per interrupt (16F877). Prints one line:
//   status offset count_limit pr2 counts_per_interrupt total_cycles
// where total_cycles is the time between task runs the page shows, in
// instruction cycles, and status is "ok" or why there is no result.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/modules/timer_period.h"

using namespace trelvo;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: period_search TIMER OSC_HZ PRESCALER PERIOD_MS [POSTSCALER [DEVICE]]\n");
        return 2;
    }
    const int timer = std::atoi(argv[1]);
    const std::uint32_t osc = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    const unsigned prescaler = static_cast<unsigned>(std::atoi(argv[3]));
    const double periodMs = std::strtod(argv[4], nullptr);
    const unsigned postscaler = argc > 5 ? static_cast<unsigned>(std::atoi(argv[5])) : 1;
    const TimerReloadFigures figures = ReloadFigures(argc > 6 ? argv[6] : "16F877");
    // the cycle time as the general page stores it
    const float cycle = static_cast<float>(1.0 / (osc >> 2));
    TimerPeriodInput input;
    if (timer == 0) {
        const std::vector<double> resolutions = Timer0Resolutions(cycle * 1000.0, prescaler > 1);
        unsigned index = 0;
        while (prescaler > 1 && (2u << index) < prescaler) ++index;
        input = Timer0PeriodInput(periodMs, resolutions.at(index), cycle, prescaler > 1);
        input.leastCounts = Timer0LeastCounts(figures, prescaler, prescaler);
    } else if (timer == 1) {
        unsigned index = 0;
        while ((1u << index) < prescaler) ++index;
        input = Timer1PeriodInput(periodMs, Timer1Resolutions(cycle).at(index), cycle);
        input.leastCounts = Timer1LeastCounts(figures, prescaler, prescaler);
    } else {
        const unsigned index = prescaler >= 16 ? 2 : prescaler >= 4 ? 1 : 0;
        input = Timer2PeriodInput(periodMs, Timer2Resolutions(cycle).at(index), postscaler, cycle, std::nullopt);
    }
    const TimerPeriodResult r = RecalcTimerPeriod(input);
    if (r.status != TimerPeriodStatus::Ok) {
        std::printf("none 0 0 0 0 0\n");
        return 0;
    }
    const unsigned long long total =
        static_cast<unsigned long long>(r.n) * prescaler * (timer == 2 ? postscaler : 1) * r.countLimit;
    std::printf("ok %u %u %u %u %llu\n", r.offset, r.countLimit, r.pr2, r.n, total);
    return 0;
}
