// The suggestion beside a page's result: its line names the better setting,
// and clicking it chooses that setting as the user would.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "ui/pages/rs232_page.h"
#include "ui/pages/timer0_page.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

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
    h.Click(CCommRS232::kSuggestion);
    EXPECT_TRUE(h->CheckBox(CCommRS232::kHighSpeed)->isChecked());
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
    h.Click(CTimers::kSuggestion);
    const int index = h->Combo(CTimers::kResolution)->currentIndex();
    static const char* const kRatios[] = {"1:2", "1:4", "1:8", "1:16", "1:32", "1:64", "1:128", "1:256"};
    ASSERT_GE(index, 0);
    EXPECT_EQ(ratio, kRatios[index]);
    EXPECT_EQ(h.settings().registers.OPTION & 0x07, index);
    EXPECT_NE(h->Label(CTimers::kResult)->text().indexOf("10.000000ms"), -1) << h->Label(CTimers::kResult)->text().toStdString();
    EXPECT_FALSE(suggestion->isVisible());
    EXPECT_EQ(h->Label(CTimers::kNotice)->text(), "");
}

}  // namespace
}  // namespace trelvo
