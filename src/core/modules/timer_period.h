// The period search shared by the three timer pages: from a wanted period in
// milliseconds and the selected resolution, the counts per interrupt, the
// value the interrupt code works with (Timer 0/1 offset, Timer 2 period
// register) and the number of interrupts per run of the timer task.
//
//   Timer 0   N = 256,   M = 1           offset = 256 - n
//   Timer 1   N = 65536, M = 1           offset = 65536 - n
//   Timer 2   N = 256,   M = postscaler  PR2 = n - 1, never preloaded
//
// Timer 2 counts up to PR2 and starts again at 0; its postscaler counts those
// matches. A PWM unit fixes PR2 (its PWM period): the capture/compare pages
// and the Timer 2 page then search only the count limit:
//
//   TimerPeriodResult r = RecalcTimerPeriod(
//       Timer2PeriodInput(periodMs, Timer2Resolutions(cycleTime)[entry],
//                         Timer2Postscaler(settings), cycleTime,
//                         Pr2(settings) /* fixed by the PWM */));
//
// Without a PWM unit pass std::nullopt: the search then chooses PR2.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trelvo {

// Counters of the generated interrupt code are 16 bits wide.
inline constexpr std::uint32_t kTimerCountLimitMax = 65535;

// Shortest time between two timer interrupts, in instruction cycles.
inline constexpr unsigned kTimerMinimumCycles = 50;

struct TimerPeriodInput {
    double periodMs = 0;          // wanted period; 0: one interrupt per full count
    double resolutionMs = 0;      // ms per count, as the resolution list shows it
    std::uint32_t counterSize = 256;  // N
    std::uint32_t scale = 1;          // M: Timer 2 postscaler 1..16, else 1
    float cycleTime = 0;              // seconds per instruction cycle
    bool periodRegister = false;      // Timer 2: n counts set by PR2, no preload
    std::optional<std::uint32_t> fixedPr2;  // with periodRegister: PR2 of a PWM unit
    // Timer 0 with the prescaler assigned to it: a reload write clears the
    // prescaler, so each write may lose up to one count that no make-up in
    // whole counts gives back. The search then weighs every write as one
    // count of error, so it prefers the full count range (no write at all)
    // and few long interrupts over many short ones.
    bool writeLosesCount = false;
    // The fewest counts per interrupt the interrupt code keeps (see
    // Timer0LeastCounts): the search takes no n below it.
    std::uint32_t leastCounts = 1;
};

// The figures of the generated interrupt code's reload for one device, in
// instruction cycles.
struct TimerReloadFigures {
    unsigned timer0Latency = 20;   // TIMER0_RELOAD_LATENCY: the overflow to the write of TMR0
    unsigned timer0PauseBank = 2;  // TIMER0_PAUSE_BANK: the bank selection after the pause
    unsigned timer1Cycles = 42;    // TIMER1_RELOAD_CYCLES: Timer 1 stopped for the reload
    unsigned timer1Latency = 30;   // TIMER1_RELOAD_LATENCY: the overflow to the stop
};

// The figures TYPEDEFS.H of the default templates gives the device: SDCC
// selects a bank in one instruction on the 16F84A, 16C73B and 16C74B.
TimerReloadFigures ReloadFigures(const std::string& micro);

// From the end of the reload (the write of TMR0, the restart of Timer 1) to
// where the next interrupt may come: the rest of the handler on its longest
// way (the count limit reached and the task added, 75 cycles with its
// return) and main() taking that task with the interrupts off (27 cycles to
// the clear of GIE, 38 with it clear). Measured in gpsim on SDCC's code of
// the 16F877, a device of four banks (on one of two the code is shorter).
// An interrupt due before then is served late: the reload no longer comes
// where its pause and delay count on, and the period loses or gains counts.
inline constexpr unsigned kTimerHandlerTailCycles = 140;

// The fewest counts per interrupt the interrupt code keeps, from the
// reload macros of TYPEDEFS.H: prescale is the ratio the macros read
// (TIMER0_PRESCALE, TIMER1_PRESCALE; 1 with the prescaler at the watchdog),
// cyclesPerCount the instruction cycles one count of the timer takes (the
// prescale with the instruction clock). Two limits:
//  - the reload adds the offset and TIMERn_RELOAD_DELAY to the counts since
//    the overflow; n must stay above those counts and the delay, or the sum
//    reaches the counter's size and wraps (offset 255 at 1:256 adds 0);
//  - the next overflow may come only after the reload's point
//    (TIMER0_RELOAD_WRITE; TIMER1_RELOAD_LATENCY + TIMER1_RELOAD_CYCLES) and
//    kTimerHandlerTailCycles.
std::uint32_t Timer0LeastCounts(const TimerReloadFigures& figures, unsigned prescale, double cyclesPerCount);
std::uint32_t Timer1LeastCounts(const TimerReloadFigures& figures, unsigned prescale, double cyclesPerCount);

// prescalerAtTimer0: OPTION PSA clear, the prescaler counts for Timer 0.
TimerPeriodInput Timer0PeriodInput(double periodMs, double resolutionMs, float cycleTime,
                                   bool prescalerAtTimer0 = false);
