#include "ui/pages/rs232_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/settings.h"
#include "core/base/texts.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

using Strings = std::vector<std::string>;
using enum CCommRS232::ControlId;

class Rs232Page : public testing::Test {
protected:
    void SetUp() override { h.Show(); }
    std::string Result() { return h->Label(kBaudRateResult)->text().toStdString(); }
    test::PageHarness<CCommRS232> h;
};

TEST_F(Rs232Page, OpeningAndLeavingUntouchedOnlySetsTheTransmitterEnable) {
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TXSTA, 0x22);
    EXPECT_EQ(h.settings().registers.RCSTA, 0x00);
    EXPECT_EQ(h.settings().registers.SPBRG, 0);
    EXPECT_EQ(h.settings().rs232BaudRate, 0u);
    EXPECT_EQ(h->Combo(kBaudRate)->currentIndex(), -1);
    EXPECT_EQ(Result(), "");
}

TEST_F(Rs232Page, UseRs232SwitchesThePortAndItsControlsAndUncheckingDropsItsInterrupts) {
    const std::vector<int> dependents = {kBaudRate, kRxInterrupt, kHighSpeed, kTxInterrupt};
    for (const int id : dependents) EXPECT_FALSE(h->Control(id)->isEnabled()) << id;
    for (const int id : {kBufferSize, kCircularBuffer, kTextBuffer}) EXPECT_TRUE(h->Control(id)->isEnabled()) << id;
    h.Click(kUseRs232);
    EXPECT_EQ(h.settings().registers.RCSTA, 0x90);
    EXPECT_EQ(h.settings().registers.TXSTA, 0x22);
    EXPECT_EQ(h.settings().registers.TRISC, 0xFF);
    for (const int id : dependents) EXPECT_TRUE(h->Control(id)->isEnabled()) << id;
    h.Click(kRxInterrupt);
    h.Click(kTxInterrupt);
    EXPECT_EQ(h.settings().registers.PIE1, 0x30);

    h.Click(kUseRs232);
    EXPECT_EQ(h.settings().registers.RCSTA, 0x10);
    EXPECT_EQ(h.settings().registers.TXSTA, 0x22);
    EXPECT_EQ(h.settings().registers.PIE1, 0x00) << "the interrupt code needs the port's buffer";
    EXPECT_FALSE(h->CheckBox(kRxInterrupt)->isChecked());
    EXPECT_FALSE(h->CheckBox(kTxInterrupt)->isChecked());
    for (const int id : dependents) EXPECT_FALSE(h->Control(id)->isEnabled()) << id;
}

TEST_F(Rs232Page, SpbrgFollowsTheRateHighSpeedAndTheOscillatorAndShowsTheRealRate) {
    h.Type(kBufferSize, "16");
    h.Click(kUseRs232);
    h.Click(kHighSpeed);
    EXPECT_EQ(h.settings().registers.SPBRG, 0) << "no rate chosen yet";
    h.Pick(kBaudRate, "9600");
    EXPECT_EQ(h.settings().rs232BaudRate, 9600u);
    EXPECT_EQ(h.settings().registers.SPBRG, 25);
    EXPECT_EQ(Result(), "9615 bit/s, +0.16 %");
    const QColor normal = h->Label(kBaudRateResult)->palette().color(QPalette::WindowText);

    h.Click(kHighSpeed);
    EXPECT_EQ(h.settings().registers.SPBRG, 6);
    EXPECT_EQ(Result(), "Not possible: 8929 bit/s, -6.99 %. Check High Speed.");
    EXPECT_NE(h->Label(kBaudRateResult)->palette().color(QPalette::WindowText), normal);
    h.Click(kHighSpeed);
    h.Pick(kBaudRate, "28800");
    EXPECT_EQ(Result(), "27778 bit/s, -3.55 %");
    EXPECT_NE(h->Label(kBaudRateResult)->palette().color(QPalette::WindowText), normal) << "a warning";
    h.Pick(kBaudRate, "9600");
    EXPECT_TRUE(h.Leave());

    // a new oscillator on the general page after this page was left
    h.settings().oscFrequency = 20000000;
    EXPECT_TRUE(h->RequestOk());
    EXPECT_EQ(h.settings().registers.SPBRG, 129);
    h.settings().oscFrequency = 4000000;
    h->Activate();
    EXPECT_EQ(h.settings().registers.SPBRG, 25);
    EXPECT_EQ(h->Combo(kBaudRate)->currentText().toStdString(), "9600");
}

