#include "ui/pages/general_page.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "ui/shell/dialog_builder.h"
#include "ui/shell/grid_ctrl.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "core/generate/default_files.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace {

// The name a screen reader hears.
QString Heard(QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); }

using testing::ElementsAre;
using Strings = std::vector<std::string>;

Strings Entries(const QComboBox* combo) {
    Strings entries;
    for (int i = 0; i < combo->count(); ++i) entries.push_back(combo->itemText(i).toStdString());
    return entries;
}

// The general page on its own, over a start folder holding the default
// files, with the settings just reset.
class GeneralPage : public testing::Test {
protected:
    void SetUp() override { harness.Show(); }

    CGridCtrl* Grid() const { return page->Grid(1018); }
    QLineEdit* Frequency() const { return page->Edit(1005); }

    int RowOf(const std::string& device) const {
        for (int row = 1; row < Grid()->GetRowCount(); ++row)
            if (Grid()->GetItemText(row, 0).toStdString() == device) return row;
        ADD_FAILURE() << "no row for " << device;
        return -1;
    }

    void ClickCell(int row, int column) {
        const QModelIndex index = Grid()->model()->index(row - Grid()->GetFixedRowCount(), column);
        Grid()->scrollTo(index);
        QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, Grid()->visualRect(index).center());
    }
    void Choose(const std::string& device) { ClickCell(RowOf(device), 0); }

    void TypeFrequency(const QString& text) {
        Frequency()->setFocus();
        Frequency()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(Frequency(), Qt::Key_Backspace);
        else
            QTest::keyClicks(Frequency(), text);
    }

    int CheckedOscillator() const {
        for (int id = 1008; id <= 1011; ++id)
            if (page->Radio(id)->isChecked()) return id;
        return 0;
    }

    bool IsSelectedColour(int row) const {
        for (int column = 0; column < Grid()->GetColumnCount(); ++column) {
            if (Grid()->GetItemBkColour(row, column) != CWizDlg1::SelectedRowBackground()) return false;
            if (Grid()->GetItemFgColour(row, column) != CWizDlg1::SelectedRowText()) return false;
        }
        return true;
    }
    bool HasDefaultColours(int row) const {
        for (int column = 0; column < Grid()->GetColumnCount(); ++column)
            if (Grid()->GetItemBkColour(row, column).isValid() || Grid()->GetItemFgColour(row, column).isValid())
                return false;
        return true;
    }

    test::PageHarness<CWizDlg1> harness;
    CWizDlg1* page = &harness.page();
    test::ScriptedPrompt& prompt = harness.prompt();
    test::TempFolder& folder = harness.folder();
    WizardSettings& settings = harness.settings();
    WizardRun& run = harness.run();
};

TEST_F(GeneralPage, ShowsTheCatalogueUnderItsHeaders) {
    ASSERT_EQ(Grid()->GetColumnCount(), 14);
    EXPECT_EQ(Grid()->GetFixedRowCount(), 1);
    EXPECT_EQ(Grid()->GetRowCount(), 19);
    EXPECT_EQ(Grid()->GetItemText(0, 0), "Product");
    EXPECT_EQ(Grid()->GetItemText(0, 13), "CCP/ECCP");
    EXPECT_EQ(Grid()->GetItemText(1, 0), "16F627");
    EXPECT_EQ(Grid()->GetItemText(13, 6), "40P,44L,44PQ,44PT");
    EXPECT_EQ(Grid()->GetItemText(18, 0), "16C77");
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(settings.deviceSelected, 0);
    EXPECT_EQ(Frequency()->text(), "4");
    EXPECT_EQ(page->Edit(1003)->text(), "");
    EXPECT_EQ(page->Combo(1014)->count(), 0);
    EXPECT_EQ(page->Combo(1016)->count(), 0);
    EXPECT_EQ(CheckedOscillator(), 0);
    for (int id : {1002, 1006, 1007, 1012, 1013, 1015, 1155, 1156, 1157, 1158})
        EXPECT_FALSE(page->CheckBox(id)->isChecked()) << id;
}

// A larger window shows more devices: the grid takes the extra room, the
// controls below it move down with it, the others keep their place.
TEST_F(GeneralPage, TheDeviceGridGrowsWithThePage) {
    auto visibleRows = [&] {
        const int last = Grid()->rowAt(Grid()->viewport()->height() - 1);
        return (last < 0 ? Grid()->model()->rowCount() - 1 : last) - Grid()->rowAt(0) + 1;
    };
    const QRect grid = Grid()->geometry(), frequency = Frequency()->geometry(), name = page->Edit(1003)->geometry();
    const int rows = visibleRows();
    page->resize(page->DialogSize() + QSize(120, 200));
    QApplication::processEvents();
    EXPECT_EQ(Grid()->geometry(), grid.adjusted(0, 0, 120, 200));
    EXPECT_GT(visibleRows(), rows + 5);
    EXPECT_EQ(Frequency()->geometry(), frequency.translated(0, 200)) << "below the grid: moves down";
    EXPECT_EQ(page->Edit(1003)->geometry(), name) << "above the grid: stays";
    page->resize(page->DialogSize());
    EXPECT_EQ(Grid()->geometry(), grid);
    EXPECT_EQ(Frequency()->geometry(), frequency);
}

