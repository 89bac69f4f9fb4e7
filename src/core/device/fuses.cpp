#include "core/device/fuses.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/device/device_facts.h"
#include "core/base/prompt.h"

namespace trelvo {

namespace {

// Truncation toward zero to 64 bits, of which the low 32 are kept. Values
// that do not fit 64 bits (never produced by a validated field) give 0.
std::uint32_t TruncLow32(double value) {
    if (!(std::fabs(value) < 9.2e18)) return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

bool Bit(std::uint16_t word, int bit) { return (word >> bit) & 1u; }

bool IsBigNonARevision(const WizardSettings& s) { return !s.isARevision && s.progMemTop > 2048; }

}  // namespace

std::uint32_t OscillatorFrequencyHz(float mhz) {
    return TruncLow32(static_cast<double>(mhz) * 1000000.0);
}

float OscMHzForFrequency(std::uint32_t hz) {
    const float nearest = static_cast<float>(hz / 1000000.0);
    for (const float mhz : {nearest, std::nextafter(nearest, 1e30f), std::nextafter(nearest, 0.0f)})
        if (OscillatorFrequencyHz(mhz) == hz) return mhz;
    return nearest;
}

float CycleTime(std::uint32_t hz) {
    const std::uint32_t instructionsPerSecond = hz >> 2;
    if (instructionsPerSecond == 0) return std::numeric_limits<float>::infinity();
    return static_cast<float>(1.0 / static_cast<double>(instructionsPerSecond));
}

DeviceFuses FusesOf(const std::string& micro) {
    DeviceFuses f;
    if (const DeviceFacts* device = KnownDeviceFacts(micro)) {
        f.brownOut = device->brownOutFuse;
        f.lowVoltageProgramming = device->lowVoltageProgramming;
        f.dataProtection = device->dataProtectFuse;
        f.flashWrite = device->flashWriteFuse;
        f.debugger = device->debuggerFuse;
        f.protectTop256 = device->protectTop256;
    }
    return f;
}

std::vector<CodeProtectEntry> CodeProtectEntries(const WizardSettings& s) {
    if (s.isARevision) return {{"Protect", 0x1030, kFullProtectionWord}, {"Unprotect", 0x3030, "UNPROTECT"}};
    if (!IsBigNonARevision(s)) return {{"Protect", 0x0000, kFullProtectionWord}, {"Unprotect", 0x3030, "UNPROTECT"}};
    std::vector<CodeProtectEntry> entries = {{"Protect All", 0x0000, kFullProtectionWord},
                                             {"Protect Upper Half", 0x1010, "PROTECT50"}};
    if (FusesOf(s.micro).protectTop256) entries.push_back({"Protect Top 256 bytes", 0x2020, "PROTECT_TOP"});
    entries.push_back({"Unprotect", 0x3030, "UNPROTECT"});
    return entries;
}

std::vector<std::string> FlashWriteEntries(const WizardSettings& s) {
    if (!FusesOf(s.micro).flashWrite) return {};
    if (!s.isARevision) return {"Disabled", "Enabled"};
    std::vector<std::string> entries;
    char text[32];
    for (const unsigned top : {s.progMemTop >> 1, s.progMemTop >> 2}) {
        std::snprintf(text, sizeof text, "Protect 00 - 0x%04X", top);
        entries.emplace_back(text);
    }
    entries.emplace_back("Protect 00 - 0x00FF");
    entries.emplace_back("Enabled");
    return entries;
}

std::optional<std::uint16_t> CodeProtectPattern(const WizardSettings& s, int index) {
    const std::vector<CodeProtectEntry> entries = CodeProtectEntries(s);
    if (index < 0 || index >= static_cast<int>(entries.size())) return std::nullopt;
    return entries[static_cast<std::size_t>(index)].pattern;
}

int CodeProtectIndexFor(const WizardSettings& s, std::uint16_t config) {
    const std::vector<CodeProtectEntry> entries = CodeProtectEntries(s);
    std::uint16_t bits = config & 0x3030;
    if (bits == 0x1030 || bits == 0x0000) bits = entries.front().pattern;  // full protection
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].pattern == bits) return static_cast<int>(i);
    if (bits == 0x2020) return static_cast<int>(entries.size());
    return static_cast<int>(entries.size()) - 1;
}

std::string BuildFuseText(const WizardSettings& s, int codeProtectIndex) {
    const std::uint16_t c = s.registers.CONFIG;
    const std::vector<CodeProtectEntry> entries = CodeProtectEntries(s);
    int entry = codeProtectIndex;
    if (entry < 0 || entry >= static_cast<int>(entries.size())) entry = CodeProtectIndexFor(s, c);
    std::string text = entry < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(entry)].word
                                                                 : "UNPROTECT";
    const DeviceFuses has = FusesOf(s.micro);
    static constexpr const char* oscillators[] = {"&LP", "&XT", "&HS", "&RC"};
    static constexpr const char* flashWrite[] = {"&WP3", "&WP2", "&WP1", "&WRTEN"};
    text += oscillators[c & 3];
    text += Bit(c, 2) ? "&WDTEN" : "&WDTDIS";
    text += Bit(c, 3) ? "&PWRTDIS" : "&PWRTEN";
    if (has.brownOut) text += Bit(c, 6) ? "&BOREN" : "&BORDIS";
    if (has.lowVoltageProgramming) text += Bit(c, 7) ? "&LVPEN" : "&LVPDIS";
    if (has.dataProtection) text += Bit(c, 8) ? "&DUNPROT" : "&DPROT";
    if (has.flashWrite) text += flashWrite[(c >> 9) & 3];
    if (has.debugger) text += Bit(c, 11) ? "&DEBUGDIS" : "&DEBUGEN";
    return Truncated(text, kConfigFusesMax);
}

