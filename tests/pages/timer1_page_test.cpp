#include "ui/pages/timer1_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/model/settings.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Strings = std::vector<std::string>;
using Id = CTimer1::ControlId;

Strings Entries(const QComboBox* combo) {
    Strings entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(combo->itemText(i).toStdString());
    return entries;
}

class Timer1Page : public testing::Test {
protected:
    void Show(const std::string& lines = "") {
        h.Settings("oscFrequency = 4000000\ncycleTime = 0.000001\n" + lines);
        h.Show();
    }
    QComboBox* Resolution() { return h->Combo(Id::kResolution); }
    QString Result() { return h->Label(Id::kResult)->text(); }
    const RegisterImage& Registers() const { return h.settings().registers; }

    test::PageHarness<CTimer1> h;
};

TEST_F(Timer1Page, ResetSettingsShowTimer1Disabled) {
    Show();
    EXPECT_TRUE(h->Radio(Id::kDisabled)->isChecked());
    EXPECT_FALSE(Resolution()->isEnabled());
    EXPECT_FALSE(h->Edit(Id::kPeriod)->isEnabled());
    EXPECT_EQ(Resolution()->count(), 0);
    EXPECT_FALSE(h->CheckBox(Id::kEnable)->isChecked());
    EXPECT_FALSE(h->CheckBox(Id::kEnable)->isEnabled()) << "no interrupt from a stopped timer";
    h.Click(Id::kExternal);
    EXPECT_TRUE(h->CheckBox(Id::kEnable)->isEnabled());
    h.Click(Id::kDisabled);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(Registers().T1CON, 0x02) << "stopped, with the clock source last chosen";
    EXPECT_EQ(Registers().PIE1, 0x00);
}

TEST_F(Timer1Page, InternalClockFindsOffsetAndLimitAndLeavingStoresPrescalerAndInterrupt) {
    Show();
    h.Click(Id::kInternal);
    EXPECT_EQ(Registers().T1CON, 0x01);
    EXPECT_THAT(Entries(Resolution()), ElementsAre("0.001", "0.002", "0.004", "0.008"));
    h.Type(Id::kPeriod, "100");
    EXPECT_TRUE(h->CheckBox(Id::kEnable)->isChecked());
    EXPECT_EQ(h.settings().tmr1Offset, 15536);
    EXPECT_EQ(h.settings().tmr1CountLimit, 2);
    EXPECT_EQ(Result(), "Interrupt every/total:\t50.000000ms, 100.000000ms\nTimer offset:\t\t15536\nTimer counter:\t\t2");
    h.Pick(Id::kResolution, "0.008");
    EXPECT_EQ(Registers().T1CON, 0x01);  // the prescaler is stored when the page is left
    h.Type(Id::kPeriod, "1000");
    EXPECT_EQ(h.settings().tmr1Offset, 3036);
    EXPECT_EQ(h.settings().tmr1CountLimit, 2);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(Registers().T1CON, 0x31);
    EXPECT_EQ(Registers().PIE1, 0x01);
}

// The page computes from the period it holds, snapped to whole counts: a new
// resolution does not go back to the digits still shown in the field.
TEST_F(Timer1Page, ListChangesComputeFromTheSnappedPeriod) {
    Show("registers.T1CON = 0x21");  // internal, 1:4
    h.Type(Id::kPeriod, "10.003");
    EXPECT_EQ(h.settings().tmr1Offset, 63036);
    EXPECT_EQ(h.settings().pageValues.tmr1PeriodMs, 10.0);
    h.Pick(Id::kResolution, "0.001");
    EXPECT_EQ(h.settings().tmr1Offset, 55536);
    EXPECT_EQ(h->Edit(Id::kPeriod)->text(), "10.003");
}

// Counting external pulses, the label gives pulses per interrupt, and the
// prescaler chosen before is still stored.
TEST_F(Timer1Page, ExternalCounterShowsPulsesAndKeepsThePrescaler) {
    Show();
    h.Click(Id::kInternal);
    h.Pick(Id::kResolution, "0.002");
    h.Type(Id::kPeriod, "100");  // 50000 counts of 1:2: offset 15536, one interrupt
    h.Click(Id::kExternal);
    EXPECT_EQ(Registers().T1CON, 0x03);
    EXPECT_FALSE(Resolution()->isEnabled());
    EXPECT_FALSE(h->Edit(Id::kPeriod)->isEnabled());
    EXPECT_EQ(Result(), "Interrupt every:\t\t100000 external pulses\nTimer offset:\t\t15536\nTimer counter:\t\t1");
    EXPECT_THAT(Result().toStdString(), testing::Not(HasSubstr("ms")));
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(Registers().T1CON, 0x13);
    h.Reactivate();
    EXPECT_TRUE(h->Radio(Id::kExternal)->isChecked());
    h.Click(Id::kDisabled);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(Registers().T1CON, 0x12);
}

// Settings opened from a file may hold a prescaler that this run has not
// chosen in the list yet; leaving keeps it, and the pulses shown count it.
TEST_F(Timer1Page, APrescalerStoredBeforeTheListWasFilledIsKept) {
    struct Case {
        const char* text;
        std::uint8_t t1con;
        const char* pulses;  // the label while counting external pulses
    };
    for (const Case& c : {Case{"0x33", 0x33, "524288"}, Case{"0x22", 0x22, nullptr}, Case{"0x13", 0x13, "131072"}}) {
        SCOPED_TRACE(c.text);
        test::PageHarness<CTimer1> page;
        page.Settings(std::string("oscFrequency = 4000000\ncycleTime = 0.000001\nregisters.T1CON = ") + c.text);
        page.Show();
        if (c.pulses) {
            EXPECT_THAT(page->Label(Id::kResult)->text().toStdString(),
                        HasSubstr(std::string(c.pulses) + " external pulses"));
        }
        ASSERT_TRUE(page.Leave());
        EXPECT_EQ(page.settings().registers.T1CON, c.t1con);
    }
}

TEST_F(Timer1Page, APeriodThatIsNoNumberOrTooLongKeepsThePage) {
    for (const char* period : {"fast", "1e12"}) {
        SCOPED_TRACE(period);
        test::PageHarness<CTimer1> page;
        page.Settings("oscFrequency = 4000000\ncycleTime = 0.000001\nregisters.T1CON = 0x01");
        page.Show();
        page.Type(Id::kPeriod, period);
        EXPECT_FALSE(page.Leave());
        EXPECT_EQ(page.prompt().shown.size(), 1u);
        EXPECT_EQ(page.settings().registers.PIE1, 0x00);
    }
}

}  // namespace
}  // namespace trelvo