TEST_F(GeneralPage, ControlsCarryTheirCaptionsAndTooltips) {
    struct Case {
        int id;
        const char* caption;
        const char* tooltip;
    };
    const Case cases[] = {
        {3014, "Project Name:", ""},
        {1003, "", "Give a name to your project. Please avoid spaces and no more than 8 characters as this will be "
                   "the name of the main C file."},
        {3000, "...", ""},
        {1001, "Selection:", "Select the PIC from the list below that best fit your application's requirements."},
        {3015, "Oscillator Frequency:", ""},
        {1005, "", "Time sensitive peripherals settings are based from this value."},
        {1155, "Include EEPROM Functions", "Includes support functions to write/read from internal EEPROM."},
        {1157, "Use Delays Functions", "Includes the C Sleep function"},
        {1007, "Watchdog Timer:",
         "Enables the free running on-chip RC oscillator. A WDT time-out will generate a device reset. If "
         "enabled, don't forget to use the CLRWDT instruction in your code."},
        {1011, "RC : Resistor/Capacitor",
         "Select to enable the Resistor/Capacitor oscillator for timing insensitive applications. A external "
         "resistor and capacitor are required. Recommended values are: 3KOhms < R < 100KOhms, C > 20pF."},
        {1015, "Debug (ICD):",
         "Enable to allow simple debugging functions when used with MPLAB. Some PIC resources will not be "
         "available for general use."},
        {3019, "Flash Memory Write:", ""},
        {3020, "Code Protection:", ""},
    };
    for (const Case& k : cases) {
        QWidget* control = page->Control(k.id);
        ASSERT_NE(control, nullptr) << k.id;
        EXPECT_EQ(control->toolTip().toStdString(), k.tooltip) << k.id;
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(control)) caption = button->text();
        if (auto* label = qobject_cast<QLabel*>(control)) caption = label->text();
        if (k.caption[0]) {
            EXPECT_EQ(caption.toStdString(), k.caption) << k.id;
        }
        EXPECT_FALSE(Heard(control).isEmpty()) << k.id;
    }
    for (const BuiltControl& control : page->Controls())
        if (!ControlText(control.widget).isEmpty() || control.declared.kind != ControlKind::Label) {
            EXPECT_FALSE(Heard(control.widget).isEmpty()) << control.declared.id;
        }
    EXPECT_EQ(page->Grid(1018)->accessibleName(), "Selection");
    EXPECT_EQ(page->Edit(1005)->accessibleName(), "Oscillator Frequency");
    EXPECT_EQ(page->Edit(1003)->accessibleName(), "Project Name");
    EXPECT_EQ(page->Caption(), "Micro::General Settings");
    EXPECT_EQ(page->DialogId(), 129);
}

