// Choosing another device turns off what it lacks, and says so.
#include "core/modules/device_change.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "default_devices.h"
#include "core/device/device_choice.h"
#include "support/scripted_prompt.h"

namespace trelvo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Notes = std::vector<std::string>;

// The settings after `from` was chosen and `use` set up, then `to` chosen.
Notes Change(WizardSettings& s, const char* from, const std::function<void(WizardSettings&)>& use, const char* to) {
    test::ScriptedPrompt prompt;
    ApplyResetValues(s);
    SelectDevice(s, test::DefaultDevice(from));
    ApplyDeviceChange(s);
    use(s);
    SelectDevice(s, test::DefaultDevice(to));
    return ApplyDeviceChange(s);
}

struct Case {
    const char* what;
    const char* from;
    const char* to;
    std::function<void(WizardSettings&)> use;
    Notes notes;
    std::function<void(const WizardSettings&)> expect;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DeviceChange : public ::testing::TestWithParam<Case> {};

TEST_P(DeviceChange, TurnsOffWhatTheNewDeviceLacks) {
    const Case& k = GetParam();
    WizardSettings s;
    EXPECT_THAT(Change(s, k.from, k.use, k.to), ElementsAreArray(k.notes));
    k.expect(s);
}

const Case kCases[] = {
    {"I2cHardwareOnADeviceWithoutSsp", "16F877", "16F870",
     [](WizardSettings& s) {
         s.useI2cHardware = 1;
         s.registers.SSPCON = 0x38;
     },
     {"The 16F870 has no I2C module: I2C is off."},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.useI2cHardware, 0);
         EXPECT_EQ(s.registers.SSPCON, 0);
     }},
    {"I2cHardwareOnASlaveOnlySsp", "16F877", "16C77",
     [](WizardSettings& s) {
         s.useI2cHardware = 1;
         s.registers.SSPCON = 0x38;
     },
     {"The 16C77 has no I2C master module: I2C [Hardware] is off."},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.useI2cHardware, 0);
         EXPECT_EQ(s.registers.SSPCON, 0);
     }},
    {"I2cFirmwareStaysOnTheMasterSsp", "16C77", "16F877",
     [](WizardSettings& s) {
         s.useI2cFirmware = 1;
         s.registers.SSPCON = 0x3B;
     },
     {},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.useI2cFirmware, 1);
         EXPECT_EQ(s.registers.SSPCON, 0x3B);
     }},
    {"Rs232OnADeviceWithoutUsart", "16F877", "16F872",
     [](WizardSettings& s) {
         s.registers.RCSTA = 0x90;
         s.registers.TXSTA = 0x24;
         s.registers.SPBRG = 25;
         s.registers.PIE1 = 0x30 | 0x01;
         s.rs232BaudRate = 9600;
     },
     {"The 16F872 has no USART: RS232 is off."},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.registers.RCSTA, 0);
         EXPECT_EQ(s.registers.TXSTA, 0x02);
         EXPECT_EQ(s.registers.SPBRG, 0);
         EXPECT_EQ(s.registers.PIE1, 0x01);  // Timer 1 stays
         EXPECT_EQ(s.rs232BaudRate, 0u);
     }},
    {"SecondCcpUnitStopsTimer2WhenNothingElseNeedsIt", "16F877", "16F870",
     [](WizardSettings& s) {
         s.registers.CCP2CON = 0x0C;
         s.registers.CCPR2L = 0x40;
         s.registers.PIE2 = 0x01;
         s.registers.T2CON = 0x05;
     },
     {"The 16F870 has one CCP unit: CCP2 is off."},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.registers.CCP2CON, 0);
         EXPECT_EQ(s.registers.CCPR2L, 0);
         EXPECT_EQ(s.registers.PIE2, 0);
         EXPECT_EQ(s.registers.T2CON, 0x01);
     }},
    {"Timer2KeepsRunningForTheFirstUnitsPwm", "16F877", "16F870",
     [](WizardSettings& s) {
         s.registers.CCP1CON = 0x0C;
         s.registers.CCP2CON = 0x0C;
         s.registers.T2CON = 0x04;
     },
     {"The 16F870 has one CCP unit: CCP2 is off."},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.registers.CCP1CON, 0x0C);
         EXPECT_EQ(s.registers.T2CON, 0x04);
     }},
    {"TimersAndCcpOnTheTimer0OnlyDevice", "16F877", "16F84A",
     [](WizardSettings& s) {
         s.registers.CCP1CON = 0x04;
         s.registers.T1CON = 0x31;
         s.registers.T2CON = 0x05;
         s.registers.PR2 = 99;
         s.registers.PIE1 = 0x07;
         s.registers.INTCON = 0x20;
         s.useTimer2 = 1;
     },
     {"The 16F84A has no CCP unit: CCP1 is off.", "The 16F84A has no Timer 1: Timer 1 is off.",
      "The 16F84A has no Timer 2: Timer 2 is off."},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.registers.CCP1CON, 0);
         EXPECT_EQ(s.registers.T1CON, 0);
         EXPECT_EQ(s.registers.T2CON, 0);
         EXPECT_EQ(s.registers.PR2, 0xFF);
         EXPECT_EQ(s.registers.PIE1, 0);
         EXPECT_EQ(s.registers.INTCON, 0x20);  // Timer 0 stays
         EXPECT_EQ(s.useTimer2, 0);
     }},
    {"ConverterOnADeviceWithoutOne", "16F877", "16F628",
     [](WizardSettings& s) {
         s.registers.ADCON0 = 0x81;
         s.registers.ADCON1 = 0x84;
         s.registers.PIE1 = 0x40;
     },
     {"The 16F628 has no converter: ADC is off."},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.registers.ADCON0, 0);
         EXPECT_EQ(s.registers.ADCON1, 0);
         EXPECT_EQ(s.registers.PIE1, 0);
     }},
    {"ConfigurationThe8BitConverterLacks", "16F877", "16C77",
     [](WizardSettings& s) {
         s.registers.ADCON0 = 0x41;
         s.registers.ADCON1 = 0x89;
         s.registers.PIE1 = 0x40;
     },
     {"The 16C77 has no converter configuration 9: ADC is off."},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.registers.ADCON0, 0x40);
         EXPECT_EQ(s.registers.ADCON1, 0);
         EXPECT_EQ(s.registers.PIE1, 0);
     }},
    {"The8BitConverterHasNoJustification", "16F877", "16C77",
     [](WizardSettings& s) {
         s.registers.ADCON0 = 0x41;
         s.registers.ADCON1 = 0x84;
     },
     {},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.registers.ADCON0, 0x41);
         EXPECT_EQ(s.registers.ADCON1, 0x04);
     }},
    {"ClockBitOfTheARevisionGoes", "16F877A", "16F877",
     [](WizardSettings& s) {
         s.registers.ADCON0 = 0x81;
         s.registers.ADCON1 = 0xC2;
     },
     {},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.registers.ADCON0, 0x81);
         EXPECT_EQ(s.registers.ADCON1, 0x82);
     }},
    {"NothingInUseNothingSaid", "16F877", "16F84A", [](WizardSettings&) {}, {},
     [](const WizardSettings& s) {
         EXPECT_EQ(s.registers.RCSTA, 0);
         EXPECT_EQ(s.registers.TXSTA, 0x02);
     }},
};

INSTANTIATE_TEST_SUITE_P(Devices, DeviceChange, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DeviceChangeNotes, DeviceMissingFromTheTableIsNamedFirst) {
    test::ScriptedPrompt prompt;
    WizardSettings s;
    ApplyResetValues(s);
    DeviceRecord row = test::DefaultDevice("16F870");
    row[kColProduct] = "16F99";
    SelectDevice(s, row);
    s.useI2cHardware = 1;
    EXPECT_THAT(ApplyDeviceChange(s), ElementsAre("The 16F99 is not in the device table: its pins are those of a 16F87x.",
                                                  "The 16F99 has no I2C module: I2C is off."));
}

}  // namespace
}  // namespace trelvo
