#include "ui/pages/i2c_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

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
using enum CCommI2C::ControlId;

// What the general page leaves for three kinds of device.
constexpr const char* kMasterPortDevice =
    "micro = 16F877\nioPinCount = 33\nhasMi2c = 1\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1\nhasPortD = 1\n"
    "hasPortE = 1";
constexpr const char* kSlavePortDevice =
    "micro = 16C77\nioPinCount = 33\nhasI2c = 1\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1\nhasPortD = 1\n"
    "hasPortE = 1";
constexpr const char* kNoPortDevice =
    "micro = 16F871\nioPinCount = 33\nccpCount = 1\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1\nhasPortD = 1\n"
    "hasPortE = 1";
constexpr const char* kTwentyEightPins = "micro = 16F870\nioPinCount = 22\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1";

const std::vector<int> kPinBoxes = {kSclPort, kSclPin, kSdaPort, kSdaPin};

class I2cPage : public testing::Test {
protected:
    void Show(const std::string& settings) {
        h.Settings(settings);
        h.Show();
    }
    std::string Text(int id) { return h->Combo(id)->currentText().toStdString(); }
    // Types into a pin box's edit field as a user does.
    void TypePin(int id, const QString& text) {
        QLineEdit* edit = h->Combo(id)->lineEdit();
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Backspace);
        else QTest::keyClicks(edit, text);
    }
    test::PageHarness<CCommI2C> h;
};

TEST_F(I2cPage, EachKindOfDeviceOffersOneWay) {
    struct Case {
        const char* device;
        bool hardware, firmware, software;
    };
    for (const Case& c : std::vector<Case>{{kMasterPortDevice, true, false, false},
                                           {kSlavePortDevice, false, true, false},
                                           {kNoPortDevice, false, false, true}}) {
        SCOPED_TRACE(c.device);
        test::PageHarness<CCommI2C> page;
        page.Settings(c.device);
        page.Show();
        EXPECT_EQ(page->CheckBox(kHardware)->isEnabled(), c.hardware);
        EXPECT_EQ(page->Combo(kBusClock)->isEnabled(), c.hardware);
        EXPECT_EQ(page->CheckBox(kFirmware)->isEnabled(), c.firmware);
        EXPECT_EQ(page->CheckBox(kSoftware)->isEnabled(), c.software);
        for (const int id : kPinBoxes) EXPECT_EQ(page->Combo(id)->isEnabled(), c.software) << id;
        EXPECT_TRUE(page->Edit(kBufferSize)->isEnabled());
    }
}

TEST_F(I2cPage, HardwareMasterGetsItsModeAndTheBusClockItChose) {
    Show(std::string(kMasterPortDevice) + "\noscFrequency = 20000000");
    // the module's pins are shown in the disabled pin boxes (and not stored)
    EXPECT_EQ(Text(kSclPort) + Text(kSclPin) + Text(kSdaPort) + Text(kSdaPin), "C3C4");
    EXPECT_EQ(Text(kBusClock), "100 kHz");
    EXPECT_EQ(h->Label(kBusClockResult)->text().toStdString(), "100 kHz (SSPADD 49)");
    h.Click(kHardware);
    h.Type(kBufferSize, "16");
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().useI2cHardware, 1);
    EXPECT_EQ(h.settings().registers.SSPCON, 0x38);
    EXPECT_EQ(h.settings().registers.SSPADD, 49);
    EXPECT_EQ(h.settings().i2cBufferSize, 16u);
    EXPECT_EQ(h.settings().i2cSclPort + h.settings().i2cSclPin + h.settings().i2cSdaPort + h.settings().i2cSdaPin, "B2B1");

    h->Activate();
    h.Pick(kBusClock, "400 kHz");
    EXPECT_EQ(h->Label(kBusClockResult)->text().toStdString(), "384.615 kHz (SSPADD 12)");
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().pageValues.i2cBusClockKHz, 400u);
    EXPECT_EQ(h.settings().registers.SSPADD, 12);

    // a new oscillator on the general page after this page was left
    h.settings().oscFrequency = 4000000;
    EXPECT_TRUE(h->RequestOk());
    EXPECT_EQ(h.settings().registers.SSPADD, 2);
    h->Activate();
    EXPECT_EQ(Text(kBusClock), "400 kHz");
    EXPECT_EQ(h->Label(kBusClockResult)->text().toStdString(), "333.333 kHz (SSPADD 2)");
}

