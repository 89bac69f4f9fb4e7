// One run through all sixteen pages of the sheet in tree order, as a user
// clicks them: each page activated, something changed on it, left for the
// next; then OK. The project is written with what every page set, and it
// builds on the host.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/wizard_app.h"
#include "app/wizard_pages.h"
#include "ui/pages/general_page.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/generate/symbol_clock.h"
#include "ui/pages/adc_page.h"
#include "ui/pages/ccp_page.h"
#include "ui/pages/i2c_page.h"
#include "ui/pages/io_port_page.h"
#include "ui/pages/pin_map_page.h"
#include "ui/pages/rs232_page.h"
#include "ui/pages/timer0_page.h"
#include "ui/pages/timer1_page.h"
#include "ui/pages/timer2_page.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "wizard_driver.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;
using test::ClickButton;

void KeyInto(QWidget* control, const QString& keys) {
    control->setFocus();
    QTest::keyClicks(control, keys);
}

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void PressDown(QComboBox* list, int times) {
    list->setFocus();
    for (int i = 0; i < times; ++i) QTest::keyClick(list, Qt::Key_Down);
}

template <typename Page>
Page* Show(CTreePropSheet& sheet, const char* caption) {
    auto* page = qobject_cast<Page*>(test::ClickPage(sheet, caption));
    EXPECT_NE(page, nullptr) << caption;
    return page;
}

struct Step {
    const char* caption;
    std::function<void(CTreePropSheet&)> change;  // on the page just shown
};

