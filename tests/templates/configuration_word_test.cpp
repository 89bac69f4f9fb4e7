// The fuse text the general page leaves behind means on each device what the
// page's controls say. For every device of the default catalogue and every
// fuse choice the page offers there, the configuration word that the
// "__CONFIG(...)" text gives on that device (the AND of its fuse names'
// values) is read back setting by setting with gputils' own description of
// the device's configuration options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "device/default_devices.h"
#include "core/device/device_choice.h"
#include "core/device/fuses.h"
#include "core/generate/project_report.h"

namespace trelvo {
namespace {

struct Option {
    std::string name;
    unsigned value;
    std::string comment;
};

struct DeviceFacts {
    std::string name;
    std::map<std::string, unsigned> words;     // fuse name of the text: its value
    std::vector<std::vector<Option>> settings;  // configuration settings
};

std::vector<DeviceFacts> GputilsFacts() {
    std::vector<DeviceFacts> devices;
#define PIC_DEVICE(name) devices.push_back({name, {}, {}});
#define PIC_FUSE_WORD(word, value) devices.back().words[word] = value;
#define PIC_SETTING() devices.back().settings.emplace_back();
#define PIC_OPTION(name, value, comment) devices.back().settings.back().push_back({name, value, comment});
#include "pic_fuses.def"
#undef PIC_DEVICE
#undef PIC_FUSE_WORD
#undef PIC_SETTING
#undef PIC_OPTION
    return devices;
}

bool Has(const std::vector<Option>& setting, const std::string& name) {
    for (const Option& option : setting)
        if (option.name == name) return true;
    return false;
}

// The options of a setting that the word selects (aliases share a value).
std::vector<Option> Selected(const std::vector<Option>& setting, unsigned word) {
    unsigned mask = 0;
    for (const Option& option : setting) mask |= ~option.value & 0x3FFF;
    std::vector<Option> chosen;
    for (const Option& option : setting)
        if ((option.value & mask) == (word & mask)) chosen.push_back(option);
    return chosen;
}

// A protected range of program memory; none when nothing is protected.
struct Range {
    unsigned first = 0, last = 0;
    bool operator==(const Range& o) const { return first == o.first && last == o.last; }
};

unsigned Hex(const std::string& digits) { return static_cast<unsigned>(std::stoul(digits, nullptr, 16)); }

std::optional<Range> RangeIn(const std::string& comment, unsigned top) {
    static const std::regex range(R"(([0-9A-F]{4})h\s*(?:-|to)\s*([0-9A-F]{4})h)");
    std::smatch m;
    if (std::regex_search(comment, m, range)) return Range{Hex(m[1]), Hex(m[2])};
    if (comment.find("All") != std::string::npos) return Range{0, top};
    return std::nullopt;
}

std::string Show(const std::optional<Range>& r) {
    if (!r) return "nothing";
    char text[32];
    std::snprintf(text, sizeof text, "%04X-%04X", r->first, r->last);
    return text;
}

// What the selected code-protection entry promises.
std::optional<Range> CodeProtectionOf(const std::string& entry, unsigned top) {
    if (entry == "Protect" || entry == "Protect All") return Range{0, top};
    if (entry == "Protect Upper Half") return Range{(top + 1) / 2, top};
    if (entry == "Protect Top 256 bytes") return Range{top - 255, top};
    return std::nullopt;  // "Unprotect"
}

// What the selected flash-write entry promises: whether the program may
// write its flash at all, and what stays write-protected.
struct FlashWrite {
    bool writable = true;
    std::optional<Range> protectedRange;
};

FlashWrite FlashWriteOf(const std::string& entry) {
    static const std::regex protect(R"(^Protect 00 - 0x([0-9A-F]{4})$)");
    std::smatch m;
    if (std::regex_match(entry, m, protect)) return {true, Range{0, Hex(m[1])}};
    if (entry == "Disabled") return {false, std::nullopt};
    return {true, std::nullopt};  // "Enabled"
}

FlashWrite FlashWriteIn(const std::string& comment, unsigned top) {
    if (comment.find("may not be written") != std::string::npos) return {false, std::nullopt};
    if (comment.find("write-protected") != std::string::npos) return {true, RangeIn(comment, top)};
    return {true, std::nullopt};
}

// Checks every setting of the device against the controls; returns what
// does not agree.
std::vector<std::string> Disagreements(const DeviceFacts& facts, const WizardSettings& s, const FuseControls& k,
                                       unsigned word) {
    std::vector<std::string> wrong;
    const ProtectionLists lists = FillProtectionLists(s);
    const auto expectOption = [&](const std::vector<Option>& setting, const std::set<std::string>& wanted,
                                  const char* what) {
        for (const Option& option : Selected(setting, word))
            if (wanted.count(option.name)) return;
        wrong.push_back(std::string(what) + ": the word selects " +
                        (Selected(setting, word).empty() ? std::string("nothing") : Selected(setting, word)[0].name));
    };
    for (const std::vector<Option>& setting : facts.settings) {
        if (Has(setting, "_XT_OSC")) {
            static const std::set<std::string> oscillators[] = {
                {"_LP_OSC"}, {"_XT_OSC"}, {"_HS_OSC"}, {"_RC_OSC", "_ER_OSC_CLKOUT"}};
            expectOption(setting, oscillators[k.oscillator], "oscillator");
        } else if (Has(setting, "_WDT_ON")) {
            expectOption(setting, {k.watchdog ? "_WDT_ON" : "_WDT_OFF"}, "watchdog");
        } else if (Has(setting, "_PWRTE_ON")) {
            expectOption(setting, {k.powerUpTimer ? "_PWRTE_ON" : "_PWRTE_OFF"}, "power-up timer");
        } else if (Has(setting, "_BODEN_ON")) {
            expectOption(setting, {k.brownOut ? "_BODEN_ON" : "_BODEN_OFF"}, "brown-out reset");
        } else if (Has(setting, "_LVP_ON")) {
            expectOption(setting, {k.lowVoltageProgramming ? "_LVP_ON" : "_LVP_OFF"}, "low-voltage programming");
        } else if (Has(setting, "_CPD_ON")) {
            expectOption(setting, {k.dataCodeProtect ? "_CPD_ON" : "_CPD_OFF"}, "data protection");
        } else if (Has(setting, "_DEBUG_ON")) {
            expectOption(setting, {k.debugger ? "_DEBUG_ON" : "_DEBUG_OFF"}, "debugger");
        } else if (Has(setting, "_CP_OFF")) {
            const std::vector<Option> chosen = Selected(setting, word);
            const std::optional<Range> got = chosen.empty() ? std::nullopt : RangeIn(chosen[0].comment, s.progMemTop);
            const std::optional<Range> want =
                CodeProtectionOf(lists.codeProtect.at(static_cast<std::size_t>(k.codeProtectIndex)), s.progMemTop);
            if (chosen.empty() || got != want)
                wrong.push_back("code protection: " + Show(want) + " wanted, " + Show(got) + " given");
        } else if (setting.front().name.rfind("_WRT", 0) == 0) {
            const std::vector<Option> chosen = Selected(setting, word);
            const FlashWrite want = FlashWriteOf(lists.flashWrite.at(static_cast<std::size_t>(k.flashWriteIndex)));
            const FlashWrite got = chosen.empty() ? FlashWrite{false, Range{0, 0}}
                                                  : FlashWriteIn(chosen[0].comment, s.progMemTop);
            if (chosen.empty() || got.writable != want.writable || got.protectedRange != want.protectedRange)
                wrong.push_back("flash write: " + std::string(want.writable ? "writable" : "not writable") + ", " +
                                Show(want.protectedRange) + " protected wanted; " +
                                (chosen.empty() ? std::string("nothing") : chosen[0].comment) + " given");
        } else {
            // a setting the page has no control for keeps its erased value
            expectOption(setting, {Selected(setting, 0x3FFF).at(0).name}, setting.front().name.c_str());
        }
    }
    return wrong;
}

bool HasSetting(const DeviceFacts& facts, const std::string& option) {
    for (const std::vector<Option>& setting : facts.settings)
        if (Has(setting, option)) return true;
    return false;
}

TEST(ConfigurationWord, EveryFuseChoiceOfThePageMeansOnTheDeviceWhatItsControlSays) {
    const std::vector<DeviceFacts> facts = GputilsFacts();
    ASSERT_EQ(facts.size(), test::DefaultDevices().size()) << "every catalogue device has its gputils facts";
    for (const DeviceFacts& device : facts) {
        SCOPED_TRACE(device.name);
        WizardSettings start;
        ApplyResetValues(start);
        SelectDevice(start, test::DefaultDevice(device.name));
        FuseControls shown;
        ShowFuseControls(start, shown);
        const ProtectionLists lists = FillProtectionLists(start);
        const DeviceFuses has = FusesOf(start.micro);

        // the page offers a choice exactly for the fuses the device has
        EXPECT_EQ(has.brownOut, HasSetting(device, "_BODEN_ON"));
        EXPECT_EQ(has.lowVoltageProgramming, HasSetting(device, "_LVP_ON"));
        EXPECT_EQ(has.dataProtection, HasSetting(device, "_CPD_ON"));
        EXPECT_EQ(has.debugger, HasSetting(device, "_DEBUG_ON"));
        EXPECT_EQ(!lists.flashWrite.empty(), HasSetting(device, "_WRT_OFF") || HasSetting(device, "_WRT_HALF"));

        // one choice at a time, from what the page shows right after the choice of the device
        struct Choice {
            std::string name;
            FuseControls controls;
        };
        std::vector<Choice> choices = {{"as shown", shown}};
        const auto vary = [&](const std::string& name, auto change) {
            Choice c{name, shown};
            change(c.controls);
            choices.push_back(c);
        };
        for (int oscillator = 0; oscillator < 4; ++oscillator)
            vary("oscillator " + std::to_string(oscillator), [&](FuseControls& k) { k.oscillator = oscillator; });
        vary("watchdog", [](FuseControls& k) { k.watchdog = !k.watchdog; });
        vary("power-up timer", [](FuseControls& k) { k.powerUpTimer = !k.powerUpTimer; });
        if (has.brownOut) vary("brown-out", [](FuseControls& k) { k.brownOut = !k.brownOut; });
        if (has.lowVoltageProgramming)
            vary("low-voltage programming", [](FuseControls& k) { k.lowVoltageProgramming = !k.lowVoltageProgramming; });
        if (has.dataProtection) vary("data protection", [](FuseControls& k) { k.dataCodeProtect = !k.dataCodeProtect; });
        if (has.debugger) vary("debugger", [](FuseControls& k) { k.debugger = !k.debugger; });
        for (std::size_t i = 0; i < lists.flashWrite.size(); ++i)
            vary(lists.flashWrite[i], [&](FuseControls& k) { k.flashWriteIndex = static_cast<int>(i); });
        for (std::size_t i = 0; i < lists.codeProtect.size(); ++i)
            vary(lists.codeProtect[i], [&](FuseControls& k) { k.codeProtectIndex = static_cast<int>(i); });

        for (const Choice& choice : choices) {
            WizardSettings s = start;
            ApplyFusesAndClock(s, choice.controls, 4.0f);
            unsigned word = 0x3FFF;
            std::string unknown;
            std::size_t begin = 0;
            while (begin <= s.configFuses.size()) {
                const std::size_t end = std::min(s.configFuses.find('&', begin), s.configFuses.size());
                const std::string name = s.configFuses.substr(begin, end - begin);
                const auto value = device.words.find(name);
                if (value == device.words.end())
                    unknown += " " + name;
                else
                    word &= value->second;
                begin = end + 1;
            }
            EXPECT_EQ(unknown, "") << choice.name << ": " << s.configFuses << " names fuses the device lacks";
            // the report and the pin map tell the word the compiler builds
            EXPECT_EQ(ConfigurationWord(s), word) << choice.name << ": " << s.configFuses;
            char line[64];
            std::snprintf(line, sizeof line, "CONFIG = 0x%04X (", word);
            EXPECT_NE(ProjectReport(s, "", {}).find(line), std::string::npos)
                << choice.name << ": " << s.configFuses << ": the report lacks " << line;
            for (const std::string& wrong : Disagreements(device, s, choice.controls, word))
                ADD_FAILURE() << choice.name << ": " << s.configFuses << " = " << std::hex << word << ": " << wrong;
        }
    }
}

}  // namespace
}  // namespace trelvo
