// The pin map page: the model it draws names each pin's holder and
// function, follows the settings each time it is shown, marks a pin two
// modules claim and lists it, and tells each pin's functions on hover.
#include "ui/pages/pin_map_page.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "core/generate/project_report.h"
#include "core/modules/port_locks.h"
#include "core/modules/port_table.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

// A 16F877 at 20 MHz with CCP1 in PWM mode, RS232 on, two converter signals
// (TEMP on CH0, LIGHT on CH1) and port B all outputs.
constexpr const char* kMix =
    "micro = 16F877\ndeviceSelected = 1\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1\nhasPortD = 1\nhasPortE = 1\n"
    "ioPinCount = 33\nccpCount = 2\noscFrequency = 20000000\n"
    "registers.CCP1CON = 0x0C\nregisters.CCPR1L = 0x40\nregisters.PR2 = 0xFF\nregisters.T2CON = 0x04\n"
    "registers.RCSTA = 0x90\nregisters.TXSTA = 0x24\nregisters.SPBRG = 129\nrs232BaudRate = 9600\n"
    "registers.ADCON0 = 0x81\nregisters.ADCON1 = 0x84\n"
    "adcSignalNames[0] = TEMP\nadcSignalChannels[0] = CH0\nadcSignalNames[1] = LIGHT\nadcSignalChannels[1] = CH1\n"
    "registers.TRISB = 0x00\nregisters.PORTB = 0x05\nregisters.CONFIG = 0x3F72\n";

const PinMapPin* Pin(const PinMap& map, const std::string& name) {
    for (const PinMapPin& pin : map.pins)
        if (pin.name == name) return &pin;
    return nullptr;
}

class PinMapPageTest : public testing::Test {
protected:
    test::PageHarness<CPinMapPage> h;
};