TEST_F(GeneralPage, EveryControlHasItsKindTextsAndPlaceInDialogOrder) {
    using K = ControlKind;
    struct Row {
        int id;
        K kind;
        const char* caption;  // the text a label, button or frame shows; "" for none
        const char* tooltip;
        int x, y, w, h;
    };
    const Row rows[] = {
        {3014, K::Label, "Project Name:", "", 103, 9, 54, 9},
        {1003, K::Edit, "",
         "Give a name to your project. Please avoid spaces and no more than 8 characters as this will be the name "
         "of the main C file.",
         159, 7, 146, 12},
        {1018, K::Grid, "", "", 7, 25, 318, 65},
        {1001, K::Label, "Selection:",
         "Select the PIC from the list below that best fit your application's requirements.", 7, 12, 89, 9},
        {1002, K::CheckBox, "Power Up Timer:",
         "Provides a fix delay of 72 ms on power-up. It keeps the PIC in reset while the power supply stabilizes.",
         124, 109, 91, 10},
        {3015, K::Label, "Oscillator Frequency:", "", 7, 95, 68, 8},
        {1005, K::Edit, "", "Time sensitive peripherals settings are based from this value.", 7, 105, 47, 12},
        {3016, K::Label, "MHz", "", 58, 107, 15, 8},
        {3017, K::GroupBox, "Fuses", "", 118, 98, 207, 120},
        {1006, K::CheckBox, "Brown Out Reset:", "PIC gets into a reset state if Vdd drops below ~4V (Vbor).", 124,
         122, 91, 10},
        {1007, K::CheckBox, "Watchdog Timer:",
         "Enables the free running on-chip RC oscillator. A WDT time-out will generate a device reset. If enabled, "
         "don't forget to use the CLRWDT instruction in your code.",
         124, 135, 91, 10},
        {3018, K::GroupBox, "Oscillator", "", 223, 109, 98, 73},
        {1008, K::RadioButton, "LP : Low Power",
         "Select for Low Power crystals for frequencies between 32 KHz and 200 KHz.", 229, 122, 86, 10},
        {1009, K::RadioButton, "XT: 4MHz or less",
         "Select for regular crystals between frequency range of 200 KHz to 4 MHz.", 229, 136, 86, 10},
        {1010, K::RadioButton, "HS : > 4MHz", "Select for High Speed crystals for frequencies greater than 4 MHz.",
         229, 150, 86, 10},
        {1011, K::RadioButton, "RC : Resistor/Capacitor",
         "Select to enable the Resistor/Capacitor oscillator for timing insensitive applications. A external "
         "resistor and capacitor are required. Recommended values are: 3KOhms < R < 100KOhms, C > 20pF.",
         229, 164, 89, 10},
        {1012, K::CheckBox, "Low Voltage Programming:",
         "Enables low voltage in-circuit programming. It will disable RB3 as a general I/O pin.", 124, 148, 96, 10},
        {1013, K::CheckBox, "Data Code Protect:", "Enable to protect the data EEPROM memory.", 124, 161, 91, 10},
        {3019, K::Label, "Flash Memory Write:", "", 124, 188, 91, 10},
        {1014, K::DropDownList, "", "", 124, 198, 91, 73},
        {1015, K::CheckBox, "Debug (ICD):",
         "Enable to allow simple debugging functions when used with MPLAB. Some PIC resources will not be "
         "available for general use.",
         124, 174, 91, 10},
        {3020, K::Label, "Code Protection:", "", 225, 188, 67, 8},
        {1016, K::DropDownList, "", "", 225, 198, 91, 73},
        {1155, K::CheckBox, "Include EEPROM Functions",
         "Includes support functions to write/read from internal EEPROM.", 7, 135, 104, 10},
        {1156, K::CheckBox, "Include Sleep Functions",
         "Includes support functions to handle power savings (sleep mode).", 7, 150, 93, 10},
        {1158, K::CheckBox, "Include Comments in Source", "Includes comments for functions and variables.", 7, 165,
         104, 10},
        {3000, K::PushButton, "...", "", 307, 7, 18, 12},
        {1157, K::CheckBox, "Use Delays Functions", "Includes the C Sleep function", 7, 179, 104, 10},
        // the note line: before a device is chosen it asks for one
        {3080, K::Label, "Choose a device first.", "Choose a device first.", 7, 192, 108, 26},
    };
    const auto& controls = page->Controls();
    ASSERT_EQ(controls.size(), std::size(rows));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Row& k = rows[i];
        const ControlSpec& declared = controls[i].declared;
        QWidget* widget = controls[i].widget;
        EXPECT_EQ(declared.id, k.id) << i;
        EXPECT_EQ(declared.kind, k.kind) << k.id;
        EXPECT_EQ(QRect(declared.x, declared.y, declared.w, declared.h), QRect(k.x, k.y, k.w, k.h)) << k.id;
        EXPECT_EQ(widget->toolTip().toStdString(), k.tooltip) << k.id;
        QString shown;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) shown = button->text();
        if (auto* label = qobject_cast<QLabel*>(widget)) shown = label->text();
        if (auto* group = qobject_cast<QGroupBox*>(widget)) shown = group->title();
        EXPECT_EQ(shown.toStdString(), k.caption) << k.id;
    }
    EXPECT_EQ(page->Label(3014)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_TRUE(page->Edit(1003)->isReadOnly());
    EXPECT_EQ(page->Edit(1005)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_FALSE(page->Edit(1005)->isReadOnly());
    const std::vector<QRadioButton*> group = page->RadioGroup(1008);
    ASSERT_EQ(group.size(), 4u);
    EXPECT_EQ(group.front(), page->Radio(1008));
    EXPECT_EQ(group.back(), page->Radio(1011));
}

TEST_F(GeneralPage, EveryControlIsReachableByTheMouse) {
    // What a click at the middle of each control lands on.
    for (const BuiltControl& control : page->Controls()) {
        if (control.declared.kind == ControlKind::GroupBox) continue;  // frames hold other controls
        const QRect area = control.widget->geometry();
        QWidget* hit = page->childAt(area.center());
        while (hit && hit != control.widget && hit->parentWidget() != page) hit = hit->parentWidget();
        EXPECT_EQ(hit, control.widget) << control.declared.id;
    }
}

TEST_F(GeneralPage, FrameLinesRunThroughTheirTitlesAboveTheControlsInside) {
    Choose("16F877");
    struct Case {
        int frame;
        int firstInside;
    };
    for (const Case& k : {Case{3017, 1002}, Case{3018, 1008}}) {
        const QRect area = page->Group(k.frame)->geometry();
        const QImage image = page->grab(area).toImage();
        // Down the frame's right side, well away from the title: the first
        // pixel that differs from the background is the top line.
        const int x = image.width() - 5;
        const QColor background = image.pixelColor(x, 0);
        int line = -1;
        for (int y = 1; y < image.height() && line < 0; ++y) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) > 30)
                line = y;
        }
        ASSERT_GE(line, 0) << k.frame;
        EXPECT_LE(line, page->Group(k.frame)->fontMetrics().height()) << k.frame << ": the line lies below the title";
        EXPECT_LT(area.top() + line + 2, page->Control(k.firstInside)->geometry().top())
            << k.frame << ": the line runs into control " << k.firstInside;
    }
}

