// The register setters write each field so that its reader gives the value
// back, at the field's place in the data sheet's register (gputils'
// p16f877.inc and p16f877a.inc), and leave every other bit of the
// registers as it was (T2CON bit 7, which the register lacks, aside).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/model/registers.h"

namespace trelvo {
namespace {

using Register = std::uint8_t RegisterImage::*;

struct FieldCase {
    const char* name;
    Register reg;
    std::uint8_t mask;  // the field's bits in its register
    unsigned shift;     // of the field's lowest bit
    std::vector<unsigned> values;
    std::function<void(WizardSettings&, unsigned)> set;
    std::function<unsigned(const WizardSettings&)> get;
    // The field's bits for `value` (the value itself, unless the field
    // counts from 1 or reads inverted).
    std::function<unsigned(unsigned)> raw = [](unsigned value) { return value; };
    std::uint8_t cleared = 0;  // bits beside the field that the setter clears
};

template <typename Setter>
std::function<void(WizardSettings&, unsigned)> Flag(Setter setter) {
    return [setter](WizardSettings& s, unsigned value) { setter(s, value != 0); };
}

template <typename Reader>
std::function<unsigned(const WizardSettings&)> Read(Reader reader) {
    return [reader](const WizardSettings& s) { return static_cast<unsigned>(reader(s)); };
}

const std::vector<unsigned> kFlag = {0, 1};

std::vector<unsigned> Range(unsigned from, unsigned to) {
    std::vector<unsigned> values;
    for (unsigned v = from; v <= to; ++v) values.push_back(v);
    return values;
}

TEST(RegisterSetters, EveryValueOfEveryFieldReadsBackAndLeavesTheOtherBits) {
    constexpr Register kTimerRegisters[] = {&RegisterImage::INTCON, &RegisterImage::OPTION, &RegisterImage::T1CON,
                                            &RegisterImage::T2CON,  &RegisterImage::PIE1,   &RegisterImage::PIE2,
                                            &RegisterImage::RCSTA,  &RegisterImage::TXSTA,  &RegisterImage::ADCON0,
                                            &RegisterImage::ADCON1};
    const std::vector<FieldCase> cases = {
        {"INTCON T0IE", &RegisterImage::INTCON, 0x20, 5, kFlag, Flag(SetTimer0Interrupt), Read(Timer0Interrupt)},
        {"OPTION T0CS", &RegisterImage::OPTION, 0x20, 5, kFlag, Flag(SetTimer0CountsPin), Read(Timer0CountsPin)},
        {"OPTION T0SE", &RegisterImage::OPTION, 0x10, 4, kFlag, Flag(SetTimer0CountsFallingEdge),
         Read(Timer0CountsFallingEdge)},
        {"OPTION PSA", &RegisterImage::OPTION, 0x08, 3, kFlag, Flag(SetPrescalerAtTimer0), Read(PrescalerAtTimer0),
         [](unsigned atTimer0) { return atTimer0 ? 0u : 1u; }},
        {"OPTION PS2:0", &RegisterImage::OPTION, 0x07, 0, Range(0, 7), SetOptionPrescaler, Read(OptionPrescaler)},
        {"T1CON TMR1ON", &RegisterImage::T1CON, 0x01, 0, kFlag, Flag(SetTimer1On), Read(Timer1On)},
        {"T1CON TMR1CS", &RegisterImage::T1CON, 0x02, 1, kFlag, Flag(SetTimer1External), Read(Timer1External)},
        {"T1CON T1CKPS1:0", &RegisterImage::T1CON, 0x30, 4, Range(0, 3), SetTimer1PrescalerEntry,
         Read(Timer1PrescalerEntry)},
        {"PIE1 TMR1IE", &RegisterImage::PIE1, 0x01, 0, kFlag, Flag(SetTimer1Interrupt), Read(Timer1Interrupt)},
        {"T2CON T2CKPS1:0", &RegisterImage::T2CON, 0x03, 0, Range(0, 2), SetTimer2PrescalerEntry,
         Read(Timer2PrescalerEntry)},
        {"T2CON TOUTPS3:0", &RegisterImage::T2CON, 0x78, 3, Range(1, 16), SetTimer2Postscaler,
         Read(Timer2Postscaler), [](unsigned matches) { return matches - 1; }, 0x80},
        {"PIE1 TMR2IE", &RegisterImage::PIE1, 0x02, 1, kFlag, Flag(SetTimer2Interrupt), Read(Timer2Interrupt)},
        {"T2CON TMR2ON", &RegisterImage::T2CON, 0x04, 2, kFlag, Flag(SetTimer2On), Read(Timer2On)},
        {"PIE1 CCP1IE", &RegisterImage::PIE1, 0x04, 2, kFlag,
         [](WizardSettings& s, unsigned on) { SetCcpInterrupt(s, 1, on != 0); },
         [](const WizardSettings& s) { return CcpInterrupt(s, 1) ? 1u : 0u; }},
        {"PIE2 CCP2IE", &RegisterImage::PIE2, 0x01, 0, kFlag,
         [](WizardSettings& s, unsigned on) { SetCcpInterrupt(s, 2, on != 0); },
         [](const WizardSettings& s) { return CcpInterrupt(s, 2) ? 1u : 0u; }},
        {"PIE1 SSPIE", &RegisterImage::PIE1, 0x08, 3, kFlag, Flag(SetSspInterrupt), Read(SspInterrupt)},
        {"RCSTA SPEN", &RegisterImage::RCSTA, 0x80, 7, kFlag, Flag(SetSerialPortOn), Read(SerialPortOn)},
        {"RCSTA CREN", &RegisterImage::RCSTA, 0x10, 4, kFlag, Flag(SetSerialReceiverOn), Read(SerialReceiverOn)},
        {"TXSTA TXEN", &RegisterImage::TXSTA, 0x20, 5, kFlag, Flag(SetSerialTransmitterOn),
         Read(SerialTransmitterOn)},
        {"TXSTA BRGH", &RegisterImage::TXSTA, 0x04, 2, kFlag, Flag(SetHighBaudRate), Read(HighBaudRate)},
        {"PIE1 RCIE", &RegisterImage::PIE1, 0x20, 5, kFlag, Flag(SetSerialReceiveInterrupt),
         Read(SerialReceiveInterrupt)},
        {"PIE1 TXIE", &RegisterImage::PIE1, 0x10, 4, kFlag, Flag(SetSerialTransmitInterrupt),
         Read(SerialTransmitInterrupt)},
        {"ADCON0 ADON", &RegisterImage::ADCON0, 0x01, 0, kFlag, Flag(SetConverterOn), Read(ConverterOn)},
        {"PIE1 ADIE", &RegisterImage::PIE1, 0x40, 6, kFlag, Flag(SetConverterInterrupt), Read(ConverterInterrupt)},
        {"ADCON1 PCFG3:0", &RegisterImage::ADCON1, 0x0F, 0, Range(0, 15), SetAdcPortConfiguration,
         Read(AdcPortConfiguration)},
        {"ADCON1 ADFM", &RegisterImage::ADCON1, 0x80, 7, kFlag, Flag(SetAdcRightJustified), Read(AdcRightJustified)},
        {"ADCON0 ADCS1:0", &RegisterImage::ADCON0, 0xC0, 6, Range(0, 3),
         [](WizardSettings& s, unsigned entry) { SetAdcClockEntry(s, entry, false); },
         [](const WizardSettings& s) { return AdcClockEntry(s, false); }},
    };
    for (const FieldCase& c : cases) {
        for (const std::uint8_t background : {0x00, 0xFF, 0xA5, 0x5A}) {
            for (const unsigned value : c.values) {
                SCOPED_TRACE(testing::Message() << c.name << " = " << value << " over 0x" << std::hex
                                                << unsigned{background});
                WizardSettings s;
                for (const Register reg : kTimerRegisters) s.registers.*reg = background;
                c.set(s, value);
                EXPECT_EQ(c.get(s), value);
                EXPECT_EQ(s.registers.*c.reg & c.mask, (c.raw(value) << c.shift) & 0xFFu);
                EXPECT_EQ(s.registers.*c.reg & ~c.mask & 0xFF, background & ~(c.mask | c.cleared) & 0xFF);
                for (const Register reg : kTimerRegisters) {
                    if (reg != c.reg) {
                        EXPECT_EQ(s.registers.*reg, background);
                    }
                }
            }
        }
    }
}

// The conversion clock's entries 4 to 7 set ADCON1 ADCS2 beside ADCS1:0 of
// ADCON0 on a converter that has the bit, and clear it for 0 to 3; without
// the bit ADCON1 stays as it was.
TEST(RegisterSetters, TheConverterClockEntryUsesAdcs2WhereTheConverterHasIt) {
    for (unsigned entry = 0; entry < 8; ++entry) {
        SCOPED_TRACE(entry);
        WizardSettings s;
        s.registers.ADCON0 = 0x01;
        s.registers.ADCON1 = entry < 4 ? 0xCE : 0x8E;
        SetAdcClockEntry(s, entry, true);
        EXPECT_EQ(AdcClockEntry(s, true), entry);
        EXPECT_EQ(s.registers.ADCON0, ((entry & 3u) << 6) | 0x01u);
        EXPECT_EQ(s.registers.ADCON1, entry < 4 ? 0x8E : 0xCE);
    }
    WizardSettings s;
    s.registers.ADCON1 = 0x8E;
    SetAdcClockEntry(s, 6, false);
    EXPECT_EQ(s.registers.ADCON1, 0x8E);
    EXPECT_EQ(AdcClockEntry(s, false), 2u);
}

// T2CKPS 11 reads as the list's last entry, 1:16, which writes 10: 1:16 too.
TEST(RegisterSetters, TheTimer2PrescalerWritesTheListEntryThatReadsOneToSixteen) {
    WizardSettings s;
    s.registers.T2CON = 0x03;
    EXPECT_EQ(Timer2PrescalerEntry(s), 2u);
    SetTimer2PrescalerEntry(s, Timer2PrescalerEntry(s));
    EXPECT_EQ(s.registers.T2CON, 0x02);
    EXPECT_EQ(Timer2Prescaler(s), 16.0);
}

}  // namespace
}  // namespace trelvo
