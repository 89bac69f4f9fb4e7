// The two capture/compare/PWM pages driven through their widgets.
#include "ui/pages/ccp_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QApplication>
#include <QAbstractItemView>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

#include "core/model/settings.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

using Harness = test::PageHarness<CCcpPage>;

// A 16F877 at 4 MHz as the general page leaves it.
constexpr const char* kTwoUnits = "micro = 16F877\nccpCount = 2\noscFrequency = 4000000\ncycleTime = 1e-6";

class CcpPage : public testing::TestWithParam<const CcpUnitTable*> {
protected:
    const CcpUnitTable& unit() const { return *GetParam(); }
    std::uint8_t& Control() { return h.settings().registers.*unit().control; }
    std::uint8_t& DutyHigh() { return h.settings().registers.*unit().dutyHigh; }
    bool InterruptBit() { return ((h.settings().registers.*unit().interrupt >> unit().interruptBit) & 1) != 0; }
    unsigned Duty() { return DutyHigh() * 4u + ((Control() >> 4) & 3u); }

    QComboBox* Mode() { return h->Combo(unit().modeList); }
    QComboBox* Frequency() { return h->Combo(unit().frequencyList); }
    QComboBox* DutyList() { return h->Combo(unit().dutyList); }
    QCheckBox* Interrupts() { return h->CheckBox(CCcpPage::kHandleInterrupts); }
    std::string Note() { return h->Label(unit().noteLabel)->text().toStdString(); }

    Harness h{*GetParam()};
};

TEST_P(CcpPage, ResetValuesShowOffTheSlowestFrequencyAndZeroDuty) {
    h.Settings(kTwoUnits);
    h.Show();
    EXPECT_EQ(Mode()->currentText(), "Off");
    ASSERT_EQ(Mode()->count(), 10);
    EXPECT_EQ(Mode()->itemText(9), "PWM mode");
    EXPECT_FALSE(Interrupts()->isChecked());
    ASSERT_EQ(Frequency()->count(), 256);
    EXPECT_EQ(Frequency()->currentIndex(), 255);
    EXPECT_EQ(Frequency()->currentText(), "3.90625 KHz");
    EXPECT_EQ(DutyList()->count(), 1024);
    EXPECT_EQ(DutyList()->currentText(), "0%");
    EXPECT_EQ(Note(),
              "NOTE: to modify frequency range, change Timer 2 Prescaler.\nActual tmr2 prescaler: 1\n"
              "Duty cycle resolution: 10-bit\nPWM frequency: 3.90625 KHz\nDuty cycle: 0% (0 of 1024 steps)");
}

TEST_P(CcpPage, EachModeIsWrittenToBitsThreeToZeroWhenThePageIsLeft) {
    h.Settings(kTwoUnits);
    h.Settings("registers.CCP1CON = 0xF0\nregisters.CCP2CON = 0xF0");  // duty bits and bits 7:6 set
    h.Show();
    const std::uint8_t values[] = {0x0, 0x4, 0x5, 0x6, 0x7, 0x8, 0x9, 0xA, 0xB, 0xC};
    for (int index = 0; index < 10; ++index) {
        h.Pick(unit().modeList, index);
        ASSERT_TRUE(h.Leave());
        EXPECT_EQ(Control(), 0xF0 | values[index]) << Mode()->itemText(index).toStdString();
        h->Activate();
        EXPECT_EQ(Mode()->currentIndex(), index) << "shown again on return";
    }
}

TEST_P(CcpPage, CaptureAndCompareProposeHandlingTheInterruptOffAndPwmDoNot) {
    h.Settings(kTwoUnits);
    h.Show();
    const std::uint8_t otherPie1 = h.settings().registers.PIE1 = 0x41;  // ADIE, TMR1IE
    for (int index : {1, 4, 5, 8, 0, 9, 2}) {
        h.Pick(unit().modeList, index);
        const bool proposed = index != 0 && index != 9;
        EXPECT_EQ(Interrupts()->isChecked(), proposed) << Mode()->itemText(index).toStdString();
        ASSERT_TRUE(h.Leave());
        EXPECT_EQ(InterruptBit(), proposed);
        h->Activate();
    }
    // The other bits of PIE1 stay as they were.
    EXPECT_EQ(h.settings().registers.PIE1 & ~0x04, otherPie1 & ~0x04);
}

TEST_P(CcpPage, AnInterruptTurnedOffStaysOffOnReturn) {
    h.Settings(kTwoUnits);
    h.Show();
    h.Pick(unit().modeList, 2);  // capture, proposes the interrupt
    h.Click(CCcpPage::kHandleInterrupts);
    h.Reactivate();
    EXPECT_FALSE(Interrupts()->isChecked());
    h.Reactivate();
    EXPECT_FALSE(InterruptBit());
}