TEST_F(GeneralPage, TabOrderFollowsTheDialogOrder) {
    const int order[] = {3014, 1003, 1018, 1001, 1002, 3015, 1005, 3016, 3017, 1006, 1007, 3018, 1008, 1009,
                         1010, 1011, 1012, 1013, 3019, 1014, 1015, 3020, 1016, 1155, 1156, 1158, 3000, 1157, 3080};
    const auto& controls = page->Controls();
    ASSERT_EQ(controls.size(), std::size(order));
    for (std::size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(controls[i].declared.id, order[i]) << i;
}

TEST_F(GeneralPage, ChoosingDeviceRowsFillsSettingsAndLists) {
    struct Case {
        const char* device;
        std::uint32_t progMemTop;
        int aRevision, flash, mi2c, i2c;
        int ports[6];  // GPIO, A..E
        Strings flashWrite, codeProtect;
        std::vector<int> withoutChoice;  // fuse controls of fuses the device lacks
    };
    const Strings big = {"Protect All", "Protect Upper Half", "Protect Top 256 bytes", "Unprotect"};
    const Case cases[] = {
        {"16F877", 8191, 0, 1, 1, 0, {0, 1, 1, 1, 1, 1}, {"Disabled", "Enabled"}, big, {}},
        {"16F877A", 8191, 1, 1, 1, 0, {0, 1, 1, 1, 1, 1},
         {"Protect 00 - 0x0FFF", "Protect 00 - 0x07FF", "Protect 00 - 0x00FF", "Enabled"}, {"Protect", "Unprotect"}, {}},
        {"16F84A", 1023, 1, 1, 0, 0, {0, 1, 1, 0, 0, 0}, {}, {"Protect", "Unprotect"}, {1006, 1012, 1013, 1015, 1014}},
        {"16F627", 1023, 0, 1, 0, 0, {0, 1, 1, 0, 0, 0}, {}, {"Protect", "Unprotect"}, {1015, 1014}},
        {"16F872", 2047, 0, 1, 1, 0, {0, 1, 1, 1, 0, 0}, {"Disabled", "Enabled"}, {"Protect", "Unprotect"}, {}},
        {"16C77", 8191, 0, 0, 0, 1, {0, 1, 1, 1, 1, 1}, {}, {"Protect All", "Protect Upper Half", "Unprotect"},
         {1012, 1013, 1015, 1014}},
    };
    int previous = 0;
    for (const Case& k : cases) {
        const int row = RowOf(k.device);
        ClickCell(row, 0);
        EXPECT_EQ(page->SelectedRow(), row) << k.device;
        EXPECT_TRUE(IsSelectedColour(row)) << k.device;
        if (previous) {
            EXPECT_TRUE(HasDefaultColours(previous)) << k.device;
        }
        previous = row;

        EXPECT_EQ(settings.deviceSelected, 1);
        EXPECT_EQ(settings.micro, k.device);
        EXPECT_EQ(settings.progMemTop, k.progMemTop) << k.device;
        EXPECT_EQ(settings.isARevision, k.aRevision) << k.device;
        EXPECT_EQ(settings.isFlash, k.flash) << k.device;
        EXPECT_EQ(settings.hasMi2c, k.mi2c) << k.device;
        EXPECT_EQ(settings.hasI2c, k.i2c) << k.device;
        const int ports[6] = {settings.hasGpio,  settings.hasPortA, settings.hasPortB,
                              settings.hasPortC, settings.hasPortD, settings.hasPortE};
        EXPECT_TRUE(std::equal(ports, ports + 6, k.ports)) << k.device;
        EXPECT_EQ(page->CheckBox(1155)->isChecked(), k.flash == 1) << k.device;
        EXPECT_EQ(Entries(page->Combo(1014)), k.flashWrite) << k.device;
        EXPECT_EQ(Entries(page->Combo(1016)), k.codeProtect) << k.device;
        for (const int id : {1006, 1012, 1013, 1015, 1014})
            EXPECT_EQ(page->Control(id)->isEnabled(),
                      std::find(k.withoutChoice.begin(), k.withoutChoice.end(), id) == k.withoutChoice.end())
                << k.device << " control " << id;
    }
    EXPECT_TRUE(prompt.shown.empty());
}

// "Include EEPROM Functions" is offered where the device has a data EEPROM
// (OK refuses the functions elsewhere), as a fuse the device lacks offers no
// choice.
TEST_F(GeneralPage, EepromFunctionsAreOfferedOnlyWhereTheDeviceHasADataEeprom) {
    const struct {
        const char* device;
        bool eeprom;
    } cases[] = {{"16F877", true}, {"16C74B", false}, {"16F628", true}, {"16C77", false}, {"16F84A", true}};
    for (const auto& k : cases) {
        Choose(k.device);
        EXPECT_EQ(page->Control(1155)->isEnabled(), k.eeprom) << k.device;
        if (!k.eeprom) {
            EXPECT_FALSE(page->CheckBox(1155)->isChecked()) << k.device;
        }
    }
}

TEST_F(GeneralPage, ClickOutsideTheProductColumnChoosesNothing) {
    Choose("16F877");
    const int chosen = page->SelectedRow();
    const int other = RowOf("16F627");
    ClickCell(other, 4);  // "RAM"
    EXPECT_EQ(page->SelectedRow(), chosen);
    EXPECT_EQ(settings.micro, "16F877");
    EXPECT_TRUE(IsSelectedColour(chosen));
    EXPECT_TRUE(HasDefaultColours(other));
}

TEST_F(GeneralPage, KeyboardMoveIntoTheProductColumnChoosesTheDevice) {
    Choose("16F877");
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_Down);
    EXPECT_EQ(settings.micro, "16F877A");
    EXPECT_EQ(page->SelectedRow(), RowOf("16F877A"));
}

TEST_F(GeneralPage, FirstChoiceAfterResetShowsTheResetFuses) {
    Choose("16F877");
    EXPECT_EQ(CheckedOscillator(), 1011);  // RC
    for (int id : {1006, 1007, 1012}) EXPECT_TRUE(page->CheckBox(id)->isChecked()) << id;
    for (int id : {1002, 1013, 1015}) EXPECT_FALSE(page->CheckBox(id)->isChecked()) << id;
    EXPECT_EQ(page->Combo(1014)->currentText(), "Enabled");
    EXPECT_EQ(page->Combo(1016)->currentText(), "Unprotect");
    EXPECT_EQ(Frequency()->text(), "4");
    EXPECT_TRUE(page->CheckBox(1155)->isChecked());
    EXPECT_FALSE(page->CheckBox(1156)->isChecked());
    EXPECT_TRUE(page->CheckBox(1158)->isChecked());
    EXPECT_FALSE(page->CheckBox(1157)->isChecked());
}

