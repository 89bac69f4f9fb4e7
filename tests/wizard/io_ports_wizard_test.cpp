// Whole wizard runs through the port pages, driven through the widgets from
// an empty folder to a written project, each held against its golden folder
// (tests/data/wizard-*) and built on the host for its device.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/wizard_app.h"
#include "ui/pages/general_page.h"
#include "core/generate/default_files.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/generate/symbol_clock.h"
#include "ui/pages/ccp_page.h"
#include "ui/pages/io_port_page.h"
#include "ui/pages/rs232_page.h"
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

constexpr const char* kPorts[] = {"I/O Ports::GPIO",   "I/O Ports::Port A", "I/O Ports::Port B",
                                  "I/O Ports::Port C", "I/O Ports::Port D", "I/O Ports::Port E"};

struct Run {
    const char* golden;     // tests/data/<golden>
    const char* device;
    const char* catalogue;  // the test's own "wizpic.inf"; null for the default one
    std::function<void(CTreePropSheet&)> steps;  // after the device and the project file
};

// Starts the wizard in an empty folder, chooses the device and the project
// file "ports.dsp", runs the steps, presses OK and confirms the project
// information; the project goes into <start>/ports. `finished` gets the
// record the run ended with.
void RunWizardThrough(const Run& run, const test::TempFolder& start, WizardSettings& finished) {
    if (run.catalogue) {
        const fs::path here = fs::current_path();
        fs::create_directory(start / "template");
        fs::current_path(start / "template");
        EXPECT_EQ(WriteDefaultTemplates(), 1);
        fs::current_path(here);
        start.Write("template/wizpic.inf", run.catalogue);
    }
    test::ScriptedPrompt prompt;
    struct Pinned {
        Pinned() { SetSymbolClock(test::PinnedTestTime); }
        ~Pinned() {
            SetSymbolClock({});
        }
    } pinned;
    prompt.ChooseFile(start / "ports.dsp");
    WizardRun wizard;
    bool confirmed = false;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        auto* general = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(general, nullptr);
        test::ChooseDevice(*general, run.device);
        ClickButton(general->Button(CWizDlg1::kChooseProject));
        run.steps(*sheet);
        test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
            confirmed = true;
            ClickButton(info->OkButton());
        });
        ClickButton(sheet->OkButton());
    });
    EXPECT_EQ(RunWizard(wizard), 1);
    finished = wizard.settings;
    EXPECT_TRUE(confirmed);
    for (const test::ShownBox& box : prompt.shown)
        if (!test::IsProjectWrittenQuestion(box)) {
            EXPECT_EQ(box.kind, test::ShownBox::FileOpen) << "unexpected box: " << box.text;
        }
}

void HoldsGoldenAndBuilds(const Run& run, WizardSettings& finished) {
    test::TempFolder start(true);
    RunWizardThrough(run, start, finished);
    const fs::path written = fs::path(start.path()) / "ports";
    ASSERT_TRUE(fs::is_regular_file(written / "ports.c"));
    test::MatchGolden(written, run.golden);
    test::TempFolder out;
    EXPECT_EQ(test::BuildOnHost(written, "ports", run.device, out), "");
}

CIOPort* ShowPort(CTreePropSheet& sheet, const char* caption) {
    auto* page = qobject_cast<CIOPort*>(test::ClickPage(sheet, caption));
    EXPECT_NE(page, nullptr) << caption;
    return page;
}

void ClickDirection(CIOPort* page, std::initializer_list<int> bits) {
    for (int bit : bits) ClickButton(page->CheckBox(page->DirectionBox(bit)));
}
void ClickOutput(CIOPort* page, std::initializer_list<int> bits) {
    for (int bit : bits) ClickButton(page->CheckBox(page->OutputBox(bit)));
}

// The pages of the ports the device lacks open with every control disabled.
void MissingPortsAreDisabled(CTreePropSheet& sheet, std::initializer_list<const char*> captions) {
    for (const char* caption : captions) {
        CIOPort* page = ShowPort(sheet, caption);
        if (!page) continue;
        for (const BuiltControl& c : page->Controls())
            EXPECT_FALSE(c.widget->isEnabled()) << caption << " " << c.declared.id;
    }
}