TEST_F(PinMapPageTest, NamesEveryHolderAndFunctionOfTheMix) {
    h.Settings(kMix);
    h.Show();
    const PinMap& map = h->View()->Map();
    ASSERT_EQ(map.pins.size(), 40u);
    struct Row {
        const char* name;
        int number;
        std::string owner;
        const char* label;
    };
    const Row rows[] = {
        {"RC2", 17, "ccp1", "RC2 \u00B7 CCP1 PWM"},
        {"RC6", 25, "usart", "RC6 \u00B7 TX"},
        {"RC7", 26, "usart", "RC7 \u00B7 RX"},
        {"RA0", 2, "adc", "RA0 \u00B7 ADC TEMP"},
        {"RA1", 3, "adc", "RA1 \u00B7 ADC LIGHT"},
        {"RA3", 5, "adc", "RA3 \u00B7 ADC AN3"},
        {"RB0", 33, "", "RB0 \u00B7 output high"},
        {"RB1", 34, "", "RB1 \u00B7 output low"},
        {"RB3", 36, "", "RB3 \u00B7 output low"},
        {"VDD", 11, "supply", "VDD \u00B7 supply"},
        {"MCLR", 1, "reset", "MCLR \u00B7 reset"},
        {"OSC1", 13, "oscillator", "OSC1 \u00B7 oscillator in"},
    };
    for (const Row& row : rows) {
        const PinMapPin* pin = Pin(map, row.name);
        ASSERT_NE(pin, nullptr) << row.name;
        EXPECT_EQ(pin->number, row.number) << row.name;
        EXPECT_EQ(pin->owner, row.owner) << row.name;
        EXPECT_EQ(pin->label, row.label) << row.name;
    }
    EXPECT_TRUE(map.conflicts.empty());
    // hovering RC6 tells its holder and every function it has
    const int rc6 = 24;
    const QString tip = h->View()->PinToolTip(rc6);
    EXPECT_TRUE(tip.contains(QStringLiteral("RC6/TX/CK"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("RS232 transmit"))) << tip.toStdString();
    // and the pin under the middle of its label is found by position
    const QRectF at = LayOutPinMap(map).pinRects[rc6];
    const PinMapScale scale = ScaleFor(LayOutPinMap(map), QRectF(h->View()->rect()));
    EXPECT_EQ(h->View()->PinAt(scale.origin + at.center() * scale.factor), rc6);

    if (const char* picture = std::getenv("TRELVO_PIN_MAP_PICTURE")) {
        h->resize(760, 620);
        h->View()->grab().save(QString::fromLocal8Bit(picture));
    }
}

// A device just chosen, every register at its reset value: Timer 0 counts
// RA4/T0CKI and the oscillator is RC, its OSC2 giving out the clock. The map
// names what the port pages lock, pin by pin.
TEST_F(PinMapPageTest, AFreshDeviceShowsWhatThePortPagesLock) {
    struct Case {
        const char* device;
        const char* pin;
        std::string owner;
        const char* label;
    };
    const std::string f877 = "micro = 16F877\ndeviceSelected = 1\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1\n"
                             "hasPortD = 1\nhasPortE = 1\nioPinCount = 33\nccpCount = 2\n";
    const std::string f628 = "micro = 16F628\ndeviceSelected = 1\nhasPortA = 1\nhasPortB = 1\nioPinCount = 16\n"
                             "ccpCount = 1\n";
    const struct {
        std::string settings;
        std::vector<Case> pins;
    } cases[] = {
        {f877,
         {{"16F877", "RA4", "timer0", "RA4 \u00B7 T0CKI"},
          {"16F877", "OSC2", "oscillator", "OSC2 \u00B7 CLKOUT"},
          {"16F877", "OSC1", "oscillator", "OSC1 \u00B7 oscillator in"}}},
        {f877 + "registers.CONFIG = 0x3F72\nregisters.OPTION = 0xDF\n",  // HS; Timer 0 on the instruction clock
         {{"16F877", "RA4", "", "RA4 \u00B7 input"},
          {"16F877", "OSC2", "oscillator", "OSC2 \u00B7 oscillator out"}}},
        {f628,
         {{"16F628", "RA4", "timer0", "RA4 \u00B7 T0CKI"},
          {"16F628", "RA6", "oscillator", "RA6 \u00B7 CLKOUT"},
          {"16F628", "RA5", "reset", "RA5 \u00B7 reset"}}},
        {f628 + "registers.CONFIG = 0x3F72\n",  // HS
         {{"16F628", "RA6", "oscillator", "RA6 \u00B7 oscillator out"}}},
        // XT as the general page leaves it: the image keeps bit 4 (FOSC2
        // of the 16F62x) set, the fuse word XT clears it
        {f628 + "registers.CONFIG = 0x3FFD\nconfigFuses = \"UNPROTECT&XT&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT\"\n",
         {{"16F628", "RA6", "oscillator", "RA6 \u00B7 oscillator out"},
          {"16F628", "RA7", "oscillator", "RA7 \u00B7 oscillator in"}}},
        {f628 + "registers.CONFIG = 0x3FFF\nconfigFuses = \"UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT\"\n",
         {{"16F628", "RA6", "oscillator", "RA6 \u00B7 CLKOUT"}}},
    };
    for (const auto& c : cases) {
        ApplyResetValues(h.settings());
        h.Settings(c.settings);
        h.Show();
        const PinMap& map = h->View()->Map();
        for (const Case& pin : c.pins) {
            const PinMapPin* at = Pin(map, pin.pin);
            ASSERT_NE(at, nullptr) << pin.device << " " << pin.pin;
            EXPECT_EQ(at->owner, pin.owner) << pin.device << " " << pin.pin;
            EXPECT_EQ(at->label, pin.label) << pin.device << " " << pin.pin;
        }
        EXPECT_TRUE(map.conflicts.empty());
        // every pin a port page locks has its holder on the map
        for (Port port : {Port::A, Port::B, Port::C, Port::D, Port::E}) {
            const PortInfo& row = PortRow(port);
            const PortLocks locks = ComputePortLocks(h.settings(), port);
            for (int bit = 0; bit < 8; ++bit) {
                if (!locks.pins[static_cast<std::size_t>(bit)].direction) continue;
                const PinMapPin* at = Pin(map, row.pinPrefix + std::to_string(bit));
                if (!at) continue;  // a pin of the port the package lacks
                EXPECT_NE(at->owner, "")
                    << at->name << " is locked: " << locks.pins[static_cast<std::size_t>(bit)].holder;
            }
        }
        h->hide();
    }
}

TEST_F(PinMapPageTest, FollowsTheSettingsEachTimeItIsShown) {
    h.Settings(kMix);
    h.Show();
    EXPECT_EQ(Pin(h->View()->Map(), "RB3")->label, "RB3 \u00B7 output low");
    h.Settings("registers.CONFIG = 0x3FF2\nregisters.RCSTA = 0x00");  // LVP on, RS232 off
    h.Reactivate();
    EXPECT_EQ(Pin(h->View()->Map(), "RB3")->label, "RB3 \u00B7 LVP");
    EXPECT_EQ(Pin(h->View()->Map(), "RB3")->owner, "programming");
    EXPECT_EQ(Pin(h->View()->Map(), "RC6")->owner, "");
}

TEST_F(PinMapPageTest, APinTwoModulesClaimIsRedAndListedWithBothHolders) {
    // CCP2 in PWM mode on RC1 while the Timer 1 oscillator runs on RC0/RC1,
    // as only a settings file edited by hand can say: the file is written and
    // read as the program does
    WizardSettings edited;
    ApplyResetValues(edited);
    ASSERT_EQ(test::ApplySettingsText(std::string(kMix) + "registers.CCP2CON = 0x0C\nregisters.T1CON = 0x09\n", edited),
              "");
    const test::TempFolder folder;
    const std::string file = folder.path() + "/edited.trelvo";
    ASSERT_EQ(WriteSettingsFile(file, edited), "");
    ApplyResetValues(h.settings());
    ASSERT_EQ(ReadSettingsFile(file, h.settings()), "");
    h.Show();
    const PinMap& map = h->View()->Map();
    const PinMapPin* rc1 = Pin(map, "RC1");
    ASSERT_NE(rc1, nullptr);
    EXPECT_EQ(rc1->owner, "conflict");
    EXPECT_EQ(OwnerColour(rc1->owner), QColor(0xD6, 0x20, 0x20));
    ASSERT_EQ(map.conflicts.size(), 1u);
    EXPECT_EQ(map.conflicts[0], "RC1 (pin 16): the Timer 1 oscillator and CCP2");
    // the drawing shows it in red: some pixel of the conflict colour
    const QImage image = h->View()->grab().toImage();
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y)
        for (int x = 0; x < image.width() && !red; ++x) red = image.pixelColor(x, y) == QColor(0xD6, 0x20, 0x20);
    EXPECT_TRUE(red);
}