TEST_F(GeneralPage, TypedFrequencyChoosesTheOscillator) {
    Choose("16F877");
    struct Case {
        const char* text;
        int radio;
        std::uint16_t bits;
    };
    const Case cases[] = {{"0.19", 1008, 0}, {"0.2", 1009, 1}, {"4", 1009, 1}, {"4.01", 1010, 2}, {"20", 1010, 2}};
    for (const Case& k : cases) {
        TypeFrequency(k.text);
        EXPECT_EQ(CheckedOscillator(), k.radio) << k.text;
        EXPECT_EQ(settings.registers.CONFIG & 3, k.bits) << k.text;
        EXPECT_EQ(settings.registers.CONFIG & ~3, 0x3FFC) << k.text;
        EXPECT_EQ(page->OscMHz(), QString(k.text).toFloat()) << k.text;
    }
    EXPECT_TRUE(prompt.shown.empty()) << prompt.Texts().front();
}

TEST_F(GeneralPage, TypingThroughTextsThatAreNoNumberYetOpensNoBoxAndChangesNothing) {
    Choose("16F877");
    TypeFrequency("4.01");
    const std::uint16_t config = settings.registers.CONFIG;
    const std::string message = "Please enter a number from 0 to 4294.967295 for \"Oscillator Frequency\".";
    for (const char* text : {"", "-", "."}) {
        TypeFrequency(text);
        EXPECT_TRUE(page->IsMarkedInvalid(CWizDlg1::kFrequency)) << text;
        EXPECT_EQ(Frequency()->toolTip().toStdString(), message) << text;
        EXPECT_EQ(CheckedOscillator(), 1010) << text;
        EXPECT_EQ(settings.registers.CONFIG, config) << text;
        EXPECT_EQ(page->OscMHz(), 4.01f) << text;
    }
    EXPECT_TRUE(prompt.shown.empty()) << "no box while typing";

    // "1" is a number, "1e" is not yet, "1e1" is again.
    TypeFrequency("1e");
    EXPECT_TRUE(page->IsMarkedInvalid(CWizDlg1::kFrequency));
    EXPECT_EQ(page->OscMHz(), 1.0f) << "the handler ran for \"1\" on the way";
    EXPECT_EQ(CheckedOscillator(), 1009);
    QTest::keyClick(Frequency(), Qt::Key_1);
    EXPECT_FALSE(page->IsMarkedInvalid(CWizDlg1::kFrequency));
    EXPECT_EQ(Frequency()->toolTip().toStdString(), "Time sensitive peripherals settings are based from this value.");
    EXPECT_EQ(page->OscMHz(), 10.0f);
    EXPECT_EQ(CheckedOscillator(), 1010);

    // Leaving with a text that is no number shows the message once and
    // keeps the page.
    settings.projectName = "demo";
    TypeFrequency("-");
    EXPECT_FALSE(page->RequestLeave());
    EXPECT_EQ(prompt.Texts(), Strings{message});
    TypeFrequency("20");
    EXPECT_FALSE(page->IsMarkedInvalid(CWizDlg1::kFrequency));
    EXPECT_TRUE(page->RequestLeave());
    EXPECT_EQ(settings.oscFrequency, 20000000u);
}

TEST_F(GeneralPage, FrequencyThatDoesNotFitThirtyTwoBitsOfHertzIsRefused) {
    Choose("16F877");
    TypeFrequency("4294.967");  // the largest that fits
    EXPECT_FALSE(page->IsMarkedInvalid(CWizDlg1::kFrequency));
    EXPECT_EQ(CheckedOscillator(), 1010);
    TypeFrequency("4");
    TypeFrequency("5000");  // 5000000000 Hz would be kept as 705032704
    EXPECT_TRUE(page->IsMarkedInvalid(CWizDlg1::kFrequency));
    EXPECT_THAT(Frequency()->toolTip().toStdString(), testing::HasSubstr("4294.967295"));
    EXPECT_EQ(page->OscMHz(), 500.0f);  // the last valid value typed on the way
    EXPECT_TRUE(prompt.shown.empty());
    settings.projectName = "demo";
    EXPECT_FALSE(page->RequestLeave());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_THAT(prompt.shown[0].text, testing::HasSubstr("4294.967295"));
    EXPECT_EQ(settings.oscFrequency, 4000000u) << "a refused leave stores nothing";
}

TEST_F(GeneralPage, FrequencyLimitFollowsTheSinglePrecisionValue) {
    // Near 4294.967 MHz neighbouring floats lie 0.00049 apart: what counts
    // is the float a typed text becomes, not the text.
    EXPECT_FALSE(page->RequestLeave());
    Choose("16F877");
    settings.projectName = "demo";
    TypeFrequency("4294.9675");  // becomes 4294.967285, 4294967285 Hz
    EXPECT_FALSE(page->IsMarkedInvalid(CWizDlg1::kFrequency));
    ASSERT_TRUE(page->RequestLeave());
    EXPECT_EQ(settings.oscFrequency, 4294967285u);
    TypeFrequency("4294.968");  // becomes 4294.967773, past 4294967295 Hz
    EXPECT_TRUE(page->IsMarkedInvalid(CWizDlg1::kFrequency));
    EXPECT_EQ(page->OscMHz(), 4294.96f);  // the last valid text on the way
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_FALSE(page->RequestLeave());
    EXPECT_EQ(prompt.Texts(), Strings{"Please enter a number from 0 to 4294.967295 for \"Oscillator Frequency\"."});
}

TEST_F(GeneralPage, FirstLeaveAfterStartIsRefusedWithoutAMessage) {
    EXPECT_FALSE(page->RequestLeave());
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(Grid()->FocusRow(), 1);
    EXPECT_EQ(Grid()->FocusColumn(), 0);
    EXPECT_EQ(settings.deviceSelected, 0);
}

