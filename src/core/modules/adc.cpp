#include "core/modules/adc.h"

#include <bit>
#include <cstdio>

#include "core/modules/settings_warnings.h"

#include "core/device/device_facts.h"
#include "core/model/registers.h"
#include "core/modules/module_list.h"

namespace trelvo {

namespace {

constexpr std::uint8_t kAdfm = 0x80;        // ADCON1 bit 7: right justified
constexpr std::uint8_t kPcfgMask = 0x0F;    // ADCON1 bits 3:0

// Divisor of the oscillator for each clock choice; 0 for the RC clock.
constexpr unsigned kClockDivisor[8] = {2, 8, 32, 0, 4, 16, 64, 0};
constexpr const char* kClockItems[8] = {"Fosc/2", "Fosc/8", "Fosc/32", "RC (2-6 us)",
                                        "Fosc/4", "Fosc/16", "Fosc/64", "RC (2-6 us)"};

// The fastest conversion clock the converter takes: a period of 1.6 us.
constexpr std::uint32_t kFastestAdcClock = 625000;
constexpr double kAdcMinimumPeriodUs = 1.6;

bool IsIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool SlotInUse(const WizardSettings& s, int slot) {
    const auto i = static_cast<std::size_t>(slot);
    return !s.adcSignalNames[i].empty() || !s.adcSignalChannels[i].empty();
}

}  // namespace

unsigned AdcConfigurationValue(int index) {
    if (index < 0 || index >= kAdcConfigurationCount) return 0;
    return index < 16 ? static_cast<unsigned>(index) : 0x80u + static_cast<unsigned>(index - 16);
}

int AdcConfigurationIndex(unsigned value) {
    return static_cast<int>(value & kPcfgMask) + ((value & kAdfm) ? 16 : 0);
}

bool AdcLargeDevice(const WizardSettings& s) { return s.ioPinCount >= 33; }

std::string AdcConfigurationText(unsigned value, bool largeDevice, AdcKind kind) {
    const unsigned pcfg = AdcPcfg(kind, value);
    std::string text;
    if (kind != AdcKind::EightBit) text = (value & kAdfm) ? "Right Justified, " : "Left Justified, ";
    text += AdcUsesVrefPlus(pcfg) ? "Vref+ = RA3, " : "Vref+ = Vdd, ";
    text += AdcUsesVrefMinus(pcfg) ? "Vref- = RA2, " : "Vref- = Vss, ";
    text += std::to_string(std::popcount(AdcChannelSet(pcfg, largeDevice))) + "Ch";
    return text;
}

std::vector<std::string> AdcChannelNames(std::uint8_t channelSet) {
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i)
        if (channelSet & (1u << i)) names.push_back("CH" + std::to_string(i));
    return names;
}

unsigned AdcConfiguration(const WizardSettings& s) {
    return (AdcRightJustified(s) ? kAdfm : 0u) | AdcPortConfiguration(s);
}

void SetAdcConfiguration(WizardSettings& s, unsigned value) {
    SetAdcRightJustified(s, (value & kAdfm) != 0);
    SetAdcPortConfiguration(s, value & kPcfgMask);
}

std::vector<std::string> AdcClockItems(bool aRevision) {
    return std::vector<std::string>(kClockItems, kClockItems + (aRevision ? 8 : 4));
}

AdcClockCheck CheckAdcClock(int k, std::uint32_t oscFrequency) {
    const unsigned divisor = kClockDivisor[k & 7];
    if (divisor == 0) return {"2-6 us", true};
    const std::uint32_t q = oscFrequency / divisor;
    if (q == 0) return {"-", false};
    char text[48];
    std::snprintf(text, sizeof text, "%G us", (1.0 / q) * 1000000.0);
    return {text, q <= kFastestAdcClock};
}

AdcClockChoice WalkAdcClock(int k, bool aRevision, std::uint32_t oscFrequency) {
    k &= aRevision ? 7 : 3;
    AdcClockCheck check = CheckAdcClock(k, oscFrequency);
    // Every group of four ends with its RC clock, which is always acceptable.
    while (!check.acceptable) check = CheckAdcClock(++k, oscFrequency);
    return {k, check.periodText};
}

int AdcClockIndex(const WizardSettings& s) { return static_cast<int>(AdcClockEntry(s, s.isARevision != 0)); }

void SetAdcClock(WizardSettings& s, int k) { SetAdcClockEntry(s, static_cast<unsigned>(k) & 7u, s.isARevision != 0); }

AdcClockChoice ApplyAdcClock(WizardSettings& s, int k) {
    const AdcClockChoice choice = WalkAdcClock(k, s.isARevision != 0, s.oscFrequency);
    SetAdcClock(s, choice.k);
    return choice;
}

void SetUseAdc(WizardSettings& s, bool on) {
    SetConverterOn(s, on);
    if (!on) SetConverterInterrupt(s, false);
}

int AdcSignalCount(const WizardSettings& s) {
    int n = 0;
    while (n < static_cast<int>(kAdcSignalCount) && SlotInUse(s, n)) ++n;
    return n;
}

std::string AdcSignalLine(const std::string& name, const std::string& channel) { return name + " on " + channel; }

