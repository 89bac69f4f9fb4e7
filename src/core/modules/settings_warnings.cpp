#include "core/modules/settings_warnings.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/device/device_facts.h"
#include "core/device/device_pins.h"
#include "core/device/fuses.h"
#include "core/model/registers.h"
#include "core/modules/module_list.h"
#include "core/modules/settings_check.h"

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

class Collector {
public:
    explicit Collector(const WizardSettings& s) : s(s), r(s.registers), device(FactsFor(s)) {}

    std::vector<SettingsNotice> Run() {
        if (!s.deviceSelected) return {};
        Oscillator();
        Fuses();
        PinMapPackage();
        for (const ModuleEntry& module : ModuleList())
            if (module.warnings) {
                ModuleNotices out{s, device, notices};
                module.warnings(out);
            }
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
        const std::string at = NoticeFrequency(f);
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
                "The " + device.name + " runs at up to " + NoticeFrequency(kDeviceMaxHz) + ": " + at +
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

std::string NoticeFrequency(std::uint32_t hz) {
    return hz < 1000000 ? NoticeFormat("%G kHz", hz / 1e3) : NoticeFormat("%G MHz", hz / 1e6);
}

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
