#include "ui/pages/adc_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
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

using ::testing::ElementsAre;
using Strings = std::vector<std::string>;
using enum CADC::ControlId;

// What the general page leaves for a 28-pin 16F876 and a 40-pin 16F877A.
constexpr const char* kSmallDevice = "micro = 16F876\nioPinCount = 22\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1";
constexpr const char* kLargeARevision =
    "micro = 16F877A\nioPinCount = 33\nisARevision = 1\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1\n"
    "hasPortD = 1\nhasPortE = 1";

Strings Items(const QComboBox* combo) {
    Strings items;
    for (int i = 0; i < combo->count(); ++i) items.push_back(combo->itemText(i).toStdString());
    return items;
}

Strings Lines(const QListWidget* list) {
    Strings lines;
    for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

class AdcPage : public testing::Test {
protected:
    void Show(const std::string& settings) {
        h.Settings(settings);
        h.Show();
    }
    void AddSignal(const QString& name, const QString& channel) {
        h.Type(kSignalName, name);
        h.Pick(kChannels, channel);
        h.Click(kAdd);
    }
    test::PageHarness<CADC> h;
};

TEST_F(AdcPage, SmallDeviceAtFourMegahertzShowsItsListsAndWalksToFoscOver8) {
    Show(kSmallDevice);
    EXPECT_THAT(Items(h->Combo(kClock)), ElementsAre("Fosc/2", "Fosc/8", "Fosc/32", "RC (2-6 us)"));
    QComboBox* configuration = h->Combo(kConfiguration);
    ASSERT_EQ(configuration->count(), 32);
    EXPECT_EQ(configuration->currentIndex(), 0);
    EXPECT_EQ(configuration->currentText().toStdString(), "Left Justified, Vref+ = Vdd, Vref- = Vss, 5Ch");
    EXPECT_EQ(configuration->itemText(16).toStdString(), "Right Justified, Vref+ = Vdd, Vref- = Vss, 5Ch");
    EXPECT_THAT(Lines(h->List(kChannels)), ElementsAre("CH0", "CH1", "CH2", "CH3", "CH4"));
    EXPECT_TRUE(h->List(kChannels)->selectedItems().isEmpty());
    EXPECT_EQ(h->Combo(kClock)->currentText().toStdString(), "Fosc/8");
    EXPECT_EQ(h->Edit(kPeriod)->text().toStdString(), "2 us");
    EXPECT_EQ(h.settings().registers.ADCON0, 0x40);
}

TEST_F(AdcPage, ClockChoicesWalkUpToAnAcceptableOne) {
    struct Case {
        const char* name;
        const char* settings;
        const char* pick;
        const char* shown;
        const char* period;
        unsigned adcon0Clock;
        unsigned adcon1Bit6;
    };
    for (const Case& c : std::vector<Case>{
             {"20 MHz", "oscFrequency = 20000000", "Fosc/2", "Fosc/32", "1.6 us", 2, 0},
             {"A revision at 20 MHz", "oscFrequency = 20000000", "Fosc/16", "Fosc/64", "3.2 us", 2, 1},
             {"the RC clock", "oscFrequency = 20000000", "RC (2-6 us)", "RC (2-6 us)", "2-6 us", 3, 0},
             {"no oscillator", "oscFrequency = 0", "Fosc/8", "RC (2-6 us)", "2-6 us", 3, 0},
         }) {
        SCOPED_TRACE(c.name);
        test::PageHarness<CADC> page;
        page.Settings(kLargeARevision);
        page.Settings(c.settings);
        page.Show();
        page.Click(kUseAdc);
        page.Pick(kClock, QString::fromLatin1(c.pick));
        EXPECT_EQ(page->Combo(kClock)->currentText().toStdString(), c.shown);
        EXPECT_EQ(page->Edit(kPeriod)->text().toStdString(), c.period);
        EXPECT_EQ(page.settings().registers.ADCON0 >> 6, c.adcon0Clock);
        EXPECT_EQ((page.settings().registers.ADCON1 >> 6) & 1u, c.adcon1Bit6);
    }
}

TEST_F(AdcPage, TheARevisionClockSurvivesAConfigurationChoiceAndComesBack) {
    Show(std::string(kLargeARevision) + "\nadcSignalNames[0] = TEMP\nadcSignalChannels[0] = CH0");
    h.settings().oscFrequency = 20000000;
    h.Click(kUseAdc);
    h.Pick(kClock, "Fosc/16");
    h.Pick(kConfiguration, 17);
    EXPECT_EQ(h.settings().registers.ADCON1, 0xC1);
    h.Reactivate();
    EXPECT_EQ(h->Combo(kClock)->currentText().toStdString(), "Fosc/64");
    EXPECT_EQ(h->Edit(kPeriod)->text().toStdString(), "3.2 us");
}

TEST_F(AdcPage, AnOscillatorChangedLaterMovesTheClockAtTheNextActivation) {
    Show(kSmallDevice);
    EXPECT_EQ(h.settings().registers.ADCON0 >> 6, 1u);
    h.settings().oscFrequency = 20000000;  // the general page, left again
    h.Reactivate();
    EXPECT_EQ(h->Combo(kClock)->currentText().toStdString(), "Fosc/32");
    EXPECT_EQ(h.settings().registers.ADCON0 >> 6, 2u);
}

TEST_F(AdcPage, ConfigurationChoiceFillsTheChannelsOfTheDeviceSize) {
    Show(kLargeARevision);
    h.Click(kUseAdc);
    h.Pick(kConfiguration, 1);
    EXPECT_EQ(h->Combo(kConfiguration)->currentText().toStdString(), "Left Justified, Vref+ = RA3, Vref- = Vss, 7Ch");
    EXPECT_THAT(Lines(h->List(kChannels)), ElementsAre("CH0", "CH1", "CH2", "CH4", "CH5", "CH6", "CH7"));
    EXPECT_EQ(h.settings().registers.ADCON1 & 0x8F, 0x01);

    test::PageHarness<CADC> small;
    small.Settings(kSmallDevice);
    small.Show();
    small.Click(kUseAdc);
    small.Pick(kConfiguration, 1);
    EXPECT_EQ(small->Combo(kConfiguration)->currentText().toStdString(),
              "Left Justified, Vref+ = RA3, Vref- = Vss, 4Ch");
    EXPECT_THAT(Lines(small->List(kChannels)), ElementsAre("CH0", "CH1", "CH2", "CH4"));
}

TEST_F(AdcPage, UseAdcEnablesTheListsAndTheInterruptWhichGoesWithTheConverter) {
    Show(kSmallDevice);
    for (const int id : {kClock, kConfiguration, kChannels, kAdcInterrupt})
        EXPECT_FALSE(h->Control(id)->isEnabled()) << id;
    for (const int id : {kSignalName, kSignals, kAdd, kRemove}) EXPECT_TRUE(h->Control(id)->isEnabled()) << id;
    h.Click(kUseAdc);
    for (const int id : {kClock, kConfiguration, kChannels, kAdcInterrupt})
        EXPECT_TRUE(h->Control(id)->isEnabled()) << id;
    EXPECT_EQ(h.settings().registers.ADCON0, 0x41);
    h.Click(kAdcInterrupt);
    EXPECT_EQ(h.settings().registers.PIE1, 0x00) << "stored on leaving";
    AddSignal("TEMP", "CH0");
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.PIE1, 0x40);

    h->Activate();
    h.Click(kUseAdc);
    EXPECT_EQ(h.settings().registers.ADCON0, 0x40);
    EXPECT_EQ(h.settings().registers.PIE1, 0x00) << "the interrupt goes with the converter";
    EXPECT_FALSE(h->CheckBox(kAdcInterrupt)->isChecked());
    EXPECT_FALSE(h->CheckBox(kAdcInterrupt)->isEnabled());
    EXPECT_TRUE(h.Leave());
    EXPECT_EQ(h.settings().registers.PIE1, 0x00);
}

