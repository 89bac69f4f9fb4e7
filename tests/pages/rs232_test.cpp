#include "core/modules/rs232.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace trelvo {
namespace {

struct BaudCase {
    std::uint32_t osc;
    std::uint32_t rate;
    bool highSpeed;
    std::uint32_t exactGenerator;  // SPBRG gets it, at most 255
    double actualRate;
    double errorPercent;
    bool possible;
    bool warning;
};

TEST(BaudRate, GeneratorValueRealRateAndError) {
    for (const BaudCase& c : std::vector<BaudCase>{
             {4000000, 9600, true, 25, 9615.38, 0.16, true, false},
             {4000000, 9600, false, 6, 8928.57, -6.99, false, false},
             {4000000, 115200, true, 1, 125000, 8.51, false, false},
             {4000000, 115200, false, 0, 62500, -45.75, false, false},
             {4000000, 1200, true, 207, 1201.92, 0.16, true, false},
             {4000000, 1200, false, 51, 1201.92, 0.16, true, false},
             {4000000, 28800, true, 8, 27777.78, -3.55, true, true},
             {20000000, 9600, true, 129, 9615.38, 0.16, true, false},
             {20000000, 9600, false, 32, 9469.70, -1.36, true, false},
             // SPBRG 255 is the slowest rate; beyond it the rate of 255 is judged
             {20000000, 1200, true, 1041, 4882.81, 306.90, false, false},
             {20000000, 1200, false, 259, 1220.70, 1.73, true, false},
             {3686400, 1200, false, 47, 1200.00, 0.0, true, false},
             {16000000, 1200, false, 207, 1201.92, 0.16, true, false},
             {10000000, 600, false, 259, 610.35, 1.73, true, false},
             {20000000, 1150, false, 271, 1220.70, 6.15, false, false},
             {20000000, 1180, false, 264, 1220.70, 3.45, true, true},
             {20000000, 2400, false, 129, 2403.85, 0.16, true, false},
             {0, 9600, true, 0, 0, -100, false, false},
         }) {
        SCOPED_TRACE(std::to_string(c.osc) + " Hz, " + std::to_string(c.rate) + (c.highSpeed ? " high speed" : ""));
        const BaudRate b = ComputeBaudRate(c.osc, c.rate, c.highSpeed);
        EXPECT_EQ(b.exactGenerator, c.exactGenerator);
        EXPECT_EQ(b.generator, std::min<std::uint32_t>(c.exactGenerator, 255));
        EXPECT_NEAR(b.actualRate, c.actualRate, 0.01);
        EXPECT_NEAR(b.errorPercent, c.errorPercent, 0.005);
        EXPECT_EQ(b.possible, c.possible);
        EXPECT_EQ(b.warning, c.warning);
        EXPECT_EQ(b.fits, c.exactGenerator <= 255);
    }
}

struct SummaryCase {
    std::uint32_t osc;
    std::uint32_t rate;
    bool highSpeed;
    const char* summary;
};

TEST(BaudRate, SummaryShowsTheRealRateOrAWayOutThatWorks) {
    for (const SummaryCase& c : std::vector<SummaryCase>{
             {4000000, 9600, true, "9615 bit/s, +0.16 %"},
             {4000000, 28800, true, "27778 bit/s, -3.55 %"},
             {20000000, 9600, false, "9470 bit/s, -1.36 %"},
             {4000000, 0, true, ""},
             // the other High Speed setting reaches the rate
             {4000000, 9600, false, "Not possible: 8929 bit/s, -6.99 %. Check High Speed."},
             {20000000, 115200, false, "Not possible: 104167 bit/s, -9.58 %. Check High Speed."},
             // neither setting does: the nearest rate that one of them reaches
             {4000000, 115200, false,
              "Not possible: 62500 bit/s, -45.75 %. Choose 19200 bit/s and check High Speed."},
             {4000000, 115200, true, "Not possible: 125000 bit/s, +8.51 %. Choose 19200 bit/s."},
             {20000000, 1200, false, "1221 bit/s, +1.73 %"},
             // SPBRG 255 without High Speed is within 2 %
             {20000000, 1200, true,
              "Not possible: the generator would need 1041 (SPBRG holds up to 255). Uncheck High Speed."},
             {10000000, 600, true,
              "Not possible: the generator would need 1041 (SPBRG holds up to 255). Uncheck High Speed."},
             {0, 9600, true,
              "Not possible: 0 bit/s, -100.00 %. No rate of the list works at this oscillator frequency."},
         }) {
        SCOPED_TRACE(std::to_string(c.osc) + " Hz, " + std::to_string(c.rate) + (c.highSpeed ? " high speed" : ""));
        EXPECT_EQ(BaudRateSummary(c.osc, c.rate, c.highSpeed), c.summary);
    }
}

TEST(BaudRate, EveryWayOutReachesItsRateWithinTwoPercent) {
    for (const std::uint32_t osc : {32768u, 1000000u, 3686400u, 4000000u, 8000000u, 10000000u, 20000000u}) {
        for (const std::uint32_t rate : kBaudRates) {
            for (const bool highSpeed : {false, true}) {
                if (ComputeBaudRate(osc, rate, highSpeed).possible) continue;
                const BaudWayOut way = FindBaudWayOut(osc, rate, highSpeed);
                if (!way.found) continue;
                SCOPED_TRACE(std::to_string(osc) + " Hz, " + std::to_string(rate));
                const BaudRate b = ComputeBaudRate(osc, way.rate, way.highSpeed);
                EXPECT_TRUE(b.possible);
                EXPECT_LE(std::fabs(b.errorPercent), kBaudRateWarningLimit);
                EXPECT_FALSE(way.rate == rate && way.highSpeed == highSpeed);
            }
        }
    }
}

WizardSettings Reset() {
    WizardSettings s;
    ApplyResetValues(s);
    return s;
}

TEST(UseRs232, CheckedSwitchesThePortOnAndUncheckedClearsItsInterrupts) {
    WizardSettings s = Reset();
    ApplyUseRs232(s, true);
    EXPECT_EQ(s.registers.RCSTA, 0x90);
    EXPECT_EQ(s.registers.TXSTA, 0x22);
    EXPECT_EQ(s.registers.TRISC, 0xFF);
    EXPECT_TRUE(Rs232Used(s));

    s.registers.TRISC = 0x00;
    s.registers.PIE1 = 0x71;
    ApplyUseRs232(s, true);
    EXPECT_EQ(s.registers.TRISC, 0xC0);
    EXPECT_EQ(s.registers.PIE1, 0x71);

    ApplyUseRs232(s, false);
    EXPECT_EQ(s.registers.RCSTA, 0x10);
    EXPECT_EQ(s.registers.TXSTA, 0x22);
    EXPECT_EQ(s.registers.PIE1, 0x41);  // RCIE and TXIE cleared, the others kept
    EXPECT_EQ(s.registers.TRISC, 0xC0);
    EXPECT_FALSE(Rs232Used(s));
}

TEST(UseRs232, SpbrgFollowsRateHighSpeedAndOscillatorOnceARateIsChosen) {
    WizardSettings s = Reset();
    SetRs232HighSpeed(s, true);
    EXPECT_EQ(s.registers.TXSTA, 0x06);
    EXPECT_EQ(s.registers.SPBRG, 0);  // nothing to divide by yet
    ChooseBaudRate(s, 9600);
    EXPECT_EQ(s.rs232BaudRate, 9600u);
    EXPECT_EQ(s.registers.SPBRG, 25);
    SetRs232HighSpeed(s, false);
    EXPECT_EQ(s.registers.TXSTA, 0x02);
    EXPECT_EQ(s.registers.SPBRG, 6);
    s.oscFrequency = 20000000;
    RecomputeSpbrg(s);
    EXPECT_EQ(s.registers.SPBRG, 32);
    ChooseBaudRate(s, 1200);  // 259 does not fit
    EXPECT_EQ(s.registers.SPBRG, 255);
}

TEST(UseRs232, LeavingNeedsAPossibleRateOnlyWhileThePortIsUsed) {
    WizardSettings s = Reset();
    EXPECT_EQ(FindRs232Problem(s), Rs232Problem::kNone);
    ApplyUseRs232(s, true);
    EXPECT_EQ(FindRs232Problem(s), Rs232Problem::kNoRate);
    ChooseBaudRate(s, 115200);
    EXPECT_EQ(FindRs232Problem(s), Rs232Problem::kNotPossible);
    SetRs232HighSpeed(s, true);
    EXPECT_EQ(FindRs232Problem(s), Rs232Problem::kNotPossible);
    ChooseBaudRate(s, 19200);
    EXPECT_EQ(FindRs232Problem(s), Rs232Problem::kNone);
    ChooseBaudRate(s, 115200);
    ApplyUseRs232(s, false);
    EXPECT_EQ(FindRs232Problem(s), Rs232Problem::kNone);
}

}  // namespace
}  // namespace trelvo
