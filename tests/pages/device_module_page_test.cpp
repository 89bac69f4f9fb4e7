// The pages of modules the chosen device lacks are disabled with a note, and
// the converter page offers the configurations the device's converter has.
#include <QCheckBox>
#include <QComboBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/model/settings.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/ccp_page.h"
#include "ui/pages/io_port_page.h"
#include "ui/pages/rs232_page.h"
#include "ui/pages/timer1_page.h"
#include "ui/pages/timer2_page.h"
#include "support/qt_page_harness.h"

namespace trelvo {
namespace {

using test::PageHarness;

std::string Device(const char* micro, unsigned pins) {
    return std::string("micro = ") + micro + "\ndeviceSelected = 1\nioPinCount = " + std::to_string(pins) + "\n";
}

template <typename Page>
void ExpectDisabledWithNote(const std::string& settings, const char* note) {
    PageHarness<Page> h;
    h.Settings(settings);
    h.Show();
    EXPECT_EQ(h->DeviceNote().toStdString(), note) << settings;
    for (const BuiltControl& c : h->Controls())
        EXPECT_FALSE(c.widget->isEnabled()) << settings << " control " << c.declared.id;
    EXPECT_TRUE(h.Leave());
}

TEST(DeviceModulePages, AModuleTheDeviceLacksDisablesItsPageWithANote) {
    ExpectDisabledWithNote<CCommRS232>(Device("16F84A", 13), "The 16F84A has no USART.");
    ExpectDisabledWithNote<CCommRS232>(Device("16F872", 22), "The 16F872 has no USART.");
    ExpectDisabledWithNote<CADC>(Device("16F628", 16), "The 16F628 has no converter.");
    ExpectDisabledWithNote<CTimer1>(Device("16F84A", 13), "The 16F84A has no Timer 1.");
    ExpectDisabledWithNote<CTimer2>(Device("16F84A", 13), "The 16F84A has no Timer 2.");
    ExpectDisabledWithNote<CCCP1>(Device("16F84A", 13), "The 16F84A has no CCP1.");
    ExpectDisabledWithNote<CCCP2>(Device("16F628", 16) + "ccpCount = 1\n", "The 16F628 has no CCP2.");
    const std::string f84a = Device("16F84A", 13) + "hasPortA = 1\nhasPortB = 1\n";
    ExpectDisabledWithNote<CIOPortC>(f84a, "The 16F84A has no port C.");
    ExpectDisabledWithNote<CIOPortE>(f84a, "The 16F84A has no port E.");
    ExpectDisabledWithNote<CIOGPIO>(f84a, "The 16F84A has no GPIO.");
}

TEST(DeviceModulePages, APortOrCcpUnitTheDeviceHasShowsNoNote) {
    const std::string f877 = Device("16F877", 33) + "ccpCount = 2\nhasPortA = 1\nhasPortC = 1\n";
    PageHarness<CCCP2> ccp;
    ccp.Settings(f877);
    ccp.Show();
    EXPECT_EQ(ccp->DeviceNote(), "");
    PageHarness<CIOPortC> port;
    port.Settings(f877);
    port.Show();
    EXPECT_EQ(port->DeviceNote(), "");
}

TEST(DeviceModulePages, ADeviceWithTheModuleShowsNoNote) {
    PageHarness<CCommRS232> h;
    h.Settings(Device("16F628", 16));
    h.Show();
    EXPECT_EQ(h->DeviceNote(), "");
    EXPECT_TRUE(h->CheckBox(CCommRS232::kUseRs232)->isEnabled());
}

TEST(DeviceModulePages, The8BitConverterOffersItsEightConfigurationsWithoutJustification) {
    PageHarness<CADC> h;
    h.Settings(Device("16C77", 33) + "registers.ADCON0 = 0x41\nregisters.ADCON1 = 0x02\n");
    h.Show();
    QComboBox* list = h->Combo(CADC::kConfiguration);
    ASSERT_EQ(list->count(), 8);
    EXPECT_EQ(list->itemText(0).toStdString(), "Vref+ = Vdd, Vref- = Vss, 8Ch");
    EXPECT_EQ(list->itemText(5).toStdString(), "Vref+ = RA3, Vref- = Vss, 2Ch");
    EXPECT_EQ(list->currentIndex(), 2);
    h.Pick(CADC::kConfiguration, 4);
    EXPECT_EQ(h.settings().registers.ADCON1, 0x04);

    PageHarness<CADC> tenBit;
    tenBit.Settings(Device("16F877", 33));
    tenBit.Show();
    EXPECT_EQ(tenBit->Combo(CADC::kConfiguration)->count(), 32);
    EXPECT_EQ(tenBit->Combo(CADC::kConfiguration)->itemText(16).toStdString(),
              "Right Justified, Vref+ = Vdd, Vref- = Vss, 8Ch");
}

}  // namespace
}  // namespace trelvo
