#include "core/modules/settings_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include "core/device/device_facts.h"
#include "core/device/device_pins.h"
#include "core/device/fuses.h"
#include "core/model/registers.h"
#include "core/modules/rs232.h"
#include "core/modules/settings_check.h"
#include "core/modules/timer_period.h"

namespace trelvo {

namespace {

namespace cap = page_caption;
namespace ctl = notice_control;

constexpr std::uint16_t kConfigPwrte = 0x0008, kConfigBoren = 0x0040,
                        kConfigCpd = 0x0100, kConfigCp = 0x3030;

// The nominal watchdog period without the prescaler, from the data sheets.
constexpr unsigned kWatchdogNominalMs = 18;

// The oscillator ranges of the data sheets' external clock tables: LP up to
// 200 kHz, XT 0.1 to 4 MHz, HS from 4 MHz, RC up to 4 MHz.
constexpr std::uint32_t kLpMaxHz = 200000, kXtMaxHz = 4000000, kHsMinHz = 4000000, kRcMaxHz = 4000000;
// The fastest clock of the fastest parts of every device of the catalogue
// (the -20 parts of the 16F84A, 16F62x, 16F87x(A) and 16C7x).
constexpr std::uint32_t kDeviceMaxHz = 20000000;

// The shortest conversion clock period the converters take, in us.
constexpr double kAdcMinimumPeriodUs = 1.6;
// Divisor of the oscillator for each conversion clock choice; 0 for the RC clock.
constexpr unsigned kAdcDivisor[8] = {2, 8, 32, 0, 4, 16, 64, 0};

template <typename... Args>
std::string Format(const char* pattern, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

std::string Frequency(std::uint32_t hz) {
    return hz < 1000000 ? Format("%G kHz", hz / 1e3) : Format("%G MHz", hz / 1e6);
}

class Collector {
public:
    explicit Collector(const WizardSettings& s) : s(s), r(s.registers), device(FactsFor(s)) {}

    std::vector<SettingsNotice> Run() {
        if (!s.deviceSelected) return {};
        Oscillator();
        Fuses();
        PinMapPackage();
        Adc();
        Rs232();
        Timers();
        Ram();
        std::stable_sort(notices.begin(), notices.end(), [](const SettingsNotice& a, const SettingsNotice& b) {
            return std::pair(PageRank(a.page), static_cast<int>(a.kind)) <
                   std::pair(PageRank(b.page), static_cast<int>(b.kind));
        });
        return notices;
    }

private:
    void Add(const char* page, int control, NoticeKind kind, std::string text,
             SuggestedSetting setting = SuggestedSetting::None, int value = 0) {
        notices.push_back({page, control, kind, std::move(text), setting, value});
    }

    void Oscillator() {
        const std::uint32_t f = s.oscFrequency;
        if (f == 0) return;
        const int mode = r.CONFIG & 3;
        const std::string at = Frequency(f);
        const int control = ctl::kOscillatorLp + mode;
        if (mode == kOscLP && f > kLpMaxHz)
            Add(cap::kGeneral, control, NoticeKind::Warning,
                "LP drives crystals up to 200 kHz only: a " + at + " crystal may not start. Choose " +
                    (f <= kXtMaxHz ? "XT." : "HS."));
        if (mode == kOscXT && f > kXtMaxHz)
            Add(cap::kGeneral, control, NoticeKind::Warning,
                "XT drives crystals up to 4 MHz only: a " + at + " crystal may not start. Choose HS.");
        if (mode == kOscHS && f < kHsMinHz)
            Add(cap::kGeneral, control, NoticeKind::Warning,
                "HS is for crystals from 4 MHz: it overdrives a " + at + " crystal. Choose " +
                    (f <= kLpMaxHz ? "LP." : "XT."));
        if (mode == kOscRC && f > kRcMaxHz)
            Add(cap::kGeneral, control, NoticeKind::Warning,
                "The RC oscillator runs up to 4 MHz only: " + at + " needs a crystal (HS).");
        if (f > kDeviceMaxHz)
            Add(cap::kGeneral, ctl::kFrequency, NoticeKind::Warning,
                "The " + device.name + " runs at up to " + Frequency(kDeviceMaxHz) + ": " + at +
                    " is beyond its fastest part.");
    }

    void Fuses() {
        const std::uint16_t c = r.CONFIG;
        if (device.lowVoltageProgramming && LowVoltageProgrammingBit(s) && device.lvpPin.Exists()) {
            const std::string pin = device.lvpPin.Name();
            const unsigned bit = 1u << device.lvpPin.bit;
            // Set up on the port page: an output, or a high start value.
            const bool used = !(r.TRISB & bit) || (r.PORTB & bit);
            if (used)
                Add(cap::kGeneral, ctl::kLowVoltageProgramming, NoticeKind::Explanation,
                    "Low Voltage Programming is on: " + pin + " is the PGM input, not I/O, so what Port B sets "
                    "for it has no effect; keep it low in the circuit.");
            else
                Add(cap::kGeneral, ctl::kLowVoltageProgramming, NoticeKind::Warning,
                    "Low Voltage Programming is on: " + pin + " is the PGM input, not I/O, and must not float: "
                    "tie it to ground through a resistor (a high level enters programming mode), or turn it off.");
        }
        if (WatchdogOn(s)) {
            const std::string timeOut = std::to_string(WatchdogTimeOutMs(s)) + " ms";
            Add(cap::kGeneral, ctl::kWatchdog, NoticeKind::Explanation,
                "The watchdog is on: the generated main loop clears it in on_idle(); a task that keeps the loop "
                "longer than its time-out of " + timeOut + " (nominal, set on the Timer 0 page) resets the device.");
            if (s.useSleepFunctions)
                Add(cap::kGeneral, ctl::kSleepFunctions, NoticeKind::Explanation,
                    "With the watchdog on, sleep_mode() wakes at each time-out (" + timeOut +
                        " nominal) and asks on_wake_up() whether to sleep again.");
        }
        if (device.brownOutFuse && (c & kConfigBoren) && (c & kConfigPwrte))
            Add(cap::kGeneral, ctl::kPowerUpTimer, NoticeKind::Warning,
                "Brown Out Reset is on with the Power Up Timer off: the data sheet recommends the Power Up Timer "
                "with Brown Out Reset, so that the supply settles before the program starts again.");
        if ((c & kConfigCp) != kConfigCp)
            Add(cap::kGeneral, ctl::kCodeProtect, NoticeKind::Warning,
                "Code protection is on: the program memory of a programmed chip cannot be read back or verified.");
        if (device.dataProtectFuse && !(c & kConfigCpd))
            Add(cap::kGeneral, ctl::kDataCodeProtect, NoticeKind::Warning,
                "Data Code Protect is on: a programmer cannot read the data EEPROM back.");
    }

    // A package the device does not come in (a settings file edited, or
    // written for another device): the drawing falls back to the first.
    void PinMapPackage() {
        const std::string& code = s.pageValues.pinMapPackage;
        const std::vector<PackageLayout> packages = DevicePackages(device);
        if (code.empty() || packages.empty()) return;
        std::string codes;
        for (const PackageLayout& layout : packages) {
            if (layout.code == code) return;
            codes += (codes.empty() ? "" : ", ") + layout.code;
        }
        Add(cap::kPinMap, ctl::kPinMapPackage, NoticeKind::Warning,
            "The settings name the package " + code + ", which the " + device.name + " does not come in (" + codes +
                "): the pin map and the project's drawing show the " + packages.front().code + ".");
    }

    void Adc() {
        if (!ConverterOn(s) || device.adc == AdcKind::None || s.oscFrequency == 0) return;
        const unsigned divisor = kAdcDivisor[AdcClockEntry(s, device.adcClockBit2)];
        if (divisor == 0) return;
        const std::uint32_t q = s.oscFrequency / divisor;
        if (q == 0) return;
        const double periodUs = 1e6 / q;
        if (periodUs < kAdcMinimumPeriodUs - 1e-9 ||
            periodUs >= kAdcMinimumPeriodUs * (1 + kAdcClockMarginPercent / 100))
            return;
        Add(cap::kAdc, ctl::kAdcClock, NoticeKind::Warning,
            Format("Fosc/%u gives %G us per bit at ", divisor, periodUs) + Frequency(s.oscFrequency) +
                Format(", at the edge of the converter's %G us minimum: a slightly faster oscillator spoils the "
                       "conversions.",
                       kAdcMinimumPeriodUs));
        // The next slower clock the device offers, as the better choice.
        int slower = -1;
        for (unsigned choice = 0; choice < (device.adcClockBit2 ? 8u : 4u); ++choice)
            if (kAdcDivisor[choice] > divisor &&
                (slower < 0 || kAdcDivisor[choice] < kAdcDivisor[static_cast<unsigned>(slower)]))
                slower = static_cast<int>(choice);
        if (slower >= 0) {
            const unsigned d = kAdcDivisor[static_cast<unsigned>(slower)];
            Add(cap::kAdc, ctl::kAdcClock, NoticeKind::Suggestion,
                Format("Fosc/%u gives %G us per bit", d, 1e6 / (s.oscFrequency / d)), SuggestedSetting::AdcClock,
                slower);
        }
    }

    void Rs232() {
        if (!Rs232Used(s) || !device.usart || s.rs232BaudRate == 0) return;
        const bool high = Rs232HighSpeed(s);
        const BaudRate now = ComputeBaudRate(s.oscFrequency, s.rs232BaudRate, high);
        const BaudRate other = ComputeBaudRate(s.oscFrequency, s.rs232BaudRate, !high);
        // A rate the check before generation refuses gets no warning of its
        // own, but the other speed is offered when it can make the rate.
        const double error = now.possible ? std::fabs(now.errorPercent) : HUGE_VAL;
        if (now.possible && error > kBaudWarningPercent)
            Add(cap::kRs232, ctl::kBaudRate, NoticeKind::Warning,
                Format("%u bit/s comes out at %.0f bit/s (%+.2f %%): beyond 1 %% the link loses bytes when the "
                       "other end is off as well.",
                       static_cast<unsigned>(s.rs232BaudRate), now.actualRate, now.errorPercent));
        if (error > 0.5 && other.possible && std::fabs(other.errorPercent) < error)
            Add(cap::kRs232, ctl::kHighSpeed, NoticeKind::Suggestion,
                Format(high ? "Without High Speed: %.0f bit/s (%+.2f %%)" : "High Speed gives %.0f bit/s (%+.2f %%)",
                       other.actualRate, other.errorPercent),
                SuggestedSetting::Rs232HighSpeed, high ? 0 : 1);
    }

    // One timer task: the period asked, its resolution list with the ratio
    // of each entry (none: no other entry is offered), the entry chosen, and
    // the search input of an entry.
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

    void Timer(const TimerTask& t) {
        if (!(t.periodMs > 0) || t.chosen >= t.resolutions.size()) return;
        const TimerPeriodResult now = RecalcTimerPeriod(t.input(t.resolutions[t.chosen]));
        if (now.status != TimerPeriodStatus::Ok) return;
        const double asked = now.raisedPeriodMs;
        const auto offPercent = [asked](const TimerPeriodResult& result) {
            return (result.totalMs - asked) / asked * 100.0;
        };
        const auto exact = [&](const TimerPeriodResult& result) {
            return result.status == TimerPeriodStatus::Ok && std::fabs(offPercent(result)) < 1e-7;
        };
        if (std::fabs(offPercent(now)) > kTimerTotalTolerancePercent)
            Add(t.page, t.result, NoticeKind::Warning,
                Format("The %s task runs every %G ms, not %G ms (%+.2f %%).", t.name, now.totalMs, asked,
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
            Add(t.page, t.resolution, NoticeKind::Suggestion,
                Format("%s gives exactly %G ms", t.ratios[static_cast<std::size_t>(best)], asked), t.setting, best);
    }

    void Timers() {
        const PageValues& v = s.pageValues;
        const float cycle = CycleTime(s.oscFrequency);
        if (Timer0Interrupt(s)) {
            const bool prescaler = PrescalerAtTimer0(s);
            const bool external = Timer0CountsPin(s);
            TimerTask t{cap::kTimer0, "Timer 0", ctl::kTimer0Result, ctl::kTimer0Resolution,
                        SuggestedSetting::Timer0Prescaler, v.tmr0PeriodMs,
                        Timer0Resolutions(Timer0ClockPeriodMs(external, v.tmr0ExtClockFrequency, cycle), prescaler),
                        {}, Timer0ResolutionEntry(s),
                        [cycle, &v, prescaler](double resolutionMs) {
                            return Timer0PeriodInput(v.tmr0PeriodMs, resolutionMs, cycle, prescaler);
                        }};
            if (prescaler) t.ratios = {"1:2", "1:4", "1:8", "1:16", "1:32", "1:64", "1:128", "1:256"};
            Timer(t);
        }
        if (device.timer1 && Timer1Interrupt(s) && Timer1CountsCycles(s))
            Timer({cap::kTimer1, "Timer 1", ctl::kTimer1Result, ctl::kTimer1Resolution,
                   SuggestedSetting::Timer1Prescaler, v.tmr1PeriodMs, Timer1Resolutions(cycle),
                   {"1:1", "1:2", "1:4", "1:8"}, Timer1PrescalerEntry(s),
                   [cycle, &v](double resolutionMs) { return Timer1PeriodInput(v.tmr1PeriodMs, resolutionMs, cycle); }});
        if (device.timer2 && s.useTimer2) {
            // A PWM unit fixes PR2 and the prescaler with its period: no
            // other entry is offered then.
            const bool pwm = CcpModeIsPwm(CcpMode(s, 1)) || CcpModeIsPwm(CcpMode(s, 2));
            const unsigned postscaler = Timer2Postscaler(s);
            const std::optional<std::uint32_t> pr2 = pwm ? std::optional<std::uint32_t>(Pr2(s)) : std::nullopt;
            TimerTask t{cap::kTimer2, "Timer 2", ctl::kTimer2Result, ctl::kTimer2Resolution,
                        SuggestedSetting::Timer2Prescaler, v.tmr2PeriodMs, Timer2Resolutions(cycle),
                        {}, Timer2PrescalerEntry(s),
                        [cycle, &v, postscaler, pr2](double resolutionMs) {
                            return Timer2PeriodInput(v.tmr2PeriodMs, resolutionMs, postscaler, cycle, pr2);
                        }};
            if (!pwm) t.ratios = {"1:1", "1:4", "1:16"};
            Timer(t);
        }
    }

    // More RAM than the device has: the build stops at the link.
    void Ram() {
        if (device.singleBankRamBytes == 0) return;
        const int needed = ProgramRamBytes(s);
        if (needed <= device.singleBankRamBytes) return;
        const bool i2c = s.useI2cSoftware || s.useI2cHardware || s.useI2cFirmware;
        Add(i2c ? cap::kI2c : cap::kGeneral, i2c ? ctl::kI2cBufferSize : 0, NoticeKind::Warning,
            "The program takes about " + std::to_string(needed) + " bytes of RAM (its variables and buffers" +
                (i2c ? ", the I2C buffer " + std::to_string(s.i2cBufferSize) + " of them" : std::string()) +
                "); the " + device.name + " has " + std::to_string(device.singleBankRamBytes) +
                ": the build stops at the link (\"No target memory available\"). Make the buffer smaller or leave "
                "out routines the program does not use (EEPROM, delays).");
    }

    const WizardSettings& s;
    const RegisterImage& r;
    const DeviceFacts device;
    std::vector<SettingsNotice> notices;
};

}  // namespace

unsigned WatchdogTimeOutMs(const WizardSettings& s) {
    return kWatchdogNominalMs << (PrescalerAtTimer0(s) ? 0u : OptionPrescaler(s));
}

std::vector<SettingsNotice> SettingsWarnings(const WizardSettings& settings) { return Collector(settings).Run(); }

std::vector<SettingsNotice> PageWarnings(const std::vector<SettingsNotice>& notices, const std::string& page) {
    std::vector<SettingsNotice> shown;
    std::copy_if(notices.begin(), notices.end(), std::back_inserter(shown),
                 [&](const SettingsNotice& notice) { return notice.page == page; });
    return shown;
}

std::string NoticeLine(const SettingsNotice& notice) {
    return std::string(notice.kind == NoticeKind::Suggestion ? "suggestion: " : "warning: ") + notice.page + ": " +
           notice.text;
}

}  // namespace trelvo