TEST_F(AdcPage, AnInterruptLeftOnWithoutTheConverterIsClearedWhenThePageIsShown) {
    Show(std::string(kSmallDevice) + "\nregisters.PIE1 = 0x41");
    EXPECT_EQ(h.settings().registers.PIE1, 0x01);
    EXPECT_FALSE(h->CheckBox(kAdcInterrupt)->isChecked());
}

std::vector<std::string> Slots(const WizardSettings& s) {
    std::vector<std::string> filled;
    for (std::size_t i = 0; i < kAdcSignalCount; ++i)
        filled.push_back(s.adcSignalNames[i] + "/" + s.adcSignalChannels[i]);
    return filled;
}

TEST_F(AdcPage, AddListsTheSignalAndRemoveShiftsTheLaterSlotsDown) {
    Show(kSmallDevice);
    h.Click(kUseAdc);
    AddSignal("TEMP", "CH0");
    AddSignal("LIGHT", "CH2");
    AddSignal("BATTERY", "CH4");
    EXPECT_THAT(Lines(h->List(kSignals)), ElementsAre("TEMP on CH0", "LIGHT on CH2", "BATTERY on CH4"));
    EXPECT_EQ(h->Edit(kSignalName)->text().toStdString(), "BATTERY") << "the name edit keeps its text";
    EXPECT_EQ(h->List(kChannels)->currentItem()->text().toStdString(), "CH4");

    h.Pick(kSignals, 0);
    h.Click(kRemove);
    EXPECT_THAT(Lines(h->List(kSignals)), ElementsAre("LIGHT on CH2", "BATTERY on CH4"));
    Strings expected(kAdcSignalCount, "/");
    expected[0] = "LIGHT/CH2";
    expected[1] = "BATTERY/CH4";
    EXPECT_EQ(Slots(h.settings()), expected);

    h->List(kSignals)->clearSelection();
    h.Click(kRemove);  // nothing chosen: nothing removed
    EXPECT_EQ(h->List(kSignals)->count(), 2);
    QTest::keyClick(h->List(kSignals), Qt::Key_Delete);
    EXPECT_EQ(h->List(kSignals)->count(), 2) << "Delete with nothing chosen removes nothing";
    h.Pick(kSignals, 1);
    QTest::keyClick(h->List(kSignals), Qt::Key_Delete);  // the key does what Remove does
    EXPECT_THAT(Lines(h->List(kSignals)), ElementsAre("LIGHT on CH2"));
    EXPECT_EQ(Slots(h.settings())[1], "/");
    AddSignal("BATTERY", "CH4");

    h.Reactivate();
    EXPECT_THAT(Lines(h->List(kSignals)), ElementsAre("LIGHT on CH2", "BATTERY on CH4"));
    EXPECT_TRUE(h.prompt().shown.empty());
}

