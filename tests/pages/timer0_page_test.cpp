#include "ui/pages/timer0_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/model/settings.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Strings = std::vector<std::string>;
using Id = CTimers::ControlId;

Strings Entries(const QComboBox* combo) {
    Strings entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(combo->itemText(i).toStdString());
    return entries;
}

// The Timer 0 page after the general page was left at 4 MHz.
class Timer0Page : public testing::Test {
protected:
    void Show(const std::string& lines = "") {
        h.Settings("oscFrequency = 4000000\ncycleTime = 0.000001\n" + lines);
        h.Show();
    }
    QComboBox* Resolution() { return h->Combo(Id::kResolution); }
    QComboBox* Watchdog() { return h->Combo(Id::kWatchdogTimeOut); }
    QLineEdit* Frequency() { return h->Edit(Id::kFrequency); }
    QString Result() { return h->Label(Id::kResult)->text(); }
    std::uint8_t Option() const { return h.settings().registers.OPTION; }

    test::PageHarness<CTimers> h;
};

TEST_F(Timer0Page, ResetSettingsShowTheExternalClockAtTheWatchdogPrescaler) {
    Show();
    EXPECT_TRUE(h->Radio(Id::kExtHighToLow)->isChecked());
    EXPECT_EQ(Frequency()->text(), "32768");
    EXPECT_TRUE(Frequency()->isEnabled());
    EXPECT_FALSE(h->CheckBox(Id::kUsePrescaler)->isChecked());
    EXPECT_TRUE(Watchdog()->isEnabled());
    EXPECT_EQ(Watchdog()->currentText(), "2304");
    EXPECT_THAT(Entries(Resolution()), ElementsAre("0.0305176"));
    EXPECT_FALSE(h->CheckBox(Id::kEnable)->isChecked());
    EXPECT_EQ(Result(), "Interrupt every/total:\t7.812506ms, 7.812506ms\nTimer offset:\t\t0\nTimer counter:\t\t1");
    EXPECT_EQ(h.settings().tmr0Offset, 0);
    EXPECT_EQ(h.settings().tmr0CountLimit, 1);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(Option(), 0xFF);
    EXPECT_EQ(h.settings().registers.INTCON, 0x00);
    // Until an external clock is typed, choosing one shows 32768 again.
    h.Reactivate();
    h.Click(Id::kInternal);
    h.Click(Id::kExtLowToHigh);
    EXPECT_EQ(Frequency()->text(), "32768");
}

// The frequency field shows the instruction clock while "Internal" is chosen
// and the last external clock typed when an external clock is chosen again.
TEST_F(Timer0Page, ClockSourcesKeepTheExternalClockApartFromTheInstructionClock) {
    Show();
    h.Type(Id::kFrequency, "20000");
    EXPECT_THAT(Entries(Resolution()), ElementsAre("0.05"));
    h.Click(Id::kInternal);
    EXPECT_EQ(Option() & 0x30, 0x10);  // T0CS clear, T0SE as it was
    EXPECT_EQ(Frequency()->text(), "1000000");
    EXPECT_FALSE(Frequency()->isEnabled());
    EXPECT_THAT(Entries(Resolution()), ElementsAre("0.001"));
    EXPECT_EQ(h.settings().pageValues.tmr0ExtClockFrequency, 20000u);
    h.Click(Id::kExtLowToHigh);
    EXPECT_EQ(Option() & 0x30, 0x20);
    EXPECT_EQ(Frequency()->text(), "20000");
    EXPECT_EQ(h.settings().tmr0ClockFrequency, 20000u);
    h.Click(Id::kExtHighToLow);
    EXPECT_EQ(Option() & 0x30, 0x30);
    h.Reactivate();
    EXPECT_TRUE(h->Radio(Id::kExtHighToLow)->isChecked());
    EXPECT_EQ(Frequency()->text(), "20000");
}

// The field shows the instruction clock while "Internal" is chosen: a text
// typed for an external clock that was not accepted no longer marks it.
TEST_F(Timer0Page, TheInternalClockShownInTheFrequencyFieldIsNotMarked) {
    Show();
    h.Type(Id::kFrequency, "0");
    ASSERT_TRUE(h->IsMarkedInvalid(Id::kFrequency));
    h.Click(Id::kInternal);
    EXPECT_EQ(Frequency()->text(), "1000000");
    EXPECT_FALSE(h->IsMarkedInvalid(Id::kFrequency));
    EXPECT_EQ(Frequency()->toolTip().toStdString(), "");
    h.Click(Id::kExtLowToHigh);
    EXPECT_EQ(Frequency()->text(), "32768");
    EXPECT_FALSE(h->IsMarkedInvalid(Id::kFrequency));
    EXPECT_TRUE(h.prompt().shown.empty());
}