TEST_F(GeneralPage, MissingNameShowsTheMessageThenTheFileDialog) {
    EXPECT_FALSE(page->RequestLeave());  // the sheet's own request at start
    Choose("16F877");
    prompt.ChooseFile(folder / "projects/demo.dsp");
    EXPECT_FALSE(page->RequestLeave());
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].kind, test::ShownBox::Message);
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompt.shown[0].text, "Please select a name and location for your PIC project.");
    ASSERT_EQ(prompt.shown[1].kind, test::ShownBox::FileOpen);
    const FileOpenRequest& request = prompt.shown[1].request;
    EXPECT_EQ(request.defaultExtension, "dsp");
    EXPECT_EQ(request.filter, "Project Files(*.dsp)|*.dsp|All Files(*.*)|*.*|");
    EXPECT_EQ(request.initialFolder, folder.path());
    EXPECT_EQ(request.initialName, "");
    EXPECT_TRUE(request.allowNewFile);

    EXPECT_EQ(settings.projectName, "demo");
    const std::string path = folder / "projects/demo/demo.dsp";
    EXPECT_EQ(page->Edit(1003)->text().toStdString(), path);
    EXPECT_EQ(run.projectPath, path);

    EXPECT_TRUE(page->RequestLeave());  // the name is there now
    EXPECT_EQ(prompt.shown.size(), 2u);
}

TEST_F(GeneralPage, CancelledFileDialogChangesNothing) {
    prompt.CancelFile();
    QTest::mouseClick(page->Button(3000), Qt::LeftButton);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, test::ShownBox::FileOpen);
    EXPECT_EQ(settings.projectName, "");
    EXPECT_EQ(page->Edit(1003)->text(), "");
}

TEST_F(GeneralPage, ProjectFileGetsAFolderOfItsOwn) {
    struct Case {
        std::string chosen;
        std::string name;
        std::string shown;
        std::string folder;
    };
    const Case cases[] = {
        {"/work/demo.dsp", "demo", "/work/demo/demo.dsp", "/work/demo"},
        {"/a/b/Demo2.dsp", "Demo2", "/a/b/Demo2/Demo2.dsp", "/a/b/Demo2"},
        {"/top.dsp", "top", "/top/top.dsp", "/top"},  // the root folder like any other
        {"/P/d.dsp/x/d.dsp", "d", "/P/d.dsp/x/d/d.dsp", "/P/d.dsp/x/d"},
    };
    for (const Case& k : cases) {
        page->Edit(1003)->clear();
        prompt.ChooseFile(k.chosen);
        QTest::mouseClick(page->Button(3000), Qt::LeftButton);
        EXPECT_EQ(settings.projectName, k.name) << k.chosen;
        EXPECT_EQ(page->Edit(1003)->text().toStdString(), k.shown) << k.chosen;
        CProjectGenerator generator(settings);
        generator.SetProjectPath(run.projectPath);
        EXPECT_EQ(generator.projectFolder, k.folder) << k.chosen;
    }
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_TRUE(prompt.shown[0].request.newFile) << "the dialog is one for a new file";
}

TEST_F(GeneralPage, ProjectNamesThatGiveNoBuildableProjectAreAskedForAgain) {
    const std::string longest(63, 'n');
    struct Case {
        std::string name;
        bool usable;
    };
    const Case cases[] = {
        {"demo", true},     {"_x1", true},      {"Demo2", true},          {longest, true},
        {"my-demo", false}, {"demo.v2", false}, {"my demo", false},       {"9lives", false},
        {"d\xC3\xA9mo", false},
    };
    for (const Case& k : cases) {
        prompt.shown.clear();
        settings.projectName = "before";
        prompt.ChooseFile(folder / ("projects/" + k.name + ".dsp"));
        if (!k.usable) prompt.CancelFile();
        page->ChooseProjectFile();
        if (k.usable) {
            EXPECT_EQ(settings.projectName, k.name);
            EXPECT_EQ(prompt.shown.size(), 1u) << k.name;
            continue;
        }
        EXPECT_EQ(settings.projectName, "before") << "cancelling keeps the name chosen before: " << k.name;
        ASSERT_EQ(prompt.shown.size(), 3u) << k.name;
        EXPECT_EQ(prompt.shown[1].kind, test::ShownBox::Message);
        EXPECT_EQ(prompt.shown[1].icon, PromptIcon::Error);
        EXPECT_EQ(prompt.shown[1].text,
                  "The project name \"" + k.name +
                      "\" cannot be used: it becomes the name of C files and symbols. Use only letters (A-Z, "
                      "a-z), digits (0-9) and underscores (_), beginning with a letter or an underscore.");
        ASSERT_EQ(prompt.shown[2].kind, test::ShownBox::FileOpen) << "the dialog opens again";
        EXPECT_EQ(prompt.shown[2].request.initialFolder, folder / "projects") << "in the folder of the refused name";
    }
    // A refused name, then a usable one.
    prompt.ChooseFile(folder / "p/my-demo.dsp");
    prompt.ChooseFile(folder / "p/my_demo.dsp");
    page->ChooseProjectFile();
    EXPECT_EQ(settings.projectName, "my_demo");
    EXPECT_EQ(run.projectPath, folder / "p/my_demo/my_demo.dsp");
}