TEST_F(PinMapPageTest, OffersThePackagesOfTheDevice) {
    h.Settings(kMix);
    h.Show();
    QComboBox* packages = h->Combo(CPinMapPage::kPackage);
    ASSERT_NE(h->Label(CPinMapPage::kPackageLabel), nullptr);
    EXPECT_EQ(h->Label(CPinMapPage::kPackageLabel)->text(), QStringLiteral("Package:"));
    EXPECT_TRUE(h->Label(CPinMapPage::kPackageLabel)->isVisible());
    ASSERT_GE(packages->count(), 1);
    EXPECT_EQ(packages->itemData(0).toString(), QStringLiteral("40P"));
    h.Settings("micro = 16F628\nhasPortC = 0\nhasPortD = 0\nhasPortE = 0\nregisters.RCSTA = 0x00\n"
               "registers.CCP1CON = 0\nregisters.ADCON0 = 0\n");
    h.Reactivate();
    EXPECT_EQ(h->View()->Map().pins.size(), 18u);
    EXPECT_EQ(Pin(h->View()->Map(), "RA5")->owner, "reset");
    EXPECT_EQ(Pin(h->View()->Map(), "RA7")->number, 16);
}

// Settings naming a package the device does not come in: the first is
// drawn, and a note under the list says so until a package is chosen.
TEST_F(PinMapPageTest, APackageTheDeviceLacksShowsTheFirstAndSaysSo) {
    h.Settings(std::string(kMix) + "pageValues.pinMapPackage = 28SP\n");
    h.Show();
    EXPECT_EQ(h->PackageCode(), "40P");
    QComboBox* packages = h->Combo(CPinMapPage::kPackage);
    EXPECT_EQ(packages->currentData().toString(), QStringLiteral("40P"));
    QLabel* note = h->Label(CPinMapPage::kPackageNote);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(note->text().toStdString(), "The settings name the package 28SP, which the 16F877 does not come in "
                                          "(40P, 44L, 44PQ, 44PT): the pin map and the project's drawing show the "
                                          "40P.");
    EXPECT_GT(h->View()->y(), note->geometry().bottom()) << "the drawing starts under the note";
    h.Pick(CPinMapPage::kPackage, packages->findData(QStringLiteral("44L")));
    EXPECT_EQ(h.settings().pageValues.pinMapPackage, "44L");
    EXPECT_FALSE(note->isVisible());
    EXPECT_LT(h->View()->y(), note->geometry().bottom()) << "the drawing takes the note's place";
}