TEST_F(Timer0Page, PrescalerMovesBetweenTheWatchdogAndTimer0AndKeepsItsRatio) {
    Show("registers.OPTION = 0xDF");  // internal clock, watchdog 2304 ms
    h.Click(Id::kUsePrescaler);
    EXPECT_EQ(Option(), 0xD7);
    EXPECT_THAT(Entries(Resolution()),
                ElementsAre("0.002", "0.004", "0.008", "0.016", "0.032", "0.064", "0.128", "0.256"));
    EXPECT_EQ(Resolution()->currentText(), "0.256");
    EXPECT_EQ(Watchdog()->currentText(), "18");
    EXPECT_FALSE(Watchdog()->isEnabled());
    h.Pick(Id::kResolution, "0.004");
    EXPECT_EQ(Option(), 0xD1);
    h.Click(Id::kUsePrescaler);
    EXPECT_EQ(Option(), 0xD9);
    EXPECT_EQ(Watchdog()->currentText(), "36");
    h.Pick(Id::kWatchdogTimeOut, "144");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(Option(), 0xDB);
}

TEST_F(Timer0Page, TypingAPeriodFindsOffsetAndLimitAndLeavingEnablesTheInterrupt) {
    Show("registers.OPTION = 0xD1");  // internal, prescaler 1:4 at Timer 0
    h.Type(Id::kPeriod, "10");
    EXPECT_TRUE(h->CheckBox(Id::kEnable)->isChecked());
    EXPECT_EQ(h.settings().tmr0Offset, 6);
    EXPECT_EQ(h.settings().tmr0CountLimit, 10);
    EXPECT_EQ(Result(), "Interrupt every/total:\t1.000000ms, 10.000000ms\nTimer offset:\t\t6\nTimer counter:\t\t10");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.INTCON, 0x20);
    EXPECT_EQ(Option(), 0xD1);
    EXPECT_EQ(h.settings().pageValues.tmr0PeriodMs, 10.0);
}

// The readout follows only a text the field takes: the user's decimal
// separator or the point, nothing else.
TEST_F(Timer0Page, TheReadoutFollowsOnlyAPeriodTheFieldTakes) {
    Show("registers.OPTION = 0xD1");
    h.Type(Id::kPeriod, "2.5");
    const QString twoAndAHalf = Result();
    ASSERT_FALSE(twoAndAHalf.isEmpty());
    h.Type(Id::kPeriod, "2,5");
    EXPECT_EQ(Result(), "") << "a comma is no decimal separator in the C locale: nothing is worked out from it";
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    h.Type(Id::kPeriod, "2,5");
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(Result(), twoAndAHalf);
    EXPECT_EQ(h.settings().pageValues.tmr0PeriodMs, 2.5);
}

// The raised period is searched at once; the field shows it when the typing
// ends, not on the keystroke.
TEST_F(Timer0Page, APeriodBelowFiftyCyclesIsRaisedAndShownRaisedWhenTheTypingEnds) {
    Show("registers.OPTION = 0xD0");  // 1:2
    h.Type(Id::kPeriod, "0.03");
    EXPECT_EQ(h->Edit(Id::kPeriod)->text(), "0.03");
    // the period is raised to 50 cycles, but the interrupt code keeps no
    // fewer than 80 counts of 1:2 an interrupt (160 cycles)
    EXPECT_EQ(h.settings().tmr0Offset, 176);
    EXPECT_EQ(h.settings().tmr0CountLimit, 1);
    EXPECT_THAT(Result().toStdString(), HasSubstr("0.160000ms, 0.160000ms"));
    QTest::keyClick(h->Edit(Id::kPeriod), Qt::Key_Return);  // the editing ends
    EXPECT_EQ(h->Edit(Id::kPeriod)->text(), "0.05");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().pageValues.tmr0PeriodMs, 0.05);
}

