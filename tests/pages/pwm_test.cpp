#include "core/modules/pwm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace trelvo {
namespace {

// The instruction cycle time the general page stores for a clock.
float CycleTime(std::uint32_t oscFrequency) { return static_cast<float>(1.0 / (oscFrequency >> 2)); }

constexpr std::uint32_t kClocks[] = {1000000, 3686400, 20000000};
constexpr double kPrescalers[] = {1.0, 4.0, 16.0};

TEST(Timer2Prescaler, FollowsTheTwoLowBitsOfT2con) {
    const struct {
        std::uint8_t t2con;
        double factor;
    } cases[] = {{0x00, 1}, {0x01, 4}, {0x02, 16}, {0x03, 16}, {0x7D, 4}, {0x04, 1}};
    for (const auto& c : cases) EXPECT_EQ(Timer2Prescaler(c.t2con), c.factor) << int(c.t2con);
}

TEST(PwmFrequencyList, EntriesReadInKHzAboveOneThousandHertzAndInHzBelow) {
    const struct {
        double prescaler;
        unsigned pr2;
        const char* entry;
    } cases[] = {
        {1, 0, "1000 KHz"},  {1, 1, "500 KHz"},      {1, 249, "4 KHz"},
        {1, 255, "3.90625 KHz"}, {16, 255, "244.141 Hz"}, {16, 0, "62.5 KHz"},
        {4, 255, "976.563 Hz"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> entries = PwmFrequencyEntries(CycleTime(4000000), c.prescaler);
        ASSERT_EQ(entries.size(), 256u);
        EXPECT_EQ(entries[c.pr2], c.entry) << "1:" << c.prescaler << " PR2 " << c.pr2;
    }
    EXPECT_EQ(PwmFrequencyText(1000.0), "1000 Hz");
    EXPECT_EQ(PwmFrequencyText(1000.5), "1.0005 KHz");
}

struct DutyCase {
    const char* name;
    std::uint32_t oscFrequency;
    double prescaler;
    unsigned pr2;
    std::size_t entries;        // computed entries, without "100%"
    const char* lastComputed;
    bool fullDuty;              // "100%" follows
    const char* resolution;     // "%G" of the bits
};

TEST(PwmDutyList, HoldsOneEntryPerDutyStepWhateverThePrescaler) {
    const DutyCase cases[] = {
        {"4 MHz 1:1 PR2 255", 4000000, 1, 255, 1024, "99.9023%", false, "10"},
        {"20 MHz 1:1 PR2 255", 20000000, 1, 255, 1024, "99.9023%", false, "10"},
        {"4 MHz 1:1 PR2 3", 4000000, 1, 3, 16, "93.75%", true, "4"},
        {"4 MHz 1:4 PR2 63", 4000000, 4, 63, 256, "99.6094%", true, "8"},
        {"4 MHz 1:16 PR2 0", 4000000, 16, 0, 4, "75%", true, "2"},
        {"20 MHz 1:1 PR2 249", 20000000, 1, 249, 1000, "99.9%", true, "9.96578"},
        {"1 MHz 1:16 PR2 254", 1000000, 16, 254, 1020, "99.902%", true, "9.99435"},
    };
    for (const DutyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> entries = PwmDutyEntries(c.pr2, CycleTime(c.oscFrequency), c.prescaler);
        ASSERT_EQ(entries.size(), c.entries + (c.fullDuty ? 1 : 0));
        EXPECT_EQ(entries.front(), "0%");
        EXPECT_EQ(entries[c.entries - 1], c.lastComputed);
        if (c.fullDuty) {
            EXPECT_EQ(entries.back(), kPwmFullDutyEntry);
            // "100%" sits at the index whose duty value fills the period.
            EXPECT_EQ(entries.size() - 1, PwmPeriodSteps(c.pr2));
        }
        EXPECT_EQ(PwmDutyCount(c.pr2), c.entries);
        EXPECT_EQ(PwmLastDutyIndex(c.pr2), entries.size() - 1);
        char bits[32];
        std::snprintf(bits, sizeof bits, "%G", PwmResolutionBits(c.pr2));
        EXPECT_STREQ(bits, c.resolution);
    }
}

TEST(PwmDutyList, FourMegahertzPr2ThreeStepsBySixPointTwoFivePercent) {
    const std::vector<std::string> entries = PwmDutyEntries(3, CycleTime(4000000), 1);
    const std::vector<std::string> expected = {"0%",    "6.25%", "12.5%", "18.75%", "25%",    "31.25%",
                                               "37.5%", "43.75%", "50%",  "56.25%", "62.5%",  "68.75%",
                                               "75%",   "81.25%", "87.5%", "93.75%", "100%"};
    EXPECT_EQ(entries, expected);
}

TEST(PwmDutyList, NoComputedEntryReachesAHundredPercentAtAnyClockPrescalerOrPeriod) {
    for (std::uint32_t clock : kClocks) {
        for (double prescaler : kPrescalers) {
            for (unsigned pr2 = 0; pr2 <= 255; ++pr2) {
                const std::vector<std::string> entries = PwmDutyEntries(pr2, CycleTime(clock), prescaler);
                const std::size_t computed = PwmDutyCount(pr2);
                ASSERT_EQ(entries.size(), computed + (pr2 < 255 ? 1 : 0)) << clock << " 1:" << prescaler << " " << pr2;
                for (std::size_t i = 0; i < computed; ++i) {
                    const double shown = std::stod(entries[i]);
                    const double exact = PwmDutyPercent(static_cast<unsigned>(i), pr2);
                    ASSERT_LT(shown, 100.0) << clock << " 1:" << prescaler << " PR2 " << pr2 << " entry " << i;
                    ASSERT_NEAR(shown, exact, exact * 1e-5) << clock << " 1:" << prescaler << " PR2 " << pr2;
                }
                if (pr2 < 255) {
                    ASSERT_EQ(entries.back(), kPwmFullDutyEntry);
                }
            }
        }
    }
}

TEST(PwmDutyList, FallsBackToTheStepRatioWithoutAUsableClock) {
    const std::vector<std::string> entries = PwmDutyEntries(0, 0.0f, 1);
    EXPECT_EQ(entries, (std::vector<std::string>{"0%", "25%", "50%", "75%", "100%"}));
}

TEST(PwmDutyReselection, KeepsAValueTheListHoldsAndTakesTheNearestDutyBeyondIt) {
    const struct {
        unsigned stored, storedPr2, pr2, selected;
    } cases[] = {
        {100, 255, 63, 100},   // the list still holds it
        {256, 255, 63, 256},   // "100%" of PR2 63
        {800, 255, 63, 200},   // 78.125 % stays 78.125 %
        {1023, 255, 3, 16},    // 99.9 % is nearest to "100%"
        {1000, 255, 0, 4},     // 97.7 % of 4 steps: "100%"
        {384, 255, 0, 1},      // 37.5 %: between 25 % and 50 %, the lower
        {640, 255, 0, 2},      // 62.5 %: between 50 % and 75 %, the lower
        {641, 255, 0, 3},      // just above the half: the upper
        {900, 254, 199, 706},  // 88.2 % of 1020 steps in 800 steps
        {900, 63, 63, 256},    // beyond even its own period: the last entry
    };
    for (const auto& c : cases)
        EXPECT_EQ(PwmDutyIndexFor(c.stored, c.storedPr2, c.pr2), c.selected)
            << c.stored << " under PR2 " << c.storedPr2 << " in PR2 " << c.pr2;
}

TEST(PwmDutyRegisters, TenBitValueSplitsOverCcprlAndCcpconBitsFiveAndFour) {
    EXPECT_EQ(PwmDutyValue(0x7F, 0x3C), 511u);
    EXPECT_EQ(PwmDutyValue(0xFF, 0xFF), 1023u);
    EXPECT_EQ(PwmDutyValue(0x19, 0xCC), 100u);

    std::uint8_t ccprl = 0;
    std::uint8_t ccpcon = 0xCC;
    StorePwmDuty(1023, ccprl, ccpcon);
    EXPECT_EQ(ccprl, 0xFF);
    EXPECT_EQ(ccpcon, 0xFC);  // mode and bits 7:6 untouched
    StorePwmDuty(500, ccprl, ccpcon);
    EXPECT_EQ(ccprl, 125);
    EXPECT_EQ(ccpcon, 0xCC);
    StorePwmDuty(1020, ccprl, ccpcon);  // "100%" of PR2 254
    EXPECT_EQ(PwmDutyValue(ccprl, ccpcon), 1020u);
}

TEST(PwmNote, ReportsPrescalerResolutionFrequencyAndTheSelectedDuty) {
    const std::string note = "NOTE: to modify frequency range, change Timer 2 Prescaler.\nActual tmr2 prescaler: %G\n"
                             "Duty cycle resolution: %G-bit";
    const std::string result = "PWM frequency: %s\nDuty cycle: %G%% (%u of %u steps)";
    const struct {
        PwmNote note;
        const char* text;
    } cases[] = {
        {{1, 249, 500, 20000000},
         "NOTE: to modify frequency range, change Timer 2 Prescaler.\nActual tmr2 prescaler: 1\n"
         "Duty cycle resolution: 9.96578-bit\nPWM frequency: 20 KHz\nDuty cycle: 50% (500 of 1000 steps)"},
        {{16, 0, 4, 4000000},
         "NOTE: to modify frequency range, change Timer 2 Prescaler.\nActual tmr2 prescaler: 16\n"
         "Duty cycle resolution: 2-bit\nPWM frequency: 62.5 KHz\nDuty cycle: 100% (4 of 4 steps)"},
        {{16, 255, 100, 4000000},
         "NOTE: to modify frequency range, change Timer 2 Prescaler.\nActual tmr2 prescaler: 16\n"
         "Duty cycle resolution: 10-bit\nPWM frequency: 244.141 Hz\nDuty cycle: 9.76562% (100 of 1024 steps)"},
    };
    for (const auto& c : cases) EXPECT_EQ(PwmNoteText(note, result, c.note), c.text);
}

}  // namespace
}  // namespace trelvo
