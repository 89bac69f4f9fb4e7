// The three timers set through their pages in a whole wizard run: the
// project carries their registers and counts, compiles on the host, and
// Timer 2 runs on its period register.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "app/wizard_app.h"
#include "ui/pages/general_page.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/generate/symbol_clock.h"
#include "ui/pages/timer0_page.h"
#include "ui/pages/timer1_page.h"
#include "ui/pages/timer2_page.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "templates/project_fixture.h"
#include "support/project_files.h"
#include "wizard_driver.h"
#include "support/qt_clicks.h"

namespace trelvo {
namespace {
using test::FileNames;
using test::ClickGridCell;

namespace fs = std::filesystem;

// Opens the page with `caption` by clicking its node in the tree.
template <typename Page>
Page* OpenPage(CTreePropSheet* sheet, const QString& caption) {
    for (int i = 0; i < sheet->PageCount(); ++i) {
        if (sheet->Page(i)->Caption() != caption) continue;
        QTreeWidgetItem* node = sheet->NodeOfPage(i);
        if (node->parent()) node->parent()->setExpanded(true);
        sheet->Tree()->scrollToItem(node);
        QTest::mouseClick(sheet->Tree()->viewport(), Qt::LeftButton, {}, sheet->Tree()->visualItemRect(node).center());
        return qobject_cast<Page*>(sheet->ActivePage());
    }
    return nullptr;
}

void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2)); }

