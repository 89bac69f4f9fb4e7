#include "ui/pages/timer2_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/model/settings.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

using testing::ElementsAre;
using Strings = std::vector<std::string>;
using Id = CTimer2::ControlId;

Strings Entries(const QComboBox* combo) {
    Strings entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(combo->itemText(i).toStdString());
    return entries;
}

class Timer2Page : public testing::Test {
protected:
    void Show(const std::string& lines = "") {
        h.Settings("oscFrequency = 4000000\ncycleTime = 0.000001\nccpCount = 2\n" + lines);
        h.Show();
    }
    QString Result() { return h->Label(Id::kResult)->text(); }
    QString Note() { return h->Label(Id::kPwmNote)->text(); }
    const RegisterImage& Registers() const { return h.settings().registers; }

    test::PageHarness<CTimer2> h;
};

TEST_F(Timer2Page, ResetSettingsShowTheFullCountAtOneToOne) {
    Show();
    EXPECT_THAT(Entries(h->Combo(Id::kResolution)), ElementsAre("0.001", "0.004", "0.016"));
    EXPECT_EQ(h->Combo(Id::kResolution)->currentText(), "0.001");
    EXPECT_EQ(h->Combo(Id::kPostscaler)->currentText(), "1:1");
    EXPECT_FALSE(h->CheckBox(Id::kEnable)->isChecked());
    EXPECT_EQ(Result(),
              "Interrupt every/total:\t0.256000ms, 0.256000ms\nPeriod register PR2:\t255\nTimer counter:\t\t1");
    EXPECT_EQ(Note(), "");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(Registers().T2CON, 0x00);
    EXPECT_EQ(Registers().PR2, 0xFF);
    EXPECT_EQ(h.settings().useTimer2, 0);
}

// Timer 2 counts to PR2: the search sets PR2 and never an offset; leaving
// with "Enable" uses the interrupt and starts the timer.
TEST_F(Timer2Page, APeriodSetsThePeriodRegisterAndLeavingStartsTimer2WithItsInterrupt) {
    Show("registers.T2CON = 0x80");
    h.Pick(Id::kResolution, "0.004");
    EXPECT_EQ(Registers().T2CON, 0x81);
    h.Pick(Id::kPostscaler, "1:10");
    EXPECT_EQ(Registers().T2CON, 0x49);  // TOUTPS 9, bit 7 cleared
    h.Type(Id::kPeriod, "100");
    EXPECT_TRUE(h->CheckBox(Id::kEnable)->isChecked());
    EXPECT_EQ(Registers().PR2, 249);
    EXPECT_EQ(h.settings().tmr2Offset, 0);
    EXPECT_EQ(h.settings().tmr2CountLimit, 10);
    EXPECT_EQ(Result(),
              "Interrupt every/total:\t10.000000ms, 100.000000ms\nPeriod register PR2:\t249\nTimer counter:\t\t10");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().useTimer2, 1);
    EXPECT_EQ(Registers().PIE1, 0x02);
    EXPECT_EQ(Registers().T2CON, 0x4D);
    h.Reactivate();
    h.Pick(Id::kPostscaler, "1:16");
    EXPECT_EQ(Registers().T2CON, 0x7D);
    h.Click(Id::kEnable);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().useTimer2, 0);
    EXPECT_EQ(Registers().PIE1, 0x00);
    EXPECT_EQ(Registers().T2CON & 0x04, 0);  // stopped: nothing needs it
}

// A unit in PWM mode owns PR2: only the count limit is searched, and the
// note says why Timer 2 runs while its interrupt is off.
TEST_F(Timer2Page, UnderAPwmUnitThePeriodRegisterStaysAndOnlyTheLimitIsSearched) {
    Show("registers.CCP1CON = 0x0C\nregisters.PR2 = 99\nregisters.T2CON = 0x4D");
    EXPECT_EQ(Note(), "Timer 2 runs for the PWM of CCP1.");
    EXPECT_FALSE(h->CheckBox(Id::kEnable)->isChecked());
    h.Type(Id::kPeriod, "100");
    EXPECT_EQ(Registers().PR2, 99);
    EXPECT_EQ(h.settings().tmr2CountLimit, 25);
    EXPECT_EQ(Result(),
              "Interrupt every/total:\t4.000000ms, 100.000000ms\nPeriod register PR2:\t99\nTimer counter:\t\t25");
    EXPECT_EQ(Note(), "");  // the interrupt is used now
    h.Click(Id::kEnable);
    EXPECT_EQ(Note(), "Timer 2 runs for the PWM of CCP1.");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().useTimer2, 0);
    EXPECT_EQ(Registers().T2CON & 0x04, 0x04);  // still running for the PWM
}

TEST_F(Timer2Page, BothPwmUnitsAreNamed) {
    Show("registers.CCP1CON = 0x0C\nregisters.CCP2CON = 0x0F");
    EXPECT_EQ(Note(), "Timer 2 runs for the PWM of CCP1 and CCP2.");
}

TEST_F(Timer2Page, APeriodThatIsNoNumberKeepsThePageAndStoresNothing) {
    Show();
    h.Type(Id::kPeriod, "x");
    EXPECT_TRUE(h->IsMarkedInvalid(Id::kPeriod));
    EXPECT_FALSE(h.Leave());
    EXPECT_EQ(h.prompt().shown.size(), 1u);
    EXPECT_EQ(h.settings().useTimer2, 0);
    EXPECT_EQ(Registers().PIE1, 0x00);
}

}  // namespace
}  // namespace trelvo