// What the user does on each page, in tree order.
std::vector<Step> Steps() {
    using P = CIOPort;
    return {
        {"Micro::Pin Map",
         [](CTreePropSheet& sheet) {
             auto* map = Show<CPinMapPage>(sheet, "Micro::Pin Map");
             ASSERT_NE(map, nullptr);
             EXPECT_EQ(map->View()->Map().pins.size(), 40u);  // the 16F877 just chosen, in its PDIP
         }},
        {"ADC::ADC",
         [](CTreePropSheet& sheet) {
             auto* adc = Show<CADC>(sheet, "ADC::ADC");
             ASSERT_NE(adc, nullptr);
             ClickButton(adc->CheckBox(CADC::kUseAdc));
             PressDown(adc->Combo(CADC::kConfiguration), 14);  // PCFG 14: AN0 alone
             QListWidget* channels = adc->List(CADC::kChannels);
             ASSERT_EQ(channels->count(), 1);
             QTest::mouseClick(channels->viewport(), Qt::LeftButton, {},
                               channels->visualItemRect(channels->item(0)).center());
             TypeInto(adc->Edit(CADC::kSignalName), "TEMP");
             ClickButton(adc->Button(CADC::kAdd));
         }},
        {"Capture Compare PWM::CCP1",
         [](CTreePropSheet& sheet) {
             auto* ccp1 = Show<CCCP1>(sheet, "Capture Compare PWM::CCP1");
             ASSERT_NE(ccp1, nullptr);
             KeyInto(ccp1->Combo(CCcpPage::kCcp1Mode), "PWM");
         }},
        {"Capture Compare PWM::CCP2",
         [](CTreePropSheet& sheet) {
             auto* ccp2 = Show<CCCP2>(sheet, "Capture Compare PWM::CCP2");
             ASSERT_NE(ccp2, nullptr);
             PressDown(ccp2->Combo(CCcpPage::kCcp2Mode), 2);  // capture, every rising edge
         }},
        {"Communications::I2C",
         [](CTreePropSheet& sheet) {
             auto* i2c = Show<CCommI2C>(sheet, "Communications::I2C");
             ASSERT_NE(i2c, nullptr);
             ClickButton(i2c->CheckBox(CCommI2C::kHardware));
             TypeInto(i2c->Edit(CCommI2C::kBufferSize), "8");
         }},
        {"Communications::RS232 (Asynchronous)",
         [](CTreePropSheet& sheet) {
             auto* rs232 = Show<CCommRS232>(sheet, "Communications::RS232 (Asynchronous)");
             ASSERT_NE(rs232, nullptr);
             ClickButton(rs232->CheckBox(CCommRS232::kUseRs232));
             ClickButton(rs232->CheckBox(CCommRS232::kHighSpeed));
             KeyInto(rs232->Combo(CCommRS232::kBaudRate), "9600");
             TypeInto(rs232->Edit(CCommRS232::kBufferSize), "16");
         }},
        {"I/O Ports::GPIO",
         [](CTreePropSheet& sheet) {
             CIOPort* gpio = Show<CIOPort>(sheet, "I/O Ports::GPIO");
             ASSERT_NE(gpio, nullptr);
             EXPECT_FALSE(gpio->CheckBox(gpio->DirectionBox(0))->isEnabled());  // the 16F877 has no GPIO
         }},
        {"I/O Ports::Port A",
         [](CTreePropSheet& sheet) {
             CIOPort* a = Show<CIOPort>(sheet, "I/O Ports::Port A");
             ASSERT_NE(a, nullptr);
             EXPECT_FALSE(a->CheckBox(a->DirectionBox(0))->isEnabled());  // AN0
             ClickButton(a->CheckBox(a->DirectionBox(1)));
         }},
        {"I/O Ports::Port B",
         [](CTreePropSheet& sheet) {
             CIOPort* b = Show<CIOPort>(sheet, "I/O Ports::Port B");
             ASSERT_NE(b, nullptr);
             ClickButton(b->CheckBox(b->DirectionBox(7)));
             ClickButton(b->CheckBox(P::kExternalInterrupt));
         }},
        {"I/O Ports::Port C",
         [](CTreePropSheet& sheet) {
             CIOPort* c = Show<CIOPort>(sheet, "I/O Ports::Port C");
             ASSERT_NE(c, nullptr);
             // CCP2 capture, CCP1 PWM, I2C, RS232: only RC0 and RC5 are free
             std::uint8_t enabled = 0;
             for (int bit = 0; bit < 8; ++bit)
                 if (c->CheckBox(c->DirectionBox(bit))->isEnabled()) enabled |= static_cast<std::uint8_t>(1u << bit);
             EXPECT_EQ(enabled, 0x21);
             ClickButton(c->CheckBox(c->DirectionBox(5)));
             ClickButton(c->CheckBox(c->OutputBox(5)));
         }},
        {"I/O Ports::Port D",
         [](CTreePropSheet& sheet) {
             CIOPort* d = Show<CIOPort>(sheet, "I/O Ports::Port D");
             ASSERT_NE(d, nullptr);
             for (int bit = 0; bit < 4; ++bit) ClickButton(d->CheckBox(d->DirectionBox(bit)));
         }},
        {"I/O Ports::Port E",
         [](CTreePropSheet& sheet) {
             CIOPort* e = Show<CIOPort>(sheet, "I/O Ports::Port E");
             ASSERT_NE(e, nullptr);
             ClickButton(e->CheckBox(e->DirectionBox(2)));
         }},
        {"Timers::Timer 0 [8 bits]",
         [](CTreePropSheet& sheet) {
             auto* t0 = Show<CTimers>(sheet, "Timers::Timer 0 [8 bits]");
             ASSERT_NE(t0, nullptr);
             ClickButton(t0->Radio(CTimers::kInternal));
             TypeInto(t0->Edit(CTimers::kPeriod), "10");
         }},
        {"Timers::Timer 1 [16 bits]",
         [](CTreePropSheet& sheet) {
             auto* t1 = Show<CTimer1>(sheet, "Timers::Timer 1 [16 bits]");
             ASSERT_NE(t1, nullptr);
             ClickButton(t1->Radio(CTimer1::kInternal));
             TypeInto(t1->Edit(CTimer1::kPeriod), "50");
         }},
        {"Timers::Timer 2 [8 bits]",
         [](CTreePropSheet& sheet) {
             auto* t2 = Show<CTimer2>(sheet, "Timers::Timer 2 [8 bits]");
             ASSERT_NE(t2, nullptr);
             ClickButton(t2->CheckBox(CTimer2::kEnable));
         }},
    };
}

