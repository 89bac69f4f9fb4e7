// The wizard follows the chosen device through its widgets: a device choice
// turns off what the device lacks and says so, OK refuses settings that no
// longer fit and opens the page to put right, and the pins of the 16F62x
// are locked on its port page and set up in its project.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/wizard_app.h"
#include "app/wizard_pages.h"
#include "core/modules/settings_check.h"
#include "ui/pages/general_page.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/generate/symbol_clock.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/ccp_page.h"
#include "ui/pages/i2c_page.h"
#include "ui/pages/io_port_page.h"
#include "ui/pages/rs232_page.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "wizard_driver.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;
using test::ClickButton;
using test::ClickPage;

constexpr const char* kRs232 = "Communications::RS232 (Asynchronous)";

void Type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void Pick(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// Runs the wizard from an empty start folder with the project file
// demo.dsp; `drive` acts on the sheet and ends it (OK or Cancel).
class DeviceFitWizard : public ::testing::Test {
protected:
    void SetUp() override {
        SetSymbolClock(test::PinnedTestTime);
        prompt.ChooseFile(start / "demo.dsp");
    }
    void TearDown() override {
        SetSymbolClock({});
    }

    int Run(const std::function<void(CTreePropSheet&, CWizDlg1&)>& drive) {
        test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
            auto* general = qobject_cast<CWizDlg1*>(sheet->ActivePage());
            ASSERT_NE(general, nullptr);
            QTest::mouseClick(general->Button(CWizDlg1::kChooseProject), Qt::LeftButton);
            drive(*sheet, *general);
            if (sheet->isVisible()) sheet->reject();  // never wait for ever
        });
        return RunWizard(run);
    }

    void Rs232At9600(CTreePropSheet& sheet, const char* bufferSize) {
        auto* rs232 = qobject_cast<CCommRS232*>(ClickPage(sheet, kRs232));
        ASSERT_NE(rs232, nullptr);
        ClickButton(rs232->CheckBox(CCommRS232::kUseRs232));
        ClickButton(rs232->CheckBox(CCommRS232::kHighSpeed));
        Pick(rs232->Combo(CCommRS232::kBaudRate), "9600");
        Type(rs232->Edit(CCommRS232::kBufferSize), bufferSize);
    }

    void OkAndConfirm(CTreePropSheet& sheet) {
        test::WhenModal<CProjectInfoDialog>(
            [](CProjectInfoDialog* info) { QTest::mouseClick(info->OkButton(), Qt::LeftButton); });
        QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
    }

    std::string Written(const std::string& name) const {
        return test::ReadFileBytes((fs::path(start.path()) / "demo" / name).string());
    }

    test::TempFolder start{true};
    test::ScriptedPrompt prompt;
    WizardRun run;
};

TEST_F(DeviceFitWizard, I2cOnA16F877ThenA16F870TurnsI2cOffWithANoteAndWritesNoSspcon) {
    EXPECT_EQ(Run([&](CTreePropSheet& sheet, CWizDlg1& general) {
                  test::ChooseDevice(general, "16F877");
                  auto* i2c = qobject_cast<CCommI2C*>(ClickPage(sheet, "Communications::I2C"));
                  ASSERT_NE(i2c, nullptr);
                  ClickButton(i2c->CheckBox(CCommI2C::kHardware));
                  Type(i2c->Edit(CCommI2C::kBufferSize), "8");
                  ASSERT_EQ(ClickPage(sheet, "Micro::General Settings"), &general);
                  test::ChooseDevice(general, "16F870");
                  EXPECT_TRUE(general.Label(CWizDlg1::kDeviceNote)->text().startsWith(QStringLiteral("The 16F870 has no I2C module: I2C is off.")))
        << general.Label(CWizDlg1::kDeviceNote)->text().toStdString();
                  EXPECT_EQ(run.settings.useI2cHardware, 0);
                  OkAndConfirm(sheet);
              }),
              1);
    const std::string main = Written("demo.c");
    EXPECT_EQ(main.find("SSPCON"), std::string::npos);
    EXPECT_EQ(main.find("SSPADD"), std::string::npos);
}

