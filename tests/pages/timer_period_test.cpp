#include "core/modules/timer_period.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace trelvo {
namespace {

// The instruction cycle as the general page stores it: 1 / (f / 4), in
// single precision (slightly below 1 us at 4 MHz).
float CycleTime(std::uint32_t oscFrequency) { return static_cast<float>(1.0 / (oscFrequency >> 2)); }

const float k4MHz = CycleTime(4000000);
const float k20MHz = CycleTime(20000000);

constexpr const char* kResultFormat =
    "Interrupt every/total:\t%fms, %fms\nTimer offset:\t\t%u\nTimer counter:\t\t%u";

using Status = TimerPeriodStatus;

// An input with the least counts per interrupt of the 16F877's interrupt
// code at a prescaler of the instruction clock.
TimerPeriodInput Kept0(TimerPeriodInput input, unsigned prescale) {
    input.leastCounts = Timer0LeastCounts(ReloadFigures("16F877"), prescale, prescale);
    return input;
}

TimerPeriodInput Kept1(TimerPeriodInput input, unsigned prescale) {
    input.leastCounts = Timer1LeastCounts(ReloadFigures("16F877"), prescale, prescale);
    return input;
}

struct Case {
    const char* name;
    TimerPeriodInput input;
    Status status;
    std::uint32_t n, offset, pr2, countLimit;
    double everyMs, totalMs;
};

class PeriodSearch : public ::testing::TestWithParam<Case> {};

TEST_P(PeriodSearch, GivesCountsOffsetAndLimit) {
    const Case& c = GetParam();
    const TimerPeriodResult r = RecalcTimerPeriod(c.input);
    ASSERT_EQ(r.status, c.status);
    EXPECT_EQ(r.n, c.n);
    EXPECT_EQ(r.offset, c.offset);
    EXPECT_EQ(r.pr2, c.pr2);
    EXPECT_EQ(r.countLimit, c.countLimit);
    EXPECT_NEAR(r.everyMs, c.everyMs, 1e-12 * std::max(1.0, c.everyMs));
    EXPECT_NEAR(r.totalMs, c.totalMs, 1e-12 * std::max(1.0, c.totalMs));
}

INSTANTIATE_TEST_SUITE_P(
    Timers, PeriodSearch,
    ::testing::Values(
        // Timer 0, 4 MHz, internal, prescaler 1:4.
        Case{"Timer0TenMs", Timer0PeriodInput(10, 0.004, k4MHz), Status::Ok, 250, 6, 0, 10, 1.0, 10.0},
        // The reset page: external 32768 Hz, prescaler at the watchdog.
        Case{"Timer0ZeroRunsFullCount", Timer0PeriodInput(0, 0.0305176, k4MHz), Status::Ok, 256, 0, 0, 1,
             256 * 0.0305176, 256 * 0.0305176},
        // Raised to 50 cycles (0.04999999987 ms), snapped to 24 counts; 24
        // counts per interrupt would come faster than 50 cycles, so 25.
        Case{"Timer0RaisedToFiftyCycles", Timer0PeriodInput(0.03, 0.002, k4MHz), Status::Ok, 25, 231, 0, 1, 0.05,
             0.05},
        Case{"Timer0NegativeRaisedLikeShortOnes", Timer0PeriodInput(-4, 0.002, k4MHz), Status::Ok, 25, 231, 0, 1,
             0.05, 0.05},
        // 66 ms in counts of 0.256 ms is 257 counts, a prime: without the
        // prescaler (an external clock of 3906.25 Hz) one count per interrupt.
        Case{"Timer0PrimeCountsAtOneTo256", Timer0PeriodInput(66, 0.256, k4MHz), Status::Ok, 1, 255, 0, 257, 0.256,
             257 * 0.256},
        // With the prescaler at 1:256 each write to TMR0 may lose a count:
        // the full count range, never written, comes nearest what the chip
        // keeps (an interrupt every 256 cycles would lose up to 257 counts).
        Case{"Timer0PrescalerPrefersNoWrite", Timer0PeriodInput(66, 0.256, k4MHz, true), Status::Ok, 256, 0, 0, 1,
             65.536, 65.536},
        // 8 MHz, 1:256, 33 ms: 257 counts again; the full range (32.768 ms)
        // rather than an interrupt every 256 cycles.
        Case{"Timer0PrescalerFewLongInterrupts", Timer0PeriodInput(33, 0.128, CycleTime(8000000), true), Status::Ok,
             256, 0, 0, 1, 32.768, 32.768},
        // Where a divisor is met, a write per interrupt costs less than the
        // error of the full range: 10 ms at 1:4 stays 250 x 10.
        Case{"Timer0PrescalerKeepsAnExactDivisor", Timer0PeriodInput(10, 0.004, k4MHz, true), Status::Ok, 250, 6, 0,
             10, 1.0, 10.0},
        // 999 ms at 1:256, 20 MHz (0.0512 ms): 19511 counts = 179 x 109, but
        // 109 writes weigh more than the 55 counts 256 x 76 falls short.
        Case{"Timer0PrescalerWeighsTheWrites", Timer0PeriodInput(999, 0.0512, k20MHz, true), Status::Ok, 256, 0, 0,
             76, 256 * 0.0512, 19456 * 0.0512},
        // Without the prescaler the reload makes up its cycles: 179 x 109.
        Case{"Timer0NoPrescalerTakesTheDivisor", Timer0PeriodInput(999, 0.0512, k20MHz), Status::Ok, 179, 77, 0,
             109, 179 * 0.0512, 19511 * 0.0512},
        Case{"Timer0LargestDivisorAtOneTo256", Timer0PeriodInput(68, 0.256, k4MHz), Status::Ok, 53, 203, 0, 5,
             53 * 0.256, 265 * 0.256},
        // 257 counts at 1:2: no n from 25 (50 cycles) to 256 divides it; 256
        // and one interrupt come nearest (ties with 128 x 2, 86 x 3 ...).
        Case{"Timer0NearestWhenNoneDivides", Timer0PeriodInput(0.514, 0.002, k4MHz), Status::Ok, 256, 0, 0, 1,
             0.512, 0.512},
        // The most interrupts the 16-bit counter holds, and one more.
        Case{"Timer0LongestPeriod", Timer0PeriodInput(65535 * 65.536, 0.256, k4MHz), Status::Ok, 256, 0, 0, 65535,
             65.536, 65535 * 65.536},
        Case{"Timer0CountLimitOverflows", Timer0PeriodInput(65536 * 65.536, 0.256, k4MHz), Status::TooLong, 0, 0, 0,
             0, 0, 0},
        // 20 MHz, 1:2: k does not fit 32 bits.
        Case{"Timer0CountsOverflow", Timer0PeriodInput(1718986.9, 0.0004, k20MHz), Status::TooLong, 0, 0, 0, 0, 0,
             0},
        Case{"Timer0ShorterThanOneCount", Timer0PeriodInput(0.1, 0.256, k4MHz), Status::ShorterThanOneCount, 0, 0, 0,
             0, 0, 0},
        // A clock far faster than the instruction clock: even 256 counts are
        // under 50 cycles.
        Case{"Timer0FastExternalClock", Timer0PeriodInput(0, 1E-05, k4MHz), Status::FasterThanMinimum, 0, 0, 0, 0, 0,
             0},
        Case{"Timer0NoResolution", Timer0PeriodInput(10, 0, k4MHz), Status::NoResolution, 0, 0, 0, 0, 0, 0},

        // The least counts the interrupt code keeps, and a period one count
        // shorter: at 1:256 one count (offset 255) would add nothing to TMR0.
        Case{"Timer0LeastKeptAtOneTo256", Kept0(Timer0PeriodInput(0.512, 0.256, k4MHz, true), 256), Status::Ok, 2,
             254, 0, 1, 0.512, 0.512},
        Case{"Timer0BelowLeastAtOneTo256", Kept0(Timer0PeriodInput(0.256, 0.256, k4MHz, true), 256), Status::Ok, 2,
             254, 0, 1, 0.512, 0.512},
        // At 1:64 four counts: with three the next interrupt would come
        // before the handler and main()'s taking of the task are done.
        Case{"Timer0LeastKeptAtOneTo64", Kept0(Timer0PeriodInput(0.256, 0.064, k4MHz, true), 64), Status::Ok, 4,
             252, 0, 1, 0.256, 0.256},
        Case{"Timer0BelowLeastAtOneTo64", Kept0(Timer0PeriodInput(0.192, 0.064, k4MHz, true), 64), Status::Ok, 4,
             252, 0, 1, 0.256, 0.256},
        // Without the prescaler the 50-cycle minimum lets 50 counts through;
        // the code keeps 160.
        Case{"Timer0RaisedAndKeptWithoutPrescaler", Kept0(Timer0PeriodInput(0.03, 0.001, k4MHz), 1), Status::Ok, 160,
             96, 0, 1, 0.16, 0.16},
        Case{"Timer1LeastKeptAtOneToOne", Kept1(Timer1PeriodInput(0.212, 0.001, k4MHz), 1), Status::Ok, 212, 65324,
             0, 1, 0.212, 0.212},
        Case{"Timer1BelowLeastAtOneToOne", Kept1(Timer1PeriodInput(0.211, 0.001, k4MHz), 1), Status::Ok, 212, 65324,
             0, 1, 0.212, 0.212},
        Case{"Timer1LeastKeptAtOneToEight", Kept1(Timer1PeriodInput(0.216, 0.008, k4MHz), 8), Status::Ok, 27, 65509,
             0, 1, 0.216, 0.216},
        Case{"Timer1BelowLeastAtOneToEight", Kept1(Timer1PeriodInput(0.208, 0.008, k4MHz), 8), Status::Ok, 27, 65509,
             0, 1, 0.216, 0.216},

        // Timer 1, 4 MHz.
        Case{"Timer1HundredMsAtOneToOne", Timer1PeriodInput(100, 0.001, k4MHz), Status::Ok, 50000, 15536, 0, 2,
             50.0, 100.0},
        Case{"Timer1SecondAtOneToEight", Timer1PeriodInput(1000, 0.008, k4MHz), Status::Ok, 62500, 3036, 0, 2,
             500.0, 1000.0},
        Case{"Timer1SnapsDown", Timer1PeriodInput(10.003, 0.004, k4MHz), Status::Ok, 2500, 63036, 0, 1, 10.0, 10.0},
        Case{"Timer1ZeroRunsFullCount", Timer1PeriodInput(0, 0.001, k4MHz), Status::Ok, 65536, 0, 0, 1, 65.536,
             65.536},
        // 0.7 / 0.001 computes to 699.99999999999989 counts.
        Case{"Timer1KeepsAWholeCount", Timer1PeriodInput(0.7, 0.001, k4MHz), Status::Ok, 700, 64836, 0, 1, 0.7,
             0.7},
        // 10^9 counts and more: the snap adds no count, so the exact divisor
        // is found (64000 x 15625), not one of 10^9 + 1.
        Case{"Timer1BillionCountsStayExact", Timer1PeriodInput(1000000, 0.001, k4MHz), Status::Ok, 64000, 1536, 0,
             15625, 64.0, 1000000.0},
        Case{"Timer1TwoBillionCountsStayExact", Timer1PeriodInput(400000, 0.0002, k20MHz), Status::Ok, 64000, 1536,
             0, 31250, 12.8, 400000.0},

        // Timer 2, 4 MHz: PR2 = n - 1, never an offset.
        Case{"Timer2PostscalerTen", Timer2PeriodInput(100, 0.004, 10, k4MHz, std::nullopt), Status::Ok, 250, 0, 249,
             10, 10.0, 100.0},
        Case{"Timer2UnderPwm", Timer2PeriodInput(100, 0.004, 10, k4MHz, 99u), Status::Ok, 100, 0, 99, 25, 4.0,
             100.0},
        Case{"Timer2ZeroRunsFullCount", Timer2PeriodInput(0, 0.001, 1, k4MHz, std::nullopt), Status::Ok, 256, 0, 255,
             1, 0.256, 0.256},
        Case{"Timer2ZeroUnderPwm", Timer2PeriodInput(0, 0.001, 1, k4MHz, 99u), Status::Ok, 100, 0, 99, 1, 0.1, 0.1},
        // Under PWM the count limit is the nearest whole number: 7 ms in
        // 4 ms interrupts is 2 (8 ms).
        Case{"Timer2UnderPwmNearestLimit", Timer2PeriodInput(7, 0.004, 10, k4MHz, 99u), Status::Ok, 100, 0, 99, 2,
             4.0, 8.0},
        // A fast PWM (PR2 9, 10 cycles) without postscaler.
        Case{"Timer2PwmFasterThanMinimum", Timer2PeriodInput(10, 0.001, 1, k4MHz, 9u), Status::FasterThanMinimum, 0,
             0, 0, 0, 0, 0},
        Case{"Timer2PwmPostscalerReachesMinimum", Timer2PeriodInput(10, 0.001, 5, k4MHz, 9u), Status::Ok, 10, 0, 9,
             200, 0.05, 10.0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The least counts per interrupt of the interrupt code, per prescaler of the
// instruction clock, worked out from the reload macros by hand: the wrap of
// the reload's sum, or the point of the reload and the 140 cycles after it
// (Timer 0: TIMER0_RELOAD_WRITE 20, 20, 25, 29, 29, 29, 61, 125, 253 on the
// 16F877; Timer 1: 30 + 42).
TEST(LeastCounts, PerPrescalerOfTheInstructionClock) {
    const TimerReloadFigures f877 = ReloadFigures("16F877");
    const unsigned ratios0[] = {1, 2, 4, 8, 16, 32, 64, 128, 256};
    const std::uint32_t least0[] = {160, 80, 42, 22, 11, 6, 4, 3, 2};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Timer0LeastCounts(f877, ratios0[i], ratios0[i]), least0[i]) << "1:" << ratios0[i];
    const unsigned ratios1[] = {1, 2, 4, 8};
    const std::uint32_t least1[] = {212, 106, 53, 27};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Timer1LeastCounts(f877, ratios1[i], ratios1[i]), least1[i]) << "1:" << ratios1[i];
    // The 16C74B: Timer 0 writes at 19 + 1 (1:1), Timer 1 stops at 25 for 33.
    const TimerReloadFigures c74 = ReloadFigures("16C74B");
    EXPECT_EQ(Timer0LeastCounts(c74, 1, 1), 159u);
    EXPECT_EQ(Timer1LeastCounts(c74, 1, 1), 198u);
    EXPECT_EQ(Timer1LeastCounts(c74, 8, 8), 25u);
    // A slow clock on T0CKI (one count every 256 cycles, no prescaler): the
    // reload's delay of two counts is what bounds it, not the handler.
    EXPECT_EQ(Timer0LeastCounts(f877, 1, 256), 3u);
}

TEST(PeriodSearchResult, LabelShowsEveryTotalOffsetAndCounter) {
    const TimerPeriodResult r = RecalcTimerPeriod(Timer0PeriodInput(10, 0.004, k4MHz));
    EXPECT_EQ(TimerResultText(kResultFormat, r),
              "Interrupt every/total:\t1.000000ms, 10.000000ms\nTimer offset:\t\t6\nTimer counter:\t\t10");
    const TimerPeriodResult reset = RecalcTimerPeriod(Timer0PeriodInput(0, 0.0305176, k4MHz));
    EXPECT_EQ(TimerResultText(kResultFormat, reset),
              "Interrupt every/total:\t7.812506ms, 7.812506ms\nTimer offset:\t\t0\nTimer counter:\t\t1");
}

TEST(PeriodSearchResult, Timer2LabelShowsThePeriodRegister) {
    const TimerPeriodResult r = RecalcTimerPeriod(Timer2PeriodInput(100, 0.004, 10, k4MHz, std::nullopt));
    EXPECT_EQ(TimerResultText("%f %f PR2 %u limit %u", r), "10.000000 100.000000 PR2 249 limit 10");
}

TEST(PeriodSearchResult, NoResultTextsCarryTheirNumber) {
    const TimerPeriodResult shorter = RecalcTimerPeriod(Timer0PeriodInput(0.1, 0.256, k4MHz));
    EXPECT_EQ(TimerResultText("shorter than one count (%G ms)", shorter), "shorter than one count (0.256 ms)");
    const TimerPeriodResult fast = RecalcTimerPeriod(Timer2PeriodInput(10, 0.001, 1, k4MHz, 9u));
    EXPECT_EQ(TimerResultText("faster than %G ms", fast), "faster than 0.05 ms");
    const TimerPeriodResult tooLong = RecalcTimerPeriod(Timer0PeriodInput(1e9, 0.256, k4MHz));
    EXPECT_EQ(TimerResultText("too long", tooLong), "too long");
}

TEST(PeriodSearchResult, RaisedPeriodIsWhatTheFieldShowsAndTheSnapIsKept) {
    const TimerPeriodResult raised = RecalcTimerPeriod(Timer0PeriodInput(0.03, 0.002, k4MHz));
    EXPECT_TRUE(raised.raised);
    EXPECT_EQ(raised.raisedPeriodMs, static_cast<double>(k4MHz) * 50000.0);
    EXPECT_LT(raised.raisedPeriodMs, 0.05);
    EXPECT_EQ(FormatG(raised.raisedPeriodMs), "0.05");
    EXPECT_NEAR(raised.periodMs, 0.048, 1e-12);  // 24 whole counts

    // The snapped period is what a page keeps: 10.003 ms at 1:4 becomes 10,
    // and 10 at 1:1 is 10000 counts, not the 10003 the field still shows.
    const TimerPeriodResult snapped = RecalcTimerPeriod(Timer1PeriodInput(10.003, 0.004, k4MHz));
    EXPECT_FALSE(snapped.raised);
    EXPECT_NEAR(snapped.periodMs, 10.0, 1e-12);
    const TimerPeriodResult again = RecalcTimerPeriod(Timer1PeriodInput(snapped.periodMs, 0.001, k4MHz));
    EXPECT_EQ(again.offset, 55536u);

    // Period 0 is kept; no result keeps the period as typed.
    EXPECT_FALSE(RecalcTimerPeriod(Timer0PeriodInput(0, 0.002, k4MHz)).raised);
    EXPECT_EQ(RecalcTimerPeriod(Timer0PeriodInput(0.1, 0.256, k4MHz)).periodMs, 0.1);
}

// Every whole-millisecond period up to 3 s at 1:64 and 1:256 is met exactly
// (one count is longer than 50 cycles there, so some n always divides), the
// count limit fits its counter and offset + n is the full count.
TEST(PeriodSearchSweep, WholeMillisecondsAreMetExactly) {
    for (const char* entry : {"0.064", "0.256"}) {
        const double r = ParseResolution(entry);
        for (int ms = 1; ms <= 3000; ++ms) {
            const TimerPeriodResult res = RecalcTimerPeriod(Timer0PeriodInput(ms, r, k4MHz));
            ASSERT_EQ(res.status, Status::Ok) << entry << " " << ms;
            const std::uint64_t k = static_cast<std::uint64_t>(std::floor(ms / r + 1e-6));
            EXPECT_EQ(static_cast<std::uint64_t>(res.n) * res.countLimit, k) << entry << " " << ms;
            EXPECT_EQ(res.offset + res.n, 256u);
            EXPECT_GE(res.countLimit, 1u);
        }
    }
}

// Interrupts never come faster than 50 instruction cycles, whatever the period.
TEST(PeriodSearchSweep, InterruptsStayFiftyCyclesApart) {
    for (const char* entry : {"0.002", "0.004"}) {
        for (int us = 1; us <= 3000; us += 7) {
            const TimerPeriodResult res = RecalcTimerPeriod(Timer0PeriodInput(us / 1000.0, ParseResolution(entry), k4MHz));
            ASSERT_EQ(res.status, Status::Ok) << entry << " " << us;
            EXPECT_GE(res.everyMs, 0.05 - 1e-9) << entry << " " << us;
        }
    }
}

struct ListCase {
    const char* name;
    std::vector<std::string> entries;
    std::vector<std::string> expected;
};

class ResolutionList : public ::testing::TestWithParam<ListCase> {};

TEST_P(ResolutionList, HoldsTheGRenderings) { EXPECT_EQ(GetParam().entries, GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Timers, ResolutionList,
    ::testing::Values(
        ListCase{"Timer0External32768AtWatchdog",
                 Timer0ResolutionEntries(Timer0ClockPeriodMs(true, 32768, k4MHz), false), {"0.0305176"}},
        ListCase{"Timer0InternalWithPrescaler",
                 Timer0ResolutionEntries(Timer0ClockPeriodMs(false, 32768, k4MHz), true),
                 {"0.002", "0.004", "0.008", "0.016", "0.032", "0.064", "0.128", "0.256"}},
        ListCase{"Timer0InvalidExternalClock", Timer0ResolutionEntries(Timer0ClockPeriodMs(true, 0, k4MHz), true),
                 {"0", "0", "0", "0", "0", "0", "0", "0"}},
        ListCase{"Timer1At4MHz", Timer1ResolutionEntries(k4MHz), {"0.001", "0.002", "0.004", "0.008"}},
        ListCase{"Timer1At20MHz", Timer1ResolutionEntries(k20MHz), {"0.0002", "0.0004", "0.0008", "0.0016"}},
        ListCase{"Timer2At4MHz", Timer2ResolutionEntries(k4MHz), {"0.001", "0.004", "0.016"}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST(ResolutionEntry, ReadsAsACDecimalNumber) {
    EXPECT_EQ(ParseResolution("0.0305176"), 0.0305176);
    EXPECT_EQ(ParseResolution("1E-05"), 1e-5);
    EXPECT_EQ(ParseResolution(""), 0.0);
}

TEST(Timer1External, PulsesPerInterruptFollowOffsetAndPrescaler) {
    EXPECT_EQ(Timer1ExternalPulses(0, 0), 65536u);
    EXPECT_EQ(Timer1ExternalPulses(15536, 0), 50000u);
    EXPECT_EQ(Timer1ExternalPulses(3036, 3), 500000u);
}

}  // namespace
}  // namespace trelvo
