// The whole wizard driven through its widgets, from an empty folder to a
// written project.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/wizard_app.h"
#include "ui/pages/general_page.h"
#include "core/generate/default_versions.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/tree_prop_sheet.h"
#include "core/generate/symbol_clock.h"
#include "support/qt_modal.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "support/project_files.h"
#include "wizard_driver.h"
#include "support/qt_clicks.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace {
using test::FileNames;
using test::ClickGridCell;
using test::PinnedDate;

namespace fs = std::filesystem;

TEST(WizardEndToEnd, SixteenF877DemoProjectFromAnEmptyFolder) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    const PinnedDate date;
    prompt.ChooseFile(start / "demo.dsp");
    WizardRun run;

    bool sheetSeen = false;
    bool infoSeen = false;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        sheetSeen = true;
        auto* page = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(page, nullptr);
        CGridCtrl* grid = page->Grid(1018);
        int row = 0;
        for (int r = 1; r < grid->GetRowCount(); ++r)
            if (grid->GetItemText(r, 0) == "16F877") row = r;
        ASSERT_GT(row, 0);
        ClickGridCell(grid, row, 0);
        QTest::mouseClick(page->Button(3000), Qt::LeftButton);
        EXPECT_EQ(page->Combo(1016)->currentText(), "Unprotect");

        test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
            infoSeen = true;
            EXPECT_EQ(info->Text().rfind("demo Project Files\r\n", 0), 0u);
            QTest::mouseClick(info->OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    });
    const int result = RunWizard(run);
    ASSERT_TRUE(sheetSeen);
    EXPECT_TRUE(infoSeen);
    EXPECT_EQ(result, 1);
    for (const test::ShownBox& box : prompt.shown)
        if (!test::IsProjectWrittenQuestion(box)) {
            EXPECT_EQ(box.kind, test::ShownBox::FileOpen) << "unexpected box: " << box.text;
        }

    EXPECT_EQ(run.settings.configFuses, "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS");
    const fs::path written = fs::path(start.path()) / "demo";
    ASSERT_TRUE(fs::is_directory(written));
    test::MatchGolden(written, "wizard-16f877-demo");

    const std::string batch = test::ReadFileBytes((written / "make-demo.bat").string());
    EXPECT_NE(batch.find("picc -16F877 demo.c piccode.c\r\n"), std::string::npos);
    const std::string main = test::ReadFileBytes((written / "demo.c").string());
    EXPECT_NE(main.find("CONFIG_WORD(UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS);\r\n"),
              std::string::npos);
}

TEST(WizardEndToEnd, OkWithAFieldThatIsNotANumberShowsTheMessageOnceAndKeepsTheSheet) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    const PinnedDate date;
    prompt.ChooseFile(start / "demo.dsp");
    WizardRun run;
    bool refusedKeptOpen = false;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        auto* page = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(page, nullptr);
        CGridCtrl* grid = page->Grid(CWizDlg1::kDeviceGrid);
        for (int r = 1; r < grid->GetRowCount(); ++r)
            if (grid->GetItemText(r, 0) == "16F877") ClickGridCell(grid, r, 0);
        QTest::mouseClick(page->Button(CWizDlg1::kChooseProject), Qt::LeftButton);
        QLineEdit* frequency = page->Edit(CWizDlg1::kFrequency);
        frequency->setFocus();
        frequency->selectAll();
        QTest::keyClicks(frequency, "-");
        EXPECT_TRUE(page->IsMarkedInvalid(CWizDlg1::kFrequency));
        const std::size_t boxes = prompt.shown.size();
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        ASSERT_EQ(prompt.shown.size(), boxes + 1) << "one message";
        EXPECT_EQ(prompt.shown.back().text, "Please enter a number from 0 to 4294.967295 for \"Oscillator Frequency\".");
        refusedKeptOpen = sheet->isVisible();
        EXPECT_FALSE(fs::exists(fs::path(start.path()) / "demo")) << "nothing written";
        frequency->selectAll();
        QTest::keyClicks(frequency, "20");
        test::WhenModal<CProjectInfoDialog>(
            [](CProjectInfoDialog* info) { QTest::mouseClick(info->OkButton(), Qt::LeftButton); });
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(RunWizard(run), 1);
    EXPECT_TRUE(refusedKeptOpen);
    EXPECT_EQ(run.settings.oscFrequency, 20000000u);
    EXPECT_TRUE(fs::is_regular_file(fs::path(start.path()) / "demo" / "demo.c"));
}

