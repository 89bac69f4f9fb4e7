// The six I/O port pages through their widgets: the boxes show and store the
// port's two bytes, the pins other peripherals hold are locked with their
// holder named, and the extra controls of ports B and D.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/model/settings.h"
#include "ui/pages/io_port_page.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

using test::PageHarness;

// A device with ports A to E as the general page leaves it.
constexpr const char* kFortyPins = "ioPinCount = 33\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1\nhasPortD = 1\nhasPortE = 1\n";

// The boxes of a row as a byte: bit n set when `test` holds for the box of bit n.
std::uint8_t Row(CIOPort& page, bool directions, const std::function<bool(QCheckBox*)>& test) {
    unsigned value = 0;
    for (int bit = 0; bit < page.Info().bitCount; ++bit)
        if (test(page.CheckBox(directions ? page.DirectionBox(bit) : page.OutputBox(bit)))) value |= 1u << bit;
    return static_cast<std::uint8_t>(value);
}
bool Checked(QCheckBox* box) { return box->isChecked(); }
bool Enabled(QCheckBox* box) { return box->isEnabled(); }

TEST(PortAPage, ResetSettingsLockOnlyRa4AndLeavingStoresSixBits) {
    PageHarness<CIOPortA> h;
    h.Settings(kFortyPins);
    h.Show();
    EXPECT_EQ(Row(h.page(), true, Checked), 0x3F);
    EXPECT_EQ(Row(h.page(), false, Checked), 0x10);  // RA4 forced on: Timer 0 counts T0CKI
    EXPECT_EQ(Row(h.page(), true, Enabled), 0x2F);   // the converter is off: its pins are free
    EXPECT_EQ(Row(h.page(), false, Enabled), 0x2F);
    EXPECT_EQ(h->CheckBox(CIOPort::kPortADirection0 + 4)->toolTip(), "RA4 is the Timer 0 clock input (T0CKI)");
    EXPECT_EQ(h->CheckBox(CIOPort::kPortADirection0)->toolTip(), "");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TRISA, 0x3F);
    EXPECT_EQ(h.settings().registers.PORTA, 0x10);
}

// The note under the boxes names what holds the disabled pins: the
// converter, or the other holder in its own words; nothing while none is held.
TEST(PortAPage, TheNoteNamesWhatHoldsTheDisabledPins) {
    const struct {
        const char* settings;
        const char* note;
    } cases[] = {
        {"micro = 16F84A\ndeviceSelected = 1\nioPinCount = 13\nhasPortA = 1\nhasPortB = 1\n",
         "RA4 is the Timer 0 clock input (T0CKI)."},
        {"registers.ADCON0 = 0x41\nregisters.OPTION = 0xDF\n", "Disabled pins are assigned to the ADC."},
        {"registers.ADCON0 = 0x41\n",
         "Disabled pins are assigned to the ADC. RA4 is the Timer 0 clock input (T0CKI)."},
        {"registers.OPTION = 0xDF\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        PageHarness<CIOPortA> h;
        h.Settings(kFortyPins);
        h.Settings(c.settings);
        h.Show();
        EXPECT_EQ(h->Label(CIOPort::kPortAAdcNote)->text().toStdString(), c.note);
    }
}

TEST(PortAPage, ConverterOnLocksItsPinsAsInputsAndNamesTheConverter) {
    PageHarness<CIOPortA> h;
    h.Settings(std::string(kFortyPins) + "registers.ADCON0 = 0x41\nregisters.ADCON1 = 0x00\nregisters.TRISA = 0x00");
    h.Show();
    EXPECT_EQ(Row(h.page(), true, Enabled), 0x00);   // RA0-RA3, RA5 converter, RA4 Timer 0
    EXPECT_EQ(Row(h.page(), true, Checked), 0x3F);   // forced to input, though TRISA says output
    EXPECT_EQ(Row(h.page(), false, Enabled), 0x2F);  // output values stay free
    EXPECT_EQ(h->CheckBox(CIOPort::kPortADirection0)->toolTip(), "RA0 is an input of the converter");
    EXPECT_EQ(h->CheckBox(CIOPort::kPortADirection0 + 5)->toolTip(), "RA5 is an input of the converter");
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TRISA, 0x3F);
}

