#include "core/modules/adc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvo {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The port configurations, PCFG 0 to 15: reference part, then count and
// channels on devices with fewer than 33 I/O pins and on the others.
struct Configuration {
    const char* reference;
    const char* smallCount;
    std::vector<std::string> smallChannels;
    const char* largeCount;
    std::vector<std::string> largeChannels;
};

const std::vector<Configuration>& Configurations() {
    static const std::vector<Configuration> table = {
        {"Vref+ = Vdd, Vref- = Vss, ", "5Ch", {"CH0", "CH1", "CH2", "CH3", "CH4"},
         "8Ch", {"CH0", "CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7"}},
        {"Vref+ = RA3, Vref- = Vss, ", "4Ch", {"CH0", "CH1", "CH2", "CH4"},
         "7Ch", {"CH0", "CH1", "CH2", "CH4", "CH5", "CH6", "CH7"}},
        {"Vref+ = Vdd, Vref- = Vss, ", "5Ch", {"CH0", "CH1", "CH2", "CH3", "CH4"},
         "5Ch", {"CH0", "CH1", "CH2", "CH3", "CH4"}},
        {"Vref+ = RA3, Vref- = Vss, ", "4Ch", {"CH0", "CH1", "CH2", "CH4"}, "4Ch", {"CH0", "CH1", "CH2", "CH4"}},
        {"Vref+ = Vdd, Vref- = Vss, ", "3Ch", {"CH0", "CH1", "CH3"}, "3Ch", {"CH0", "CH1", "CH3"}},
        {"Vref+ = RA3, Vref- = Vss, ", "2Ch", {"CH0", "CH1"}, "2Ch", {"CH0", "CH1"}},
        {"Vref+ = Vdd, Vref- = Vss, ", "0Ch", {}, "0Ch", {}},
        {"Vref+ = Vdd, Vref- = Vss, ", "0Ch", {}, "0Ch", {}},
        {"Vref+ = RA3, Vref- = RA2, ", "3Ch", {"CH0", "CH1", "CH4"}, "6Ch", {"CH0", "CH1", "CH4", "CH5", "CH6", "CH7"}},
        {"Vref+ = Vdd, Vref- = Vss, ", "5Ch", {"CH0", "CH1", "CH2", "CH3", "CH4"},
         "6Ch", {"CH0", "CH1", "CH2", "CH3", "CH4", "CH5"}},
        {"Vref+ = RA3, Vref- = Vss, ", "4Ch", {"CH0", "CH1", "CH2", "CH4"},
         "5Ch", {"CH0", "CH1", "CH2", "CH4", "CH5"}},
        {"Vref+ = RA3, Vref- = RA2, ", "3Ch", {"CH0", "CH1", "CH4"}, "4Ch", {"CH0", "CH1", "CH4", "CH5"}},
        {"Vref+ = RA3, Vref- = RA2, ", "3Ch", {"CH0", "CH1", "CH4"}, "3Ch", {"CH0", "CH1", "CH4"}},
        {"Vref+ = RA3, Vref- = RA2, ", "2Ch", {"CH0", "CH1"}, "2Ch", {"CH0", "CH1"}},
        {"Vref+ = Vdd, Vref- = Vss, ", "1Ch", {"CH0"}, "1Ch", {"CH0"}},
        {"Vref+ = RA3, Vref- = RA2, ", "1Ch", {"CH0"}, "1Ch", {"CH0"}},
    };
    return table;
}

TEST(AdcConfiguration, EveryItemNamesJustificationReferencesAndChannelCountOnBothDeviceSizes) {
    ASSERT_EQ(kAdcConfigurationCount, 32);
    for (int index = 0; index < kAdcConfigurationCount; ++index) {
        const unsigned v = AdcConfigurationValue(index);
        SCOPED_TRACE("v = " + std::to_string(v));
        EXPECT_EQ(v, index < 16 ? unsigned(index) : 128u + unsigned(index - 16));
        EXPECT_EQ(AdcConfigurationIndex(v), index);
        const Configuration& c = Configurations()[v & 15];
        const std::string justified = v & 0x80 ? "Right Justified, " : "Left Justified, ";
        EXPECT_EQ(AdcConfigurationText(v, false), justified + c.reference + c.smallCount);
        EXPECT_EQ(AdcConfigurationText(v, true), justified + c.reference + c.largeCount);
        EXPECT_THAT(AdcChannelNames(AdcChannelSet(v & 15, false)), ElementsAreArray(c.smallChannels));
        EXPECT_THAT(AdcChannelNames(AdcChannelSet(v & 15, true)), ElementsAreArray(c.largeChannels));
    }
}