// OK pressed on another page than the general one: backing out of the
// Project Information dialog leaves the sheet on that page, while a project
// that cannot be written opens the general page, where the project file is
// chosen again. Nothing is written either way.
TEST(WizardEndToEnd, BackingOutOfProjectInformationStaysOnThePageOkWasPressedOn) {
    for (const bool folderInTheWay : {false, true}) {
        SCOPED_TRACE(folderInTheWay ? "the project folder exists" : "Cancel in Project Information");
        test::TempFolder start(true);
        test::ScriptedPrompt prompt;
        const PinnedDate date;
        prompt.ChooseFile(start / "demo.dsp");
        if (folderInTheWay) start.Write("demo/notes.txt", "not a project");
        WizardRun run;
        QString shownAfter;
        bool keptOpen = false;
        test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
            auto* page = qobject_cast<CWizDlg1*>(sheet->ActivePage());
            ASSERT_NE(page, nullptr);
            CGridCtrl* grid = page->Grid(CWizDlg1::kDeviceGrid);
            for (int r = 1; r < grid->GetRowCount(); ++r)
                if (grid->GetItemText(r, 0) == "16F877") ClickGridCell(grid, r, 0);
            QTest::mouseClick(page->Button(CWizDlg1::kChooseProject), Qt::LeftButton);
            ASSERT_TRUE(sheet->SelectPageByCaption("Timers::Timer 0 [8 bits]"));
            test::WhenModal<CProjectInfoDialog>(
                [&](CProjectInfoDialog* info) {
                    if (folderInTheWay) QTest::mouseClick(info->OkButton(), Qt::LeftButton);
                    else QTest::mouseClick(info->CancelButton(), Qt::LeftButton);
                });
            QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
            keptOpen = sheet->isVisible();
            if (sheet->ActivePage()) shownAfter = sheet->ActivePage()->Caption();
            sheet->reject();
        });
        EXPECT_EQ(RunWizard(run), 0);
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(shownAfter.toStdString(), folderInTheWay ? "Micro::General Settings" : "Timers::Timer 0 [8 bits]");
        EXPECT_FALSE(fs::exists(fs::path(start.path()) / "demo" / "demo.c")) << "nothing written";
    }
}

// A template folder written by the program before the build files were
// among the defaults: its files, without COMPILER.H, REGISTERS.H and
// MAKEFILE, their manifest lines and the version mark.
void WriteVersionOneDefaults(const test::TempFolder& start) {
    ASSERT_TRUE(fs::create_directory(start / "template"));
    for (const DefaultTemplateFile& file : DefaultTemplateFiles()) {
        const std::string name(file.name);
        if (name == "COMPILER.H" || name == "REGISTERS.H" || name == "MAKEFILE") continue;
        std::string bytes(file.bytes);
        if (name == "WIZPROJ.INF") {
            for (const std::string& part :
                 {"\r\n" + DefaultsVersionLine(CurrentDefaultsVersion()), std::string("compiler.h\t\tcompiler.h\r\n"),
                  std::string("registers.h\t\tregisters.h\r\n"), std::string("\r\nmakefile\t\tMakefile")}) {
                const std::size_t at = bytes.find(part);
                ASSERT_NE(at, std::string::npos) << part;
                bytes.erase(at, part.size());
            }
        }
        start.Write("template/" + name, bytes);
    }
}

// The start-up of the window asks once about default files a newer program
// added, before the sheet; Yes adds them, No is not asked again.
TEST(WizardEndToEnd, AnOlderTemplateFolderIsOfferedTheNewDefaultsOnceAtStartUp) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        test::TempFolder start(true);
        test::TempFolder config;  // where the No is remembered
        const std::string previous = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        struct Restore {
            std::string value;
            ~Restore() { value.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", value.c_str(), 1); }
        } restore{previous};
        WriteVersionOneDefaults(start);
        const test::FolderSnapshot before = test::Snapshot(start / "template");
        test::ScriptedPrompt prompt;
        if (yes) prompt.AnswerYes();
        else prompt.AnswerNo();
        for (int round = 0; round < 2; ++round) {
            fs::current_path(start.path());  // the window works in its template folder
            std::size_t boxesBeforeSheet = 0;
            test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
                boxesBeforeSheet = prompt.shown.size();
                QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
            });
            WizardRun run;
            EXPECT_EQ(RunWizard(run), 0);
            EXPECT_EQ(boxesBeforeSheet, 1u) << "asked before the sheet, and only the first time";
        }
        ASSERT_EQ(prompt.shown.size(), 1u);
        EXPECT_NE(prompt.shown[0].text.find("version " + std::to_string(CurrentDefaultsVersion()) + " of the defaults adds COMPILER.H, REGISTERS.H, MAKEFILE"),
                  std::string::npos)
            << prompt.shown[0].text;
        const test::FolderSnapshot after = test::Snapshot(start / "template");
        if (!yes) {
            EXPECT_EQ(after, before) << "No changes nothing";
            continue;
        }
        for (const char* name : {"COMPILER.H", "REGISTERS.H", "MAKEFILE"}) EXPECT_EQ(after.count(name), 1u) << name;
        const std::string manifest = test::ReadFileBytes(start / "template/WIZPROJ.INF");
        EXPECT_TRUE(manifest.ends_with("$$PROJNAME$$.doxygen\r\ncompiler.h\t\tcompiler.h\r\nregisters.h\t\tregisters.h\r\n"
                                       "makefile\t\tMakefile\r\n" + DefaultsVersionLine(CurrentDefaultsVersion()) + "\r\n"))
            << manifest;
    }
}

TEST(WizardEndToEnd, EmptyCatalogueEndsTheWizardWithCancel) {
    test::TempFolder start(true);
    ASSERT_TRUE(fs::create_directory(start / "template"));
    // A folder of this program's defaults (nothing newer to offer).
    start.Write("template/wizproj.inf",
                "\r\nmain.c\t\t$$PROJNAME$$.c\r\n" + DefaultsVersionLine(CurrentDefaultsVersion()) + "\r\n");
    start.Write("template/wizpic.inf", "");
    test::ScriptedPrompt prompt;
    WizardRun run;

    // Should the sheet stay open, close it rather than wait for ever.
    QTimer safety;
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the wizard stayed open";
            modal->close();
        }
    });
    safety.start(3000);

    EXPECT_EQ(RunWizard(run), 0);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Could not process PIC Info file."});
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].caption, "Error");
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(test::ReadFileBytes(start / "template/wizpic.inf"), "");  // the user's file is left alone
}

}  // namespace
}  // namespace trelvo
