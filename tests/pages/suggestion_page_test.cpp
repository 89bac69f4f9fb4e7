// The suggestion beside a page's result: its line names the better setting,
// and clicking it chooses that setting as the user would.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "core/modules/settings_check.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/rs232_page.h"
#include "ui/pages/timer0_page.h"
#include "ui/pages/timer1_page.h"
#include "ui/pages/timer2_page.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

// The window active and the keys on the line, as when the user clicks or
// tabs to it: once chosen it hides, and the keys must go on with the
// control it set, not with whatever follows it.
void FocusLine(QWidget* page, QPushButton* line) {
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    line->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(line->hasFocus());
}

TEST(SuggestionLine, Rs232OffersHighSpeedAndAClickChecksIt) {
    test::PageHarness<CCommRS232> h;
    h.Settings("micro = 16F877\ndeviceSelected = 1\noscFrequency = 20000000\ncycleTime = 0.0000002");
    h.Show();
    h.Type(CCommRS232::kBufferSize, "16");
    h.Click(CCommRS232::kUseRs232);
    h.Pick(CCommRS232::kBaudRate, "9600");
    QPushButton* suggestion = h->Button(CCommRS232::kSuggestion);
    ASSERT_TRUE(suggestion->isVisible());
    EXPECT_EQ(suggestion->text(), "High Speed gives 9615 bit/s (+0.16 %)");
    EXPECT_EQ(suggestion->accessibleName(), suggestion->text());
    EXPECT_TRUE(h->Label(CCommRS232::kNotice)->text().startsWith("9600 bit/s comes out at 9470 bit/s (-1.36 %)"));
    FocusLine(h->window(), suggestion);
    h.Click(CCommRS232::kSuggestion);
    EXPECT_TRUE(h->CheckBox(CCommRS232::kHighSpeed)->isChecked());
    EXPECT_TRUE(h->CheckBox(CCommRS232::kHighSpeed)->hasFocus());
    EXPECT_EQ(h.settings().registers.TXSTA & 0x04, 0x04);
    EXPECT_EQ(h.settings().registers.SPBRG, 129);
    EXPECT_FALSE(suggestion->isVisible()) << "nothing better is left";
    EXPECT_EQ(h->Label(CCommRS232::kNotice)->text(), "");
}

TEST(SuggestionLine, Timer0OffersThePrescalerThatGivesThePeriodAndAClickPicksIt) {
    test::PageHarness<CTimers> h;
    h.Settings("micro = 16F877\ndeviceSelected = 1\noscFrequency = 20000000\ncycleTime = 0.0000002\n"
               "registers.OPTION = 0xD7");  // internal clock, prescaler at Timer 0, 1:256
    h.Show();
    h.Type(CTimers::kPeriod, "10");
    QPushButton* suggestion = h->Button(CTimers::kSuggestion);
    ASSERT_TRUE(suggestion->isVisible());
    EXPECT_TRUE(suggestion->text().endsWith(" gives exactly 10 ms")) << suggestion->text().toStdString();
    EXPECT_EQ(h->Label(CTimers::kNotice)->text(), "The Timer 0 task runs every 9.984 ms, not 10 ms (-0.16 %).");
    const QString ratio = suggestion->text().section(' ', 0, 0);  // "1:8"
    FocusLine(h->window(), suggestion);
    h.Click(CTimers::kSuggestion);
    EXPECT_TRUE(h->Combo(CTimers::kResolution)->hasFocus());
    const int index = h->Combo(CTimers::kResolution)->currentIndex();
    static const char* const kRatios[] = {"1:2", "1:4", "1:8", "1:16", "1:32", "1:64", "1:128", "1:256"};
    ASSERT_GE(index, 0);
    EXPECT_EQ(ratio, kRatios[index]);
    EXPECT_EQ(h.settings().registers.OPTION & 0x07, index);
    EXPECT_NE(h->Label(CTimers::kResult)->text().indexOf("10.000000ms"), -1) << h->Label(CTimers::kResult)->text().toStdString();
    EXPECT_FALSE(suggestion->isVisible());
    EXPECT_EQ(h->Label(CTimers::kNotice)->text(), "");
}