TEST(AdcConfiguration, StoringAValueKeepsTheClockBitOfAdcon1) {
    WizardSettings s;
    ApplyResetValues(s);
    s.registers.ADCON1 = 0x40;
    SetAdcConfiguration(s, 0x8B);
    EXPECT_EQ(s.registers.ADCON1, 0xCB);
    EXPECT_EQ(AdcConfiguration(s), 0x8Bu);
    SetAdcConfiguration(s, 0x01);
    EXPECT_EQ(s.registers.ADCON1, 0x41);
}

TEST(AdcConfiguration, ThirtyThreeIoPinsMakeALargeDevice) {
    WizardSettings s;
    s.ioPinCount = 22;
    EXPECT_FALSE(AdcLargeDevice(s));
    s.ioPinCount = 33;
    EXPECT_TRUE(AdcLargeDevice(s));
}

TEST(AdcClock, ListHoldsFourChoicesAndFourMoreOnARevisions) {
    EXPECT_THAT(AdcClockItems(false), ElementsAre("Fosc/2", "Fosc/8", "Fosc/32", "RC (2-6 us)"));
    EXPECT_THAT(AdcClockItems(true), ElementsAre("Fosc/2", "Fosc/8", "Fosc/32", "RC (2-6 us)", "Fosc/4", "Fosc/16",
                                                 "Fosc/64", "RC (2-6 us)"));
}

struct WalkCase {
    const char* name;
    bool aRevision;
    std::uint32_t oscFrequency;
    int from;
    int to;
    const char* period;
};

TEST(AdcClock, WalkStopsAtTheFirstClockOfAtLeastOnePointSixMicroseconds) {
    for (const WalkCase& c : std::vector<WalkCase>{
             {"4 MHz passes over Fosc/2", false, 4000000, 0, 1, "2 us"},
             {"20 MHz ends on Fosc/32", false, 20000000, 0, 2, "1.6 us"},
             {"Fosc/8 at 4 MHz stays", false, 4000000, 1, 1, "2 us"},
             {"RC whatever the oscillator", false, 20000000, 3, 3, "2-6 us"},
             {"too fast for Fosc/32 ends on RC, not Fosc/64", true, 40000000, 2, 3, "2-6 us"},
             {"A revision Fosc/16 at 20 MHz moves to Fosc/64", true, 20000000, 5, 6, "3.2 us"},
             {"A revision Fosc/4 at 4 MHz moves to Fosc/16", true, 4000000, 4, 5, "4 us"},
             {"the group of four without the A revision", false, 20000000, 5, 2, "1.6 us"},
             {"no oscillator: the RC clock", false, 0, 0, 3, "2-6 us"},
             {"no oscillator on an A revision: its RC clock", true, 0, 4, 7, "2-6 us"},
             {"an oscillator slower than the divisor: the RC clock", false, 20, 2, 3, "2-6 us"},
             {"slow oscillator, Fosc/2 acceptable", false, 32768, 0, 0, "61.0352 us"},
         }) {
        SCOPED_TRACE(c.name);
        const AdcClockChoice choice = WalkAdcClock(c.from, c.aRevision, c.oscFrequency);
        EXPECT_EQ(choice.k, c.to);
        EXPECT_EQ(choice.periodText, c.period);
    }
}

TEST(AdcClock, StoringAChoiceWritesAdcon0Bits7To6AndOnARevisionsAdcon1Bit6) {
    WizardSettings s;
    ApplyResetValues(s);
    s.oscFrequency = 4000000;
    s.registers.ADCON0 = 0x01;
    EXPECT_EQ(ApplyAdcClock(s, 0).k, 1);
    EXPECT_EQ(s.registers.ADCON0, 0x41);
    EXPECT_EQ(AdcClockIndex(s), 1);

    // without the A revision ADCON1 bit 6 is not the clock's
    s.registers.ADCON1 = 0x40;
    SetAdcClock(s, 2);
    EXPECT_EQ(s.registers.ADCON0, 0x81);
    EXPECT_EQ(s.registers.ADCON1, 0x40);
    EXPECT_EQ(AdcClockIndex(s), 2);

    s.isARevision = 1;
    s.oscFrequency = 20000000;
    s.registers.ADCON1 = 0x84;
    EXPECT_EQ(ApplyAdcClock(s, 5).k, 6);
    EXPECT_EQ(s.registers.ADCON0 & 0xC0, 0x80);
    EXPECT_EQ(s.registers.ADCON1, 0xC4);
    EXPECT_EQ(AdcClockIndex(s), 6);
    SetAdcClock(s, 1);
    EXPECT_EQ(s.registers.ADCON1, 0x84);
}