// Picks a list entry from the keyboard, as a user types its first letters.
void TypeIntoList(QComboBox* list, const QString& keys) {
    list->setFocus();
    QTest::keyClicks(list, keys);
}

void TypeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

TEST(PortsWizardRun, SixteenF877WithPortsBAndDSetByHandAndTheSerialAndPwmPinsLocked) {
    WizardSettings finished;
    HoldsGoldenAndBuilds({"wizard-16f877-ports", "16F877", nullptr, [](CTreePropSheet& sheet) {
        // low-voltage programming off frees RB3
        auto* general = qobject_cast<CWizDlg1*>(sheet.ActivePage());
        ASSERT_NE(general, nullptr);
        ClickButton(general->CheckBox(CWizDlg1::kLowVoltageProgramming));

        auto* rs232 = qobject_cast<CCommRS232*>(test::ClickPage(sheet, "Communications::RS232 (Asynchronous)"));
        ASSERT_NE(rs232, nullptr);
        ClickButton(rs232->CheckBox(CCommRS232::kUseRs232));
        ClickButton(rs232->CheckBox(CCommRS232::kHighSpeed));  // 9600 bit/s at 4 MHz
        TypeIntoList(rs232->Combo(CCommRS232::kBaudRate), "9600");
        TypeInto(rs232->Edit(CCommRS232::kBufferSize), "16");

        auto* ccp1 = qobject_cast<CCCP1*>(test::ClickPage(sheet, "Capture Compare PWM::CCP1"));
        ASSERT_NE(ccp1, nullptr);
        TypeIntoList(ccp1->Combo(CCcpPage::kCcp1Mode), "PWM");

        CIOPort* b = ShowPort(sheet, "I/O Ports::Port B");
        ASSERT_NE(b, nullptr);
        ClickDirection(b, {0, 1, 2, 3});
        ClickOutput(b, {1});
        ClickButton(b->CheckBox(CIOPort::kWeakPullUps));
        ClickButton(b->CheckBox(CIOPort::kPortChangeInterrupt));

        CIOPort* c = ShowPort(sheet, "I/O Ports::Port C");
        ASSERT_NE(c, nullptr);
        for (int bit : {2, 6, 7}) {
            QCheckBox* box = c->CheckBox(c->DirectionBox(bit));
            EXPECT_FALSE(box->isEnabled()) << "RC" << bit;
            EXPECT_EQ(box->isChecked(), bit != 2) << "RC" << bit;
        }
        EXPECT_FALSE(c->CheckBox(c->OutputBox(2))->isEnabled());
        EXPECT_EQ(c->CheckBox(c->DirectionBox(6))->toolTip(), "RC6 is the RS232 transmit pin");
        EXPECT_EQ(c->CheckBox(c->DirectionBox(2))->toolTip(), "RC2 is the CCP1 output (PWM)");
        ClickDirection(c, {0});
        ClickOutput(c, {0});

        CIOPort* d = ShowPort(sheet, "I/O Ports::Port D");
        ASSERT_NE(d, nullptr);
        ClickDirection(d, {0, 1, 2, 3, 4, 5, 6, 7});
        ClickOutput(d, {7});
    }}, finished);
    const RegisterImage& r = finished.registers;
    EXPECT_EQ(r.CONFIG & 0x80, 0);
    EXPECT_EQ(r.TRISB, 0xF0);
    EXPECT_EQ(r.PORTB, 0x02);
    EXPECT_EQ(r.OPTION & 0x80, 0);  // weak pull-ups on
    EXPECT_EQ(r.INTCON & 0x08, 0x08);
    EXPECT_EQ(r.TRISC, 0xFA);  // RC0 and RC2 (PWM) outputs, RC6/RC7 inputs for the USART
    EXPECT_EQ(r.PORTC, 0x01);
    EXPECT_EQ(r.TRISD, 0x00);
    EXPECT_EQ(r.PORTD, 0x80);
    EXPECT_EQ(r.RCSTA, 0x90);
    EXPECT_EQ(r.CCP1CON & 0x0F, 0x0C);
}

