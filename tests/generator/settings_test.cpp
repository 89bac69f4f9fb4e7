#include <gtest/gtest.h>

#include "core/model/settings.h"

namespace trelvo {
namespace {

TEST(ResetValues, StartTheRecordAtThePowerOnValues) {
    WizardSettings s;
    ApplyResetValues(s);
    EXPECT_EQ(s.i2cSclPort + s.i2cSclPin, "B2");
    EXPECT_EQ(s.i2cSdaPort + s.i2cSdaPin, "B1");
    EXPECT_EQ(s.oscFrequency, 4000000u);
    EXPECT_EQ(s.useHtml, 1);
    EXPECT_EQ(s.useHtmlHelp + s.useLatex + s.useRtf, 0);
    EXPECT_EQ(s.registers.STATUS, 0x18);
    EXPECT_EQ(s.registers.OPTION, 0xFF);
    EXPECT_EQ(s.registers.TRISE, 0x07);
    EXPECT_EQ(s.registers.TXSTA, 0x02);
    EXPECT_EQ(s.registers.CONFIG, 0x3FFF);
    EXPECT_EQ(s.registers.TRIS, 0xFF);
    EXPECT_EQ(s.registers.PR2, 0xFF);
    EXPECT_EQ(s.registers.EEADR, 0x00);
}

TEST(ResetValues, OverwriteWhatPagesChanged) {
    WizardSettings s;
    s.registers.INTCON = 0x20;
    s.registers.TRISB = 0x00;
    s.hasPortC = 1;
    s.useDelay = 1;
    ApplyResetValues(s);
    EXPECT_EQ(s.registers.INTCON, 0x00);
    EXPECT_EQ(s.registers.TRISB, 0xFF);
    EXPECT_EQ(s.hasPortC, 0);
    EXPECT_EQ(s.useDelay, 0);
}

}  // namespace
}  // namespace trelvo