// Timer 1 at 1:8 counts 1.6 us: 0.5 ms is 312.5 counts, and 1:4 gives it
// exactly. The warning goes with the task: Enable off, or the timer not on
// the instruction clock.
TEST(SuggestionLine, Timer1OffersThePrescalerAndTheWarningFollowsTheTask) {
    test::PageHarness<CTimer1> h;
    h.Settings("micro = 16F877\ndeviceSelected = 1\noscFrequency = 20000000\ncycleTime = 0.0000002\n"
               "registers.T1CON = 0x31");  // 1:8, internal, on
    h.Show();
    h.Type(CTimer1::kPeriod, "0.5");
    QLabel* notice = h->Label(CTimer1::kNotice);
    QPushButton* suggestion = h->Button(CTimer1::kSuggestion);
    EXPECT_EQ(notice->text(), "The Timer 1 task runs every 0.4992 ms, not 0.5 ms (-0.16 %).");
    EXPECT_EQ(notice->accessibleName(), notice->text());
    ASSERT_TRUE(suggestion->isVisible());
    EXPECT_EQ(suggestion->text(), "1:4 gives exactly 0.5 ms");
    EXPECT_EQ(suggestion->accessibleName(), suggestion->text());

    h.Click(CTimer1::kEnable);
    EXPECT_EQ(notice->text(), "") << "no task, no period to warn of";
    EXPECT_FALSE(suggestion->isVisible());
    h.Click(CTimer1::kEnable);
    EXPECT_NE(notice->text(), "");
    h.Click(CTimer1::kExternal);
    EXPECT_EQ(notice->text(), "") << "counting pulses, no period is searched";
    h.Click(CTimer1::kInternal);
    ASSERT_TRUE(suggestion->isVisible());

    FocusLine(h->window(), suggestion);
    h.Click(CTimer1::kSuggestion);
    EXPECT_EQ(h->Combo(CTimer1::kResolution)->currentIndex(), 2);  // 1:1, 1:2, 1:4, 1:8
    EXPECT_TRUE(h->Combo(CTimer1::kResolution)->hasFocus());
    EXPECT_NE(h->Label(CTimer1::kResult)->text().indexOf("0.500000ms"), -1)
        << h->Label(CTimer1::kResult)->text().toStdString();
    EXPECT_EQ(notice->text(), "");
    EXPECT_FALSE(suggestion->isVisible());
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.T1CON & 0x30, 0x20);
}

// Timer 2 at 1:16 counts 3.2 us: 0.1 ms is 31.25 counts, and 1:4 gives it exactly.
TEST(SuggestionLine, Timer2OffersThePrescalerAndTheKeyPicksIt) {
    test::PageHarness<CTimer2> h;
    h.Settings("micro = 16F877\ndeviceSelected = 1\noscFrequency = 20000000\ncycleTime = 0.0000002\n"
               "registers.T2CON = 0x06");  // 1:16, on
    h.Show();
    QLabel* notice = h->Label(CTimer2::kNotice);
    QPushButton* suggestion = h->Button(CTimer2::kSuggestion);
    EXPECT_FALSE(suggestion->isVisible()) << "no task yet";
    h.Type(CTimer2::kPeriod, "0.1");
    EXPECT_EQ(notice->text(), "The Timer 2 task runs every 0.0992 ms, not 0.1 ms (-0.80 %).");
    ASSERT_TRUE(suggestion->isVisible());
    EXPECT_EQ(suggestion->text(), "1:4 gives exactly 0.1 ms");
    // The key chooses it as the click does.
    FocusLine(h->window(), suggestion);
    QTest::keyClick(suggestion, Qt::Key_Space);
    EXPECT_EQ(h->Combo(CTimer2::kResolution)->currentIndex(), 1);  // 1:1, 1:4, 1:16
    EXPECT_TRUE(h->Combo(CTimer2::kResolution)->hasFocus());
    EXPECT_EQ(h.settings().registers.T2CON & 0x03, 0x01);
    EXPECT_EQ(notice->text(), "");
    EXPECT_FALSE(suggestion->isVisible());
}

// Fosc/32 at 20 MHz is 1.6 us a bit, the converter's minimum: the 16F877A
// offers Fosc/64, the 16F877 nothing slower but its RC clock.
TEST(SuggestionLine, ConverterClockAtItsMinimumIsSaidAndTheSlowerClockOffered) {
    for (const bool aRevision : {true, false}) {
        SCOPED_TRACE(aRevision ? "16F877A" : "16F877");
        test::PageHarness<CADC> h;
        h.Settings(std::string("micro = ") + (aRevision ? "16F877A\nisARevision = 1" : "16F877") +
                   "\ndeviceSelected = 1\noscFrequency = 20000000\ncycleTime = 0.0000002\n"
                   "adcSignalNames[0] = TEMP\nadcSignalChannels[0] = CH0");
        h.Show();
        QLabel* notice = h->Label(CADC::kNotice);
        QPushButton* suggestion = h->Button(CADC::kSuggestion);
        EXPECT_EQ(notice->text(), "") << "the converter is off";
        h.Click(CADC::kUseAdc);
        h.Pick(CADC::kClock, "Fosc/32");
        EXPECT_TRUE(notice->text().startsWith("Fosc/32 gives 1.6 us per bit at 20 MHz, at the edge"))
            << notice->text().toStdString();
        EXPECT_EQ(notice->accessibleName(), notice->text());
        h.Click(CADC::kUseAdc);
        EXPECT_EQ(notice->text(), "") << "switched off";
        h.Click(CADC::kUseAdc);
        EXPECT_NE(notice->text(), "");
        if (!aRevision) {
            EXPECT_FALSE(suggestion->isVisible());
            continue;
        }
        ASSERT_TRUE(suggestion->isVisible());
        EXPECT_EQ(suggestion->text(), "Fosc/64 gives 3.2 us per bit");
        FocusLine(h->window(), suggestion);
        h.Click(CADC::kSuggestion);
        EXPECT_EQ(h->Combo(CADC::kClock)->currentText(), "Fosc/64");
        EXPECT_TRUE(h->Combo(CADC::kClock)->hasFocus());
        EXPECT_EQ(h->Edit(CADC::kPeriod)->text(), "3.2 us");
        EXPECT_EQ(h.settings().registers.ADCON0 & 0xC0, 0x80);
        EXPECT_EQ(h.settings().registers.ADCON1 & 0x40, 0x40);
        EXPECT_EQ(notice->text(), "");
        EXPECT_FALSE(suggestion->isVisible());
    }
}