TEST_F(PinMapPageTest, TheSquarePackagesPutEveryPinOnItsSide) {
    h.Settings(kMix);
    h.Show();
    QComboBox* packages = h->Combo(CPinMapPage::kPackage);
    ASSERT_EQ(packages->count(), 4);  // 40P, 44L, 44PQ, 44PT
    EXPECT_TRUE(packages->isEnabled());
    struct Case {
        const char* code;
        int rc2, rc6, rc7, mclr;
    };
    for (const Case& c : {Case{"44L", 19, 27, 29, 2}, Case{"44PT", 36, 44, 1, 18}}) {
        h.Pick(CPinMapPage::kPackage, packages->findData(QString::fromLatin1(c.code)));
        EXPECT_EQ(h->PackageCode(), c.code);
        // the choice is the settings': the project's report and drawing show it
        EXPECT_EQ(h.settings().pageValues.pinMapPackage, c.code);
        EXPECT_NE(ProjectReport(h.settings(), {}, {}).find(std::string("(") + c.code + ")"), std::string::npos) << c.code;
        EXPECT_NE(ProjectPinMapSvg(h.settings()).find(c.code[2] == 'L' ? "44-pin PLCC" : "44-pin TQFP"), std::string::npos)
            << c.code;
        const PinMap& map = h->View()->Map();
        ASSERT_EQ(map.pins.size(), 44u) << c.code;
        EXPECT_EQ(Pin(map, "RC2")->number, c.rc2) << c.code;
        EXPECT_EQ(Pin(map, "RC2")->label, "RC2 \u00B7 CCP1 PWM") << c.code;
        EXPECT_EQ(Pin(map, "RC6")->number, c.rc6) << c.code;
        EXPECT_EQ(Pin(map, "RC7")->number, c.rc7) << c.code;
        EXPECT_EQ(Pin(map, "RC7")->owner, "usart") << c.code;
        EXPECT_EQ(Pin(map, "MCLR")->number, c.mclr) << c.code;
        EXPECT_EQ(std::count_if(map.pins.begin(), map.pins.end(),
                                [](const PinMapPin& pin) { return pin.label == "NC"; }),
                  4)
            << c.code;
        // eleven pins a side, none on another's place, each found where it is
        const PinMapGeometry geometry = LayOutPinMap(map);
        ASSERT_EQ(geometry.pinRects.size(), 44u);
        for (std::size_t i = 0; i < 44; ++i)
            for (std::size_t j = i + 1; j < 44; ++j)
                EXPECT_FALSE(geometry.pinRects[i].intersects(geometry.pinRects[j])) << c.code << ": " << i << ", " << j;
        const PinMapScale scale = ScaleFor(geometry, QRectF(h->View()->rect()));
        for (int i = 0; i < 44; ++i)
            EXPECT_EQ(h->View()->PinAt(scale.origin + geometry.pinRects[i].center() * scale.factor), i) << c.code;
        // a square: as many upright labels (top and bottom) as level ones
        int top = 0, left = 0;
        for (const QRectF& r : geometry.pinRects) {
            if (r.width() < r.height()) ++top;  // upright: top and bottom rows
            else ++left;  // level: the left and right columns
        }
        EXPECT_EQ(top, 22) << c.code;
        EXPECT_EQ(left, 22) << c.code;
        // shown again, the page keeps the package
        h.Reactivate();
        EXPECT_EQ(h->PackageCode(), c.code);
        if (const char* folder = std::getenv("TRELVO_PIN_MAP_QUAD_PICTURES")) {
            h->resize(760, 760);
            h->View()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/pin-map-") +
                                   QString::fromLatin1(c.code) + QStringLiteral(".png"));
        }
    }
}