// At a slow oscillator the first digit of a longer period is below the
// minimum: the field keeps what is typed, so "10" can be typed, and a period
// left raised is written into the field when the page is left.
TEST(Timer0PageSlowOscillator, TypingALongerPeriodIsNotRewrittenOnItsFirstDigit) {
    test::PageHarness<CTimers> h;
    h.Settings("oscFrequency = 32768\ncycleTime = 0.0001220703125\nregisters.OPTION = 0xD0");
    h.Show();
    h.Type(CTimers::kPeriod, "10");
    EXPECT_EQ(h->Edit(CTimers::kPeriod)->text(), "10");
    EXPECT_GT(h.settings().pageValues.tmr0PeriodMs, 9.0);  // 10 ms in whole counts, not raised
    h.Type(CTimers::kPeriod, "1");
    EXPECT_EQ(h->Edit(CTimers::kPeriod)->text(), "1");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h->Edit(CTimers::kPeriod)->text(), "6.10352");
    EXPECT_NEAR(h.settings().pageValues.tmr0PeriodMs, 6.10352, 1e-5);
}

// A period with no result says why in the label; leaving with it is refused
// with the same words.
TEST_F(Timer0Page, PeriodsWithoutAResultKeepThePage) {
    struct Case {
        const char* period;
        const char* says;
    };
    for (const Case& c : {Case{"1e9", "too long"}, Case{"0.1", "shorter than one count"}}) {
        SCOPED_TRACE(c.period);
        test::PageHarness<CTimers> page;
        page.Settings("oscFrequency = 4000000\ncycleTime = 0.000001\nregisters.OPTION = 0xD7");  // 1:256
        page.Show();
        page.Type(Id::kPeriod, c.period);
        EXPECT_THAT(page->Label(Id::kResult)->text().toStdString(), HasSubstr(c.says));
        EXPECT_EQ(page.settings().tmr0CountLimit, 0);
        EXPECT_FALSE(page.Leave());
        ASSERT_EQ(page.prompt().shown.size(), 1u);
        EXPECT_THAT(page.prompt().shown[0].text, HasSubstr(c.says));
        EXPECT_EQ(page.settings().registers.INTCON, 0x00);
    }
}

TEST_F(Timer0Page, FieldsThatFailValidationAreMarkedAndKeepThePage) {
    struct Case {
        int field;
        const char* text;
        bool keepsEverything;  // no key of it makes a valid text
    };
    for (const Case& c : {Case{Id::kPeriod, "ten", true}, Case{Id::kFrequency, "0", true},
                          Case{Id::kFrequency, "-5", true}, Case{Id::kFrequency, "1000000001", false}}) {
        SCOPED_TRACE(c.text);
        test::PageHarness<CTimers> page;
        page.Settings("oscFrequency = 4000000\ncycleTime = 0.000001");
        page.Show();
        ASSERT_FALSE(page->Label(Id::kResult)->text().isEmpty());
        page.Type(c.field, c.text);
        EXPECT_TRUE(page->IsMarkedInvalid(c.field));
        EXPECT_TRUE(page.prompt().shown.empty());
        // no figure is shown that the text in the field did not give
        EXPECT_EQ(page->Label(Id::kResult)->text(), "");
        if (c.keepsEverything) {
            EXPECT_EQ(page.settings().pageValues.tmr0ExtClockFrequency, 32768u);
        }
        EXPECT_FALSE(page.Leave());
        EXPECT_EQ(page.prompt().shown.size(), 1u);
    }
}

// An external clock chosen while the period field does not read yet gives
// resolutions of 0; the period typed right afterwards works from the clock
// the field shows.
TEST_F(Timer0Page, APeriodPutRightAfterChoosingTheExternalClockUsesTheClockShown) {
    Show("registers.OPTION = 0xD7");  // internal, prescaler 1:256 at Timer 0
    h.Type(Id::kPeriod, "x");
    h.Click(Id::kExtHighToLow);
    EXPECT_EQ(Frequency()->text(), "32768");
    h.Type(Id::kPeriod, "1000");
    EXPECT_EQ(Resolution()->currentText(), "7.8125");  // 1:256 of 32768 Hz
    EXPECT_EQ(Result(), "Interrupt every/total:\t1000.000000ms, 1000.000000ms\nTimer offset:\t\t128\nTimer counter:\t\t1");
    EXPECT_EQ(h.settings().tmr0Offset, 128);
    EXPECT_EQ(h.settings().tmr0CountLimit, 1);
    ASSERT_TRUE(h.Leave());
    EXPECT_TRUE(h.prompt().shown.empty());
    EXPECT_EQ(Option(), 0xF7);
}

}  // namespace
}  // namespace trelvo