TEST_F(DeviceFitWizard, ABufferSizeEmptiedByADeviceChoiceRefusesOkAndOpensTheRs232Page) {
    EXPECT_EQ(Run([&](CTreePropSheet& sheet, CWizDlg1& general) {
                  test::ChooseDevice(general, "16F877");
                  Rs232At9600(sheet, "16");
                  ASSERT_EQ(ClickPage(sheet, "Micro::General Settings"), &general);
                  test::ChooseDevice(general, "16F876");
                  EXPECT_EQ(run.settings.rs232BufferSize, 0u);
                  QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
                  ASSERT_TRUE(sheet.isVisible());
                  ASSERT_NE(sheet.ActivePage(), nullptr);
                  EXPECT_EQ(sheet.ActivePage()->Caption().toStdString(), kRs232);
                  sheet.reject();
              }),
              0);
    ASSERT_FALSE(prompt.shown.empty());
    const std::string message = prompt.shown.back().text;
    EXPECT_NE(message.find("255"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(fs::path(start.path()) / "demo"));
}

TEST_F(DeviceFitWizard, SettingsNoPageCheckedAreRefusedByTheCheckNamingTheirPage) {
    // RS232 set up through the settings alone: its page never opened, so
    // only the check before generation sees the empty buffer.
    EXPECT_EQ(Run([&](CTreePropSheet& sheet, CWizDlg1& general) {
                  test::ChooseDevice(general, "16F877");
                  run.settings.registers.RCSTA = 0x90;
                  run.settings.registers.TXSTA = 0x24;
                  run.settings.registers.SPBRG = 25;
                  run.settings.rs232BaudRate = 9600;
                  QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
                  ASSERT_TRUE(sheet.isVisible());
                  ASSERT_NE(sheet.ActivePage(), nullptr);
                  EXPECT_EQ(sheet.ActivePage()->Caption().toStdString(), kRs232);
                  sheet.reject();
              }),
              0);
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.back().text,
              "The project cannot be generated until these are put right:\n\n"
              "Communications::RS232 (Asynchronous): The RS232 buffer size must be from 1 to 255 bytes (it is 0).");
}

TEST_F(DeviceFitWizard, OkPressedOnThePageOfTheFirstProblemKeepsThatPageShown) {
    // A signal on CH7 of a 16F877, then the 28-pin 16F876 (AN0..AN4): the
    // user goes back to the converter page and presses OK there.
    EXPECT_EQ(Run([&](CTreePropSheet& sheet, CWizDlg1& general) {
                  test::ChooseDevice(general, "16F877");
                  auto* adc = qobject_cast<CADC*>(ClickPage(sheet, page_caption::kAdc));
                  ASSERT_NE(adc, nullptr);
                  ClickButton(adc->CheckBox(CADC::kUseAdc));
                  Pick(adc->Combo(CADC::kConfiguration), "Left Justified, Vref+ = Vdd, Vref- = Vss, 8Ch");
                  Type(adc->Edit(CADC::kSignalName), "SPEED");
                  QListWidget* channels = adc->List(CADC::kChannels);
                  const QList<QListWidgetItem*> ch7 = channels->findItems("CH7", Qt::MatchExactly);
                  ASSERT_EQ(ch7.size(), 1);
                  QTest::mouseClick(channels->viewport(), Qt::LeftButton, {}, channels->visualItemRect(ch7.front()).center());
                  ClickButton(adc->Button(CADC::kAdd));
                  ASSERT_EQ(ClickPage(sheet, "Micro::General Settings"), &general);
                  test::ChooseDevice(general, "16F876");
                  ASSERT_EQ(ClickPage(sheet, page_caption::kAdc), adc);
                  QTest::mouseClick(sheet.OkButton(), Qt::LeftButton);
                  ASSERT_TRUE(sheet.isVisible());
                  EXPECT_EQ(sheet.ActivePage(), adc);
                  ASSERT_NE(sheet.Tree()->currentItem(), nullptr);
                  EXPECT_EQ(sheet.Tree()->currentItem()->text(0).toStdString(), "ADC");
                  EXPECT_EQ(sheet.CaptionBar()->text().toStdString(), "ADC");
                  sheet.reject();
              }),
              0);
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_NE(prompt.shown.back().text.find("ADC::ADC: Signal SPEED is on CH7"), std::string::npos)
        << prompt.shown.back().text;
    EXPECT_FALSE(fs::exists(fs::path(start.path()) / "demo"));
}