TEST(PortAPage, ConfigurationWithoutAnalogPinsAndTheInternalClockFreeEveryBox) {
    PageHarness<CIOPortA> h;
    h.Settings(std::string(kFortyPins) + "registers.ADCON0 = 0x41\nregisters.ADCON1 = 0x06\nregisters.OPTION = 0xDF");
    h.Show();
    EXPECT_EQ(Row(h.page(), true, Enabled), 0x3F);
    EXPECT_EQ(Row(h.page(), false, Enabled), 0x3F);
    h.Click(CIOPort::kPortADirection0 + 4);  // RA4 an output now
    h.Click(h->OutputBox(4));
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TRISA, 0x2F);
    EXPECT_EQ(h.settings().registers.PORTA, 0x10);
}

TEST(PortAPage, LocksFollowTheOtherPagesAtEachActivation) {
    PageHarness<CIOPortA> h;
    h.Settings(std::string(kFortyPins) + "registers.OPTION = 0xDF");
    h.Show();
    h.Click(CIOPort::kPortADirection0);  // RA0 an output
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TRISA, 0x3E);
    // the converter page then switches the converter on with AN0 analog
    h.settings().registers.ADCON0 = 0x41;
    h.settings().registers.ADCON1 = 0x0E;
    h->Activate();
    EXPECT_TRUE(h->CheckBox(CIOPort::kPortADirection0)->isChecked());
    EXPECT_FALSE(h->CheckBox(CIOPort::kPortADirection0)->isEnabled());
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TRISA, 0x3F);
    // and off again: RA0 is free, its tooltip gone
    h.settings().registers.ADCON0 = 0x40;
    h->Activate();
    EXPECT_TRUE(h->CheckBox(CIOPort::kPortADirection0)->isEnabled());
    EXPECT_EQ(h->CheckBox(CIOPort::kPortADirection0)->toolTip(), "");
}

TEST(PortBPage, ProgrammingPinIsTheOnlyLockAtReset) {
    PageHarness<CIOPortB> h;
    h.Settings(kFortyPins);
    h.Show();
    EXPECT_EQ(Row(h.page(), true, Enabled), 0xF7);
    EXPECT_EQ(Row(h.page(), false, Enabled), 0xFF);
    EXPECT_EQ(h->CheckBox(CIOPort::kPortBDirection0 + 3)->toolTip(), "RB3 is the low-voltage programming pin (PGM)");
    h.settings().registers.CONFIG = 0x3F7F;  // low-voltage programming off
    h.Reactivate();
    EXPECT_EQ(Row(h.page(), true, Enabled), 0xFF);
}

TEST(PortBPage, InterruptControlsChangeTheirOwnBitAtOnce) {
    PageHarness<CIOPortB> h;
    h.Settings(std::string(kFortyPins) + "registers.OPTION = 0xD5\nregisters.INTCON = 0x20");
    h.Show();
    EXPECT_TRUE(h->Radio(CIOPort::kOnRising)->isChecked());
    h.Click(CIOPort::kOnFalling);
    EXPECT_EQ(h.settings().registers.OPTION, 0x95);
    h.Click(CIOPort::kOnRising);
    EXPECT_EQ(h.settings().registers.OPTION, 0xD5);
    h.Click(CIOPort::kExternalInterrupt);
    EXPECT_EQ(h.settings().registers.INTCON, 0x30);
    h.Click(CIOPort::kPortChangeInterrupt);
    EXPECT_EQ(h.settings().registers.INTCON, 0x38);
    h.Click(CIOPort::kExternalInterrupt);
    EXPECT_EQ(h.settings().registers.INTCON, 0x28);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.OPTION, 0xD5);
    EXPECT_EQ(h.settings().registers.INTCON, 0x28);
    h.settings().registers.OPTION = 0x15;
    h.settings().registers.INTCON = 0x10;
    h->Activate();
    EXPECT_TRUE(h->Radio(CIOPort::kOnFalling)->isChecked());
    EXPECT_TRUE(h->CheckBox(CIOPort::kExternalInterrupt)->isChecked());
    EXPECT_FALSE(h->CheckBox(CIOPort::kPortChangeInterrupt)->isChecked());
}

TEST(PortBPage, WeakPullUpsAreOptionBit7ClearedWhenLeft) {
    PageHarness<CIOPortB> h;
    h.Settings(kFortyPins);
    h.Show();
    EXPECT_FALSE(h->CheckBox(CIOPort::kWeakPullUps)->isChecked());  // OPTION 0xFF: pull-ups off
    h.Click(CIOPort::kWeakPullUps);
    EXPECT_EQ(h.settings().registers.OPTION, 0xFF);  // stored when left
    h.Reactivate();
    EXPECT_EQ(h.settings().registers.OPTION, 0x7F);
    EXPECT_TRUE(h->CheckBox(CIOPort::kWeakPullUps)->isChecked());
    h.Click(CIOPort::kWeakPullUps);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.OPTION, 0xFF);
}