TEST_P(CcpPage, TheDutyEntryStaysAcrossAFrequencyChangeWhileTheListHoldsIt) {
    h.Settings(kTwoUnits);
    h.Show();
    h.Pick(unit().modeList, 9);
    h.Pick(unit().dutyList, 100);
    h.Pick(unit().frequencyList, 63);
    EXPECT_EQ(h.settings().registers.PR2, 63);
    EXPECT_EQ(DutyList()->count(), 257);
    EXPECT_EQ(DutyList()->currentIndex(), 100);
    EXPECT_EQ(DutyList()->currentText(), "39.0625%");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(DutyHigh(), 25);
    EXPECT_EQ(Control() & 0x30, 0x00);
    EXPECT_EQ(Control() & 0x0F, 0x0C);
}

TEST_P(CcpPage, ADutyBeyondAShorterListTakesTheNearestPercentage) {
    h.Settings(kTwoUnits);
    h.Show();
    h.Pick(unit().modeList, 9);
    const struct {
        int duty;       // picked at PR2 255 (1024 steps), -1 for the one shown
        int frequency;  // PR2 picked next
        const char* shown;
    } steps[] = {
        {800, 63, "78.125%"},  // 800 of 1024 is 200 of 256
        {-1, 0, "75%"},        // 78.125 % of 4 steps: 75 % is nearer than 100 %
        {-1, 255, "0.292969%"},  // a longer list holds the value 3 itself
        {640, 0, "50%"},       // 62.5 %, half way between 50 % and 75 %: the lower
        {-1, 255, "0.195312%"},
        {1000, 0, "100%"},     // 97.7 %
    };
    for (const auto& step : steps) {
        if (step.duty >= 0) h.Pick(unit().dutyList, step.duty);
        h.Pick(unit().frequencyList, step.frequency);
        EXPECT_EQ(DutyList()->currentText().toStdString(), step.shown) << "PR2 " << step.frequency;
    }
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(Duty(), 4u);  // "100%" of PR2 0: high for the whole period
}

TEST_P(CcpPage, APeriodShortenedElsewhereKeepsTheDutyPercentageOnReturn) {
    h.Settings(kTwoUnits);
    h.Show();
    h.Pick(unit().modeList, 9);
    h.Pick(unit().dutyList, 800);
    ASSERT_TRUE(h.Leave());
    h.settings().registers.PR2 = 63;  // the other unit's page chose a shorter period
    h->Activate();
    EXPECT_EQ(DutyList()->currentText(), "78.125%");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(Duty(), 200u);
}

TEST_P(CcpPage, AStoredDutyBeyondItsOwnPeriodSelectsTheFullDuty) {
    h.Settings(kTwoUnits);
    h.Settings("registers.PR2 = 63\nregisters.CCPR1L = 225\nregisters.CCPR2L = 225");  // 900 of 256 steps
    h.Show();
    EXPECT_EQ(DutyList()->currentIndex(), 256);
    EXPECT_EQ(DutyList()->currentText(), "100%");
}

TEST_P(CcpPage, TheFullDutyEntryIsShownAgainOnReturn) {
    h.Settings(kTwoUnits);
    h.Show();
    h.Pick(unit().modeList, 9);
    h.Pick(unit().frequencyList, 3);
    ASSERT_EQ(DutyList()->count(), 17);
    EXPECT_EQ(DutyList()->itemText(15), "93.75%");
    h.Pick(unit().dutyList, "100%");
    h.Reactivate();
    EXPECT_EQ(DutyList()->currentText(), "100%");
    EXPECT_EQ(DutyList()->currentIndex(), 16);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(DutyHigh(), 4);
    EXPECT_EQ(Control() & 0x30, 0x00);
    EXPECT_NE(Note().find("Duty cycle resolution: 4-bit"), std::string::npos) << Note();
    EXPECT_NE(Note().find("PWM frequency: 250 KHz\nDuty cycle: 100% (16 of 16 steps)"), std::string::npos) << Note();
}

TEST_P(CcpPage, TheTimer2PrescalerChangesTheFrequenciesButNotTheDutySteps) {
    h.Settings(kTwoUnits);
    h.Settings("registers.T2CON = 0x02\nregisters.PR2 = 0\nregisters.CCP1CON = 0x0C\nregisters.CCP2CON = 0x0C");
    h.Show();
    EXPECT_EQ(Frequency()->itemText(255), "244.141 Hz");
    EXPECT_EQ(Frequency()->currentText(), "62.5 KHz");
    QStringList duties;
    for (int i = 0; i < DutyList()->count(); ++i) duties << DutyList()->itemText(i);
    EXPECT_EQ(duties, QStringList({"0%", "25%", "50%", "75%", "100%"}));
    EXPECT_NE(Note().find("Actual tmr2 prescaler: 16\nDuty cycle resolution: 2-bit"), std::string::npos) << Note();
}

TEST_P(CcpPage, PwmModeRunsTimer2AndLeavingPwmStopsItOnlyWhenNothingElseNeedsIt) {
    h.Settings(kTwoUnits);
    h.Show();
    h.Pick(unit().modeList, 9);
    EXPECT_TRUE(h.settings().registers.T2CON & 0x04);
    EXPECT_TRUE(Frequency()->isEnabled() && DutyList()->isEnabled());
    h.Pick(unit().modeList, 5);
    EXPECT_FALSE(h.settings().registers.T2CON & 0x04);
    EXPECT_FALSE(Frequency()->isEnabled() || DutyList()->isEnabled());
    h.settings().useTimer2 = 1;  // the Timer 2 interrupt is used
    h.Pick(unit().modeList, 0);
    EXPECT_TRUE(h.settings().registers.T2CON & 0x04);
}