TEST_F(DeviceFitWizard, ThePageOfAModuleTheDeviceLacksSaysSoBesideItsCaption) {
    EXPECT_EQ(Run([&](CTreePropSheet& sheet, CWizDlg1& general) {
                  test::ChooseDevice(general, "16F84A");
                  CPropertyPage* rs232 = ClickPage(sheet, kRs232);
                  ASSERT_NE(rs232, nullptr);
                  EXPECT_EQ(sheet.CaptionBar()->text().toStdString(),
                            "RS232 (Asynchronous):  The 16F84A has no USART.");
                  EXPECT_FALSE(rs232->Control(CCommRS232::kUseRs232)->isEnabled());
                  ASSERT_EQ(ClickPage(sheet, "Micro::General Settings"), &general);
                  test::ChooseDevice(general, "16F628");
                  ASSERT_EQ(ClickPage(sheet, kRs232), rs232);
                  EXPECT_EQ(sheet.CaptionBar()->text().toStdString(), "RS232 (Asynchronous)");
                  EXPECT_TRUE(rs232->Control(CCommRS232::kUseRs232)->isEnabled());
                  sheet.reject();
              }),
              0);
}

TEST_F(DeviceFitWizard, SixteenF628SerialAndPwmPinsAreLockedOnPortBAndSetUpInTheProject) {
    EXPECT_EQ(Run([&](CTreePropSheet& sheet, CWizDlg1& general) {
                  test::ChooseDevice(general, "16F628");
                  Rs232At9600(sheet, "16");
                  auto* ccp1 = qobject_cast<CCcpPage*>(ClickPage(sheet, "Capture Compare PWM::CCP1"));
                  ASSERT_NE(ccp1, nullptr);
                  Pick(ccp1->Combo(CCcpPage::kCcp1Mode), "PWM mode");
                  auto* portB = qobject_cast<CIOPort*>(ClickPage(sheet, "I/O Ports::Port B"));
                  ASSERT_NE(portB, nullptr);
                  const std::pair<int, const char*> locked[] = {
                      {1, "RB1 is the RS232 receive pin"},
                      {2, "RB2 is the RS232 transmit pin"},
                      {3, "RB3 is the CCP1 output (PWM)"},
                      {4, "RB4 is the low-voltage programming pin (PGM)"},
                  };
                  for (const auto& [bit, holder] : locked) {
                      QCheckBox* box = portB->CheckBox(portB->DirectionBox(bit));
                      EXPECT_FALSE(box->isEnabled()) << bit;
                      EXPECT_EQ(box->toolTip().toStdString(), holder);
                  }
                  EXPECT_FALSE(portB->CheckBox(portB->DirectionBox(3))->isChecked());  // the PWM output
                  for (const int bit : {0, 5, 6, 7}) EXPECT_TRUE(portB->CheckBox(portB->DirectionBox(bit))->isEnabled());
                  OkAndConfirm(sheet);
              }),
              1);
    const std::string main = Written("demo.c");
    EXPECT_NE(main.find("\tRS232_PINS_SET();\r\n"), std::string::npos);
    EXPECT_NE(main.find("\tCCP1_PWM_PIN_IO_SET(IO_OUTPUT);\r\n"), std::string::npos);
    EXPECT_EQ(main.find("PORT_C"), std::string::npos);
    const std::string typedefs = Written("typedefs.h");
    EXPECT_NE(typedefs.find("#define RS232_TX_PIN_IO                     TRISB2\r\n"), std::string::npos);
    EXPECT_NE(typedefs.find("#define RS232_RX_PIN_IO                     TRISB1\r\n"), std::string::npos);
    EXPECT_NE(typedefs.find("#define CCP1_PWM_PIN_IO                     TRISB3\r\n"), std::string::npos);
    EXPECT_EQ(test::BuildOnHost(fs::path(start.path()) / "demo", "demo", "16F628", start), "");
}

TEST(DeviceFitPages, EveryPageAProblemCanNameIsInTheSheet) {
    const WizardPages pages = CreateWizardPages();
    for (const char* caption : {page_caption::kGeneral, page_caption::kAdc, page_caption::kCcp1, page_caption::kCcp2,
                                page_caption::kI2c, page_caption::kRs232, page_caption::kPortB, page_caption::kTimer0,
                                page_caption::kTimer1, page_caption::kTimer2}) {
        bool found = false;
        for (const auto& page : pages) found = found || page->Caption() == QString::fromLatin1(caption);
        EXPECT_TRUE(found) << caption;
    }
}

}  // namespace
}  // namespace trelvo