TEST_F(AdcPage, TheSeventeenthSignalAndAnAddWithoutChannelAreIgnored) {
    std::string settings = kSmallDevice;
    for (int i = 0; i < 16; ++i)
        settings += "\nadcSignalNames[" + std::to_string(i) + "] = S" + std::to_string(i) + "\nadcSignalChannels[" +
                    std::to_string(i) + "] = CH1";
    Show(settings + "\nregisters.ADCON0 = 0x01");
    EXPECT_EQ(h->List(kSignals)->count(), 16);
    AddSignal("EXTRA", "CH0");
    EXPECT_EQ(h->List(kSignals)->count(), 16);
    EXPECT_EQ(Slots(h.settings())[15], "S15/CH1");

    h.Pick(kSignals, 3);
    h.Click(kRemove);
    h->List(kChannels)->clearSelection();
    h.Type(kSignalName, "EXTRA");
    h.Click(kAdd);
    EXPECT_EQ(h->List(kSignals)->count(), 15);
    EXPECT_TRUE(h.prompt().shown.empty());
}

TEST_F(AdcPage, AddRefusesANameThatCannotBecomePartOfTheGeneratedNames) {
    struct Case {
        const char* typed;
        std::string message;
    };
    const auto notIdentifier = [](const char* name) {
        return QString::fromLatin1(texts::kAdcSignalNameNotIdentifier).arg(name, "CH1").toStdString();
    };
    for (const Case& c : std::vector<Case>{
             {"", texts::kAdcSignalNameMissing},
             {"2HOT", notIdentifier("2HOT")},
             {"TEMP 2", notIdentifier("TEMP 2")},
             {"TEMP", QString::fromLatin1(texts::kAdcSignalNameTaken).arg("TEMP").toStdString()},
         }) {
        SCOPED_TRACE(c.typed);
        test::PageHarness<CADC> page;
        page.Settings(std::string(kSmallDevice) + "\nadcSignalNames[0] = TEMP\nadcSignalChannels[0] = CH0");
        page.Show();
        page.Click(kUseAdc);
        page.Type(kSignalName, QString::fromLatin1(c.typed));
        page.Pick(kChannels, "CH1");
        page.Click(kAdd);
        EXPECT_EQ(page.prompt().Texts(), Strings{c.message});
        EXPECT_THAT(Lines(page->List(kSignals)), ElementsAre("TEMP on CH0"));
        EXPECT_EQ(page.settings().adcSignalNames[1], "");
    }
}

// The refusal shows the C name the signal would get: on the channel picked.
TEST_F(AdcPage, TheRefusedNameIsShownWithThePickedChannel) {
    test::PageHarness<CADC> page;
    page.Settings(kSmallDevice);
    page.Show();
    page.Click(kUseAdc);
    page.Type(kSignalName, "Light Sensor");
    page.Pick(kChannels, "CH2");
    page.Click(kAdd);
    ASSERT_EQ(page.prompt().Texts().size(), 1u);
    EXPECT_THAT(page.prompt().Texts()[0], testing::HasSubstr("(ADC_CH2_Light Sensor)"));
}

TEST_F(AdcPage, TheNameFieldTakesAtMostASlotsTwentyNineCharacters) {
    Show(kSmallDevice);
    h.Click(kUseAdc);
    AddSignal(QString(35, 'A'), "CH3");
    EXPECT_EQ(h.settings().adcSignalNames[0], std::string(29, 'A'));
    EXPECT_EQ(h.settings().adcSignalChannels[0], "CH3");
}

TEST_F(AdcPage, LeavingAndOkRefuseTheConverterWithoutSignals) {
    Show(kSmallDevice);
    EXPECT_TRUE(h.Leave()) << "no converter, no signal needed";
    h->Activate();
    h.Click(kUseAdc);
    EXPECT_FALSE(h.Leave());
    EXPECT_FALSE(h->RequestOk());
    EXPECT_EQ(h.prompt().Texts(), Strings(2, texts::kAdcNoSignals));
    AddSignal("TEMP", "CH0");
    EXPECT_TRUE(h.Leave());
    EXPECT_TRUE(h->RequestOk());
}

}  // namespace
}  // namespace trelvo
