#include "core/device/fuses.h"

#include <gtest/gtest.h>

#include <cmath>

#include "default_devices.h"
#include "core/device/device_choice.h"
#include "support/scripted_prompt.h"

namespace trelvo {
namespace {

// The settings right after start with one device chosen, and the controls
// as the page shows them then.
struct Chosen {
    WizardSettings settings;
    FuseControls controls;
};

Chosen ChooseRightAfterStart(const std::string& device) {
    Chosen c;
    ApplyResetValues(c.settings);
    SelectDevice(c.settings, test::DefaultDevice(device));
    c.controls.eepromFunctions = c.settings.useEepromFunctions;
    c.controls.sleepFunctions = c.settings.useSleepFunctions;
    c.controls.comments = c.settings.useComments;
    ShowFuseControls(c.settings, c.controls);
    return c;
}

constexpr const char* kWorkedExample = "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS";

TEST(FusesAndClock, SixteenF877RightAfterStartGivesTheResetWord) {
    Chosen c = ChooseRightAfterStart("16F877");
    EXPECT_EQ(c.controls.oscillator, kOscRC);
    EXPECT_TRUE(c.controls.watchdog && c.controls.brownOut && c.controls.lowVoltageProgramming);
    EXPECT_FALSE(c.controls.powerUpTimer || c.controls.dataCodeProtect || c.controls.debugger);
    EXPECT_EQ(c.controls.flashWriteIndex, 1);   // "Enabled"
    EXPECT_EQ(c.controls.codeProtectIndex, 3);  // "Unprotect"

    test::ScriptedPrompt prompt;
    c.controls.delayFunctions = true;
    ApplyFusesAndClock(c.settings, c.controls, 4.0f);
    EXPECT_EQ(c.settings.oscFrequency, 4000000u);
    EXPECT_EQ(c.settings.cycleTime, 1e-6f);
    EXPECT_EQ(c.settings.registers.CONFIG, 0x3FFF);
    EXPECT_EQ(c.settings.configFuses, kWorkedExample);
    EXPECT_EQ(c.settings.delayMsCount, 108u);
    EXPECT_EQ(c.settings.useDelay, 1);
    EXPECT_EQ(c.settings.useEepromFunctions, 1);
    EXPECT_EQ(c.settings.useSleepFunctions, 0);
    EXPECT_EQ(c.settings.useComments, 1);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(FusesAndClock, EachFamilyGetsWordsOnlyForTheFusesItHas) {
    for (const DeviceRecord& device : test::DefaultDevices()) {
        Chosen c = ChooseRightAfterStart(device[kColProduct]);
        ApplyFusesAndClock(c.settings, c.controls, 4.0f);
        const bool is62x = device[kColProduct].rfind("16F62", 0) == 0;
        const bool is84 = device[kColProduct].rfind("16F84", 0) == 0;
        const bool is7x = device[kColProduct].rfind("16C7", 0) == 0;
        EXPECT_EQ(c.settings.configFuses.find("&DEBUG") == std::string::npos, is62x || is84 || is7x)
            << device[kColProduct];
    }
    struct Case {
        const char* device;
        const char* text;
    };
    for (const Case& k : {Case{"16F628", "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT"},
                          Case{"16F84A", "UNPROTECT&RC&WDTEN&PWRTDIS"},
                          Case{"16C77", "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN"},
                          Case{"16F877A", "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS"}}) {
        Chosen c = ChooseRightAfterStart(k.device);
        ApplyFusesAndClock(c.settings, c.controls, 4.0f);
        EXPECT_EQ(c.settings.configFuses, k.text) << k.device;
    }
}

TEST(FusesAndClock, WithoutFlashWriteBitsTheListHasNoSelectionAndTheBitsStay) {
    Chosen c = ChooseRightAfterStart("16F84A");
    EXPECT_EQ(c.controls.flashWriteIndex, -1);
    c.settings.registers.CONFIG = 0x3BFF;  // bits 10:9 at 01
    ApplyFusesAndClock(c.settings, c.controls, 4.0f);
    EXPECT_EQ((c.settings.registers.CONFIG >> 9) & 3, 1);
}

TEST(FusesAndClock, ClockGivesFrequencyAndDelayCount) {
    struct Case {
        float mhz;
        std::uint32_t hz;
        std::uint32_t count;
        bool message;
    };
    const Case cases[] = {
        {4.0f, 4000000, 108, false},
        {20.0f, 20000000, 553, false},
        {1.0f, 1000000, 25, false},
        {0.114f, 114000, 1, false},
        {0.113999f, 113999, 0, true},
        {3.6864f, 3686399, 100, false},  // the single-precision value lies just below
        {0.032768f, 32767, 4294967295u, true},
        {0.0f, 0, 4294967294u, true},  // a negative count, taken as unsigned
    };
    for (const Case& k : cases) {
        Chosen c = ChooseRightAfterStart("16F877");
        c.controls.delayFunctions = true;
        test::ScriptedPrompt prompt;
        ApplyFusesAndClock(c.settings, c.controls, k.mhz);
        EXPECT_EQ(c.settings.oscFrequency, k.hz) << k.mhz;
        EXPECT_EQ(c.settings.delayMsCount, k.count) << k.mhz;
        EXPECT_EQ(c.settings.useDelay, k.message ? 0 : 1) << k.mhz;
        if (k.message) {
            ASSERT_EQ(prompt.shown.size(), 1u) << k.mhz;
            EXPECT_EQ(prompt.shown[0].text, kDelayNotCompatibleMessage);
            EXPECT_EQ(prompt.shown[0].icon, PromptIcon::None);
        } else {
            EXPECT_TRUE(prompt.shown.empty()) << k.mhz;
        }
    }
}

TEST(FusesAndClock, DelayCountLimitsAtTheTopOfTheRange) {
    EXPECT_EQ(DelayMsCount(2359373999u), 65535u);
    EXPECT_EQ(DelayMsCount(2359374000u), 65536u);
    Chosen c = ChooseRightAfterStart("16F877");
    c.controls.delayFunctions = true;
    test::ScriptedPrompt prompt;
    ApplyFusesAndClock(c.settings, c.controls, 2400.0f);
    EXPECT_EQ(c.settings.oscFrequency, 2400000000u);
    EXPECT_EQ(c.settings.useDelay, 0);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{kDelayNotCompatibleMessage});
}

TEST(FusesAndClock, WithoutDelayFunctionsTheCountKeepsItsValue) {
    Chosen c = ChooseRightAfterStart("16F877");
    c.settings.delayMsCount = 77;
    test::ScriptedPrompt prompt;
    ApplyFusesAndClock(c.settings, c.controls, 0.001f);
    EXPECT_EQ(c.settings.delayMsCount, 77u);
    EXPECT_EQ(c.settings.useDelay, 0);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(FusesAndClock, CycleTimeAndFrequencyEdges) {
    EXPECT_EQ(CycleTime(4000000), 1e-6f);
    EXPECT_EQ(CycleTime(20000000), 2e-7f);
    EXPECT_EQ(CycleTime(4000001), 1e-6f);  // the divisor is rounded down
    EXPECT_TRUE(std::isinf(CycleTime(3)));
    EXPECT_EQ(OscillatorFrequencyHz(5000.0f), 705032704u);  // 5e9 keeps its low 32 bits
    EXPECT_EQ(OscillatorFrequencyHz(100000000.0f), static_cast<std::uint32_t>(100000000000000ull));
}

TEST(FusesAndClock, FrequencyFromASettingsFileSurvivesTheFrequencyField) {
    // Every frequency the field can have produced comes back through it.
    for (const float typed : {4.0f, 20.0f, 3.6864f, 0.032768f, 14.7456f, 0.0f, 4294.967f}) {
        const std::uint32_t hz = OscillatorFrequencyHz(typed);
        EXPECT_EQ(OscillatorFrequencyHz(OscMHzForFrequency(hz)), hz) << typed;
    }
    EXPECT_EQ(OscMHzForFrequency(4000000), 4.0f);
    EXPECT_EQ(OscMHzForFrequency(20000000), 20.0f);
}

TEST(FusesAndClock, EachFuseControlSetsItsBitAndWord) {
    struct Case {
        const char* name;
        void (*flip)(FuseControls&);
        std::uint16_t config;
        const char* text;
    };
    const Case cases[] = {
        {"LP", [](FuseControls& k) { k.oscillator = kOscLP; }, 0x3FFC,
         "UNPROTECT&LP&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS"},
        {"XT", [](FuseControls& k) { k.oscillator = kOscXT; }, 0x3FFD,
         "UNPROTECT&XT&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS"},
        {"HS", [](FuseControls& k) { k.oscillator = kOscHS; }, 0x3FFE,
         "UNPROTECT&HS&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS"},
        {"watchdog off", [](FuseControls& k) { k.watchdog = false; }, 0x3FFB,
         "UNPROTECT&RC&WDTDIS&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS"},
        {"power-up timer on", [](FuseControls& k) { k.powerUpTimer = true; }, 0x3FF7,
         "UNPROTECT&RC&WDTEN&PWRTEN&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS"},
        {"brown-out off, watchdog on", [](FuseControls& k) { k.brownOut = false; }, 0x3FBF,
         "UNPROTECT&RC&WDTEN&PWRTDIS&BORDIS&LVPEN&DUNPROT&WRTEN&DEBUGDIS"},
        {"low-voltage programming off", [](FuseControls& k) { k.lowVoltageProgramming = false; }, 0x3F7F,
         "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPDIS&DUNPROT&WRTEN&DEBUGDIS"},
        {"data protection on", [](FuseControls& k) { k.dataCodeProtect = true; }, 0x3EFF,
         "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DPROT&WRTEN&DEBUGDIS"},
        {"debugger on", [](FuseControls& k) { k.debugger = true; }, 0x37FF,
         "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGEN"},
        {"flash write disabled", [](FuseControls& k) { k.flashWriteIndex = 0; }, 0x3DFF,
         "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WP1&DEBUGDIS"},
        {"flash write unselected", [](FuseControls& k) { k.flashWriteIndex = -1; }, 0x3BFF,
         "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WP2&DEBUGDIS"},
    };
    for (const Case& k : cases) {
        Chosen c = ChooseRightAfterStart("16F877");
        k.flip(c.controls);
        ApplyFusesAndClock(c.settings, c.controls, 4.0f);
        EXPECT_EQ(c.settings.registers.CONFIG, k.config) << k.name;
        EXPECT_EQ(c.settings.configFuses, k.text) << k.name;
        FuseControls back;
        ShowFuseControls(c.settings, back);
        EXPECT_EQ(back.oscillator, c.controls.oscillator) << k.name;
        EXPECT_EQ(back.watchdog, c.controls.watchdog) << k.name;
        EXPECT_EQ(back.powerUpTimer, c.controls.powerUpTimer) << k.name;
        EXPECT_EQ(back.brownOut, c.controls.brownOut) << k.name;
        EXPECT_EQ(back.lowVoltageProgramming, c.controls.lowVoltageProgramming) << k.name;
        EXPECT_EQ(back.dataCodeProtect, c.controls.dataCodeProtect) << k.name;
        EXPECT_EQ(back.debugger, c.controls.debugger) << k.name;
        EXPECT_EQ(back.flashWriteIndex, c.controls.flashWriteIndex) << k.name;
    }
}

TEST(FusesAndClock, ProtectionEntriesGiveTheirPatternWordAndComeBack) {
    struct Case {
        const char* device;
        int index;
        std::uint16_t pattern;
        const char* word;
    };
    const Case cases[] = {
        {"16F877", 0, 0x0000, "PROTECT&"},     {"16F877", 1, 0x1010, "PROTECT50&"},
        {"16F877", 2, 0x2020, "PROTECT_TOP&"}, {"16F877", 3, 0x3030, "UNPROTECT&"},
        {"16F877A", 0, 0x1030, "PROTECT&"},    {"16F877A", 1, 0x3030, "UNPROTECT&"},
        {"16F873A", 1, 0x3030, "UNPROTECT&"},  {"16F84A", 0, 0x1030, "PROTECT&"},
        {"16F627", 0, 0x0000, "PROTECT&"},     {"16F627", 1, 0x3030, "UNPROTECT&"},
        {"16F628", 0, 0x0000, "PROTECT&"},     {"16C77", 1, 0x1010, "PROTECT50&"},
        {"16C77", 2, 0x3030, "UNPROTECT&"},
    };
    for (const Case& k : cases) {
        Chosen c = ChooseRightAfterStart(k.device);
        c.controls.codeProtectIndex = k.index;
        ApplyFusesAndClock(c.settings, c.controls, 4.0f);
        const std::string where = std::string(k.device) + " #" + std::to_string(k.index);
        EXPECT_EQ(c.settings.registers.CONFIG & 0x3030, k.pattern) << where;
        EXPECT_EQ(c.settings.registers.CONFIG & ~0x3030, 0x3FFF & ~0x3030) << where;
        EXPECT_EQ(c.settings.configFuses.rfind(k.word, 0), 0u) << where << ": " << c.settings.configFuses;
        FuseControls back;
        ShowFuseControls(c.settings, back);
        EXPECT_EQ(back.codeProtectIndex, k.index) << where;
    }
}

TEST(FusesAndClock, FlashWriteEntriesOfAnARevisionAreTheBitsThemselves) {
    const char* words[] = {"&WP3", "&WP2", "&WP1", "&WRTEN"};
    for (int index = 0; index < 4; ++index) {
        Chosen c = ChooseRightAfterStart("16F877A");
        c.controls.flashWriteIndex = index;
        ApplyFusesAndClock(c.settings, c.controls, 4.0f);
        EXPECT_EQ((c.settings.registers.CONFIG >> 9) & 3, index);
        EXPECT_NE(c.settings.configFuses.find(std::string(words[index]) + "&DEBUG"), std::string::npos)
            << c.settings.configFuses;
        FuseControls back;
        ShowFuseControls(c.settings, back);
        EXPECT_EQ(back.flashWriteIndex, index);
    }
}

TEST(FusesAndClock, WithoutACodeProtectionSelectionTheBitsAndTheirWordStay) {
    // "Protect Top 256 bytes" on a large device, then a device whose list
    // has two entries: index 2 selects nothing there.
    Chosen c = ChooseRightAfterStart("16F877");
    c.controls.codeProtectIndex = 2;
    ApplyFusesAndClock(c.settings, c.controls, 4.0f);
    SelectDevice(c.settings, test::DefaultDevice("16F627"));
    ShowFuseControls(c.settings, c.controls);
    EXPECT_EQ(c.controls.codeProtectIndex, 2);
    c.controls.codeProtectIndex = -1;  // what the two-entry list reports
    ApplyFusesAndClock(c.settings, c.controls, 4.0f);
    EXPECT_EQ(c.settings.registers.CONFIG & 0x3030, 0x2020);
    // the 16F627 cannot protect its top 256 words alone: its code stays unprotected
    EXPECT_EQ(c.settings.configFuses, "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT");
    // on a device that has that protection the kept bits give its word
    SelectDevice(c.settings, test::DefaultDevice("16F876"));
    ApplyFusesAndClock(c.settings, c.controls, 4.0f);
    EXPECT_EQ(c.settings.configFuses.rfind("PROTECT_TOP&", 0), 0u) << c.settings.configFuses;
}

TEST(FusesAndClock, LeavingAgainGivesTheSameText) {
    Chosen c = ChooseRightAfterStart("16F876");
    c.controls.codeProtectIndex = 1;
    c.controls.oscillator = kOscHS;
    ApplyFusesAndClock(c.settings, c.controls, 20.0f);
    const std::string first = c.settings.configFuses;
    for (int i = 0; i < 3; ++i) {
        ShowFuseControls(c.settings, c.controls);
        ApplyFusesAndClock(c.settings, c.controls, 20.0f);
        EXPECT_EQ(c.settings.configFuses, first);
    }
    EXPECT_EQ(first, "PROTECT50&HS&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS");
}

TEST(FusesAndClock, LongestTextFitsTheField) {
    Chosen c = ChooseRightAfterStart("16F877");
    c.controls.codeProtectIndex = 2;
    c.controls.oscillator = kOscXT;
    c.controls.watchdog = c.controls.brownOut = c.controls.lowVoltageProgramming = false;
    ApplyFusesAndClock(c.settings, c.controls, 4.0f);
    EXPECT_EQ(c.settings.configFuses, "PROTECT_TOP&XT&WDTDIS&PWRTDIS&BORDIS&LVPDIS&DUNPROT&WRTEN&DEBUGDIS");
    EXPECT_EQ(c.settings.configFuses.size(), 66u);
}

TEST(FusesAndClock, ConfigBitsAboveThirteenAreCleared) {
    Chosen c = ChooseRightAfterStart("16F877");
    c.settings.registers.CONFIG = 0xFFFF;
    ApplyFusesAndClock(c.settings, c.controls, 4.0f);
    EXPECT_EQ(c.settings.registers.CONFIG, 0x3FFF);
    c.settings.registers.CONFIG = 0xC000;
    SetOscillatorBits(c.settings, kOscHS);
    EXPECT_EQ(c.settings.registers.CONFIG, 0x0002);
}

TEST(OscillatorForFrequency, SinglePrecisionValueAgainstTheDoubleLimits) {
    struct Case {
        float mhz;
        int oscillator;
    };
    const Case cases[] = {
        {0.0f, kOscLP},  {0.19f, kOscLP}, {0.2f, kOscXT},  // 0.2f lies just above the double 0.2
        {0.1999f, kOscLP}, {4.0f, kOscXT}, {4.01f, kOscHS}, {20.0f, kOscHS},
    };
    for (const Case& k : cases) EXPECT_EQ(OscillatorForFrequency(k.mhz), k.oscillator) << k.mhz;
}

TEST(OscillatorForFrequency, SetsOnlyTheOscillatorBits) {
    WizardSettings s;
    ApplyResetValues(s);
    SetOscillatorBits(s, kOscXT);
    EXPECT_EQ(s.registers.CONFIG, 0x3FFD);
    SetOscillatorBits(s, kOscLP);
    EXPECT_EQ(s.registers.CONFIG, 0x3FFC);
}

}  // namespace
}  // namespace trelvo