TEST_F(I2cPage, FirmwareMasterOnTheSlavePort) {
    Show(kSlavePortDevice);
    EXPECT_EQ(Text(kSclPort) + Text(kSclPin) + Text(kSdaPort) + Text(kSdaPin), "C3C4");
    h.Click(kFirmware);
    h.Type(kBufferSize, "8");
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().useI2cFirmware, 1);
    EXPECT_EQ(h.settings().registers.SSPCON, 0x3B);
    EXPECT_EQ(h.settings().registers.SSPADD, 0);
}

TEST_F(I2cPage, SoftwareBusShowsAndStoresTheChosenPins) {
    Show(kNoPortDevice);
    EXPECT_EQ(Text(kSclPort) + Text(kSclPin) + Text(kSdaPort) + Text(kSdaPin), "B2B1");
    h.Pick(kSclPort, "C");
    h.Pick(kSclPin, "3");
    EXPECT_TRUE(h.Leave()) << "no way checked";
    EXPECT_EQ(h.settings().useI2cSoftware + h.settings().useI2cHardware + h.settings().useI2cFirmware, 0);
    EXPECT_EQ(h.settings().registers.SSPCON, 0x00);
    EXPECT_EQ(h.settings().i2cSclPort + h.settings().i2cSclPin, "C3");

    h->Activate();
    h.Click(kSoftware);
    TypePin(kSdaPort, "D");
    TypePin(kSdaPin, "7");
    h.Type(kBufferSize, "32");
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().useI2cSoftware, 1);
    EXPECT_EQ(h.settings().i2cSdaPort + h.settings().i2cSdaPin, "D7");
    EXPECT_EQ(h.settings().i2cBufferSize, 32u);
    EXPECT_TRUE(h.prompt().shown.empty());
}

// The arrow keys step from the pin shown to its neighbour in the list, and the
// open list starts at the entry shown.
TEST_F(I2cPage, ArrowKeysInAPinBoxStepFromTheEntryShown) {
    struct Case {
        int id;
        Qt::Key key;
        const char* shown;
        const char* after;
    };
    for (const Case& c : std::vector<Case>{{kSclPort, Qt::Key_Down, "B", "C"},
                                           {kSclPin, Qt::Key_Down, "2", "3"},
                                           {kSdaPort, Qt::Key_Up, "B", "A"},
                                           {kSdaPin, Qt::Key_Up, "1", "0"}}) {
        SCOPED_TRACE(c.shown);
        test::PageHarness<CCommI2C> page;
        page.Settings(kNoPortDevice);
        page.Show();
        QComboBox* box = page->Combo(c.id);
        EXPECT_EQ(box->currentText().toStdString(), c.shown);
        EXPECT_EQ(box->itemText(box->currentIndex()).toStdString(), c.shown);
        box->setFocus();
        QTest::keyClick(box, c.key);
        EXPECT_EQ(box->currentText().toStdString(), c.after);
    }
    // the same when the page is shown again with other pins stored meanwhile
    h.Settings(kNoPortDevice);
    h.Show();
    h.Pick(kSclPin, "6");
    EXPECT_TRUE(h.Leave());
    h.settings().i2cSclPin = "4";
    h->Activate();
    QComboBox* pin = h->Combo(kSclPin);
    EXPECT_EQ(pin->currentText().toStdString(), "4");
    pin->setFocus();
    QTest::keyClick(pin, Qt::Key_Down);
    EXPECT_EQ(pin->currentText().toStdString(), "5");
}

