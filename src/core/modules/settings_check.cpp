#include "core/modules/settings_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <optional>
#include <set>
#include <utility>

#include "core/device/fuses.h"
#include "core/model/registers.h"
#include "core/base/delay.h"
#include "core/modules/adc.h"
#include "core/device/adc_config.h"
#include "core/modules/rs232.h"
#include "core/modules/timer2_run.h"
#include "core/modules/timer_period.h"

namespace trelvo {

namespace {

namespace cap = page_caption;

// Buffers are indexed by one byte in the generated code.
constexpr std::uint32_t kMaxBuffer = 255;

std::string Format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string Mhz(std::uint32_t hz) { return Format("%G MHz", hz / 1e6); }

bool I2cModuleUsed(const WizardSettings& s) { return s.useI2cHardware || s.useI2cFirmware; }

struct UsedSignal {
    std::string name;
    std::string channel;
};

std::vector<UsedSignal> UsedSignals(const WizardSettings& s) {
    std::vector<UsedSignal> used;
    for (std::size_t k = 0; k < kAdcSignalCount; ++k)
        if (!s.adcSignalNames[k].empty() && !s.adcSignalChannels[k].empty())
            used.push_back({s.adcSignalNames[k], s.adcSignalChannels[k]});
    return used;
}

// Channel number of "CH0".."CH7"; -1 for any other text.
int ChannelNumber(const std::string& channel) {
    if (channel.size() != 3 || channel.compare(0, 2, "CH") != 0 || channel[2] < '0' || channel[2] > '7') return -1;
    return channel[2] - '0';
}

bool IsIdentifierTail(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Bytes the generated program keeps in RAM bank 1: the RS232 structure
// (index and buffer) and the converter structure (index, a channel byte
// and a 16-bit reading per signal).
int Bank1Bytes(const WizardSettings& s) {
    int bytes = 0;
    if (Rs232Used(s)) bytes += 1 + static_cast<int>(std::min<std::uint32_t>(s.rs232BufferSize, 100000));
    if (ConverterOn(s)) bytes += 1 + 3 * static_cast<int>(UsedSignals(s).size());
    return bytes;
}

// One module's part of the check, or the parts no single module makes.
class Checker {
public:
    explicit Checker(ModuleCheck& check)
        : check(check), s(check.settings), r(s.registers), device(check.device), the("The " + device.name) {}

    void Add(const char* page, std::string text) { check.problems.push_back({page, std::move(text)}); }

    void BufferSize(const char* page, const char* what, std::uint32_t size) {
        if (size < 1 || size > kMaxBuffer)
            Add(page, std::string("The ") + what + " buffer size must be from 1 to 255 bytes (it is " +
                          std::to_string(size) + ").");
    }

    void General() {
        if (s.projectName.empty()) Add(cap::kGeneral, "No project name is chosen.");
        // The general page counts the delay routines whenever it stores the
        // oscillator; a settings file edited by hand may carry another's.
        if (s.useDelay && s.delayMsCount != DelayMsCount(s.oscFrequency))
            Add(cap::kGeneral, "The delay routines were counted for another oscillator frequency: open the page "
                               "again to count them for " + Mhz(s.oscFrequency) + ".");
        if (s.useEepromFunctions && !device.dataEeprom)
            Add(cap::kGeneral, the + " has no data EEPROM: the EEPROM functions cannot be included.");
        // The port flags come with the device choice; a settings file whose
        // device was changed by hand keeps another's, and the set-up code
        // would write ports the device lacks.
        if (device.known) {
            std::string missing;
            const std::pair<std::int32_t, char> flags[] = {{s.hasPortA, 'A'}, {s.hasPortB, 'B'}, {s.hasPortC, 'C'},
                                                            {s.hasPortD, 'D'}, {s.hasPortE, 'E'}, {s.hasGpio, 'G'}};
            for (const auto& [flag, letter] : flags)
                if (flag && !device.HasPort(letter))
                    missing += std::string(missing.empty() ? "" : ", ") +
                               (letter == 'G' ? std::string("GPIO") : std::string("port ") + letter);
            if (!missing.empty())
                Add(cap::kGeneral, "The settings give the " + device.name + " " + missing +
                                       ", which it does not have (they were made for another device): choose the "
                                       "device again on the general page.");
            // Likewise the fuse words: the configuration word's text names
            // fuses by the words of the device's header, and a word of a fuse
            // the device lacks stops its compiler.
            const DeviceFuses fuses = FusesOf(s.micro);
            const std::pair<bool, std::vector<const char*>> groups[] = {
                {fuses.brownOut, {"BOREN", "BORDIS"}},
                {fuses.lowVoltageProgramming, {"LVPEN", "LVPDIS"}},
                {fuses.dataProtection, {"DUNPROT", "DPROT"}},
                {fuses.flashWrite, {"WRTEN", "WP1", "WP2", "WP3"}},
                {fuses.debugger, {"DEBUGDIS", "DEBUGEN"}}};
            std::string foreign;
            for (const std::string& word : FuseWords(s.configFuses))
                for (const auto& [has, words] : groups)
                    if (!has && std::find(words.begin(), words.end(), word) != words.end())
                        foreign += (foreign.empty() ? "" : ", ") + word;
            if (!foreign.empty())
                Add(cap::kGeneral, "The configuration word names fuses the " + device.name + " does not have (" +
                                       foreign + "; made for another device): choose the device again on the "
                                       "general page.");
        }
    }

    void Rs232() {
        if (!Rs232Used(s)) {
            if (SerialInterrupts(s)) Add(cap::kRs232, "RS232 interrupts are on while RS232 is not used.");
            return;
        }
        if (!device.usart) {
            Add(cap::kRs232, the + " has no USART.");
            return;
        }
        BufferSize(cap::kRs232, "RS232", s.rs232BufferSize);
        // The buffer and its index are one structure, which the linker
        // places within one bank (on the 192-byte parts bank 1 has less room
        // than the bank-1 count below allows).
        if (device.largestRamBankBytes && s.rs232BufferSize <= kMaxBuffer &&
            s.rs232BufferSize + 1 > static_cast<std::uint32_t>(device.largestRamBankBytes))
            Add(cap::kRs232, "The RS232 buffer of " + std::to_string(s.rs232BufferSize) +
                                 " bytes and its index do not fit in one RAM bank of the " + device.name +
                                 ", which has " + std::to_string(device.largestRamBankBytes) +
                                 " bytes at most: make it smaller.");
        if (Rs232TransmitBuffer(s) && (s.rs232TxBufferSize < 1 || s.rs232TxBufferSize > kRs232TxBufferMax))
            Add(cap::kRs232, "The RS232 transmit buffer size must be from 1 to " + std::to_string(kRs232TxBufferMax) +
                                 " bytes (it is " + std::to_string(s.rs232TxBufferSize) + ").");
        if (s.rs232BaudRate == 0) {
            Add(cap::kRs232, "No baud rate is chosen.");
            return;
        }
        const bool high = HighBaudRate(s);
        const std::string rate = std::to_string(s.rs232BaudRate) + " bit/s";
        const BaudRate baud = ComputeBaudRate(s.oscFrequency, s.rs232BaudRate, high);
        if (!baud.fits && !baud.possible) {
            Add(cap::kRs232, rate + " cannot be reached at " + Mhz(s.oscFrequency) +
                                 ": the baud rate register would be " + std::to_string(baud.exactGenerator) + ".");
            return;
        }
        if (!baud.possible) {
            Add(cap::kRs232, rate + " cannot be reached at " + Mhz(s.oscFrequency) + ": the nearest rate is " +
                                 Format("%.0f", baud.actualRate) + " bit/s (" + Format("%+.1f", baud.errorPercent) +
                                 " %).");
            return;
        }
        if (r.SPBRG != baud.generator)
            Add(cap::kRs232, "The baud rate register holds " + std::to_string(r.SPBRG) + ", worked out for another " +
                                 "oscillator frequency or speed: " + rate + " at " + Mhz(s.oscFrequency) +
                                 " needs " + std::to_string(baud.generator) + ". Choose the baud rate again.");
    }

    void I2c() {
        const int ways = (s.useI2cHardware ? 1 : 0) + (s.useI2cFirmware ? 1 : 0) + (s.useI2cSoftware ? 1 : 0);
        if (ways == 0) return;
        if (ways > 1) Add(cap::kI2c, "Only one way of I2C can be used: hardware, firmware or software.");
        if (I2cModuleUsed(s) && device.ssp == SspModule::None) Add(cap::kI2c, the + " has no I2C module.");
        else if (s.useI2cHardware && device.ssp != SspModule::Master)
            Add(cap::kI2c, the + " has no I2C master module: use I2C [Firmware].");
        BufferSize(cap::kI2c, "I2C", s.i2cBufferSize);
        // The buffer is one array, which the linker places within one bank.
        if (device.largestRamBankBytes && s.i2cBufferSize <= kMaxBuffer &&
            s.i2cBufferSize > static_cast<std::uint32_t>(device.largestRamBankBytes))
            Add(cap::kI2c, "The I2C buffer of " + std::to_string(s.i2cBufferSize) +
                               " bytes does not fit in one RAM bank of the " + device.name + ", which has " +
                               std::to_string(device.largestRamBankBytes) + " bytes at most: make it smaller.");
        if (!s.useI2cSoftware) return;
        const PortPin scl = SoftwareI2cPin(s.i2cSclPort, s.i2cSclPin);
        const PortPin sda = SoftwareI2cPin(s.i2cSdaPort, s.i2cSdaPin);
        SoftwareLine("SCL", s.i2cSclPort + s.i2cSclPin, scl);
        SoftwareLine("SDA", s.i2cSdaPort + s.i2cSdaPin, sda);
    }

    void SoftwareLine(const char* line, const std::string& text, const PortPin& pin) {
        if (!pin.Exists()) Add(cap::kI2c, std::string("The I2C ") + line + " pin \"" + text + "\" is not a port pin.");
        else if (!device.HasPin(pin))
            Add(cap::kI2c, the + " has no pin " + pin.Name() + " for I2C " + line + ".");
        else if (pin.port == 'A' && (device.portAInputOnly & (1u << pin.bit)))
            Add(cap::kI2c, pin.Name() + " of the " + device.name + " only reads: it cannot be I2C " + line + ".");
    }

    void Adc() {
        if (!ConverterOn(s)) {
            if (ConverterInterrupt(s)) Add(cap::kAdc, "The converter interrupt is on while the converter is not used.");
            return;
        }
        if (device.adc == AdcKind::None) {
            Add(cap::kAdc, the + " has no converter.");
            return;
        }
        const unsigned pcfg = AdcPortConfiguration(s);
        if (device.adc == AdcKind::EightBit && AdcRightJustified(s))
            Add(cap::kAdc, the + " has no right-justified converter result: its result is the 8 bits of ADRES.");
        if (!AdcOffersConfiguration(device.adc, pcfg)) {
            Add(cap::kAdc, the + " has no converter configuration " + std::to_string(pcfg) + ".");
            return;
        }
        const std::vector<UsedSignal> signals = UsedSignals(s);
        if (signals.empty()) Add(cap::kAdc, "No converter signal is set up.");
        const std::uint8_t channels = AdcChannelSet(AdcPcfg(device.adc, pcfg), device.adcChannels > 5);
        std::set<std::pair<std::string, std::string>> seen;
        for (const UsedSignal& signal : signals) {
            const int channel = ChannelNumber(signal.channel);
            if (!IsIdentifierTail(signal.name))
                Add(cap::kAdc, "Signal name \"" + signal.name + "\" may hold only letters, digits and _.");
            if (channel < 0 || !(channels & (1u << channel)))
                Add(cap::kAdc, "Signal " + signal.name + " is on " + signal.channel +
                                   ", which the chosen configuration does not make analog.");
            if (!seen.insert({signal.name, signal.channel}).second)
                Add(cap::kAdc, "Signal " + signal.name + " on " + signal.channel + " is set up twice.");
        }
        const unsigned k = AdcClockEntry(s, device.adcClockBit2);
        if (!CheckAdcClock(static_cast<int>(k), s.oscFrequency).acceptable)
            Add(cap::kAdc, std::string("The conversion clock ") + AdcClockItems(true)[k] + " is too fast for " +
                               Mhz(s.oscFrequency) + ": choose the clock again.");
    }

    void Ccp(int unit) {
        if (device.ccpUnits < unit && (CcpMode(s, unit) || CcpInterrupt(s, unit)))
            Add(unit == 1 ? cap::kCcp1 : cap::kCcp2, the + " has no CCP" + std::to_string(unit) + ".");
    }

    // A period asked for on a timer page, worked out again for the
    // instruction clock of now, must give what the project will use. The
    // cycle time of the oscillator as it is now: the one stored beside the
    // values may be as old as they are (a settings file edited by hand).
    // Which of the two changed is not told by the values: a settings file
    // edited by hand may have changed either.
    void Stale(const char* page, const char* timer, const TimerPeriodResult& now, bool differs, double periodMs) {
        if (now.status == TimerPeriodStatus::Ok && differs)
            Add(page, std::string("The ") + timer + " values do not give the " + Format("%g ms", periodMs) +
                          " asked at " + Mhz(s.oscFrequency) +
                          " (worked out for another oscillator frequency or period): open the page again to work "
                          "them out.");
    }

    // Saved values whose interrupt comes sooner than the interrupt code keeps
    // (offset 0 runs the full count, never written).
    bool Unkept(const char* page, const char* timer, std::uint32_t n, std::uint32_t least, const char* ratio) {
        if (n >= least) return false;
        Add(page, std::string("The ") + timer + " interrupt every " + std::to_string(n) +
                      (n == 1 ? " count" : " counts") + " comes sooner than its interrupt code keeps at " + ratio +
                      " (" + std::to_string(least) + " counts at least): open the page again to choose its period.");
        return true;
    }

    void Timer0() {
        const PageValues& v = s.pageValues;
        const float cycle = CycleTime(s.oscFrequency);
        if (!Timer0Interrupt(s)) return;
        const bool prescaler = PrescalerAtTimer0(s);
        const bool pin = Timer0CountsPin(s);
        static const char* const kRatios[] = {"1:2", "1:4", "1:8", "1:16", "1:32", "1:64", "1:128", "1:256"};
        const unsigned entry = Timer0ResolutionEntry(s);
        if (s.tmr0Offset > 0 && s.tmr0Offset < 256 && (!pin || v.tmr0ExtClockFrequency > 0)) {
            const double resolution =
                Timer0Resolutions(Timer0ClockPeriodMs(pin, v.tmr0ExtClockFrequency, cycle), prescaler)[entry];
            if (Unkept(cap::kTimer0, "Timer 0", 256u - static_cast<std::uint32_t>(s.tmr0Offset),
                       Timer0SearchInput(s, 0, resolution, cycle).leastCounts,
                       prescaler ? kRatios[entry & 7u] : "1:1"))
                return;
        }
        if (!pin && v.tmr0PeriodMs > 0) {
            const std::vector<double> resolutions = Timer0Resolutions(Timer0ClockPeriodMs(false, 0, cycle), prescaler);
            const TimerPeriodResult now =
                RecalcTimerPeriod(Timer0SearchInput(s, v.tmr0PeriodMs, resolutions[entry], cycle));
            Stale(cap::kTimer0, "Timer 0", now,
                  static_cast<std::int32_t>(now.offset) != s.tmr0Offset ||
                      static_cast<std::int32_t>(now.countLimit) != s.tmr0CountLimit,
                  v.tmr0PeriodMs);
        }
    }

    void Timer1() {
        if (!device.timer1 && (Timer1On(s) || Timer1Interrupt(s))) Add(cap::kTimer1, the + " has no Timer 1.");
        const PageValues& v = s.pageValues;
        const float cycle = CycleTime(s.oscFrequency);
        if (!device.timer1 || !Timer1Interrupt(s) || !Timer1CountsCycles(s)) return;
        static const char* const kRatios[] = {"1:1", "1:2", "1:4", "1:8"};
        const unsigned entry = Timer1PrescalerEntry(s);
        const double resolution = Timer1Resolutions(cycle)[entry];
        if (s.tmr1Offset > 0 && s.tmr1Offset < 65536 &&
            Unkept(cap::kTimer1, "Timer 1", 65536u - static_cast<std::uint32_t>(s.tmr1Offset),
                   Timer1SearchInput(s, 0, resolution, cycle).leastCounts, kRatios[entry & 3u]))
            return;
        if (v.tmr1PeriodMs > 0) {
            const TimerPeriodResult now = RecalcTimerPeriod(Timer1SearchInput(s, v.tmr1PeriodMs, resolution, cycle));
            Stale(cap::kTimer1, "Timer 1", now,
                  static_cast<std::int32_t>(now.offset) != s.tmr1Offset ||
                      static_cast<std::int32_t>(now.countLimit) != s.tmr1CountLimit,
                  v.tmr1PeriodMs);
        }
    }

    void Timer2() {
        if (!device.timer2 && (Timer2On(s) || Timer2Interrupt(s) || s.useTimer2))
            Add(cap::kTimer2, the + " has no Timer 2.");
        const PageValues& v = s.pageValues;
        const float cycle = CycleTime(s.oscFrequency);
        if (device.timer2 && s.useTimer2 && v.tmr2PeriodMs > 0) {
            const bool pwm = CcpUnitInPwm(s, 1) || CcpUnitInPwm(s, 2);
            // with PR2 searched too, or with PR2 as it stands
            const auto search = [&](std::optional<std::uint32_t> pr2) {
                return RecalcTimerPeriod(Timer2PeriodInput(v.tmr2PeriodMs,
                                                           Timer2Resolutions(cycle)[Timer2PrescalerEntry(s)],
                                                           Timer2Postscaler(s), cycle, pr2));
            };
            const TimerPeriodResult now = search(pwm ? std::optional<std::uint32_t>(Pr2(s)) : std::nullopt);
            bool differs = static_cast<std::int32_t>(now.countLimit) != s.tmr2CountLimit || (!pwm && now.pr2 != Pr2(s));
            if (differs && !pwm) {
                // A unit that left PWM mode leaves PR2 at its period and the
                // task's count limit searched on it: still the task's period.
                const TimerPeriodResult kept = search(Pr2(s));
                differs = kept.status != TimerPeriodStatus::Ok ||
                          static_cast<std::int32_t>(kept.countLimit) != s.tmr2CountLimit;
            }
            Stale(cap::kTimer2, "Timer 2", now, differs, v.tmr2PeriodMs);
        }
    }

    void Ram() {
        if (device.bank1Bytes == 0) return;
        const int needed = Bank1Bytes(s);
        if (needed <= device.bank1Bytes) return;
        Add(Rs232Used(s) ? cap::kRs232 : cap::kAdc,
            "The RS232 buffer and the converter's signals need " + std::to_string(needed) +
                " bytes of RAM bank 1; the " + device.name + " has " + std::to_string(device.bank1Bytes) + ".");
    }

    void Pins() {
        const std::vector<PinClaim> claims = PinClaims(s);
        for (std::size_t later = 1; later < claims.size(); ++later)
            for (std::size_t earlier = 0; earlier < later; ++earlier)
                if (claims[earlier].pin == claims[later].pin) {
                    check.problems.push_back({claims[later].page, claims[later].pin.Name() + " is taken by both " +
                                                                claims[earlier].holder + " and " +
                                                                claims[later].holder + "."});
                    break;
                }
    }

    ModuleCheck& check;
    const WizardSettings& s;
    const RegisterImage& r;
    const DeviceFacts& device;
    const std::string the;
};

}  // namespace

int BufferRamBytes(const WizardSettings& settings) { return Bank1Bytes(settings); }

int ProgramRamBytes(const WizardSettings& s) {
    // Bytes SDCC 4 (pic14) allocates, from the linker maps of projects of
    // the default templates on the 16F84A:
    //   16  the shared bank the linker script gives SDCC (its temporaries)
    //   14  the library (12 of variables, 2 of initialised data)
    //   11  the main source's variables and locals
    //    4  the delay routines, 15 the EEPROM routines, 1 the sleep routine
    //    6  the Timer 0 task, 4 the port B interrupts (RB0, RB4..7 change)
    //   10  the I2C routines, besides their data buffer
    // Mixes of the estimate 68 linked (software I2C with a 17-byte buffer;
    // with the EEPROM routines and a 2-byte buffer), of 69 did not (18
    // bytes; 3 bytes with the EEPROM routines): no margin is needed.
    int bytes = 16 + 14 + 11;
    if (s.useDelay) bytes += 4;
    if (s.useEepromFunctions) bytes += 15;
    if (s.useSleepFunctions) bytes += 1;
    if (Timer0Interrupt(s)) bytes += 6;
    if (ExternalInterrupt(s) || PortBChangeInterrupt(s)) bytes += 4;
    if (s.useI2cSoftware || s.useI2cHardware || s.useI2cFirmware)
        bytes += 10 + static_cast<int>(std::min<std::uint32_t>(s.i2cBufferSize, 100000));
    return bytes + BufferRamBytes(s);
}

void CheckGeneral(ModuleCheck& check) { Checker(check).General(); }
void CheckTimer0(ModuleCheck& check) { Checker(check).Timer0(); }
void CheckTimer1(ModuleCheck& check) { Checker(check).Timer1(); }
void CheckTimer2(ModuleCheck& check) { Checker(check).Timer2(); }
void CheckRs232(ModuleCheck& check) { Checker(check).Rs232(); }
void CheckCcp1(ModuleCheck& check) { Checker(check).Ccp(1); }
void CheckCcp2(ModuleCheck& check) { Checker(check).Ccp(2); }
void CheckAdc(ModuleCheck& check) { Checker(check).Adc(); }
void CheckI2c(ModuleCheck& check) { Checker(check).I2c(); }

std::vector<SettingsProblem> CheckSettings(const WizardSettings& settings) {
    const DeviceFacts device = FactsFor(settings);
    std::vector<SettingsProblem> problems;
    ModuleCheck check{settings, device, problems};
    if (!settings.deviceSelected) {
        Checker(check).Add(cap::kGeneral, "No device is chosen.");
        return problems;
    }
    // Each module's part (its entry in the module list), then what no single
    // module sees: the RAM they share and the pins two of them take.
    for (const ModuleEntry& module : ModuleList())
        if (module.check) module.check(check);
    Checker(check).Ram();
    Checker(check).Pins();
    std::stable_sort(problems.begin(), problems.end(), [](const SettingsProblem& a, const SettingsProblem& b) {
        return PageRank(a.page) < PageRank(b.page);
    });
    return problems;
}

std::string ProblemLines(const std::vector<SettingsProblem>& problems) {
    std::string lines;
    for (const SettingsProblem& p : problems) lines += p.page + ": " + p.text + "\n";
    return lines;
}

}  // namespace trelvo
