// The warnings, explanations and suggestions of the settings: each case
// raises its notice on its page and control, and a clean 16F877 at 4 MHz XT
// raises none.
#include "core/modules/settings_warnings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/device/device_choice.h"
#include "core/device/fuses.h"
#include "core/modules/device_change.h"
#include "core/modules/rs232.h"
#include "core/modules/settings_check.h"
#include "default_devices.h"
#include "support/scripted_prompt.h"

namespace trelvo {
namespace {

namespace cap = page_caption;
namespace ctl = notice_control;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// XT at 4 MHz; watchdog and low-voltage programming off, power-up timer on,
// nothing protected.
constexpr std::uint16_t kCleanConfig = 0x3F71;

WizardSettings Clean(const char* device = "16F877") {
    test::ScriptedPrompt prompt;
    WizardSettings s;
    ApplyResetValues(s);
    SelectDevice(s, test::DefaultDevice(device));
    ApplyDeviceChange(s);
    s.deviceSelected = 1;
    s.projectName = "demo";
    s.registers.CONFIG = kCleanConfig;
    s.oscFrequency = 4000000;
    s.cycleTime = CycleTime(s.oscFrequency);
    return s;
}

void At(WizardSettings& s, std::uint32_t hz, int oscillator) {
    s.oscFrequency = hz;
    s.cycleTime = CycleTime(hz);
    SetOscillatorBits(s, oscillator);
}

void UseRs232(WizardSettings& s, std::uint32_t rate, bool high) {
    s.registers.RCSTA = 0x90;
    s.registers.TXSTA = high ? 0x24 : 0x20;
    s.rs232BaudRate = rate;
    s.registers.SPBRG = static_cast<std::uint8_t>(ComputeBaudRate(s.oscFrequency, rate, high).generator);
    s.rs232BufferSize = 16;
}

// Timer 0 on the instruction clock with the prescaler `ps` (0 = 1:2).
void UseTimer0(WizardSettings& s, double periodMs, unsigned ps) {
    s.registers.INTCON |= 0x20;
    s.registers.OPTION = static_cast<std::uint8_t>(0xC0 | ps);  // T0CS, PSA clear
    s.pageValues.tmr0PeriodMs = periodMs;
}

struct Case {
    const char* name;
    std::function<void(WizardSettings&)> change;
    const char* page;
    int control;
    NoticeKind kind;
    const char* text;  // a part of the notice's text
    const char* device = "16F877";
};

const Case kCases[] = {
    {"LP above 200 kHz", [](WizardSettings& s) { At(s, 4000000, kOscLP); }, cap::kGeneral, ctl::kOscillatorLp,
     NoticeKind::Warning, "LP drives crystals up to 200 kHz only: a 4 MHz crystal"},
    {"XT above 4 MHz", [](WizardSettings& s) { At(s, 20000000, kOscXT); }, cap::kGeneral, ctl::kOscillatorLp + 1,
     NoticeKind::Warning, "a 20 MHz crystal may not start. Choose HS."},
    {"HS below 4 MHz", [](WizardSettings& s) { At(s, 3686400, kOscHS); }, cap::kGeneral, ctl::kOscillatorLp + 2,
     NoticeKind::Warning, "HS is for crystals from 4 MHz: it overdrives a 3.6864 MHz crystal. Choose XT."},
    {"RC above 4 MHz", [](WizardSettings& s) { At(s, 8000000, kOscRC); }, cap::kGeneral, ctl::kOscillatorLp + 3,
     NoticeKind::Warning, "The RC oscillator runs up to 4 MHz only: 8 MHz"},
    {"above the device's 20 MHz", [](WizardSettings& s) { At(s, 25000000, kOscHS); }, cap::kGeneral,
     ctl::kFrequency, NoticeKind::Warning, "The 16F877 runs at up to 20 MHz: 25 MHz is beyond its fastest part."},
    {"LVP with RB3 free", [](WizardSettings& s) { s.registers.CONFIG |= 0x0080; }, cap::kGeneral,
     ctl::kLowVoltageProgramming, NoticeKind::Warning, "RB3 is the PGM input, not I/O, and must not float"},
    {"LVP with RB3 set up as an output",
     [](WizardSettings& s) {
         s.registers.CONFIG |= 0x0080;
         s.registers.TRISB = 0xF7;
     },
     cap::kGeneral, ctl::kLowVoltageProgramming, NoticeKind::Explanation, "what Port B sets for it has no effect"},
    {"LVP on the 16F628 holds RB4", [](WizardSettings& s) { s.registers.CONFIG |= 0x0080; }, cap::kGeneral,
     ctl::kLowVoltageProgramming, NoticeKind::Warning, "RB4 is the PGM input", "16F628"},
    {"watchdog at the reset prescaler",
     [](WizardSettings& s) {
         s.registers.CONFIG |= 0x0004;
         s.registers.OPTION = 0xFF;
     },
     cap::kGeneral, ctl::kWatchdog, NoticeKind::Explanation, "clears it in on_idle(); a task that keeps the loop "
                                                              "longer than its time-out of 2304 ms"},
    {"watchdog with the prescaler at Timer 0",
     [](WizardSettings& s) {
         s.registers.CONFIG |= 0x0004;
         s.registers.OPTION = 0xF7;
     },
     cap::kGeneral, ctl::kWatchdog, NoticeKind::Explanation, "time-out of 18 ms"},
    {"watchdog with the sleep functions",
     [](WizardSettings& s) {
         s.registers.CONFIG |= 0x0004;
         s.registers.OPTION = 0xFB;  // PSA, 1:8
         s.useSleepFunctions = 1;
     },
     cap::kGeneral, ctl::kSleepFunctions, NoticeKind::Explanation, "sleep_mode() wakes at each time-out (144 ms"},
    {"brown-out reset without the power-up timer", [](WizardSettings& s) { s.registers.CONFIG |= 0x0008; },
     cap::kGeneral, ctl::kPowerUpTimer, NoticeKind::Warning, "recommends the Power Up Timer"},
    {"code protection", [](WizardSettings& s) { s.registers.CONFIG &= ~0x3030; }, cap::kGeneral, ctl::kCodeProtect,
     NoticeKind::Warning, "cannot be read back"},
    {"data protection", [](WizardSettings& s) { s.registers.CONFIG &= ~0x0100; }, cap::kGeneral,
     ctl::kDataCodeProtect, NoticeKind::Warning, "cannot read the data EEPROM back"},
    {"a pin map package the device lacks", [](WizardSettings& s) { s.pageValues.pinMapPackage = "44L"; },
     cap::kPinMap, ctl::kPinMapPackage, NoticeKind::Warning,
     "The settings name the package 44L, which the 16F84A does not come in (18P, 18SO): the pin map and the "
     "project's drawing show the 18P.", "16F84A"},
    {"Timer 0 total off", [](WizardSettings& s) { At(s, 20000000, kOscHS), UseTimer0(s, 10, 7); }, cap::kTimer0,
     ctl::kTimer0Result, NoticeKind::Warning, "The Timer 0 task runs every 9.984 ms, not 10 ms (-0.16 %)."},
    {"Timer 0 prescaler that gives the period",
     [](WizardSettings& s) { At(s, 20000000, kOscHS), UseTimer0(s, 10, 7); }, cap::kTimer0,
     ctl::kTimer0Resolution, NoticeKind::Suggestion, "gives exactly 10 ms"},
    {"Timer 1 total off",
     [](WizardSettings& s) {
         At(s, 20000000, kOscHS);
         s.registers.PIE1 |= 0x01;
         s.registers.T1CON = 0x31;  // 1:8, on, internal
         s.pageValues.tmr1PeriodMs = 0.9999;
     },
     cap::kTimer1, ctl::kTimer1Result, NoticeKind::Warning, "The Timer 1 task runs every"},
    {"baud rate beyond 1 %", [](WizardSettings& s) { At(s, 20000000, kOscHS), UseRs232(s, 9600, false); },
     cap::kRs232, ctl::kBaudRate, NoticeKind::Warning, "9600 bit/s comes out at 9470 bit/s (-1.36 %)"},
    {"High Speed suggested", [](WizardSettings& s) { At(s, 20000000, kOscHS), UseRs232(s, 9600, false); },
     cap::kRs232, ctl::kHighSpeed, NoticeKind::Suggestion, "High Speed gives 9615 bit/s (+0.16 %)"},
    // 9600 bit/s at 4 MHz without High Speed is -6.99 %, refused: the way out is offered all the same
    {"High Speed suggested for a refused rate", [](WizardSettings& s) { At(s, 4000000, kOscXT), UseRs232(s, 9600, false); },
     cap::kRs232, ctl::kHighSpeed, NoticeKind::Suggestion, "High Speed gives 9615 bit/s (+0.16 %)"},
    {"conversion clock at its minimum",
     [](WizardSettings& s) {
         At(s, 20000000, kOscHS);
         s.registers.ADCON0 = 0x81;  // Fosc/32, on
         s.registers.ADCON1 = 0x80;
         s.adcSignalNames[0] = "TEMP";
         s.adcSignalChannels[0] = "CH0";
     },
     cap::kAdc, ctl::kAdcClock, NoticeKind::Warning, "Fosc/32 gives 1.6 us per bit at 20 MHz, at the edge"},
    {"a slower conversion clock suggested",
     [](WizardSettings& s) {
         At(s, 20000000, kOscHS);
         s.registers.ADCON0 = 0x81;  // Fosc/32, on
         s.registers.ADCON1 = 0x80;
         s.adcSignalNames[0] = "TEMP";
         s.adcSignalChannels[0] = "CH0";
     },
     cap::kAdc, ctl::kAdcClock, NoticeKind::Suggestion, "Fosc/64 gives 3.2 us per bit", "16F877A"},
    {"the 16F84A's RAM overrun by the I2C buffer and the EEPROM routines",
     [](WizardSettings& s) {
         s.useI2cSoftware = 1;
         s.i2cBufferSize = 8;
         s.useEepromFunctions = 1;
     },
     cap::kI2c, ctl::kI2cBufferSize, NoticeKind::Warning, "the 16F84A has 68: the build stops at the link", "16F84A"},
    {"Timer 2 prescaler that gives the period",
     [](WizardSettings& s) {
         At(s, 20000000, kOscHS);
         s.useTimer2 = 1;
         s.registers.T2CON = 0x06;  // 1:16, on, postscaler 1:1: 31 counts of 3.2 us
         s.pageValues.tmr2PeriodMs = 0.1;
     },
     cap::kTimer2, ctl::kTimer2Resolution, NoticeKind::Suggestion, "1:4 gives exactly 0.1 ms"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class NoticeCase : public ::testing::TestWithParam<Case> {};

TEST_P(NoticeCase, RaisesItsNoticeOnItsPageAndControl) {
    const Case& c = GetParam();
    WizardSettings s = Clean(c.device);
    ASSERT_THAT(SettingsWarnings(s), IsEmpty()) << "the clean " << c.device;
    c.change(s);
    const std::vector<SettingsNotice> notices = SettingsWarnings(s);
    const SettingsNotice* found = nullptr;
    for (const SettingsNotice& notice : notices)
        if (notice.page == c.page && notice.control == c.control && notice.kind == c.kind) found = &notice;
    std::string said;
    for (const SettingsNotice& notice : notices) said += "\n  " + NoticeLine(notice);
    ASSERT_NE(found, nullptr) << "notices:" << said;
    EXPECT_THAT(found->text, HasSubstr(c.text));
    // A notice that only says something never refuses: the check before
    // generation is unchanged by it.
    if (c.kind != NoticeKind::Suggestion) {
        EXPECT_EQ(found->setting, SuggestedSetting::None);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, NoticeCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The mixes built with SDCC on the 16F84A: the warning is given exactly for
// those that did not link ("No target memory available").
TEST(SettingsWarnings, TheRamWarningFallsWhereTheLinkFails) {
    const struct {
        std::uint32_t i2cBuffer;
        bool eeprom, delays;
        bool linked;
    } mixes[] = {
        {8, false, false, true},  {16, false, false, true}, {17, false, false, true}, {18, false, false, false},
        {19, false, false, false}, {2, true, false, true},  {3, true, false, false},  {8, true, false, false},
        {8, false, true, true},   {16, false, true, false},
    };
    for (const auto& mix : mixes) {
        WizardSettings s = Clean("16F84A");
        s.useI2cSoftware = 1;
        s.i2cBufferSize = mix.i2cBuffer;
        s.useEepromFunctions = mix.eeprom;
        s.useDelay = mix.delays;
        bool warned = false;
        for (const SettingsNotice& notice : SettingsWarnings(s))
            warned = warned || notice.text.find("bytes of RAM") != std::string::npos;
        EXPECT_EQ(warned, !mix.linked) << "I2C buffer " << mix.i2cBuffer << (mix.eeprom ? ", EEPROM" : "")
                                       << (mix.delays ? ", delays" : "") << ": " << ProgramRamBytes(s) << " bytes";
    }
    // a device whose variables have a bank of their own besides the buffers'
    WizardSettings f877 = Clean("16F877");
    f877.useI2cSoftware = 1;
    f877.i2cBufferSize = 200;
    for (const SettingsNotice& notice : SettingsWarnings(f877)) EXPECT_EQ(notice.text.find("bytes of RAM"), std::string::npos);
}

TEST(SettingsWarnings, NothingBeforeADeviceIsChosen) {
    WizardSettings s;
    ApplyResetValues(s);
    EXPECT_THAT(SettingsWarnings(s), IsEmpty());
}

TEST(SettingsWarnings, APackageTheDeviceComesInSaysNothing) {
    WizardSettings s = Clean();
    for (const char* code : {"40P", "44L", "44PQ", "44PT"}) {
        s.pageValues.pinMapPackage = code;
        EXPECT_THAT(SettingsWarnings(s), IsEmpty()) << code;
    }
}

TEST(SettingsWarnings, TheDeviceChoiceResetValuesAreSaid) {
    // The erased configuration word a chosen device starts from: watchdog and
    // low-voltage programming on, power-up timer off.
    test::ScriptedPrompt prompt;
    WizardSettings s;
    ApplyResetValues(s);
    SelectDevice(s, test::DefaultDevice("16F877"));
    ApplyDeviceChange(s);
    s.deviceSelected = 1;
    std::vector<int> controls;
    for (const SettingsNotice& notice : SettingsWarnings(s)) controls.push_back(notice.control);
    EXPECT_THAT(controls, ::testing::UnorderedElementsAre(ctl::kLowVoltageProgramming, ctl::kWatchdog,
                                                          ctl::kPowerUpTimer));
}

TEST(SettingsWarnings, SuggestionsNameTheSettingTheyChoose) {
    WizardSettings s = Clean();
    At(s, 20000000, kOscHS);
    UseRs232(s, 9600, false);
    UseTimer0(s, 10, 7);
    std::vector<SettingsNotice> suggestions;
    for (const SettingsNotice& notice : SettingsWarnings(s))
        if (notice.kind == NoticeKind::Suggestion) suggestions.push_back(notice);
    ASSERT_EQ(suggestions.size(), 2u);
    EXPECT_EQ(suggestions[0].setting, SuggestedSetting::Rs232HighSpeed);
    EXPECT_EQ(suggestions[0].value, 1);
    EXPECT_EQ(suggestions[1].setting, SuggestedSetting::Timer0Prescaler);
    // Taking it gives the period exactly, and nothing is said any more.
    static constexpr const char* kRatios[] = {"1:2", "1:4", "1:8", "1:16", "1:32", "1:64", "1:128", "1:256"};
    EXPECT_EQ(suggestions[1].text, std::string(kRatios[suggestions[1].value]) + " gives exactly 10 ms");
    s.registers.OPTION = static_cast<std::uint8_t>((s.registers.OPTION & ~7) | suggestions[1].value);
    SetRs232HighSpeed(s, true);
    for (const SettingsNotice& notice : SettingsWarnings(s)) ADD_FAILURE() << notice.text;
}

TEST(SettingsWarnings, PrintedAsWarningAndSuggestionLines) {
    WizardSettings s = Clean();
    At(s, 20000000, kOscHS);
    UseRs232(s, 9600, false);
    const std::vector<SettingsNotice> notices = SettingsWarnings(s);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(NoticeLine(notices[0]), "warning: Communications::RS232 (Asynchronous): " + notices[0].text);
    EXPECT_EQ(NoticeLine(notices[1]),
              "suggestion: Communications::RS232 (Asynchronous): High Speed gives 9615 bit/s (+0.16 %)");
}

}  // namespace
}  // namespace trelvo