TEST_F(I2cPage, APinBoxTakesOnlyItsEntries) {
    Show(kNoPortDevice);
    for (const auto& [id, typed] : std::vector<std::pair<int, const char*>>{
             {kSclPort, "F"}, {kSclPort, "c"}, {kSclPin, "8"}, {kSdaPort, "B2"}, {kSdaPin, ""}}) {
        SCOPED_TRACE(typed);
        TypePin(id, typed);
        EXPECT_FALSE(h.Leave());
        h->Activate();  // the stored pins again
    }
    const std::string port = "Please enter one of A, B, C, D, E";
    const std::string pin = "Please enter one of 0, 1, 2, 3, 4, 5, 6, 7";
    EXPECT_EQ(h.prompt().Texts(), (Strings{port + " for \"SCL Port and Pin\".", port + " for \"SCL Port and Pin\".",
                                           pin + " for \"SCL Port and Pin\".", port + " for \"SDA Port and Pin\".",
                                           pin + " for \"SDA Port and Pin\"."}));
    EXPECT_EQ(h.settings().i2cSclPort + h.settings().i2cSclPin + h.settings().i2cSdaPort + h.settings().i2cSdaPin, "B2B1");
}

TEST_F(I2cPage, BufferSizeTakesOneTo255WhileAWayIsCheckedAndAnyTextOtherwise) {
    Show(kNoPortDevice);
    h.Type(kBufferSize, "");
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().i2cBufferSize, 0u);
    h->Activate();
    h.Click(kSoftware);
    EXPECT_TRUE(h->IsMarkedInvalid(kBufferSize));
    EXPECT_FALSE(h.Leave());
    h.Type(kBufferSize, "300");
    EXPECT_FALSE(h.Leave());
    EXPECT_EQ(h.prompt().Texts(),
              Strings(2, "Please enter a whole number from 1 to 255 for \"Enter Size of I2C Data Buffer\"."));
    h.Click(kSoftware);
    EXPECT_FALSE(h->IsMarkedInvalid(kBufferSize));
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().i2cBufferSize, 300u);
}

TEST_F(I2cPage, SoftwarePinsThatDoNotExistCoincideOrAreHeldAreRefusedByName) {
    struct Case {
        const char* name;
        std::string settings;
        const char* scl;
        const char* sda;
        std::string message;
    };
    const QString noSuchPin = QString::fromLatin1(texts::kI2cNoSuchPin);
    const QString held = QString::fromLatin1(texts::kI2cPinHeld);
    for (const Case& c : std::vector<Case>{
             {"A6 on a 28-pin device", kTwentyEightPins, "A6", "B1", noSuchPin.arg("SCL", "RA6").toStdString()},
             {"E3", kNoPortDevice, "B2", "E3", noSuchPin.arg("SDA", "RE3").toStdString()},
             {"one pin for both", kNoPortDevice, "C5", "C5",
              QString::fromLatin1(texts::kI2cSamePin).arg("RC5").toStdString()},
             {"the serial port", std::string(kNoPortDevice) + "\nregisters.RCSTA = 0x90", "C6", "C5",
              held.arg("SCL", "RC6", "the RS232 transmit line").toStdString()},
             {"a converter input", std::string(kNoPortDevice) + "\nregisters.ADCON0 = 0x01\nregisters.ADCON1 = 0x00",
              "B2", "A0", held.arg("SDA", "RA0", "the converter").toStdString()},
             {"a PWM output", std::string(kNoPortDevice) + "\nregisters.CCP1CON = 0x0C", "C2", "C3",
              held.arg("SCL", "RC2", "CCP1").toStdString()},
             {"the Timer 1 oscillator", std::string(kNoPortDevice) + "\nregisters.T1CON = 0x0B", "C0", "C5",
              held.arg("SCL", "RC0", "the Timer 1 oscillator").toStdString()},
         }) {
        SCOPED_TRACE(c.name);
        test::PageHarness<CCommI2C> page;
        page.Settings(c.settings);
        page.Show();
        page.Click(kSoftware);
        page.Type(kBufferSize, "8");
        page.Pick(kSclPort, QString(c.scl[0]));
        page.Pick(kSclPin, QString(c.scl[1]));
        page.Pick(kSdaPort, QString(c.sda[0]));
        page.Pick(kSdaPin, QString(c.sda[1]));
        EXPECT_FALSE(page.Leave());
        EXPECT_FALSE(page->RequestOk());
        EXPECT_EQ(page.prompt().Texts(), Strings(2, c.message));
        page.Click(kSoftware);
        EXPECT_TRUE(page.Leave()) << "the pins matter only for the software bus";
    }
}

}  // namespace
}  // namespace trelvo
