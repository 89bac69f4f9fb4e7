#include "core/modules/timer_period.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "core/device/fuses.h"
#include "core/model/registers.h"
#include "core/modules/module_list.h"
#include "core/modules/settings_warnings.h"

namespace trelvo {
namespace {

// A period that is a whole number of counts may divide to just below that
// number (0.7 / 0.001 = 699.99999999999989): the snap keeps such a count.
// The tolerance is relative (a few rounding steps of the division), and
// never more than a thousandth of a count, so that a long period never
// gains a whole count from it.
constexpr double kSnapTolerance = 1e-9;
constexpr double kSnapToleranceMaxCounts = 1e-3;

// Resolutions are read back from six significant digits, so an interval of
// exactly the minimum may compute a few millionths short of it.
constexpr double kMinimumTolerance = 1e-5;

template <typename... Args>
std::string Format(const char* format, Args... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    if (size <= 0) return {};
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

TimerPeriodResult NoResult(TimerPeriodResult result, TimerPeriodStatus status) {
    result.status = status;
    result.periodMs = result.raisedPeriodMs;
    result.n = result.offset = result.pr2 = result.countLimit = 0;
    result.everyMs = result.totalMs = 0;
    return result;
}

// Whole interrupts of nm counts nearest to k counts, at least one.
std::uint64_t NearestInterrupts(std::uint64_t k, std::uint64_t nm) {
    const std::uint64_t interrupts = (k + nm / 2) / nm;
    return interrupts == 0 ? 1 : interrupts;
}

}  // namespace

TimerPeriodInput Timer0PeriodInput(double periodMs, double resolutionMs, float cycleTime, bool prescalerAtTimer0) {
    TimerPeriodInput input;
    input.writeLosesCount = prescalerAtTimer0;
    input.periodMs = periodMs;
    input.resolutionMs = resolutionMs;
    input.counterSize = 256;
    input.cycleTime = cycleTime;
    return input;
}

TimerReloadFigures ReloadFigures(const std::string& micro) {
    TimerReloadFigures f;
    if (micro == "16F84A" || micro == "16F84") {
        f.timer0Latency = 17;
        f.timer0PauseBank = 1;
    } else if (micro == "16C73B" || micro == "16C74B") {
        f.timer0Latency = 19;
        f.timer0PauseBank = 1;
        f.timer1Cycles = 33;
        f.timer1Latency = 25;
    }
    return f;
}

namespace {

// The least n that keeps both limits of Timer0LeastCounts: the reload reads
// the counter `read` cycles after the overflow and adds `delay` counts
// beside the offset; it is done `done` cycles after the overflow.
std::uint32_t LeastCounts(unsigned read, unsigned done, unsigned delay, double cyclesPerCount) {
    if (!(cyclesPerCount > 0) || !std::isfinite(cyclesPerCount)) return 1;
    // the counts since the overflow, the interrupt a cycle late (during a
    // two-cycle instruction)
    const double since = std::floor((read + 1) / cyclesPerCount);
    const double wrap = since + delay + 1;
    const double served = std::ceil((done + kTimerHandlerTailCycles) / cyclesPerCount - 1e-9);
    const double least = std::max({1.0, wrap, served});
    return least > 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(least);
}

}  // namespace

std::uint32_t Timer0LeastCounts(const TimerReloadFigures& f, unsigned prescale, double cyclesPerCount) {
    // TIMER0_PAUSE_CYCLES, TIMER0_RELOAD_WRITE and TIMER0_RELOAD_DELAY
    const unsigned p = prescale == 0 ? 1 : prescale;
    const unsigned pause = p < 4 ? 0 : (2 * p - 3 - (f.timer0Latency + f.timer0PauseBank) % p) % p;
    const unsigned write = f.timer0Latency + (pause ? pause + f.timer0PauseBank : 0);
    const unsigned delay = (2 + write % p + p / 2) / p;
    return LeastCounts(write, write, delay, cyclesPerCount);
}

std::uint32_t Timer1LeastCounts(const TimerReloadFigures& f, unsigned prescale, double cyclesPerCount) {
    // TIMER1_RELOAD_DELAY; the counter is read at the stop and runs again
    // TIMER1_RELOAD_CYCLES later
    const unsigned p = prescale == 0 ? 1 : prescale;
    const unsigned delay = (f.timer1Cycles + f.timer1Latency % p + p / 2) / p;
    return LeastCounts(f.timer1Latency, f.timer1Latency + f.timer1Cycles, delay, cyclesPerCount);
}

TimerPeriodInput Timer0SearchInput(const WizardSettings& s, double periodMs, double resolutionMs, float cycleTime) {
    const bool prescaler = PrescalerAtTimer0(s);
    const bool pin = Timer0CountsPin(s);
    TimerPeriodInput input = Timer0PeriodInput(periodMs, resolutionMs, cycleTime, prescaler);
    const double clockMs = Timer0ClockPeriodMs(pin, s.pageValues.tmr0ExtClockFrequency, cycleTime);
    // the ratio of the entry: its resolution in counts of the clock
    unsigned prescale = 1;
    if (prescaler && clockMs > 0)
        while (prescale < 256 && resolutionMs / clockMs > prescale * 1.5) prescale *= 2;
    const double cycleMs = static_cast<double>(cycleTime) * 1000.0;
    if (cycleMs > 0)
        input.leastCounts = Timer0LeastCounts(ReloadFigures(s.micro), prescale, resolutionMs / cycleMs);
    return input;
}

TimerPeriodInput Timer1SearchInput(const WizardSettings& s, double periodMs, double resolutionMs, float cycleTime) {
    TimerPeriodInput input = Timer1PeriodInput(periodMs, resolutionMs, cycleTime);
    const double cycleMs = static_cast<double>(cycleTime) * 1000.0;
    if (cycleMs > 0) {
        unsigned prescale = 1;
        while (prescale < 8 && resolutionMs / cycleMs > prescale * 1.5) prescale *= 2;
        input.leastCounts = Timer1LeastCounts(ReloadFigures(s.micro), prescale, static_cast<double>(prescale));
    }
    return input;
}

TimerPeriodInput Timer1PeriodInput(double periodMs, double resolutionMs, float cycleTime) {
    TimerPeriodInput input = Timer0PeriodInput(periodMs, resolutionMs, cycleTime);
    input.counterSize = 65536;
    return input;
}

TimerPeriodInput Timer2PeriodInput(double periodMs, double resolutionMs, unsigned postscaler, float cycleTime,
                                   std::optional<std::uint32_t> pwmPr2) {
    TimerPeriodInput input = Timer0PeriodInput(periodMs, resolutionMs, cycleTime);
    input.scale = postscaler;
    input.periodRegister = true;
    input.fixedPr2 = pwmPr2;
    return input;
}

TimerPeriodResult RecalcTimerPeriod(const TimerPeriodInput& input) {
    TimerPeriodResult result;
    result.periodRegister = input.periodRegister;
    result.minimumMs = static_cast<double>(input.cycleTime) * (kTimerMinimumCycles * 1000.0);

    double period = input.periodMs;
    if (result.minimumMs > period && period != 0) {
        period = result.minimumMs;
        result.raised = true;
    }
    if (period < 0) period = 0;  // only when the cycle time is 0
    result.raisedPeriodMs = period;

    const double r = input.resolutionMs;
    result.resolutionMs = r;
    if (!(r > 0) || !std::isfinite(r)) return NoResult(result, TimerPeriodStatus::NoResolution);

    const std::uint64_t scale = input.scale == 0 ? 1 : input.scale;
    const std::uint64_t fullCount = input.counterSize == 0 ? 1 : input.counterSize;
    const double shortest = result.minimumMs * (1.0 - kMinimumTolerance);
    const std::uint64_t least = std::max<std::uint64_t>(1, input.leastCounts);
    auto fastEnough = [&](std::uint64_t nm) { return static_cast<double>(nm) * r >= shortest; };

    std::uint64_t n = 0;
    std::uint64_t interrupts = 0;
    std::uint64_t k = 0;
    if (period != 0) {
        const double q = period / r;
        const double snapped = std::floor(q + std::min(q * kSnapTolerance, kSnapToleranceMaxCounts));
        if (!(snapped < 4294967296.0)) return NoResult(result, TimerPeriodStatus::TooLong);
        k = static_cast<std::uint64_t>(snapped);
        if (k == 0) return NoResult(result, TimerPeriodStatus::ShorterThanOneCount);
    }
    result.counts = k;

    if (input.periodRegister && input.fixedPr2) {
        n = (*input.fixedPr2 & 0xFF) + 1;
        if (!fastEnough(n * scale)) return NoResult(result, TimerPeriodStatus::FasterThanMinimum);
        interrupts = k == 0 ? 1 : NearestInterrupts(k, n * scale);
        if (interrupts > kTimerCountLimitMax) return NoResult(result, TimerPeriodStatus::TooLong);
    } else if (k == 0) {
        n = fullCount;
        if (!fastEnough(n * scale) || n < least) return NoResult(result, TimerPeriodStatus::FasterThanMinimum);
        interrupts = 1;
    } else {
        // Smaller n only shortens the interval and lengthens the count limit,
        // so the walk down stops at the first n that breaks either bound.
        bool tooLong = false;
        std::uint64_t bestError = UINT64_MAX;
        for (std::uint64_t candidate = fullCount; candidate >= least; --candidate) {
            const std::uint64_t nm = candidate * scale;
            if (!fastEnough(nm)) break;
            const std::uint64_t count = NearestInterrupts(k, nm);
            if (count > kTimerCountLimitMax) {
                tooLong = true;
                break;
            }
            const std::uint64_t reached = count * nm;
            std::uint64_t error = reached > k ? reached - k : k - reached;
            if (input.writeLosesCount && candidate < fullCount) error += count;
            if (error < bestError) {
                bestError = error;
                n = candidate;
                interrupts = count;
                if (error == 0) break;
            }
        }
        if (n == 0)
            return NoResult(result, tooLong ? TimerPeriodStatus::TooLong : TimerPeriodStatus::FasterThanMinimum);
    }

    result.status = TimerPeriodStatus::Ok;
    result.periodMs = static_cast<double>(k) * r;
    result.n = static_cast<std::uint32_t>(n);
    if (input.periodRegister) {
        result.pr2 = static_cast<std::uint32_t>(n - 1);
        result.offset = 0;
    } else {
        result.offset = static_cast<std::uint32_t>(fullCount - n);
    }
    result.countLimit = static_cast<std::uint32_t>(interrupts);
    result.everyMs = static_cast<double>(n * scale) * r;
    if (input.periodRegister)
        result.totalMs = static_cast<double>(result.pr2 + 1) * r * static_cast<double>(interrupts) *
                         static_cast<double>(scale);
    else
        result.totalMs = static_cast<double>(fullCount - result.offset) * r * static_cast<double>(interrupts);
    return result;
}

std::string TimerResultText(const std::string& format, const TimerPeriodResult& result) {
    switch (result.status) {
        case TimerPeriodStatus::Ok:
            return Format(format.c_str(), result.everyMs, result.totalMs,
                          static_cast<unsigned>(result.periodRegister ? result.pr2 : result.offset),
                          static_cast<unsigned>(result.countLimit));
        case TimerPeriodStatus::ShorterThanOneCount:
            return Format(format.c_str(), result.resolutionMs);
        case TimerPeriodStatus::FasterThanMinimum:
            return Format(format.c_str(), result.minimumMs);
        case TimerPeriodStatus::TooLong:
        case TimerPeriodStatus::NoResolution:
            break;
    }
    return format;
}

std::string FormatG(double value) { return Format("%G", value); }

double ParseResolution(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

double Timer0ClockPeriodMs(bool external, std::uint32_t extClockFrequency, float cycleTime) {
    double seconds = static_cast<double>(cycleTime);
    if (external) seconds = extClockFrequency == 0 ? 0.0 : 1.0 / static_cast<double>(extClockFrequency);
    return seconds * 1000.0;
}

namespace {

// A resolution as its list entry reads.
double ShownResolution(double ms) { return ParseResolution(FormatG(ms)); }

std::vector<std::string> ResolutionEntries(const std::vector<double>& resolutions) {
    std::vector<std::string> entries;
    for (double ms : resolutions) entries.push_back(FormatG(ms));
    return entries;
}

}  // namespace

std::vector<double> Timer0Resolutions(double clockPeriodMs, bool prescalerAtTimer0) {
    std::vector<double> resolutions;
    if (!prescalerAtTimer0) {
        resolutions.push_back(ShownResolution(clockPeriodMs));
        return resolutions;
    }
    double t = clockPeriodMs;
    for (int i = 0; i < 8; ++i) {
        t = t + t;
        resolutions.push_back(ShownResolution(t));
    }
    return resolutions;
}

std::vector<double> Timer1Resolutions(float cycleTime) {
    std::vector<double> resolutions;
    for (double k : {1000.0, 2000.0, 4000.0, 8000.0}) resolutions.push_back(ShownResolution(k * static_cast<double>(cycleTime)));
    return resolutions;
}

std::vector<double> Timer2Resolutions(float cycleTime) {
    std::vector<double> resolutions;
    for (double i : {1.0, 4.0, 16.0}) resolutions.push_back(ShownResolution((i * static_cast<double>(cycleTime)) * 1000.0));
    return resolutions;
}

std::vector<std::string> Timer0ResolutionEntries(double clockPeriodMs, bool prescalerAtTimer0) {
    return ResolutionEntries(Timer0Resolutions(clockPeriodMs, prescalerAtTimer0));
}

std::vector<std::string> Timer1ResolutionEntries(float cycleTime) { return ResolutionEntries(Timer1Resolutions(cycleTime)); }

std::vector<std::string> Timer2ResolutionEntries(float cycleTime) { return ResolutionEntries(Timer2Resolutions(cycleTime)); }

std::uint64_t Timer1ExternalPulses(std::uint32_t offset, unsigned prescalerIndex) {
    const std::uint64_t counts = 65536u - (offset & 0xFFFFu);
    return counts << (prescalerIndex & 3u);
}

void Timer0Symbols(ModuleSymbols& m) {
    const WizardSettings& s = m.settings;
    m.Number("TMR0_CNT_LIMIT", s.tmr0CountLimit, "%d");
    m.Number("TMR0_OFFSET", s.tmr0Offset, "%d");
    m.InterruptFlag("USE_TMR0", Timer0Interrupt(s));
}

void Timer1Symbols(ModuleSymbols& m) {
    const WizardSettings& s = m.settings;
    m.Number("TMR1_CNT_LIMIT", s.tmr1CountLimit, "%d");
    m.Number("TMR1_OFFSET", s.tmr1Offset, "%d");
    m.InterruptFlag("USE_TMR1", Timer1Interrupt(s));
    // Timer 1 running without its interrupt (counted or polled by the
    // user, or the capture/compare time base): the set-up still starts it
    m.Flag("USE_TMR1_WITHOUT_INT", Timer1On(s) && !Timer1Interrupt(s));
}

void Timer2Symbols(ModuleSymbols& m) {
    const WizardSettings& s = m.settings;
    m.Number("TMR2_CNT_LIMIT", s.tmr2CountLimit, "%d");
    m.Number("TMR2_OFFSET", s.tmr2Offset, "%d");
    m.InterruptFlag("USE_TMR2", s.useTimer2 != 0);
}

namespace {

// One timer task for its warnings: the period asked, its resolution list
// with the ratio of each entry (none: no other entry is offered), the entry
// chosen, and the search input of an entry.
struct TimerTask {
    const char* page;
    const char* name;
    int result;
    int resolution;
    SuggestedSetting setting;
    double periodMs;
    std::vector<double> resolutions;  // ms per count of each entry
    std::vector<const char*> ratios;
    unsigned chosen;
    std::function<TimerPeriodInput(double resolutionMs)> input;
};

void TimerTaskWarnings(ModuleNotices& m, const TimerTask& t) {
    if (!(t.periodMs > 0) || t.chosen >= t.resolutions.size()) return;
    const TimerPeriodResult now = RecalcTimerPeriod(t.input(t.resolutions[t.chosen]));
    if (now.status != TimerPeriodStatus::Ok) return;
    const double asked = now.raisedPeriodMs;
    const auto offPercent = [asked](const TimerPeriodResult& result) { return (result.totalMs - asked) / asked * 100.0; };
    const auto exact = [&](const TimerPeriodResult& result) {
        return result.status == TimerPeriodStatus::Ok && std::fabs(offPercent(result)) < 1e-7;
    };
    if (std::fabs(offPercent(now)) > kTimerTotalTolerancePercent)
        m.Add(t.page, t.result, NoticeKind::Warning,
              NoticeFormat("The %s task runs every %G ms, not %G ms (%+.2f %%).", t.name, now.totalMs, asked,
                           offPercent(now)));
    if (exact(now) || t.ratios.size() != t.resolutions.size()) return;
    // The entry nearest the chosen one that gives the period exactly; the
    // slower of two as near.
    int best = -1;
    for (int i = 0; i < static_cast<int>(t.resolutions.size()); ++i) {
        if (!exact(RecalcTimerPeriod(t.input(t.resolutions[static_cast<std::size_t>(i)])))) continue;
        const int distance = std::abs(i - static_cast<int>(t.chosen));
        if (best < 0 || distance <= std::abs(best - static_cast<int>(t.chosen))) best = i;
    }
    if (best >= 0)
        m.Add(t.page, t.resolution, NoticeKind::Suggestion,
              NoticeFormat("%s gives exactly %G ms", t.ratios[static_cast<std::size_t>(best)], asked), t.setting, best);
}

}  // namespace

void Timer0Warnings(ModuleNotices& m) {
    const WizardSettings& s = m.settings;
    if (!Timer0Interrupt(s)) return;
    const PageValues& v = s.pageValues;
    const float cycle = CycleTime(s.oscFrequency);
    const bool prescaler = PrescalerAtTimer0(s);
    const bool external = Timer0CountsPin(s);
    TimerTask t{page_caption::kTimer0, "Timer 0", notice_control::kTimer0Result, notice_control::kTimer0Resolution,
                SuggestedSetting::Timer0Prescaler, v.tmr0PeriodMs,
                Timer0Resolutions(Timer0ClockPeriodMs(external, v.tmr0ExtClockFrequency, cycle), prescaler), {},
                Timer0ResolutionEntry(s), [cycle, &s](double resolutionMs) {
                    return Timer0SearchInput(s, s.pageValues.tmr0PeriodMs, resolutionMs, cycle);
                }};
    if (prescaler) t.ratios = {"1:2", "1:4", "1:8", "1:16", "1:32", "1:64", "1:128", "1:256"};
    TimerTaskWarnings(m, t);
}

void Timer1Warnings(ModuleNotices& m) {
    const WizardSettings& s = m.settings;
    if (!m.device.timer1 || !Timer1Interrupt(s) || !Timer1CountsCycles(s)) return;
    const PageValues& v = s.pageValues;
    const float cycle = CycleTime(s.oscFrequency);
    TimerTaskWarnings(m, {page_caption::kTimer1, "Timer 1", notice_control::kTimer1Result,
                          notice_control::kTimer1Resolution, SuggestedSetting::Timer1Prescaler, v.tmr1PeriodMs,
                          Timer1Resolutions(cycle), {"1:1", "1:2", "1:4", "1:8"}, Timer1PrescalerEntry(s),
                          [cycle, &s](double resolutionMs) {
                              return Timer1SearchInput(s, s.pageValues.tmr1PeriodMs, resolutionMs, cycle);
                          }});
}

void Timer2Warnings(ModuleNotices& m) {
    const WizardSettings& s = m.settings;
    if (!m.device.timer2 || !s.useTimer2) return;
    const PageValues& v = s.pageValues;
    const float cycle = CycleTime(s.oscFrequency);
    // A PWM unit fixes PR2 and the prescaler with its period: no other
    // entry is offered then.
    const bool pwm = CcpModeIsPwm(CcpMode(s, 1)) || CcpModeIsPwm(CcpMode(s, 2));
    const unsigned postscaler = Timer2Postscaler(s);
    const std::optional<std::uint32_t> pr2 = pwm ? std::optional<std::uint32_t>(Pr2(s)) : std::nullopt;
    TimerTask t{page_caption::kTimer2, "Timer 2", notice_control::kTimer2Result, notice_control::kTimer2Resolution,
                SuggestedSetting::Timer2Prescaler, v.tmr2PeriodMs, Timer2Resolutions(cycle), {},
                Timer2PrescalerEntry(s), [cycle, &v, postscaler, pr2](double resolutionMs) {
                    return Timer2PeriodInput(v.tmr2PeriodMs, resolutionMs, postscaler, cycle, pr2);
                }};
    if (!pwm) t.ratios = {"1:1", "1:4", "1:16"};
    TimerTaskWarnings(m, t);
}

}  // namespace trelvo