TEST_F(GeneralPage, LeavingComputesTheFusesAndClock) {
    EXPECT_FALSE(page->RequestLeave());
    Choose("16F877");
    settings.projectName = "demo";
    QTest::mouseClick(page->CheckBox(1157), Qt::LeftButton);
    ASSERT_TRUE(page->RequestLeave());
    EXPECT_EQ(settings.oscFrequency, 4000000u);
    EXPECT_EQ(settings.cycleTime, 1e-6f);
    EXPECT_EQ(settings.registers.CONFIG, 0x3FFF);
    EXPECT_EQ(settings.configFuses, "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS");
    EXPECT_EQ(settings.useDelay, 1);
    EXPECT_EQ(settings.delayMsCount, 108u);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(GeneralPage, DelayOutOfRangeIsReportedButLeavingGoesOn) {
    EXPECT_FALSE(page->RequestLeave());
    Choose("16F877");
    settings.projectName = "demo";
    QTest::mouseClick(page->CheckBox(1157), Qt::LeftButton);
    TypeFrequency("0.1");
    EXPECT_TRUE(page->RequestLeave());
    EXPECT_EQ(prompt.Texts(), Strings{"Delay functions are not compatible with the specified clock frequency."});
    EXPECT_EQ(settings.useDelay, 0);
    EXPECT_TRUE(page->CheckBox(1157)->isChecked());
    EXPECT_EQ(settings.configFuses, "UNPROTECT&LP&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS");
}

TEST_F(GeneralPage, ProtectionChoiceIsShownAgainOnReturn) {
    EXPECT_FALSE(page->RequestLeave());
    Choose("16F877");
    settings.projectName = "demo";
    for (int index : {1, 2}) {
        page->Combo(1016)->setCurrentIndex(index);
        page->Combo(1014)->setCurrentIndex(0);
        QTest::mouseClick(page->CheckBox(1002), Qt::LeftButton);
        const bool powerUp = page->CheckBox(1002)->isChecked();
        ASSERT_TRUE(page->RequestLeave());
        EXPECT_EQ(settings.registers.CONFIG & 0x3030, index == 1 ? 0x1010 : 0x2020);
        EXPECT_EQ(settings.configFuses.rfind(index == 1 ? "PROTECT50&" : "PROTECT_TOP&", 0), 0u);

        page->Combo(1016)->setCurrentIndex(3);  // changed, then the page is left for another
        page->Combo(1014)->setCurrentIndex(1);
        page->CheckBox(1002)->setChecked(!powerUp);
        page->Activate();  // back again: everything as stored at the leave
        EXPECT_EQ(page->Combo(1016)->currentIndex(), index);
        EXPECT_EQ(page->Combo(1014)->currentText(), "Disabled");
        EXPECT_EQ(page->CheckBox(1002)->isChecked(), powerUp);
    }
}

TEST_F(GeneralPage, ANewDeviceResetsTheOptionsButKeepsDelays) {
    EXPECT_FALSE(page->RequestLeave());
    Choose("16F877");
    QTest::mouseClick(page->CheckBox(1156), Qt::LeftButton);
    QTest::mouseClick(page->CheckBox(1158), Qt::LeftButton);
    QTest::mouseClick(page->CheckBox(1157), Qt::LeftButton);
    QTest::mouseClick(page->CheckBox(1007), Qt::LeftButton);  // not stored: lost on a new choice
    TypeFrequency("20");
    Choose("16C77");
    EXPECT_FALSE(page->CheckBox(1155)->isChecked());
    EXPECT_FALSE(page->CheckBox(1156)->isChecked());
    EXPECT_TRUE(page->CheckBox(1158)->isChecked());
    EXPECT_TRUE(page->CheckBox(1157)->isChecked());
    EXPECT_TRUE(page->CheckBox(1007)->isChecked());
    EXPECT_EQ(CheckedOscillator(), 1010);  // the frequency field wrote the oscillator bits
    EXPECT_EQ(Frequency()->text(), "20");
}

TEST_F(GeneralPage, ANewDeviceTurnsOffWhatItLacksAndSaysSoInOneLine) {
    Choose("16F877");
    EXPECT_EQ(page->Label(CWizDlg1::kDeviceNote)->text().indexOf(QStringLiteral("has no")), -1);
    settings.useI2cHardware = 1;
    settings.i2cBufferSize = 16;
    settings.registers.SSPCON = 0x38;
    settings.registers.RCSTA = 0x90;
    Choose("16F870");
    EXPECT_TRUE(page->Label(CWizDlg1::kDeviceNote)->text().startsWith(QStringLiteral("The 16F870 has no I2C module: I2C is off.")))
        << page->Label(CWizDlg1::kDeviceNote)->text().toStdString();
    EXPECT_EQ(settings.useI2cHardware, 0);
    EXPECT_EQ(settings.registers.SSPCON, 0);
    EXPECT_EQ(settings.registers.RCSTA, 0x90);  // the 16F870 has the USART
    settings.registers.TXSTA = 0x24;  // a change of the user's since the 16F870 was chosen
    Choose("16F84A");
    EXPECT_TRUE(page->Label(CWizDlg1::kDeviceNote)->text().startsWith(QStringLiteral("The 16F84A has no USART: RS232 is off.")))
        << page->Label(CWizDlg1::kDeviceNote)->text().toStdString();
    EXPECT_TRUE(page->Label(CWizDlg1::kDeviceNote)->isVisible());
    // The warnings of the fuses follow on the same line.
    EXPECT_NE(page->Label(CWizDlg1::kDeviceNote)->toolTip().indexOf(QStringLiteral("The watchdog is on")), -1);
    EXPECT_TRUE(prompt.shown.empty());
}

// The device's reset fuses give several warnings at once: the line shows the
// whole lines its room holds, the last one ending in "…", never a line cut
// through; the tooltip and the accessible name hold all of it.
TEST_F(GeneralPage, TheNoteLineShowsWholeLinesAndEndsInAnEllipsisWhenItGoesOn) {
    Choose("16F877");  // watchdog, low-voltage programming and brown-out on
    QLabel* note = page->Label(CWizDlg1::kDeviceNote);
    const QString all = note->toolTip();
    ASSERT_NE(all.indexOf(QStringLiteral("Low Voltage Programming is on")), -1) << all.toStdString();
    ASSERT_NE(all.indexOf(QStringLiteral("The watchdog is on")), -1) << all.toStdString();
    EXPECT_EQ(note->accessibleName(), all);
    const QRect room = note->contentsRect();
    const QRect used = note->fontMetrics().boundingRect(room, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                                                        note->text());
    EXPECT_LE(used.height(), room.height()) << note->text().toStdString();
    EXPECT_TRUE(note->text().endsWith(QChar(0x2026))) << note->text().toStdString();
    EXPECT_TRUE(all.startsWith(note->text().chopped(1).trimmed())) << note->text().toStdString();

    // A short note is shown whole.
    QTest::mouseClick(page->CheckBox(1012), Qt::LeftButton);  // low-voltage programming off
    QTest::mouseClick(page->CheckBox(1007), Qt::LeftButton);  // watchdog off
    QTest::mouseClick(page->CheckBox(1002), Qt::LeftButton);  // power-up timer on (with the brown-out reset)
    EXPECT_EQ(note->text(), note->toolTip());
}

// Moving through the grid (each row passed is a device choice) does not
// leave behind what a device passed on the way turned off: while nothing
// else changed since the last choice, the next one starts from the settings
// as they were before it.
TEST_F(GeneralPage, DevicesPassedOnTheWayDoNotTurnOffWhatTheLastOneHas) {
    Choose("16F628");
    settings.registers.RCSTA = 0x90;
    settings.registers.TXSTA = 0x24;
    settings.rs232BaudRate = 9600;
    settings.registers.ADCON0 = 0x00;
    Choose("16F872");  // no USART
    EXPECT_TRUE(page->Label(CWizDlg1::kDeviceNote)->text().startsWith(QStringLiteral("The 16F872 has no USART: RS232 is off.")))
        << page->Label(CWizDlg1::kDeviceNote)->text().toStdString();
    EXPECT_EQ(settings.registers.RCSTA, 0x00);
    Choose("16F84A");  // no USART either
    Choose("16F877");
    EXPECT_EQ(page->Label(CWizDlg1::kDeviceNote)->text().indexOf(QStringLiteral("has no")), -1);
    EXPECT_EQ(settings.micro, "16F877");
    EXPECT_EQ(settings.registers.RCSTA, 0x90);
    EXPECT_EQ(settings.registers.TXSTA, 0x24);
    EXPECT_EQ(settings.rs232BaudRate, 9600u);
    // the last device's own rule holds: it is the one chosen
    Choose("16F872");
    EXPECT_EQ(settings.registers.RCSTA, 0x00);
    EXPECT_EQ(settings.micro, "16F872");
}

TEST_F(GeneralPage, OkRefusesSettingsThatDoNotFitTheirDeviceWithOneMessage) {
    Choose("16F877");
    settings.projectName = "demo";
    settings.registers.PIE1 = 0x40;  // the converter interrupt without the converter
    settings.useEepromFunctions = 0;
    EXPECT_FALSE(page->RequestOk());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompt.shown[0].text, std::string("The project cannot be generated until these are put right:\n\n"
                                                "ADC::ADC: The converter interrupt is on while the converter is "
                                                "not used."));
}