TEST(UseAdc, SwitchingTheConverterOffClearsItsInterrupt) {
    WizardSettings s;
    ApplyResetValues(s);
    s.registers.PIE1 = 0x41;
    SetUseAdc(s, true);
    EXPECT_EQ(s.registers.ADCON0, 0x01);
    EXPECT_EQ(s.registers.PIE1, 0x41);
    SetUseAdc(s, false);
    EXPECT_EQ(s.registers.ADCON0, 0x00);
    EXPECT_EQ(s.registers.PIE1, 0x01);
}

std::vector<std::string> Slots(const WizardSettings& s) {
    std::vector<std::string> slots;
    for (std::size_t i = 0; i < kAdcSignalCount; ++i)
        slots.push_back(s.adcSignalNames[i] + "/" + s.adcSignalChannels[i]);
    return slots;
}

TEST(AdcSignals, AddFillsTheNextSlotAndRemoveMovesTheLaterOnesDown) {
    WizardSettings s;
    EXPECT_EQ(AddAdcSignal(s, "TEMP", "CH0"), AdcAddResult::kAdded);
    EXPECT_EQ(AddAdcSignal(s, "LIGHT", "CH2"), AdcAddResult::kAdded);
    EXPECT_EQ(AddAdcSignal(s, "BATTERY", "CH4"), AdcAddResult::kAdded);
    EXPECT_EQ(AdcSignalCount(s), 3);
    EXPECT_TRUE(RemoveAdcSignal(s, 0));
    std::vector<std::string> expected(kAdcSignalCount, "/");
    expected[0] = "LIGHT/CH2";
    expected[1] = "BATTERY/CH4";
    EXPECT_EQ(Slots(s), expected);
    EXPECT_TRUE(RemoveAdcSignal(s, 1));
    EXPECT_TRUE(RemoveAdcSignal(s, 0));
    EXPECT_EQ(Slots(s), std::vector<std::string>(kAdcSignalCount, "/"));
    EXPECT_FALSE(RemoveAdcSignal(s, 0));
    EXPECT_EQ(AdcSignalLine("Temp", "CH2"), "Temp on CH2");
}

TEST(AdcSignals, SixteenSlotsAndTheSeventeenthAddIsIgnored) {
    WizardSettings s;
    for (int i = 0; i < 16; ++i) ASSERT_EQ(AddAdcSignal(s, "S" + std::to_string(i), "CH1"), AdcAddResult::kAdded);
    EXPECT_EQ(AddAdcSignal(s, "S16", "CH1"), AdcAddResult::kIgnored);
    EXPECT_EQ(AdcSignalCount(s), 16);
    EXPECT_EQ(s.adcSignalNames[15], "S15");
}

TEST(AdcSignals, NamesMustBeNewCIdentifiersThatFitASlot) {
    struct Case {
        std::string name;
        std::string channel;
        AdcAddResult result;
    };
    for (const Case& c : std::vector<Case>{
             {"Temp_2", "CH1", AdcAddResult::kAdded},
             {"_x", "CH1", AdcAddResult::kAdded},
             {std::string(29, 'a'), "CH1", AdcAddResult::kAdded},
             {"TEMP", "", AdcAddResult::kIgnored},
             {"", "CH1", AdcAddResult::kNoName},
             {"2TEMP", "CH1", AdcAddResult::kNotIdentifier},
             {"TEMP A", "CH1", AdcAddResult::kNotIdentifier},
             {"T-1", "CH1", AdcAddResult::kNotIdentifier},
             {"TEMP\xE9", "CH1", AdcAddResult::kNotIdentifier},
             {std::string(30, 'a'), "CH1", AdcAddResult::kTooLong},
             {"TEMP", "CH3", AdcAddResult::kDuplicate},
             {"temp", "CH3", AdcAddResult::kAdded},
         }) {
        SCOPED_TRACE("\"" + c.name + "\" on \"" + c.channel + "\"");
        WizardSettings s;
        s.adcSignalNames[0] = "TEMP";
        s.adcSignalChannels[0] = "CH0";
        EXPECT_EQ(AddAdcSignal(s, c.name, c.channel), c.result);
        EXPECT_EQ(AdcSignalCount(s), c.result == AdcAddResult::kAdded ? 2 : 1);
    }
}

TEST(AdcLeaving, ConverterOnWithoutANamedSignalIsAProblem) {
    WizardSettings s;
    ApplyResetValues(s);
    EXPECT_FALSE(AdcOnWithoutSignals(s));
    SetUseAdc(s, true);
    EXPECT_TRUE(AdcOnWithoutSignals(s));
    ASSERT_EQ(AddAdcSignal(s, "TEMP", "CH0"), AdcAddResult::kAdded);
    EXPECT_FALSE(AdcOnWithoutSignals(s));
}

}  // namespace
}  // namespace trelvo