TEST(WizardFullRun, EveryPageInTreeOrderThenOkWritesAProjectThatBuilds) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    struct Pinned {
        Pinned() { SetSymbolClock(test::PinnedTestTime); }
        ~Pinned() { SetSymbolClock({}); }
    } pinned;
    prompt.ChooseFile(start / "full.dsp");
    WizardRun run;
    bool confirmed = false;
    std::vector<std::string> visited;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        ASSERT_EQ(sheet->PageCount(), 16);
        auto* general = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(general, nullptr);
        test::ChooseDevice(*general, "16F877");
        ClickButton(general->Button(CWizDlg1::kChooseProject));
        visited.push_back(general->Caption().toStdString());
        const std::vector<Step> steps = Steps();
        ASSERT_EQ(steps.size() + 1, 16u);
        for (const Step& step : steps) {
            step.change(*sheet);
            ASSERT_NE(sheet->ActivePage(), nullptr) << step.caption;
            visited.push_back(sheet->ActivePage()->Caption().toStdString());
        }
        for (int i = 0; i < sheet->PageCount(); ++i)
            EXPECT_EQ(sheet->Page(i)->ActivationCount(), 1) << sheet->Page(i)->Caption().toStdString();
        test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
            confirmed = true;
            ClickButton(info->OkButton());
        });
        ClickButton(sheet->OkButton());
    });
    ASSERT_EQ(RunWizard(run), 1);
    EXPECT_TRUE(confirmed);
    for (const test::ShownBox& box : prompt.shown)
        if (!test::IsProjectWrittenQuestion(box)) {
            EXPECT_EQ(box.kind, test::ShownBox::FileOpen) << "unexpected box: " << box.text;
        }

    // tree order: the order the pages are registered in
    std::vector<std::string> treeOrder;
    for (const auto& page : CreateWizardPages()) treeOrder.push_back(page->Caption().toStdString());
    EXPECT_EQ(visited, treeOrder);

    const RegisterImage& r = run.settings.registers;
    EXPECT_EQ(r.ADCON0 & 0x01, 0x01);
    EXPECT_EQ(r.ADCON1 & 0x0F, 0x0E);
    EXPECT_EQ(r.CCP1CON & 0x0F, 0x0C);
    EXPECT_EQ(r.CCP2CON & 0x0F, 0x05);
    EXPECT_EQ(run.settings.useI2cHardware, 1);
    EXPECT_EQ(r.RCSTA, 0x90);
    EXPECT_EQ(r.TRISA, 0x3D);  // RA1 an output; RA0 held as the converter's input
    EXPECT_EQ(r.TRISB, 0x7F);
    EXPECT_EQ(r.INTCON & 0x10, 0x10);
    EXPECT_EQ(r.TRISC, 0xDB);  // RC5 and the PWM output RC2 outputs
    EXPECT_EQ(r.PORTC, 0x20);
    EXPECT_EQ(r.TRISD, 0xF0);
    EXPECT_EQ(r.TRISE, 0x03);
    EXPECT_EQ(r.OPTION & 0x20, 0);  // Timer 0 on the instruction clock

    const fs::path written = fs::path(start.path()) / "full";
    ASSERT_TRUE(fs::is_regular_file(written / "full.c"));
    const std::string main = test::ReadFileBytes((written / "full.c").string());
    for (const char* line : {"\tPORT_A_IO_SET(0x3D);\r\n", "\tPORT_C_IO_SET(0xDB);\r\n", "\tPORT_C_SET(0x20);\r\n",
                             "\tREG_ADCON1_SET(0x0E);\r\n", "\tREG_RCSTA_SET(0x90);\r\n",
                             "\tREG_CCP2CON_SET(0x05);\r\n", "\tINTERRUPT_EXTERNAL_EVENT_ENABLE();\r\n"})
        EXPECT_NE(main.find(line), std::string::npos) << line;
    test::TempFolder out;
    EXPECT_EQ(test::BuildOnHost(written, "full", "16F877", out), "");
}

}  // namespace
}  // namespace trelvo
