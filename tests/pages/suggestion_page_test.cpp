// The suggestion beside a page's result: its line names the better setting,
// and clicking it chooses that setting as the user would.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace trelvo