TEST_F(GeneralPage, ShortListLeavesTheProtectionUnselectedAndItsBitsKept) {
    EXPECT_FALSE(page->RequestLeave());
    Choose("16F877");
    settings.projectName = "demo";
    page->Combo(1016)->setCurrentIndex(2);  // "Protect Top 256 bytes"
    ASSERT_TRUE(page->RequestLeave());
    Choose("16F627");
    EXPECT_EQ(page->Combo(1016)->currentIndex(), -1);
    ASSERT_TRUE(page->RequestLeave());
    EXPECT_EQ(settings.registers.CONFIG & 0x3030, 0x2020);
    // the 16F627 cannot protect its top 256 words alone: its code stays unprotected
    EXPECT_EQ(settings.configFuses, "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT");
}

class GeneralPageWithoutCatalogue : public GeneralPage {
protected:
    void SetUp() override {}
};

TEST_F(GeneralPageWithoutCatalogue, MissingCatalogueEndsTheWizardWithCancel) {
    std::filesystem::remove(folder / "WIZPIC.INF");
    QSignalSpy ended(page, &CPropertyPage::endDialogRequested);
    harness.Show();
    ASSERT_EQ(prompt.shown.size(), 2u);
    EXPECT_EQ(prompt.shown[0].text, "Hola");
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::None);
    EXPECT_EQ(prompt.shown[1].text, "Could not process PIC Info file.");
    EXPECT_EQ(prompt.shown[1].caption, "Error");
    EXPECT_EQ(prompt.shown[1].icon, PromptIcon::Error);
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(0).toInt(), CPropertyPage::kCancel);
    EXPECT_EQ(Grid()->GetRowCount(), 1);
    EXPECT_EQ(Grid()->GetItemText(0, 0), "Product");
}

TEST_F(GeneralPageWithoutCatalogue, EmptyCatalogueGivesOnlyTheErrorBox) {
    std::filesystem::remove(folder / "WIZPIC.INF");
    folder.Write("wizpic.inf", "");
    QSignalSpy ended(page, &CPropertyPage::endDialogRequested);
    harness.Show();
    EXPECT_EQ(prompt.Texts(), Strings{"Could not process PIC Info file."});
    EXPECT_EQ(ended.count(), 1);
}

}  // namespace
}  // namespace trelvo
