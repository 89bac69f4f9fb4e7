// Whole wizard runs through the port pages, driven through the widgets from
// an empty folder to a written project, each held against its golden folder
// (tests/data/wizard-*) and built on the host for its device.
#include <QCheckBox>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/wizard_app.h"
#include "device/general_page.h"
#include "generator/default_files.h"
#include "generator/project_generator.h"
#include "generator/settings.h"
#include "generator/symbol_clock.h"
#include "pages/io_port_page.h"
#include "shell/project_info_dialog.h"
#include "shell/tree_prop_sheet.h"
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
// information; the project goes into <start>/ports.
void RunWizardThrough(const Run& run, const test::TempFolder& start) {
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
            theGenerator = nullptr;
        }
    } pinned;
    prompt.ChooseFile(start / "ports.dsp");
    CProjectGenerator generator;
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
    EXPECT_EQ(RunWizard(generator), 1);
    EXPECT_TRUE(confirmed);
    for (const test::ShownBox& box : prompt.shown)
        EXPECT_EQ(box.kind, test::ShownBox::FileOpen) << "unexpected box: " << box.text;
}

void HoldsGoldenAndBuilds(const Run& run) {
    test::TempFolder start(true);
    RunWizardThrough(run, start);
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

TEST(PortsWizardRun, SixteenF628WithPortsAAndBSetByHand) {
    HoldsGoldenAndBuilds({"wizard-16f628-ports", "16F628", nullptr, [](CTreePropSheet& sheet) {
        CIOPort* a = ShowPort(sheet, "I/O Ports::Port A");
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->CheckBox(a->DirectionBox(4))->isEnabled());  // Timer 0 counts T0CKI
        ClickDirection(a, {0, 1});
        ClickOutput(a, {1});
        CIOPort* b = ShowPort(sheet, "I/O Ports::Port B");
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->CheckBox(b->DirectionBox(3))->isEnabled());  // low-voltage programming
        ClickDirection(b, {4, 5, 6, 7});
        ClickOutput(b, {5, 7});
        ClickButton(b->CheckBox(CIOPort::kWeakPullUps));
        ClickButton(b->CheckBox(CIOPort::kExternalInterrupt));
        ClickButton(b->Radio(CIOPort::kOnFalling));
        MissingPortsAreDisabled(sheet, {"I/O Ports::Port C", "I/O Ports::Port D", "I/O Ports::Port E",
                                        "I/O Ports::GPIO"});
    }});
    const RegisterImage& r = theSettings.registers;
    EXPECT_EQ(r.TRISA, 0x3C);
    EXPECT_EQ(r.PORTA, 0x12);
    EXPECT_EQ(r.TRISB, 0x0F);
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
    HoldsGoldenAndBuilds({"wizard-12f629-gpio", "12F629", kSixPinCatalogue, [](CTreePropSheet& sheet) {
        CIOPort* gpio = ShowPort(sheet, "I/O Ports::GPIO");
        ASSERT_NE(gpio, nullptr);
        ClickDirection(gpio, {0, 1, 2});
        ClickOutput(gpio, {0, 2});
        MissingPortsAreDisabled(sheet, {"I/O Ports::Port A", "I/O Ports::Port B", "I/O Ports::Port C",
                                        "I/O Ports::Port D", "I/O Ports::Port E"});
    }});
    EXPECT_EQ(theSettings.registers.TRIS, 0x38);
    EXPECT_EQ(theSettings.registers.GPIO, 0x05);
    EXPECT_EQ(theSettings.hasPortA, 0);
}

}  // namespace
}  // namespace trelvo