void Pick(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

std::string Define(const std::string& source, const std::string& name) {
    const std::regex line("(^|\r\n)#define " + name + "[ \t]+([^\r]*)\r\n");
    std::smatch match;
    return std::regex_search(source, match, line) ? match[2].str() : "<none>";
}

std::string Between(const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return {};
    const std::size_t end = text.find(to, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(WizardTimers, ThreeTimersSetOnTheirPagesReachTheProject) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    SetSymbolClock(test::PinnedTestTime);
    struct Restore {
        ~Restore() {
            SetSymbolClock({});
        }
    } restore;
    prompt.ChooseFile(start / "timers.dsp");
    WizardRun run;

    bool sheetSeen = false;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        sheetSeen = true;
        auto* general = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(general, nullptr);
        CGridCtrl* grid = general->Grid(CWizDlg1::kDeviceGrid);
        for (int r = 1; r < grid->GetRowCount(); ++r)
            if (grid->GetItemText(r, 0) == "16F877") ClickGridCell(grid, r, 0);
        QTest::mouseClick(general->Button(CWizDlg1::kChooseProject), Qt::LeftButton);

        // Timer 0: internal clock, prescaler 1:4, 10 ms.
        auto* timer0 = OpenPage<CTimers>(sheet, "Timers::Timer 0 [8 bits]");
        ASSERT_NE(timer0, nullptr);
        Click(timer0->Radio(CTimers::kInternal));
        Click(timer0->CheckBox(CTimers::kUsePrescaler));
        Pick(timer0->Combo(CTimers::kResolution), "0.004");
        Type(timer0->Edit(CTimers::kPeriod), "10");

        // Timer 1: internal clock, prescaler 1:8, 1000 ms.
        auto* timer1 = OpenPage<CTimer1>(sheet, "Timers::Timer 1 [16 bits]");
        ASSERT_NE(timer1, nullptr);
        Click(timer1->Radio(CTimer1::kInternal));
        Pick(timer1->Combo(CTimer1::kResolution), "0.008");
        Type(timer1->Edit(CTimer1::kPeriod), "1000");

        // Timer 2: prescaler 1:4, postscaler 1:10, 100 ms.
        auto* timer2 = OpenPage<CTimer2>(sheet, "Timers::Timer 2 [8 bits]");
        ASSERT_NE(timer2, nullptr);
        Pick(timer2->Combo(CTimer2::kResolution), "0.004");
        Pick(timer2->Combo(CTimer2::kPostscaler), "1:10");
        Type(timer2->Edit(CTimer2::kPeriod), "100");

        test::WhenModal<CProjectInfoDialog>(
            [](CProjectInfoDialog* info) { QTest::mouseClick(info->OkButton(), Qt::LeftButton); });
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    });
    ASSERT_EQ(RunWizard(run), 1);
    ASSERT_TRUE(sheetSeen);
    for (const test::ShownBox& box : prompt.shown)
        if (!test::IsProjectWrittenQuestion(box)) {
            EXPECT_EQ(box.kind, test::ShownBox::FileOpen) << "unexpected box: " << box.text;
        }

    const fs::path written = fs::path(start.path()) / "timers";
    ASSERT_TRUE(fs::is_directory(written));
    test::MatchGolden(written, "wizard-16f877-timers");

    // What the pages set, as the project holds it.
    const std::string typedefs = test::ReadFileBytes((written / "typedefs.h").string());
    EXPECT_EQ(Define(typedefs, "TIMER0_OFFSET"), "6");
    EXPECT_EQ(Define(typedefs, "TIMER0_COUNTER_LIMIT"), "10");
    EXPECT_EQ(Define(typedefs, "TIMER1_OFFSET"), "3036");
    EXPECT_EQ(Define(typedefs, "TIMER1_COUNTER_LIMIT"), "2");
    EXPECT_EQ(Define(typedefs, "TIMER2_OFFSET"), "0");
    EXPECT_EQ(Define(typedefs, "TIMER2_COUNTER_LIMIT"), "10");
    const std::string main = test::ReadFileBytes((written / "timers.c").string());
    const std::string init = Between(main, "void on_init( void )", "\r\n}\r\n");
    EXPECT_NE(init.find("\tREG_OPTION_SET(0xD1);\r\n"), std::string::npos);
    EXPECT_NE(init.find("\tREG_T1CON_SET(0x31);\r\n"), std::string::npos);
    EXPECT_NE(init.find("\tREG_PR2_SET(0xF9);\r\n\tREG_T2CON_SET(0x4D);\r\n\tTIMER2_EVENT_ENABLE();\r\n"),
              std::string::npos);
    const std::string timer2Isr = Between(main, "if( TIMER2_EVENT_ENABLED && TIMER2_EVENT_FLAG )", "TASKS_ADD");
    ASSERT_FALSE(timer2Isr.empty());
    EXPECT_EQ(timer2Isr.find("TIMER2_SET"), std::string::npos);
    EXPECT_EQ(main.find("TMR2 ="), std::string::npos);
    EXPECT_EQ(run.settings.registers.INTCON, 0x20);
    EXPECT_EQ(run.settings.registers.PIE1, 0x03);

    // The sources build on the host against the stand-in device header.
    if (!test::ToolInstalled("gcc", start / "gcc.log")) return;
    const std::string flags = "-std=c89 -pedantic -Wall -Werror -Wno-unused-but-set-variable -D_16F877 -I'" +
                              written.string() + "' -I'" + test::HostFolder() + "' -I'" +
                              test::DeviceFactsFolder() + "'";
    std::string objects;
    for (const std::string source : {"timers.c", "piccode.c"}) {
        start.Write("host_" + source, test::WithoutAsmBlocks(test::ReadFileBytes((written / source).string())));
        const std::string object = start / ("host_" + source + ".o");
        ASSERT_EQ(test::Run("gcc " + flags + " -c '" + (start / ("host_" + source)) + "' -o '" + object + "'",
                            start / "build.log"),
                  0)
            << test::ReadFileBytes(start / "build.log");
        objects += " '" + object + "'";
    }
    EXPECT_EQ(test::Run("gcc " + flags + " '" + test::HostFolder() + "/pic_host.c'" + objects + " -o '" +
                            (start / "firmware") + "'",
                        start / "build.log"),
              0)
        << test::ReadFileBytes(start / "build.log");
}

}  // namespace
}  // namespace trelvo