// Without a mouse: Tab goes from the package list to the drawing, the arrows
// choose another package in the list and go from pin to pin in the drawing,
// and the line under the drawing tells the pin chosen what the hover tells.
TEST_F(PinMapPageTest, TheKeyboardChoosesThePackageAndGoesThroughEveryPin) {
    h.Settings(kMix);
    h.Show();
    h->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.operator->()));
    QComboBox* packages = h->Combo(CPinMapPage::kPackage);
    QLabel* details = h->Label(CPinMapPage::kPinDetails);
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    EXPECT_EQ(details->text().toStdString(), "Tab to the drawing and go from pin to pin with the arrow keys.");
    packages->setFocus(Qt::TabFocusReason);
    QTest::keyClick(packages, Qt::Key_Down);
    EXPECT_EQ(h->PackageCode(), "44L") << "Down in the closed list draws the next package";
    EXPECT_EQ(h.settings().pageValues.pinMapPackage, "44L");
    QTest::keyClick(packages, Qt::Key_Up);
    EXPECT_EQ(h->PackageCode(), "40P");
    QTest::keyClick(packages, Qt::Key_Tab);
    CPinMapView* view = h->View();
    ASSERT_EQ(QApplication::focusWidget(), view) << "Tab goes on from the list to the drawing";
    EXPECT_EQ(view->CurrentPin(), 0) << "pin 1 first";
    EXPECT_EQ(details->text(), view->PinDetails(0));
    EXPECT_TRUE(details->text().startsWith(QStringLiteral("Pin 1: MCLR"))) << details->text().toStdString();
    // pin by pin to RC6 (pin 25), then back one and to both ends
    for (int i = 0; i < 24; ++i) QTest::keyClick(view, i % 2 ? Qt::Key_Down : Qt::Key_Right);
    EXPECT_EQ(view->CurrentPin(), 24);
    EXPECT_EQ(details->text().toStdString(), "Pin 25: RC6 \u00B7 TX, held by the RS232 transmit line; functions: RC6/TX/CK");
    EXPECT_EQ(details->accessibleName(), details->text());
    EXPECT_EQ(view->accessibleDescription(), details->text());
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->CurrentPin(), 23);
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->CurrentPin(), 39);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->CurrentPin(), 39) << "the last pin stays the last";
    EXPECT_TRUE(details->text().startsWith(QStringLiteral("Pin 40: RB7"))) << details->text().toStdString();
    QTest::keyClick(view, Qt::Key_Home);
    EXPECT_EQ(view->CurrentPin(), 0);
    QTest::keyClick(view, Qt::Key_Left);
    EXPECT_EQ(view->CurrentPin(), 0);
    // the drawing, the line under it and the list all lie on the page, in
    // that order from the top
    const QRect drawing = static_cast<const QWidget*>(view)->geometry();
    EXPECT_GT(drawing.top(), packages->geometry().bottom());
    EXPECT_GT(details->geometry().top(), drawing.bottom());
    EXPECT_LE(details->geometry().bottom(), h->height());
    // a smaller package keeps the last pin it has
    QTest::keyClick(view, Qt::Key_End);
    h.Settings("micro = 16F628\nhasPortC = 0\nhasPortD = 0\nhasPortE = 0\nregisters.RCSTA = 0x00\n"
               "registers.CCP1CON = 0\nregisters.ADCON0 = 0\n");
    h.Reactivate();
    EXPECT_EQ(view->CurrentPin(), 17);
    EXPECT_TRUE(details->text().startsWith(QStringLiteral("Pin 18: RA1"))) << details->text().toStdString();
}

// With a pin two modules claim, the drawing takes the focus on that pin:
// the conflict listed under the drawing is the first thing the keys meet.
TEST_F(PinMapPageTest, TheKeyboardMeetsAConflictFirst) {
    h.Settings(std::string(kMix) + "registers.CCP2CON = 0x0C\nregisters.T1CON = 0x09\n");
    h.Show();
    h->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(h.operator->()));
    h->Combo(CPinMapPage::kPackage)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(h->Combo(CPinMapPage::kPackage), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), h->View());
    EXPECT_EQ(h->View()->CurrentPin(), 15);  // RC1, pin 16
    const QString details = h->Label(CPinMapPage::kPinDetails)->text();
    EXPECT_TRUE(details.contains(QStringLiteral("Timer 1"))) << details.toStdString();
    EXPECT_TRUE(details.contains(QStringLiteral("CCP2"))) << details.toStdString();
}

}  // namespace
}  // namespace trelvo