TimerPeriodInput Timer1PeriodInput(double periodMs, double resolutionMs, float cycleTime);
// The inputs the timer pages search with for a device: the counts the
// interrupt code keeps for the resolution entry given (its prescaler read
// from the resolution), and for Timer 0 whether a write may lose a count.
struct WizardSettings;
TimerPeriodInput Timer0SearchInput(const WizardSettings& s, double periodMs, double resolutionMs, float cycleTime);
TimerPeriodInput Timer1SearchInput(const WizardSettings& s, double periodMs, double resolutionMs, float cycleTime);
// pwmPr2: the PR2 of a capture/compare unit in PWM mode, or std::nullopt.
TimerPeriodInput Timer2PeriodInput(double periodMs, double resolutionMs, unsigned postscaler, float cycleTime,
                                   std::optional<std::uint32_t> pwmPr2);

enum class TimerPeriodStatus {
    Ok,
    ShorterThanOneCount,  // above 0 but less than one count of the resolution
    TooLong,              // the count limit (or the count) does not fit its counter
    FasterThanMinimum,    // no choice keeps interrupts kTimerMinimumCycles apart
    NoResolution,         // the resolution is not a positive number
};

struct TimerPeriodResult {
    TimerPeriodStatus status = TimerPeriodStatus::NoResolution;
    double periodMs = 0;       // the period the page keeps: snapped to whole counts
    bool raised = false;       // raised to the minimum: the field shows raisedPeriodMs
    double raisedPeriodMs = 0;  // the period after the minimum rule, before the snap
    double resolutionMs = 0;   // r
    double minimumMs = 0;      // kTimerMinimumCycles instruction cycles
    std::uint64_t counts = 0;  // k: whole counts in the period
    std::uint32_t n = 0;       // counts per timer interrupt (before the postscaler)
    std::uint32_t offset = 0;  // Timer 0/1: N - n; Timer 2: 0
    std::uint32_t pr2 = 0;     // Timer 2: n - 1
    bool periodRegister = false;
    std::uint32_t countLimit = 0;  // interrupts per run of the timer task
    double everyMs = 0;        // time between interrupts
    double totalMs = 0;        // time between runs of the timer task
};

// The search. The period below kTimerMinimumCycles (but not 0) is raised to
// it, then snapped down to whole counts k. Period 0: n is the full count
// (N, or PR2 + 1 when PR2 is fixed) with one interrupt per run. Otherwise n
// is the largest (at most N, interrupts at least the minimum apart, count
// limit within kTimerCountLimitMax) for which n x M divides k; where none
// divides k, the n whose whole number of interrupts comes nearest k (ties: the
// larger n), never below leastCounts. With writeLosesCount every interrupt whose n is below N adds
// one count to a candidate's error. With PR2 fixed only the count limit is
// chosen. Offset and count limit are 0 whenever the status is not Ok.
TimerPeriodResult RecalcTimerPeriod(const TimerPeriodInput& input);

// The result label. `format` is the text for the result's status:
//   Ok                  "%f" every, "%f" total, "%u" offset (Timer 2: PR2), "%u" count limit
//   ShorterThanOneCount "%G" resolution in ms
//   FasterThanMinimum   "%G" minimum in ms
//   TooLong, NoResolution  no conversion
std::string TimerResultText(const std::string& format, const TimerPeriodResult& result);

// "%G" of a number, as the lists and the rewritten period field show it.
std::string FormatG(double value);

// A resolution entry read back as a C decimal number; empty text gives 0.
double ParseResolution(const std::string& text);

// Timer 0 clock period in ms per count before the prescaler: the external
// clock (0 when its frequency is not valid) or the instruction clock.
double Timer0ClockPeriodMs(bool external, std::uint32_t extClockFrequency, float cycleTime);

// The resolutions of the timers in ms per count, one for each entry of the
// page's resolution list, as the list shows them (six digits, "%G"): the
// searches work with what the user reads. The *Entries functions give the
// list's texts.
// Timer 0: with the prescaler at Timer 0 the eight ratios 1:2 .. 1:256, else
// the single entry of the clock itself.
std::vector<double> Timer0Resolutions(double clockPeriodMs, bool prescalerAtTimer0);
std::vector<std::string> Timer0ResolutionEntries(double clockPeriodMs, bool prescalerAtTimer0);

// Timer 1: the prescaler 1:1, 1:2, 1:4, 1:8.
std::vector<double> Timer1Resolutions(float cycleTime);
std::vector<std::string> Timer1ResolutionEntries(float cycleTime);

// Timer 2: the prescaler 1:1, 1:4, 1:16.
std::vector<double> Timer2Resolutions(float cycleTime);
std::vector<std::string> Timer2ResolutionEntries(float cycleTime);

// Timer 1 counting external pulses: pulses between two interrupts with the
// offset and the prescaler index (T1CKPS 0..3).
std::uint64_t Timer1ExternalPulses(std::uint32_t offset, unsigned prescalerIndex);

struct ModuleSymbols;

// The symbols of each timer's task: its count and offset, and the task's
// interrupt; Timer 1 also when it runs without its interrupt.
void Timer0Symbols(ModuleSymbols& symbols);
void Timer1Symbols(ModuleSymbols& symbols);
void Timer2Symbols(ModuleSymbols& symbols);

struct ModuleNotices;

// A timer task whose total is more than 0.1 % off its period, and the
// resolution nearest the chosen one that gives the period exactly.
void Timer0Warnings(ModuleNotices& notices);
void Timer1Warnings(ModuleNotices& notices);
void Timer2Warnings(ModuleNotices& notices);

}  // namespace trelvo