// The record keeps the period as asked, not snapped to whole counts, so
// that `check` on the saved settings warns as the page did.
template <typename Page>
void ExpectCheckWarnsAsThePage(const std::string& settings, const QString& typed, double asked) {
    test::PageHarness<Page> h;
    h.Settings(settings);
    h.Show();
    h.Type(Page::kPeriod, typed);
    const QString shown = h->Label(Page::kNotice)->text();
    ASSERT_NE(shown, "") << "the case must be one the page warns of";
    ASSERT_TRUE(h.Leave());
    const WizardSettings& saved = h.settings();
    EXPECT_EQ(saved.pageValues.*Page::kTable.periodMs, asked);
    std::string warned;
    for (const SettingsNotice& notice : PageWarnings(SettingsWarnings(saved), h->Caption().toStdString()))
        if (notice.kind != NoticeKind::Suggestion) warned += notice.text;
    EXPECT_EQ(QString::fromStdString(warned), shown);
    // and the page opened again on those settings shows the same
    h.Reactivate();
    EXPECT_EQ(h->Label(Page::kNotice)->text(), shown);
    EXPECT_EQ(h->Edit(Page::kPeriod)->text(), typed);
}

TEST(SuggestionLine, TheSavedPeriodIsTheOneAskedSoCheckWarnsAsThePage) {
    const std::string at20MHz = "micro = 16F877\ndeviceSelected = 1\noscFrequency = 20000000\ncycleTime = 0.0000002\n";
    {
        SCOPED_TRACE("Timer 0 at 1:256: 9.95 ms is 194.3 counts of 0.0512 ms");
        ExpectCheckWarnsAsThePage<CTimers>(at20MHz + "registers.OPTION = 0xD7", "9.95", 9.95);
    }
    {
        SCOPED_TRACE("Timer 1 at 1:8: 0.5007 ms is 312.9 counts of 1.6 us");
        ExpectCheckWarnsAsThePage<CTimer1>(at20MHz + "registers.T1CON = 0x31", "0.5007", 0.5007);
    }
    {
        SCOPED_TRACE("Timer 2 at 1:16: 0.1007 ms is 31.5 counts of 3.2 us");
        ExpectCheckWarnsAsThePage<CTimer2>(at20MHz + "registers.T2CON = 0x06", "0.1007", 0.1007);
    }
}

// Timer 1 searches the period it holds, snapped by the last search: 10.003 ms
// at 1:4 (4 us a count) is 10 ms, and 1:1 then gives 10000 counts, not the
// 10003 of the field. What the record keeps must give the project's values
// again, or generating refuses them as worked out for another oscillator.
TEST(SuggestionLine, Timer1SearchedAgainFromItsSnappedPeriodSavesWhatGivesItsValues) {
    test::PageHarness<CTimer1> h;
    h.Settings("micro = 16F877\ndeviceSelected = 1\noscFrequency = 4000000\ncycleTime = 0.000001\n"
               "registers.T1CON = 0x21");  // 1:4, internal, on
    h.Show();
    h.Type(CTimer1::kPeriod, "10.003");
    EXPECT_EQ(h.settings().tmr1Offset, 63036);
    h.Pick(CTimer1::kResolution, 0);
    EXPECT_EQ(h.settings().tmr1Offset, 55536);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().tmr1Offset, 55536);
    std::string problems;
    for (const SettingsProblem& problem : CheckSettings(h.settings()))
        if (problem.page == h->Caption().toStdString()) problems += problem.text + "\n";
    EXPECT_EQ(problems, "");
}

}  // namespace
}  // namespace trelvo