std::vector<std::string> FuseWords(const std::string& fuseText) {
    std::vector<std::string> words;
    for (std::size_t start = 0; start <= fuseText.size();) {
        std::size_t end = fuseText.find('&', start);
        if (end == std::string::npos) end = fuseText.size();
        if (end > start) words.push_back(fuseText.substr(start, end - start));
        start = end + 1;
    }
    return words;
}

std::uint16_t ConfigurationWord(const WizardSettings& s) {
    const DeviceFacts* device = KnownDeviceFacts(s.micro);
    if (!device || s.configFuses.empty()) return s.registers.CONFIG;
    // the bits each word clears; a word that enables or leaves off clears none
    struct Clears {
        const char* word;
        std::uint16_t bits;
    };
    const std::uint16_t oscillatorBit4 = device->oscillatorBit4 ? 0x0010 : 0;
    const Clears clears[] = {
        {"PROTECT", device->protectAllBits},
        {"PROTECT50", device->protectHalfBits},
        {"PROTECT_TOP", device->protectTopBits},
        {"LP", static_cast<std::uint16_t>(0x0003 | oscillatorBit4)},
        {"XT", static_cast<std::uint16_t>(0x0002 | oscillatorBit4)},
        {"HS", static_cast<std::uint16_t>(0x0001 | oscillatorBit4)},
        {"WDTDIS", 0x0004},
        {"PWRTEN", 0x0008},
        {"BORDIS", 0x0040},
        {"LVPDIS", 0x0080},
        {"DPROT", 0x0100},
        {"WP1", 0x0200},
        {"WP2", 0x0400},
        {"WP3", 0x0600},
        {"DEBUGEN", 0x0800},
    };
    std::uint16_t word = 0x3FFF;
    for (const std::string& name : FuseWords(s.configFuses))
        for (const Clears& c : clears)
            if (name == c.word) word = static_cast<std::uint16_t>(word & ~c.bits);
    return word;
}

void ApplyFusesAndClock(WizardSettings& s, const FuseControls& k, float oscMHz) {
    s.useEepromFunctions = k.eepromFunctions ? 1 : 0;
    s.useSleepFunctions = k.sleepFunctions ? 1 : 0;
    s.useComments = k.comments ? 1 : 0;
    s.useDelay = k.delayFunctions ? 1 : 0;

    s.oscFrequency = OscillatorFrequencyHz(oscMHz);
    s.cycleTime = CycleTime(s.oscFrequency);

    if (s.useDelay) {
        s.delayMsCount = DelayMsCount(s.oscFrequency);
        if (s.delayMsCount == 0 || s.delayMsCount > 0xFFFF) {
            ShowMessage(kDelayNotCompatibleMessage);
            s.useDelay = 0;
        }
    }

    std::uint16_t c = s.registers.CONFIG;
    if (k.oscillator >= 0) c = static_cast<std::uint16_t>((c & ~0x0003u) | (k.oscillator & 3));
    auto put = [&c](int bit, bool on) {
        c = static_cast<std::uint16_t>(on ? (c | (1u << bit)) : (c & ~(1u << bit)));
    };
    put(2, k.watchdog);
    put(3, !k.powerUpTimer);
    put(6, k.brownOut);
    put(7, k.lowVoltageProgramming);
    put(8, !k.dataCodeProtect);
    put(11, !k.debugger);
    if (FusesOf(s.micro).flashWrite) {
        const int flashBits = s.isARevision ? k.flashWriteIndex : k.flashWriteIndex + 2;
        c = static_cast<std::uint16_t>((c & ~0x0600u) | ((flashBits & 3) << 9));
    }
    c &= 0x3FFF;
    if (const std::optional<std::uint16_t> pattern = CodeProtectPattern(s, k.codeProtectIndex))
        c = static_cast<std::uint16_t>((c & ~0x3030u) | *pattern);
    s.registers.CONFIG = c;

    s.configFuses = BuildFuseText(s, k.codeProtectIndex);
}

void ShowFuseControls(const WizardSettings& s, FuseControls& k) {
    const std::uint16_t c = s.registers.CONFIG;
    k.oscillator = c & 3;
    k.watchdog = Bit(c, 2);
    k.powerUpTimer = !Bit(c, 3);
    k.brownOut = Bit(c, 6);
    k.lowVoltageProgramming = Bit(c, 7);
    k.dataCodeProtect = !Bit(c, 8);
    k.debugger = !Bit(c, 11);

    const int flashBits = (c >> 9) & 3;
    if (!FusesOf(s.micro).flashWrite)
        k.flashWriteIndex = -1;
    else
        k.flashWriteIndex = s.isARevision ? flashBits : flashBits - 2;
    k.codeProtectIndex = CodeProtectIndexFor(s, c);
}

int OscillatorForFrequency(float oscMHz) {
    const double mhz = static_cast<double>(oscMHz);
    if (mhz <= 0.2) return kOscLP;
    if (mhz <= 4.0) return kOscXT;
    return kOscHS;
}

void SetOscillatorBits(WizardSettings& s, int oscillator) {
    s.registers.CONFIG =
        static_cast<std::uint16_t>(((s.registers.CONFIG & ~0x0003u) | (oscillator & 3)) & 0x3FFF);
}

}  // namespace trelvo
