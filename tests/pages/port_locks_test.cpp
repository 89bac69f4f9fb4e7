#include "core/modules/port_locks.h"

#include <gtest/gtest.h>

#include <string>

#include "core/device/device_facts.h"

namespace trelvo {
namespace {

// Reset settings of a device with every port, Timer 0 on its internal
// clock and low-voltage programming off, so that only the rule a case sets
// locks anything.
WizardSettings Quiet(unsigned ioPins = 33) {
    WizardSettings s;
    ApplyResetValues(s);
    s.ioPinCount = ioPins;
    s.hasPortA = s.hasPortB = s.hasPortC = s.hasPortD = s.hasPortE = 1;
    s.registers.OPTION = 0xDF;   // T0CS = 0
    s.registers.CONFIG = 0x3F7F;  // LVP off
    return s;
}

std::string Holders(const PortLocks& locks) {
    std::string all;
    for (const PinLock& pin : locks.pins)
        if (!pin.holder.empty()) all += pin.holder + "|";
    return all;
}

TEST(PortLocks, ResetSettingsLockOnlyTheTimer0ClockPinAndTheProgrammingPin) {
    WizardSettings s;
    ApplyResetValues(s);
    s.ioPinCount = 33;
    const PortLocks a = ComputePortLocks(s, Port::A);
    EXPECT_EQ(a.LockedDirections(), 0x10);
    EXPECT_EQ(a.LockedOutputs(), 0x10);
    EXPECT_EQ(a.ForcedDirection(0x00), 0x10);
    EXPECT_EQ(a.ForcedOutput(0x00), 0x10);
    EXPECT_EQ(Holders(a), "RA4 is the Timer 0 clock input (T0CKI)|");

    const PortLocks b = ComputePortLocks(s, Port::B);
    EXPECT_EQ(b.LockedDirections(), 0x08);
    EXPECT_EQ(b.LockedOutputs(), 0x00);
    EXPECT_EQ(b.ForcedDirection(0x00), 0x00);  // RB3 keeps its state
    EXPECT_EQ(b.ForcedDirection(0xFF), 0xFF);
    EXPECT_EQ(Holders(b), "RB3 is the low-voltage programming pin (PGM)|");

    for (Port port : {Port::Gpio, Port::C, Port::D, Port::E}) {
        const PortLocks none = ComputePortLocks(s, port);
        EXPECT_EQ(none.LockedDirections() | none.LockedOutputs(), 0) << static_cast<int>(port);
    }
}

// The converter's pins by configuration, as the 16F87x data sheet lists
// them (AN0..AN3 = RA0..RA3, AN4 = RA5, AN5..AN7 = RE0..RE2, with the
// reference inputs RA3 and RA2). The 28-pin devices have no AN5..AN7.
TEST(PortLocks, ConverterOnLocksItsPinsOfEveryConfigurationAsInputs) {
    struct Case {
        unsigned pcfg;
        std::uint8_t portA;
        std::uint8_t largePortE;
    };
    const Case cases[] = {
        {0, 0x2F, 0x07},  {1, 0x2F, 0x07},  {2, 0x2F, 0x00},  {3, 0x2F, 0x00},
        {4, 0x0B, 0x00},  {5, 0x0B, 0x00},  {6, 0x00, 0x00},  {7, 0x00, 0x00},
        {8, 0x2F, 0x07},  {9, 0x2F, 0x01},  {10, 0x2F, 0x01}, {11, 0x2F, 0x01},
        {12, 0x2F, 0x00}, {13, 0x0F, 0x00}, {14, 0x01, 0x00}, {15, 0x0D, 0x00},
    };
    for (const Case& c : cases) {
        for (const bool large : {false, true}) {
            WizardSettings s = Quiet(large ? 33 : 22);
            s.registers.ADCON0 = 0x41;                 // ADON
            s.registers.ADCON1 = 0x80 | c.pcfg;        // justification does not matter
            const PortLocks a = ComputePortLocks(s, Port::A);
            const PortLocks e = ComputePortLocks(s, Port::E);
            const std::uint8_t portE = large ? c.largePortE : 0;
            EXPECT_EQ(a.LockedDirections(), c.portA) << "PCFG " << c.pcfg << " large " << large;
            EXPECT_EQ(e.LockedDirections(), portE) << "PCFG " << c.pcfg << " large " << large;
            // only the direction boxes; every locked pin is an input
            EXPECT_EQ(a.LockedOutputs() | e.LockedOutputs(), 0);
            EXPECT_EQ(a.ForcedDirection(0x00), c.portA) << "PCFG " << c.pcfg;
            EXPECT_EQ(e.ForcedDirection(0x00), portE) << "PCFG " << c.pcfg;
            EXPECT_EQ(a.ForcedOutput(0x15), 0x15);
        }
    }
}

TEST(PortLocks, ConverterOffLeavesItsPinsFreeWhateverTheConfiguration) {
    for (unsigned pcfg = 0; pcfg < 16; ++pcfg) {
        WizardSettings s = Quiet();
        s.registers.ADCON0 = 0x40;  // clock chosen, ADON clear
        s.registers.ADCON1 = static_cast<std::uint8_t>(pcfg);
        EXPECT_EQ(ComputePortLocks(s, Port::A).LockedDirections(), 0) << pcfg;
        EXPECT_EQ(ComputePortLocks(s, Port::E).LockedDirections(), 0) << pcfg;
    }
}

TEST(PortLocks, ConverterPinsNameTheirRole) {
    WizardSettings s = Quiet();
    s.registers.ADCON0 = 0x01;
    s.registers.ADCON1 = 0x08;  // AN0, AN1, AN4..AN7; Vref+ RA3, Vref- RA2
    EXPECT_EQ(Holders(ComputePortLocks(s, Port::A)),
              "RA0 is an input of the converter|RA1 is an input of the converter|"
              "RA2 is the converter's Vref- input|RA3 is the converter's Vref+ input|"
              "RA5 is an input of the converter|");
    EXPECT_EQ(Holders(ComputePortLocks(s, Port::E)),
              "RE0 is an input of the converter|RE1 is an input of the converter|RE2 is an input of the converter|");
    s.registers.ADCON1 = 0x00;  // RA2 and RA3 are plain channels
    const PortLocks a = ComputePortLocks(s, Port::A);
    EXPECT_EQ(a.pins[2].holder, "RA2 is an input of the converter");
    EXPECT_EQ(a.pins[3].holder, "RA3 is an input of the converter");
}

// The 16C7x converter has PCFG2:PCFG0 only: a stored ADCON1 with bit 3 set
// is the configuration of its low three bits there, as the chip reads it.
TEST(PortLocks, ConverterPinsFollowTheChipsOwnConfigurationWidth) {
    struct Case {
        const char* micro;
        std::uint8_t adcon1;
        std::uint8_t portA, portE;  // converter pins
    };
    const Case cases[] = {
        {"16C74B", 0x8E, 0x00, 0x00},  // PCFG 6: every pin digital
        {"16C74B", 0x0E, 0x00, 0x00},
        {"16C74B", 0x0F, 0x00, 0x00},  // 7
        {"16C74B", 0x09, 0x2F, 0x07},  // 1: AN0..AN7, RA3 Vref+
        {"16C74B", 0x0C, 0x0B, 0x00},  // 4: AN0, AN1, AN3
        {"16C73B", 0x08, 0x2F, 0x00},  // 0 on 28 pins
        {"16F877", 0x8E, 0x01, 0x00},  // the 16F87x has PCFG3: 14 is RA0 alone
        {"16F877", 0x0E, 0x01, 0x00},
        {"16F877", 0x06, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        WizardSettings s = Quiet(std::string(c.micro) == "16C73B" ? 22 : 33);
        s.micro = c.micro;
        s.registers.ADCON0 = 0x01;
        s.registers.ADCON1 = c.adcon1;
        const AdcPins pins = ConverterPins(s);
        EXPECT_EQ(pins.portA, c.portA) << c.micro << " " << int(c.adcon1);
        EXPECT_EQ(pins.portE, c.portE) << c.micro << " " << int(c.adcon1);
        EXPECT_EQ(ComputePortLocks(s, Port::A).LockedDirections(), c.portA) << c.micro << " " << int(c.adcon1);
    }
}

TEST(PortLocks, Timer0ExternalClockForcesBothRa4BoxesOn) {
    for (const std::uint8_t option : {0xFF, 0xEF, 0x20, 0x30}) {  // T0CS set, either edge
        WizardSettings s = Quiet();
        s.registers.OPTION = option;
        const PortLocks a = ComputePortLocks(s, Port::A);
        EXPECT_EQ(a.LockedDirections(), 0x10) << int(option);
        EXPECT_EQ(a.LockedOutputs(), 0x10) << int(option);
        EXPECT_EQ(a.ForcedDirection(0x00), 0x10);
        EXPECT_EQ(a.ForcedOutput(0x00), 0x10);
    }
    WizardSettings s = Quiet();
    s.registers.OPTION = 0xDF;
    EXPECT_EQ(ComputePortLocks(s, Port::A).LockedDirections(), 0);
}

TEST(PortLocks, LowVoltageProgrammingLocksRb3Only) {
    for (const std::uint16_t config : {0x3FFF, 0x0080, 0x3F7F, 0x0000}) {
        WizardSettings s = Quiet();
        s.registers.CONFIG = config;
        const bool lvp = config & 0x80;
        const PortLocks b = ComputePortLocks(s, Port::B);
        EXPECT_EQ(b.LockedDirections(), lvp ? 0x08 : 0x00) << config;
        EXPECT_EQ(b.LockedOutputs(), 0x00);
        EXPECT_EQ(b.ForcedDirection(0x00), 0x00);
    }
}

TEST(PortLocks, SerialPortForcesRc6AndRc7ToInput) {
    WizardSettings s = Quiet();
    s.registers.RCSTA = 0x90;
    const PortLocks c = ComputePortLocks(s, Port::C);
    EXPECT_EQ(c.LockedDirections(), 0xC0);
    EXPECT_EQ(c.LockedOutputs(), 0x00);
    EXPECT_EQ(c.ForcedDirection(0x00), 0xC0);
    EXPECT_EQ(c.pins[6].holder, "RC6 is the RS232 transmit pin");
    EXPECT_EQ(c.pins[7].holder, "RC7 is the RS232 receive pin");
    s.registers.RCSTA = 0x10;  // continuous receive alone does not hold them
    EXPECT_EQ(ComputePortLocks(s, Port::C).LockedDirections(), 0);
}

TEST(PortLocks, CaptureCompareModesSetTheirPinsDirection) {
    struct Case {
        std::uint8_t mode;  // CCPxCON
        bool locked;
        bool input;
        const char* role;   // after "RC2 " / "RC1 "
    };
    const Case cases[] = {
        {0x00, false, false, ""},
        {0x30, false, false, ""},  // duty bits alone are no mode
        {0x04, true, true, "is the CCP# input (capture)"},
        {0x07, true, true, "is the CCP# input (capture)"},
        {0x08, true, false, "is the CCP# output (compare)"},
        {0x09, true, false, "is the CCP# output (compare)"},
        {0x0A, true, true, "is held by CCP# (compare)"},
        {0x0B, true, true, "is held by CCP# (compare)"},
        {0x0C, true, false, "is the CCP# output (PWM)"},
        {0x3C, true, false, "is the CCP# output (PWM)"},
        {0x0F, true, false, "is the CCP# output (PWM)"},
        {0x01, true, true, "is held by CCP#"},
    };
    for (const Case& c : cases) {
        for (const int unit : {1, 2}) {
            WizardSettings s = Quiet();
            (unit == 1 ? s.registers.CCP1CON : s.registers.CCP2CON) = c.mode;
            const int bit = unit == 1 ? 2 : 1;
            const std::uint8_t mask = static_cast<std::uint8_t>(1u << bit);
            const PortLocks locks = ComputePortLocks(s, Port::C);
            EXPECT_EQ(locks.LockedDirections(), c.locked ? mask : 0) << int(c.mode) << " CCP" << unit;
            EXPECT_EQ(locks.LockedOutputs(), c.locked ? mask : 0) << int(c.mode) << " CCP" << unit;
            if (!c.locked) continue;
            EXPECT_EQ(locks.ForcedDirection(0x00), c.input ? mask : 0) << int(c.mode);
            EXPECT_EQ(locks.ForcedDirection(0xFF), c.input ? 0xFF : 0xFF & ~mask) << int(c.mode);
            EXPECT_EQ(locks.ForcedOutput(0x00), 0x00);  // the output value is kept
            std::string role = c.role;
            role.replace(role.find('#'), 1, std::to_string(unit));
            EXPECT_EQ(locks.pins[bit].holder, "RC" + std::to_string(bit) + " " + role);
        }
    }
}

TEST(PortLocks, I2cModuleHoldsRc3AndRc4AsInputsButBitBangingDoesNot) {
    struct Case {
        int hardware, firmware, software;
        std::uint8_t locked;
    };
    const Case cases[] = {{1, 0, 0, 0x18}, {0, 1, 0, 0x18}, {1, 1, 0, 0x18}, {0, 0, 1, 0x00}, {0, 0, 0, 0x00}};
    for (const Case& c : cases) {
        WizardSettings s = Quiet();
        s.useI2cHardware = c.hardware;
        s.useI2cFirmware = c.firmware;
        s.useI2cSoftware = c.software;
        s.i2cSclPort = s.i2cSdaPort = "C";
        s.i2cSclPin = "3";
        s.i2cSdaPin = "4";
        const PortLocks locks = ComputePortLocks(s, Port::C);
        EXPECT_EQ(locks.LockedDirections(), c.locked);
        EXPECT_EQ(locks.LockedOutputs(), c.locked);
        EXPECT_EQ(locks.ForcedDirection(0x00), c.locked);
        if (c.locked) {
            EXPECT_EQ(Holders(locks), "RC3 is the I2C clock pin (SCL)|RC4 is the I2C data pin (SDA)|");
        }
    }
}

TEST(PortLocks, EveryPeripheralOnLocksPortCPinsTogetherAndNeverPortDOrGpio) {
    WizardSettings s = Quiet();
    s.registers.RCSTA = 0x90;
    s.registers.CCP1CON = 0x0C;  // PWM
    s.registers.CCP2CON = 0x04;  // capture
    s.useI2cHardware = 1;
    s.registers.ADCON0 = 0x01;
    s.registers.OPTION = 0xFF;
    const PortLocks c = ComputePortLocks(s, Port::C);
    EXPECT_EQ(c.LockedDirections(), 0xDE);
    EXPECT_EQ(c.ForcedDirection(0x00), 0xDA);  // RC2 output, the others inputs
    EXPECT_EQ(c.ForcedDirection(0xFF), 0xFB);
    for (Port port : {Port::D, Port::Gpio}) {
        const PortLocks none = ComputePortLocks(s, port);
        EXPECT_EQ(none.LockedDirections() | none.LockedOutputs(), 0);
    }
}

TEST(PortTable, BoxNumbersRunBitZeroFirstAndPortASkips1099) {
    struct Case {
        Port port;
        int dialog;
        const char* caption;
        int bits;
        int firstDirection, firstOutput;
    };
    const Case cases[] = {
        {Port::Gpio, 179, "I/O Ports::GPIO", 6, 3001, 3007},   {Port::A, 164, "I/O Ports::Port A", 6, 1091, 1097},
        {Port::B, 166, "I/O Ports::Port B", 8, 1071, 1079},    {Port::C, 167, "I/O Ports::Port C", 8, 1107, 1115},
        {Port::D, 168, "I/O Ports::Port D", 8, 1123, 1131},    {Port::E, 169, "I/O Ports::Port E", 3, 1140, 1143},
    };
    ASSERT_EQ(PortTable().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const PortInfo& row = PortTable()[i];
        EXPECT_EQ(row.port, c.port);
        EXPECT_EQ(&PortRow(c.port), &row);
        EXPECT_EQ(row.dialogId, c.dialog);
        EXPECT_STREQ(row.caption, c.caption);
        EXPECT_EQ(row.bitCount, c.bits);
        EXPECT_EQ(row.maxBitCount, c.port == Port::A ? 8 : c.bits);
        for (int bit = 0; bit < (c.port == Port::A ? 6 : 8); ++bit) {
            const bool has = bit < c.bits;
            const int output = c.port == Port::A && bit >= 2 ? c.firstOutput + bit + 1 : c.firstOutput + bit;
            EXPECT_EQ(row.directionBoxes[bit], has ? c.firstDirection + bit : 0) << c.caption << " bit " << bit;
            EXPECT_EQ(row.outputBoxes[bit], has ? output : 0) << c.caption << " bit " << bit;
        }
    }
    EXPECT_EQ(PortRow(Port::A).outputBoxes[2], 1100);
    EXPECT_EQ(PortRow(Port::A).outputBoxes[5], 1103);
    // RA6 and RA7 of the 16F62x
    EXPECT_EQ(PortRow(Port::A).directionBoxes[6], 3090);
    EXPECT_EQ(PortRow(Port::A).directionBoxes[7], 3091);
    EXPECT_EQ(PortRow(Port::A).outputBoxes[6], 3092);
    EXPECT_EQ(PortRow(Port::A).outputBoxes[7], 3093);
}

TEST(PortTable, LeavingStoresWholeBytesExceptPortEWhichKeepsTheParallelModeBit) {
    struct Case {
        Port port;
        std::uint8_t direction, output;       // the boxes
        std::uint8_t wantDirection, wantOutput;
    };
    const Case cases[] = {
        {Port::A, 0xFF, 0x10, 0x3F, 0x10},  // reset TRISA 0xFF becomes 0x3F
        {Port::Gpio, 0x01, 0x20, 0x01, 0x20},
        {Port::B, 0xA5, 0x5A, 0xA5, 0x5A},
        {Port::E, 0x05, 0x02, 0x15, 0xFA},  // TRISE bit 4 and PORTE's high bits stay
    };
    for (const Case& c : cases) {
        WizardSettings s;
        ApplyResetValues(s);
        s.registers.TRISE = 0x17;
        s.registers.PORTE = 0xF8;
        const PortInfo& row = PortRow(c.port);
        StorePortBytes(row, s.registers, c.direction, c.output);
        EXPECT_EQ(s.registers.*row.direction, c.wantDirection) << row.caption;
        EXPECT_EQ(s.registers.*row.output, c.wantOutput) << row.caption;
    }
}

}  // namespace
}  // namespace trelvo