TEST(PortsWizardRun, SixteenF628WithPortsAAndBSetByHand) {
    WizardSettings finished;
    HoldsGoldenAndBuilds({"wizard-16f628-ports", "16F628", nullptr, [](CTreePropSheet& sheet) {
        CIOPort* a = ShowPort(sheet, "I/O Ports::Port A");
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->CheckBox(a->DirectionBox(4))->isEnabled());  // Timer 0 counts T0CKI
        ClickDirection(a, {0, 1});
        ClickOutput(a, {1});
        CIOPort* b = ShowPort(sheet, "I/O Ports::Port B");
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->CheckBox(b->DirectionBox(4))->isEnabled());  // low-voltage programming: RB4 (PGM)
        ClickDirection(b, {3, 5, 6, 7});
        ClickOutput(b, {5, 7});
        ClickButton(b->CheckBox(CIOPort::kWeakPullUps));
        ClickButton(b->CheckBox(CIOPort::kExternalInterrupt));
        ClickButton(b->Radio(CIOPort::kOnFalling));
        MissingPortsAreDisabled(sheet, {"I/O Ports::Port C", "I/O Ports::Port D", "I/O Ports::Port E",
                                        "I/O Ports::GPIO"});
    }}, finished);
    const RegisterImage& r = finished.registers;
    EXPECT_EQ(r.TRISA, 0xFC);  // eight pins: RA6 and RA7 stay inputs
    EXPECT_EQ(r.PORTA, 0x12);
    EXPECT_EQ(r.TRISB, 0x17);
    EXPECT_EQ(r.PORTB, 0xA0);
    EXPECT_EQ(r.OPTION, 0x3F);
    EXPECT_EQ(r.INTCON, 0x10);
}

constexpr const char* kSixPinCatalogue =
    "// A catalogue of the test's own: one 8-pin device with the GPIO port.\r\n"
    "PRODUCT 12F629\r\n"
    "PROG_MEM_WORDS 1024x14\r\n"
    "PROG_MEM_ROM_WORDS 0\r\n"
    "EEPROM_DATA_MEM_BYTES 128\r\n"
    "RAM_BYTES 64\r\n"
    "IO_PINS 6\r\n"
    "PACKAGES 8P, 8SN\r\n"
    "ANALOG_CHANNELS 0 0bit\r\n"
    "ANALOG_COMPARATORS 1\r\n"
    "DIGITAL_PWM 0\r\n"
    "DIGITAL_TIMERS 1-8bit, 1-16bit, 1-WDT\r\n"
    "DIGITAL_SERIAL_IO NONE\r\n"
    "MAX_SPEED_MHZ 20\r\n"
    "CCP_ECCP 0\r\n";

TEST(PortsWizardRun, SixPinDeviceWithGpioFromACatalogueOfItsOwn) {
    WizardSettings finished;
    HoldsGoldenAndBuilds({"wizard-12f629-gpio", "12F629", kSixPinCatalogue, [](CTreePropSheet& sheet) {
        CIOPort* gpio = ShowPort(sheet, "I/O Ports::GPIO");
        ASSERT_NE(gpio, nullptr);
        ClickDirection(gpio, {0, 1, 2});
        ClickOutput(gpio, {0, 2});
        MissingPortsAreDisabled(sheet, {"I/O Ports::Port A", "I/O Ports::Port B", "I/O Ports::Port C",
                                        "I/O Ports::Port D", "I/O Ports::Port E"});
    }}, finished);
    EXPECT_EQ(finished.registers.TRIS, 0x38);
    EXPECT_EQ(finished.registers.GPIO, 0x05);
    EXPECT_EQ(finished.hasPortA, 0);
}

}  // namespace
}  // namespace trelvo