TEST(PortCPage, DeviceWithoutPortCShowsTheForcedPinsWithEveryControlDisabled) {
    PageHarness<CIOPortC> h;
    h.Settings("ioPinCount = 16\nhasPortA = 1\nhasPortB = 1\nregisters.RCSTA = 0x90\nregisters.CCP1CON = 0x0C");
    h.Show();
    for (const BuiltControl& c : h->Controls()) EXPECT_FALSE(c.widget->isEnabled()) << c.declared.id;
    EXPECT_FALSE(h->CheckBox(h->DirectionBox(2))->isChecked());
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TRISC, 0xFB);
}

TEST(PortCPage, PeripheralPinsAreLockedInTheStateTheirModuleNeeds) {
    struct Case {
        const char* settings;
        std::uint8_t lockedDirections, lockedOutputs;
        std::uint8_t trisc;  // stored from TRISC 0x00 with no box clicked
        int bit;
        const char* holder;
    };
    const Case cases[] = {
        {"registers.RCSTA = 0x90", 0xC0, 0x00, 0xC0, 6, "RC6 is the RS232 transmit pin"},
        {"registers.CCP1CON = 0x0C", 0x04, 0x04, 0x00, 2, "RC2 is the CCP1 output (PWM)"},
        {"registers.CCP1CON = 0x05", 0x04, 0x04, 0x04, 2, "RC2 is the CCP1 input (capture)"},
        {"registers.CCP1CON = 0x09", 0x04, 0x04, 0x00, 2, "RC2 is the CCP1 output (compare)"},
        {"registers.CCP2CON = 0x04", 0x02, 0x02, 0x02, 1, "RC1 is the CCP2 input (capture)"},
        {"useI2cHardware = 1", 0x18, 0x18, 0x18, 3, "RC3 is the I2C clock pin (SCL)"},
        {"useI2cFirmware = 1", 0x18, 0x18, 0x18, 4, "RC4 is the I2C data pin (SDA)"},
        {"useI2cSoftware = 1", 0x00, 0x00, 0x00, 3, ""},
    };
    for (const Case& c : cases) {
        PageHarness<CIOPortC> h;
        h.Settings(std::string(kFortyPins) + "registers.TRISC = 0x00\n" + c.settings);
        h.Show();
        EXPECT_EQ(Row(h.page(), true, Enabled), 0xFF & ~c.lockedDirections) << c.settings;
        EXPECT_EQ(Row(h.page(), false, Enabled), 0xFF & ~c.lockedOutputs) << c.settings;
        EXPECT_EQ(h->CheckBox(h->DirectionBox(c.bit))->toolTip().toStdString(), c.holder) << c.settings;
        ASSERT_TRUE(h.Leave());
        EXPECT_EQ(h.settings().registers.TRISC, c.trisc) << c.settings;
    }
}

TEST(PortDPage, ParallelModeIsTrisEBit4AndSurvivesThePortEPage) {
    PageHarness<CIOPortD> h;
    h.Settings(kFortyPins);
    h.Show();
    EXPECT_FALSE(h->CheckBox(CIOPort::kParallelMode)->isChecked());
    EXPECT_EQ(h->Label(CIOPort::kParallelNote)->toolTip(), "In I/O mode it uses Schmitt triggers.");
    h.Click(CIOPort::kParallelMode);
    h.Click(h->DirectionBox(7));
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TRISE, 0x17);
    EXPECT_EQ(h.settings().registers.TRISD, 0x7F);

    CIOPortE portE;  // the other page of the same sheet, on the same record
    portE.SetRun(h.run());
    portE.resize(portE.DialogSize());
    portE.Activate();
    portE.show();
    portE.CheckBox(portE.DirectionBox(0))->click();
    portE.CheckBox(portE.OutputBox(2))->click();
    EXPECT_TRUE(portE.RequestLeave());
    portE.hide();
    EXPECT_EQ(h.settings().registers.TRISE, 0x16);
    EXPECT_EQ(h.settings().registers.PORTE, 0x04);
    h->Activate();
    EXPECT_TRUE(h->CheckBox(CIOPort::kParallelMode)->isChecked());
}