TEST_F(Rs232Page, LeavingAndOkRefuseAMissingOrImpossibleRate) {
    h.Type(kBufferSize, "16");
    h.Click(kUseRs232);
    EXPECT_FALSE(h.Leave());
    EXPECT_EQ(h.prompt().Texts(), Strings{texts::kRs232NoRate});

    h.settings().oscFrequency = 20000000;
    h.Click(kHighSpeed);
    h.Pick(kBaudRate, "1200");
    const std::string summary =
        "Not possible: the generator would need 1041 (SPBRG holds up to 255). Uncheck High Speed.";
    EXPECT_EQ(Result(), summary);
    EXPECT_FALSE(h.Leave());
    EXPECT_FALSE(h->RequestOk());
    const std::string message =
        QString::fromLatin1(texts::kRs232RateNotPossible).arg(1200).arg(QString::fromStdString(summary)).toStdString();
    EXPECT_EQ(h.prompt().Texts(), (Strings{texts::kRs232NoRate, message, message}));
    h.Click(kHighSpeed);  // 1200 bit/s without High Speed: SPBRG 255, +1.73 %
    EXPECT_EQ(Result(), "1221 bit/s, +1.73 %");
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.SPBRG, 255);
    h.Pick(kBaudRate, "2400");
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.SPBRG, 129);
}

// The transmit buffer serves either interrupt: its size field is enabled and
// checked only while one of them is on.
TEST_F(Rs232Page, TransmitBufferSizeServesEitherInterrupt) {
    h.settings().rs232TxBufferSize = 0;
    h->Activate();
    h.Click(kUseRs232);
    h.Pick(kBaudRate, "9600");
    h.Click(kHighSpeed);
    h.Type(kBufferSize, "16");
    EXPECT_FALSE(h->Control(kTxBufferSize)->isEnabled()) << "no interrupt: putch() waits for TXREG";
    EXPECT_TRUE(h.Leave()) << "0 is not checked while no interrupt uses the buffer";
    for (const int box : {kRxInterrupt, kTxInterrupt}) {
        h.Click(box);
        EXPECT_TRUE(h->Control(kTxBufferSize)->isEnabled()) << box;
        EXPECT_TRUE(h->IsMarkedInvalid(kTxBufferSize)) << box;
        EXPECT_FALSE(h.Leave()) << box;
        h.Type(kTxBufferSize, "32");
        EXPECT_FALSE(h->IsMarkedInvalid(kTxBufferSize));
        EXPECT_TRUE(h.Leave());
        EXPECT_EQ(h.settings().rs232TxBufferSize, 32u);
        h.Type(kTxBufferSize, "0");
        h.Click(box);
        EXPECT_FALSE(h->Control(kTxBufferSize)->isEnabled());
        EXPECT_TRUE(h.Leave());
    }
}

TEST_F(Rs232Page, BufferSizeTakesOneTo255WhileThePortIsUsedAndAnyTextOtherwise) {
    h.Type(kBufferSize, "abc");
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().rs232BufferSize, 0u);
    h->Activate();
    EXPECT_EQ(h->Edit(kBufferSize)->text().toStdString(), "0");

    h.Click(kUseRs232);
    h.Pick(kBaudRate, "9600");
    h.Click(kHighSpeed);
    EXPECT_TRUE(h->IsMarkedInvalid(kBufferSize)) << "0 does not make a buffer";
    for (const char* typed : {"256", "abc", "-1"}) {
        h.Type(kBufferSize, typed);
        EXPECT_TRUE(h->IsMarkedInvalid(kBufferSize)) << typed;
        EXPECT_FALSE(h.Leave()) << typed;
    }
    EXPECT_EQ(h.prompt().Texts(),
              Strings(3, "Please enter a whole number from 1 to 255 for \"Enter Size of Data Buffer\"."));
    h.Type(kBufferSize, "64");
    EXPECT_FALSE(h->IsMarkedInvalid(kBufferSize));
    EXPECT_EQ(h.settings().rs232BufferSize, 64u) << "taken while typing";
    EXPECT_TRUE(h.Leave());

    h.Type(kBufferSize, "300");
    h.Click(kUseRs232);
    EXPECT_FALSE(h->IsMarkedInvalid(kBufferSize)) << "the port is not used";
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().rs232BufferSize, 300u);
}

TEST_F(Rs232Page, TheBufferKindIsStoredOnClick) {
    EXPECT_TRUE(h->Radio(kTextBuffer)->isChecked());
    h.Click(kCircularBuffer);
    EXPECT_EQ(h.settings().rs232CircularBuffer, 1);
    h.Click(kTextBuffer);
    EXPECT_EQ(h.settings().rs232CircularBuffer, 0);
    h.Click(kCircularBuffer);
    h.Reactivate();
    EXPECT_TRUE(h->Radio(kCircularBuffer)->isChecked());
}

TEST_F(Rs232Page, OkChecksTheBufferSizeAgainAfterAnotherDeviceEmptiedIt) {
    h.Click(kUseRs232);
    h.Click(kHighSpeed);
    h.Pick(kBaudRate, "9600");
    h.Type(kBufferSize, "32");
    EXPECT_TRUE(h.Leave());
    h.settings().rs232BufferSize = 0;  // a device chosen on the general page
    EXPECT_FALSE(h->RequestOk());
    EXPECT_EQ(h.prompt().Texts(),
              Strings{"Please enter a whole number from 1 to 255 for \"Enter Size of Data Buffer\"."});
    EXPECT_EQ(h->Edit(kBufferSize)->text().toStdString(), "0");
}

}  // namespace
}  // namespace trelvo
