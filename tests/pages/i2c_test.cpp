#include "core/modules/i2c.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/default_devices.h"
#include "core/device/device_choice.h"

namespace trelvo {
namespace {

using ::testing::ElementsAre;

WizardSettings Chosen(const std::string& device) {
    WizardSettings s;
    ApplyResetValues(s);
    SelectDevice(s, test::DefaultDevice(device));
    return s;
}

TEST(I2cWays, TheDeviceOffersExactlyOneWay) {
    EXPECT_EQ(OfferedI2cWay(Chosen("16F877")), I2cWay::kHardware);
    EXPECT_EQ(OfferedI2cWay(Chosen("16C77")), I2cWay::kFirmware);
    EXPECT_EQ(OfferedI2cWay(Chosen("16F628")), I2cWay::kSoftware);
    EXPECT_EQ(OfferedI2cWay(Chosen("16F871")), I2cWay::kSoftware);
}

struct BusClockCase {
    std::uint32_t osc;
    std::uint32_t kHz;
    unsigned sspadd;
    const char* summary;
};

TEST(I2cBusClock, SspaddNeverLetsTheBusRunFasterThanChosen) {
    EXPECT_THAT(I2cBusClockItems(), ElementsAre("100 kHz", "400 kHz"));
    for (const BusClockCase& c : std::vector<BusClockCase>{
             {20000000, 100, 49, "100 kHz (SSPADD 49)"},
             {20000000, 400, 12, "384.615 kHz (SSPADD 12)"},
             {4000000, 100, 9, "100 kHz (SSPADD 9)"},
             {4000000, 400, 2, "333.333 kHz (SSPADD 2)"},
             {10000000, 400, 6, "357.143 kHz (SSPADD 6)"},
             {3686400, 100, 9, "92.16 kHz (SSPADD 9)"},
             {1000000, 400, 0, "250 kHz (SSPADD 0)"},
             {0, 100, 0, "0 kHz (SSPADD 0)"},
         }) {
        SCOPED_TRACE(std::to_string(c.osc) + " Hz at " + std::to_string(c.kHz) + " kHz");
        const std::uint8_t sspadd = I2cSspadd(c.osc, c.kHz);
        EXPECT_EQ(sspadd, c.sspadd);
        EXPECT_LE(I2cBusClockHz(c.osc, sspadd), c.kHz * 1000.0);
        EXPECT_EQ(I2cBusClockSummary(c.osc, c.kHz), c.summary);
    }
}

TEST(I2cRegisters, HardwareMasterGetsItsBusClockAndFirmwareItsOwnMode) {
    WizardSettings s = Chosen("16F877");
    s.oscFrequency = 20000000;
    ApplyI2cRegisters(s);
    EXPECT_EQ(s.registers.SSPCON, 0x00);
    EXPECT_EQ(s.registers.SSPADD, 0x00);

    s.useI2cHardware = 1;
    ApplyI2cRegisters(s);
    EXPECT_EQ(s.registers.SSPCON, 0x38);
    EXPECT_EQ(s.registers.SSPADD, 49);
    s.pageValues.i2cBusClockKHz = 400;
    ApplyI2cRegisters(s);
    EXPECT_EQ(s.registers.SSPADD, 12);

    WizardSettings f = Chosen("16C77");
    f.useI2cFirmware = 1;
    ApplyI2cRegisters(f);
    EXPECT_EQ(f.registers.SSPCON, 0x3B);
    EXPECT_EQ(f.registers.SSPADD, 0x00);
}

TEST(I2cPins, PortWidthsFollowTheDevice) {
    struct Case {
        const char* device;
        unsigned a, b, c, d, e;
    };
    for (const Case& c : std::vector<Case>{{"16F84A", 5, 8, 0, 0, 0},
                                           {"16F628", 8, 8, 0, 0, 0},
                                           {"16F876", 6, 8, 8, 0, 0},
                                           {"16F877", 6, 8, 8, 8, 3}}) {
        SCOPED_TRACE(c.device);
        const WizardSettings s = Chosen(c.device);
        EXPECT_EQ(PortPinCount(s, 'A'), c.a);
        EXPECT_EQ(PortPinCount(s, 'B'), c.b);
        EXPECT_EQ(PortPinCount(s, 'C'), c.c);
        EXPECT_EQ(PortPinCount(s, 'D'), c.d);
        EXPECT_EQ(PortPinCount(s, 'E'), c.e);
        EXPECT_EQ(PortPinCount(s, 'F'), 0u);
    }
}

struct PinCase {
    const char* name;
    const char* device;
    std::function<void(WizardSettings&)> set;
    const char* scl;  // port and pin, "B2"
    const char* sda;
    I2cPinProblem::Kind kind;
    const char* line;
    const char* pin;
    const char* holder;
};

TEST(I2cPins, PinsThatDoNotExistCoincideOrAreHeldAreRefusedNamingPinAndHolder) {
    const auto nothing = [](WizardSettings&) {};
    const auto rs232 = [](WizardSettings& s) { s.registers.RCSTA = 0x90; };
    for (const PinCase& c : std::vector<PinCase>{
             {"the start pins", "16F871", nothing, "B2", "B1", I2cPinProblem::kNone, "", "", ""},
             {"A6 on a 28-pin device", "16F876", nothing, "A6", "B1", I2cPinProblem::kNoSuchPin, "SCL", "RA6", ""},
             {"A7 on a 40-pin device", "16F877", nothing, "B2", "A7", I2cPinProblem::kNoSuchPin, "SDA", "RA7", ""},
             {"A7 exists on the 16F628, for the oscillator", "16F628", nothing, "A7", "A6", I2cPinProblem::kHeld,
              "SCL", "RA7", "the oscillator"},
             {"RA5 of the 16F628 is its MCLR pin", "16F628", nothing, "A5", "A4", I2cPinProblem::kLocked, "SCL",
              "RA5", "RA5 is the MCLR pin and only reads"},
             {"A5 is beyond the 16F84A's port A", "16F84A", nothing, "A5", "B1", I2cPinProblem::kNoSuchPin, "SCL",
              "RA5", ""},
             {"E3", "16F877", nothing, "E3", "E2", I2cPinProblem::kNoSuchPin, "SCL", "RE3", ""},
             {"a port the device lacks", "16F876", nothing, "B2", "D1", I2cPinProblem::kNoSuchPin, "SDA", "RD1", ""},
             {"no port at all", "16F877", nothing, "", "B1", I2cPinProblem::kNoSuchPin, "SCL", "R", ""},
             {"one pin for both lines", "16F877", nothing, "C5", "C5", I2cPinProblem::kSamePin, "SCL", "RC5", ""},
             {"RS232 TX", "16F871", rs232, "C6", "C5", I2cPinProblem::kHeld, "SCL", "RC6", "the RS232 transmit line"},
             {"RS232 RX", "16F871", rs232, "C0", "C7", I2cPinProblem::kHeld, "SDA", "RC7", "the RS232 receive line"},
             {"RS232 off frees its pins", "16F871", [](WizardSettings& s) { s.registers.RCSTA = 0x10; }, "C6", "C7",
              I2cPinProblem::kNone, "", "", ""},
             {"the 16F628's serial port on RB1 and RB2", "16F628", rs232, "B2", "B0", I2cPinProblem::kHeld, "SCL",
              "RB2", "the RS232 transmit line"},
             {"the 16F84A has no USART, whatever RCSTA holds", "16F84A", rs232, "B2", "B1", I2cPinProblem::kNone, "",
              "", ""},
             {"nor has the 16F872", "16F872", rs232, "C6", "C7", I2cPinProblem::kNone, "", "", ""},
             {"a converter input", "16F871",
              [](WizardSettings& s) { s.registers.ADCON0 = 0x41; s.registers.ADCON1 = 0x00; }, "B2", "E1",
              I2cPinProblem::kHeld, "SDA", "RE1", "the converter"},
             {"configuration 4 takes RA3 but not RA5", "16F871", [](WizardSettings& s) { s.registers.ADCON0 = 0x01; s.registers.ADCON1 = 0x04; },
              "A5", "A3", I2cPinProblem::kHeld, "SDA", "RA3", "the converter"},
             {"a reference input", "16F871",
              [](WizardSettings& s) { s.registers.ADCON0 = 0x01; s.registers.ADCON1 = 0x08; }, "A2", "B1",
              I2cPinProblem::kHeld, "SCL", "RA2", "the converter"},
             {"pins outside the configuration are free", "16F871",
              [](WizardSettings& s) { s.registers.ADCON0 = 0x01; s.registers.ADCON1 = 0x0E; }, "A1", "A2",
              I2cPinProblem::kNone, "", "", ""},
             {"the converter off holds nothing", "16F871", [](WizardSettings& s) { s.registers.ADCON1 = 0x00; },
              "A0", "A1", I2cPinProblem::kNone, "", "", ""},
             {"a PWM output", "16F871", [](WizardSettings& s) { s.registers.CCP1CON = 0x0C; }, "C2", "C3",
              I2cPinProblem::kHeld, "SCL", "RC2", "CCP1"},
             {"a capture input", "16F871", [](WizardSettings& s) { s.registers.CCP1CON = 0x05; }, "C3", "C2",
              I2cPinProblem::kHeld, "SDA", "RC2", "CCP1"},
             {"a compare that leaves its pin alone still holds it", "16F871",
              [](WizardSettings& s) { s.registers.CCP1CON = 0x0A; }, "C2", "C3", I2cPinProblem::kHeld, "SCL", "RC2",
              "CCP1"},
             {"compare 1011 too", "16F877", [](WizardSettings& s) { s.registers.CCP2CON = 0x0B; }, "C0", "C1",
              I2cPinProblem::kHeld, "SDA", "RC1", "CCP2"},
             {"the 16F628's CCP1 on RB3", "16F628", [](WizardSettings& s) { s.registers.CCP1CON = 0x08; }, "B3", "B4",
              I2cPinProblem::kHeld, "SCL", "RB3", "CCP1"},
             {"RB3 while low-voltage programming is on", "16F871",
              [](WizardSettings& s) { s.registers.CONFIG = 0x3FFF; }, "B3", "B4", I2cPinProblem::kHeld, "SCL",
              "RB3", "low-voltage programming"},
             {"RA4 while Timer 0 counts it", "16F871", [](WizardSettings& s) { s.registers.OPTION = 0xFF; }, "A5",
              "A4", I2cPinProblem::kLocked, "SDA", "RA4", "RA4 is the Timer 0 clock input (T0CKI)"},
             {"RA4 while Timer 0 counts it for its interrupt", "16F871",
              [](WizardSettings& s) { s.registers.OPTION = 0xFF; s.registers.INTCON = 0x20; }, "A5", "A4",
              I2cPinProblem::kHeld, "SDA", "RA4", "the Timer 0 clock input"},
             {"the Timer 1 oscillator", "16F877", [](WizardSettings& s) { s.registers.T1CON = 0x0B; }, "C0", "C5",
              I2cPinProblem::kHeld, "SCL", "RC0", "the Timer 1 oscillator"},
             {"the Timer 1 oscillator's input", "16F628", [](WizardSettings& s) { s.registers.T1CON = 0x0B; }, "B0",
              "B7", I2cPinProblem::kHeld, "SDA", "RB7", "the Timer 1 oscillator"},
             {"Timer 1 counting pulses on T1CKI", "16F877", [](WizardSettings& s) { s.registers.T1CON = 0x03; }, "C0",
              "C1", I2cPinProblem::kHeld, "SCL", "RC0", "the Timer 1 clock input"},
             {"Timer 1 on the instruction clock leaves its pins", "16F877",
              [](WizardSettings& s) { s.registers.T1CON = 0x01; }, "C0", "C1", I2cPinProblem::kNone, "", "", ""},
             {"the external interrupt on RB0", "16F877", [](WizardSettings& s) { s.registers.INTCON = 0x10; }, "B0",
              "B1", I2cPinProblem::kHeld, "SCL", "RB0", "the external interrupt"},
         }) {
        SCOPED_TRACE(c.name);
        WizardSettings s = Chosen(c.device);
        c.set(s);
        const std::string scl = c.scl;
        const std::string sda = c.sda;
        const I2cPinProblem problem =
            FindI2cPinProblem(s, scl.substr(0, 1), scl.size() > 1 ? scl.substr(1) : "", sda.substr(0, 1),
                              sda.size() > 1 ? sda.substr(1) : "");
        EXPECT_EQ(problem.kind, c.kind);
        EXPECT_EQ(problem.line, c.line);
        EXPECT_EQ(problem.pin, c.pin);
        EXPECT_EQ(problem.holder, c.holder);
    }
}

}  // namespace
}  // namespace trelvo