TEST_P(CcpPage, TheLongListsDropDownToAboutADozenEntries) {
    h.Settings(kTwoUnits);
    h.Settings("registers.CCP1CON = 0x0C\nregisters.CCP2CON = 0x0C");
    h.Show();
    for (QComboBox* list : {Frequency(), DutyList()}) {
        list->showPopup();
        QApplication::processEvents();
        const QWidget* popup = list->view()->window();
        const int rows = list->view()->viewport()->height() / list->view()->sizeHintForRow(0);
        EXPECT_GE(rows, 8) << list->accessibleName().toStdString();
        EXPECT_LE(rows, 16) << list->accessibleName().toStdString();
        EXPECT_LT(popup->height(), popup->screen()->geometry().height() / 3);
        list->hidePopup();
    }
}

TEST_P(CcpPage, TheTimer2TaskKeepsItsPeriodOnThePwmFrequency) {
    // 20 MHz; Timer 2 at 1:1, postscaler 1:10, its task every 10 ms.
    h.Settings("ccpCount = 2\noscFrequency = 20000000\ncycleTime = 2e-7\nuseTimer2 = 1\n"
               "pageValues.tmr2PeriodMs = 10\nregisters.T2CON = 0x4C\ntmr2CountLimit = 7");
    h.Show();
    h.Pick(unit().modeList, 9);
    h.Pick(unit().frequencyList, 249);  // Timer 2 interrupts every 0.5 ms
    EXPECT_EQ(h.settings().tmr2CountLimit, 20);
    h.Pick(unit().frequencyList, 99);   // every 0.2 ms
    EXPECT_EQ(h.settings().tmr2CountLimit, 50);
    EXPECT_EQ(h.settings().tmr2Offset, 0);
    EXPECT_TRUE(h.settings().registers.T2CON & 0x04);
}

INSTANTIATE_TEST_SUITE_P(BothUnits, CcpPage, testing::Values(&CCcpPage::kCcp1, &CCcpPage::kCcp2),
                         [](const auto& info) { return "Ccp" + std::to_string(info.param->unit); });

// Timer 2 runs while either unit is in PWM mode, whichever page was seen last.
TEST(CcpPages, TheOtherUnitsPageLeavesTimer2RunningForAPwm) {
    test::PageHarness<CCCP1> one;
    one.Settings(kTwoUnits);
    one.Show();
    one.Pick(CCcpPage::kCcp1Mode, "PWM mode");
    ASSERT_TRUE(one.Leave());
    test::PageHarness<CCCP2> two;  // starts from reset values: carry the first page's record over
    two.settings() = one.settings();
    two.Show();
    two.Pick(CCcpPage::kCcp2Mode, "Capture mode, every rising edge");
    EXPECT_TRUE(two.settings().registers.T2CON & 0x04);
    ASSERT_TRUE(two.Leave());
    EXPECT_TRUE(two.settings().registers.T2CON & 0x04);
    EXPECT_EQ(two.settings().registers.CCP2CON & 0x0F, 0x05);
    EXPECT_EQ(two.settings().registers.CCP1CON & 0x0F, 0x0C);
}

TEST(CcpPages, AreEnabledByTheUnitsOfTheDevice) {
    const struct {
        const CcpUnitTable* unit;
        const char* settings;
        bool enabled;
    } cases[] = {
        {&CCcpPage::kCcp1, "ccpCount = 0", false}, {&CCcpPage::kCcp1, "ccpCount = 1", true},
        {&CCcpPage::kCcp2, "ccpCount = 1", false}, {&CCcpPage::kCcp2, "ccpCount = 2", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("CCP") + std::to_string(c.unit->unit) + " " + c.settings);
        for (const char* mode : {"registers.CCP1CON = 0x0C\nregisters.CCP2CON = 0x0C",
                                 "registers.CCP1CON = 0x04\nregisters.CCP2CON = 0x04"}) {
            Harness h(*c.unit);
            h.Settings(c.settings);
            h.Settings(mode);
            h.Show();
            const bool pwm = (h.settings().registers.CCP1CON & 0x0F) == 0x0C;
            for (const BuiltControl& control : h->Controls()) {
                const int id = control.declared.id;
                const bool pwmList = id == c.unit->frequencyList || id == c.unit->dutyList;
                // An enabled page of either unit enables the PWM lists in
                // PWM mode only.
                bool expected = c.enabled;
                if (pwmList && c.enabled) expected = pwm;
                EXPECT_EQ(control.widget->isEnabled(), expected)
                    << "control " << id << (pwm ? " in PWM" : " in capture");
            }
        }
    }
}

}  // namespace
}  // namespace trelvo