TEST(PortEPage, ConverterPinsOfTheConfigurationAreLocked) {
    struct Case {
        unsigned pcfg;
        std::uint8_t locked;
    };
    for (const Case& c : {Case{0, 0x07}, Case{9, 0x01}, Case{2, 0x00}}) {
        PageHarness<CIOPortE> h;
        h.Settings(std::string(kFortyPins) + "registers.ADCON0 = 0x41\nregisters.TRISE = 0x00\nregisters.ADCON1 = " +
                   std::to_string(c.pcfg));
        h.Show();
        EXPECT_EQ(Row(h.page(), true, Enabled), 0x07 & ~c.locked) << c.pcfg;
        EXPECT_EQ(Row(h.page(), true, Checked), c.locked) << c.pcfg;
        if (c.locked) {
            EXPECT_EQ(h->CheckBox(h->DirectionBox(0))->toolTip(), "RE0 is an input of the converter");
        }
    }
}

TEST(GpioPage, StoresDirectionInTrisAndOutputsInGpio) {
    PageHarness<CIOGPIO> h;
    h.Settings("ioPinCount = 6\nhasGpio = 1");
    h.Show();
    EXPECT_EQ(Row(h.page(), true, Enabled), 0x3F);
    for (int bit = 1; bit < 6; ++bit) h.Click(h->DirectionBox(bit));
    h.Click(h->OutputBox(5));
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TRIS, 0x01);
    EXPECT_EQ(h.settings().registers.GPIO, 0x20);
}

// Every page opens on any device; the page of a port the device lacks has
// all its controls disabled, and a present port's page all but the locks.
TEST(PortPages, EachPageIsEnabledExactlyByItsDeviceFlag) {
    const auto check = [](auto& h, const char* flag) {
        h.Settings(std::string("ioPinCount = 33\nregisters.OPTION = 0xDF\nregisters.CONFIG = 0x3F7F\n") + flag);
        h.Show();
        for (const BuiltControl& c : h->Controls())
            EXPECT_EQ(c.widget->isEnabled(), flag[0] != '\0') << h->Caption().toStdString() << " " << c.declared.id;
    };
    for (const bool present : {false, true}) {
        { PageHarness<CIOGPIO> h; check(h, present ? "hasGpio = 1" : ""); }
        { PageHarness<CIOPortA> h; check(h, present ? "hasPortA = 1" : ""); }
        { PageHarness<CIOPortB> h; check(h, present ? "hasPortB = 1" : ""); }
        { PageHarness<CIOPortC> h; check(h, present ? "hasPortC = 1" : ""); }
        { PageHarness<CIOPortD> h; check(h, present ? "hasPortD = 1" : ""); }
        { PageHarness<CIOPortE> h; check(h, present ? "hasPortE = 1" : ""); }
    }
}

TEST(PortPages, BitZeroStandsAtTheRightUnderItsNumberedFrame) {
    PageHarness<CIOPortB> h;
    h.Settings(kFortyPins);
    h.Show();
    for (const bool directions : {true, false}) {
        for (int bit = 0; bit < 8; ++bit) {
            QCheckBox* box = h->CheckBox(directions ? h->DirectionBox(bit) : h->OutputBox(bit));
            if (bit > 0) {
                QCheckBox* right = h->CheckBox(directions ? h->DirectionBox(bit - 1) : h->OutputBox(bit - 1));
                EXPECT_LT(box->x(), right->x()) << bit;
                EXPECT_EQ(box->y(), right->y()) << bit;
            }
            // the frame just above carries the bit number
            const QLabel* frame = nullptr;
            for (const BuiltControl& c : h->Controls()) {
                auto* label = qobject_cast<QLabel*>(c.widget);
                if (label && c.declared.id <= 0 && label->geometry().bottom() < box->y() &&
                    label->geometry().left() <= box->geometry().center().x() &&
                    box->geometry().center().x() <= label->geometry().right() && box->y() - label->geometry().bottom() < 10)
                    frame = label;
            }
            ASSERT_NE(frame, nullptr) << bit;
            EXPECT_EQ(frame->text(), QString::number(bit));
            EXPECT_EQ(box->accessibleName(), QString("RB%1 %2").arg(bit).arg(directions ? "input" : "output high"));
        }
    }
}

}  // namespace
}  // namespace trelvo