AdcAddResult AddAdcSignal(WizardSettings& s, const std::string& name, const std::string& channel) {
    const int n = AdcSignalCount(s);
    if (channel.empty() || n >= static_cast<int>(kAdcSignalCount)) return AdcAddResult::kIgnored;
    if (name.empty()) return AdcAddResult::kNoName;
    if (!IsIdentifierStart(name.front())) return AdcAddResult::kNotIdentifier;
    for (const char c : name)
        if (!IsIdentifierChar(c)) return AdcAddResult::kNotIdentifier;
    if (name.size() > kAdcSignalNameMax) return AdcAddResult::kTooLong;
    for (int i = 0; i < n; ++i)
        if (s.adcSignalNames[static_cast<std::size_t>(i)] == name) return AdcAddResult::kDuplicate;
    s.adcSignalNames[static_cast<std::size_t>(n)] = name;
    s.adcSignalChannels[static_cast<std::size_t>(n)] = Truncated(channel, kAdcSignalChannelMax);
    return AdcAddResult::kAdded;
}

bool RemoveAdcSignal(WizardSettings& s, int line) {
    const int n = AdcSignalCount(s);
    if (line < 0 || line >= n) return false;
    for (int i = line; i + 1 < n; ++i) {
        s.adcSignalNames[static_cast<std::size_t>(i)] = s.adcSignalNames[static_cast<std::size_t>(i + 1)];
        s.adcSignalChannels[static_cast<std::size_t>(i)] = s.adcSignalChannels[static_cast<std::size_t>(i + 1)];
    }
    s.adcSignalNames[static_cast<std::size_t>(n - 1)].clear();
    s.adcSignalChannels[static_cast<std::size_t>(n - 1)].clear();
    return true;
}

bool AdcOnWithoutSignals(const WizardSettings& s) {
    if (!ConverterOn(s)) return false;
    // a signal of the generated code has both a name and a channel
    for (std::size_t i = 0; i < kAdcSignalCount; ++i)
        if (!s.adcSignalNames[i].empty() && !s.adcSignalChannels[i].empty()) return false;
    return true;
}

void AdcSymbols(ModuleSymbols& m) {
    const WizardSettings& s = m.settings;
    if (ConverterOn(s)) {
        m.symbols["USE_ADC"] = "YES";
        int used = 0;
        char name[64];
        for (std::size_t i = 0; i < kAdcSignalCount; ++i) {
            const std::string& signal = s.adcSignalNames[i];
            const std::string& channel = s.adcSignalChannels[i];
            if (signal.empty() || channel.empty()) continue;
            std::snprintf(name, sizeof name, "ADC_SIGNALS_DEF_%d", used);
            m.symbols[name] = "ADC_" + channel + "_" + signal;
            std::snprintf(name, sizeof name, "ADC_CHANNELS_%d", used);
            m.symbols[name] = "ADC_" + channel;
            std::snprintf(name, sizeof name, "ADC_I_%d", used);
            m.Number(name, used, "%d");
            ++used;
        }
        for (const char* count : {"ADC_SIGNALS", "ADC_CHANNELS", "ADC_SIGNALS_DEF", "ADC_I"}) m.Number(count, used, "%d");
        // The pins the configuration gives the converter, which the set-up
        // makes inputs whatever the port pages last stored for them.
        const AdcPins pins = ConverterPins(s);
        m.Number("ADC_PORTA_INPUTS", pins.portA, "0x%02X");
        m.Number("ADC_PORTE_INPUTS", pins.portE, "0x%02X");
    }
    m.InterruptFlag("USE_ADC_INT", ConverterInterrupt(s));
    // The converter waits for its acquisition time with delay_us(), with
    // or without its interrupt.
    m.delays = m.delays || ConverterOn(s) || ConverterInterrupt(s);
}

void AdcWarnings(ModuleNotices& m) {
    const WizardSettings& s = m.settings;
    const DeviceFacts& device = m.device;
    if (!ConverterOn(s) || device.adc == AdcKind::None || s.oscFrequency == 0) return;
    const unsigned divisor = kClockDivisor[AdcClockEntry(s, device.adcClockBit2)];
    if (divisor == 0) return;
    const std::uint32_t q = s.oscFrequency / divisor;
    if (q == 0) return;
    const double periodUs = 1e6 / q;
    if (periodUs < kAdcMinimumPeriodUs - 1e-9 || periodUs >= kAdcMinimumPeriodUs * (1 + kAdcClockMarginPercent / 100))
        return;
    m.Add(page_caption::kAdc, notice_control::kAdcClock, NoticeKind::Warning,
          NoticeFormat("Fosc/%u gives %G us per bit at ", divisor, periodUs) + NoticeFrequency(s.oscFrequency) +
              NoticeFormat(", at the edge of the converter's %G us minimum: a slightly faster oscillator spoils the "
                           "conversions.",
                           kAdcMinimumPeriodUs));
    // The next slower clock the device offers, as the better choice.
    int slower = -1;
    for (unsigned choice = 0; choice < (device.adcClockBit2 ? 8u : 4u); ++choice)
        if (kClockDivisor[choice] > divisor &&
            (slower < 0 || kClockDivisor[choice] < kClockDivisor[static_cast<unsigned>(slower)]))
            slower = static_cast<int>(choice);
    if (slower >= 0) {
        const unsigned d = kClockDivisor[static_cast<unsigned>(slower)];
        m.Add(page_caption::kAdc, notice_control::kAdcClock, NoticeKind::Suggestion,
              NoticeFormat("Fosc/%u gives %G us per bit", d, 1e6 / (s.oscFrequency / d)), SuggestedSetting::AdcClock,
              slower);
    }
}

}  // namespace trelvo