namespace trelvo {
namespace {

// The pages follow the chosen device: its port widths and its own pins.
constexpr const char* k16F628 = "micro = 16F628\nioPinCount = 16\nccpCount = 1\nhasPortA = 1\nhasPortB = 1\n";

int VisibleBoxes(CIOPort& page, bool directions) {
    int visible = 0;
    for (int bit = 0; bit < page.Info().maxBitCount; ++bit)
        if (!page.CheckBox(directions ? page.DirectionBox(bit) : page.OutputBox(bit))->isHidden()) ++visible;
    return visible;
}

TEST(PortAPage, ShowsAndStoresThePinsTheDeviceHas) {
    struct Case {
        const char* settings;
        int pins;
        std::uint8_t trisa;  // stored from reset settings, Timer 0 on its internal clock
    };
    const Case cases[] = {
        {k16F628, 8, 0xFF},  // RA6/RA7 stay as they are instead of turning into outputs
        {"micro = 16F84A\nioPinCount = 13\nhasPortA = 1\nhasPortB = 1\n", 5, 0x1F},
        {kFortyPins, 6, 0x3F},
    };
    for (const Case& c : cases) {
        PageHarness<CIOPortA> h;
        h.Settings(std::string(c.settings) + "registers.OPTION = 0xDF\n");
        h.Show();
        EXPECT_EQ(VisibleBoxes(h.page(), true), c.pins) << c.settings;
        EXPECT_EQ(VisibleBoxes(h.page(), false), c.pins) << c.settings;
        // the row stays centred: as far from the group's left edge as from its right
        const QRect group = h->Group(CIOPort::kDirectionGroup)->geometry();
        const QRect left = h->CheckBox(h->DirectionBox(c.pins - 1))->geometry();
        const QRect right = h->CheckBox(h->DirectionBox(0))->geometry();
        EXPECT_NEAR(left.left() - group.left(), group.right() - right.right(), 12) << c.settings;
        ASSERT_TRUE(h.Leave());
        EXPECT_EQ(h.settings().registers.TRISA, c.trisa) << c.settings;
    }
}

TEST(PortAPage, The16F628sMclrAndOscillatorPinsAreLocked) {
    PageHarness<CIOPortA> h;
    h.Settings(std::string(k16F628) + "registers.OPTION = 0xDF\nregisters.CONFIG = 0x3FF1\n");  // XT
    h.Show();
    EXPECT_EQ(Row(h.page(), true, Enabled), 0x1F);
    EXPECT_EQ(h->CheckBox(h->DirectionBox(5))->toolTip(), "RA5 is the MCLR pin and only reads");
    EXPECT_EQ(h->CheckBox(h->DirectionBox(7))->toolTip(), "RA7 is the oscillator input (OSC1)");
    EXPECT_EQ(h->CheckBox(h->OutputBox(6))->toolTip(), "RA6 is the oscillator output (OSC2/CLKOUT)");
    h.settings().registers.CONFIG = 0x3FFF;  // RC: the clock output on RA6
    h.Reactivate();
    EXPECT_EQ(Row(h.page(), true, Enabled), 0x1F);
}

TEST(PortBPage, SerialPwmAndProgrammingPinsOfThe16F628AreLockedWithTheirHolders) {
    PageHarness<CIOPortB> h;
    h.Settings(std::string(k16F628) + "registers.RCSTA = 0x90\nregisters.CCP1CON = 0x0C\nregisters.TRISB = 0x00\n");
    h.Show();
    EXPECT_EQ(Row(h.page(), true, Enabled), 0xE1);  // RB1 RB2 serial, RB3 CCP1, RB4 programming
    EXPECT_EQ(Row(h.page(), false, Enabled), 0xF7);
    const std::pair<int, const char*> holders[] = {
        {1, "RB1 is the RS232 receive pin"},
        {2, "RB2 is the RS232 transmit pin"},
        {3, "RB3 is the CCP1 output (PWM)"},
        {4, "RB4 is the low-voltage programming pin (PGM)"},
    };
    for (const auto& [bit, holder] : holders) EXPECT_EQ(h->CheckBox(h->DirectionBox(bit))->toolTip(), holder);
    ASSERT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.TRISB, 0x06);  // the USART's pins inputs, the PWM pin an output
}

TEST(PortBPage, DevicesWithoutLowVoltageProgrammingLockNoPin) {
    for (const char* micro : {"16F84A", "16C77"}) {
        PageHarness<CIOPortB> h;
        h.Settings(std::string("micro = ") + micro + "\n" + kFortyPins);
        h.Show();
        EXPECT_EQ(Row(h.page(), true, Enabled), 0xFF) << micro;
    }
}

}  // namespace
}  // namespace trelvo
