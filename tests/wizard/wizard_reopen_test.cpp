// The wizard opened with the settings a project saved beside itself: the
// pages show them, and OK writes the same project again elsewhere.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/command_line.h"
#include "app/wizard_app.h"
#include "ui/pages/general_page.h"
#include "core/base/file_system.h"
#include "core/generate/default_files.h"
#include "core/generate/generate_project.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "core/generate/symbol_clock.h"
#include "ui/pages/timer0_page.h"
#include "ui/pages/timer1_page.h"
#include "ui/pages/timer2_page.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/update_preview_dialog.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "templates/default_templates.h"
#include "support/project_files.h"

namespace trelvo {
namespace {
using test::FileNames;
using test::PinnedDate;

namespace fs = std::filesystem;


// Opens the page at `index` by clicking its node in the tree.
CPropertyPage* OpenPage(CTreePropSheet* sheet, int index) {
    QTreeWidgetItem* node = sheet->NodeOfPage(index);
    if (node->parent()) node->parent()->setExpanded(true);
    sheet->Tree()->scrollToItem(node);
    QTest::mouseClick(sheet->Tree()->viewport(), Qt::LeftButton, {}, sheet->Tree()->visualItemRect(node).center());
    return sheet->ActivePage();
}

// The settings file a case's run saved beside its project.
std::string SettingsFileOf(const fs::path& expected) {
    for (const std::string& name : FileNames(expected))
        if (fs::path(name).extension() == ".trelvo") return name;
    return {};
}

bool InDefaultCatalogue(const std::string& micro) {
    return DefaultTemplateBytes("WIZPIC.INF").find("PRODUCT " + micro + "\r\n") != std::string_view::npos;
}

// The cases written by a run through the pages whose device the default
// catalogue lists (one case brings a catalogue of its own).
std::vector<std::string> WindowCases() {
    std::vector<std::string> cases;
    for (const auto& entry : fs::directory_iterator(TRELVO_TEST_DATA)) {
        if (entry.path().filename().string().rfind("wizard-", 0) != 0) continue;
        WizardSettings s;
        const fs::path expected = entry.path() / "expected";
        if (ReadSettingsFile((expected / SettingsFileOf(expected)).string(), s).empty() && InDefaultCatalogue(s.micro))
            cases.push_back(entry.path().filename());
    }
    std::sort(cases.begin(), cases.end());
    return cases;
}

class WizardReopenCase : public ::testing::TestWithParam<std::string> {};

INSTANTIATE_TEST_SUITE_P(Cases, WizardReopenCase, ::testing::ValuesIn(WindowCases()), [](const auto& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST_P(WizardReopenCase, SettingsFileOpensTheSheetWithItsDeviceChosenAndOkWritesTheSameProject) {
    const fs::path kCase = fs::path(TRELVO_TEST_DATA) / GetParam() / "expected";
    const std::string settingsFile = SettingsFileOf(kCase);
    const std::string project = fs::path(settingsFile).stem();

    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    const PinnedDate date;
    prompt.ChooseFile(start / ("again/" + project + ".dsp"));
    fs::create_directory(start / "again");
    WizardSettings opened;
    ASSERT_EQ(ReadSettingsFile((kCase / settingsFile).string(), opened), "");

    bool sheetSeen = false;
    WizardRun run;
    const auto drive = [&](CTreePropSheet* sheet) {
        sheetSeen = true;
        EXPECT_EQ(sheet->windowIcon().availableSizes(), (QList<QSize>{QSize(16, 16), QSize(48, 48)}))
            << "the sheet carries the program's icon";
        EXPECT_EQ(sheet->windowIcon().pixmap(QSize(48, 48)).toImage().pixelColor(24, 2), QColor(0x59, 0x4f, 0xbf))
            << "drawn from the program's resources";
        auto* page = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(page, nullptr);
        CGridCtrl* grid = page->Grid(CWizDlg1::kDeviceGrid);
        ASSERT_GT(page->SelectedRow(), 0);
        EXPECT_EQ(grid->GetItemText(page->SelectedRow(), kColProduct).toStdString(), opened.micro);
        EXPECT_EQ(grid->GetItemBkColour(page->SelectedRow(), kColProduct), CWizDlg1::SelectedRowBackground());
        {
            // The chosen row is scrolled into view.
            const QModelIndex index = grid->model()->index(page->SelectedRow() - grid->GetFixedRowCount(), 0);
            EXPECT_TRUE(grid->viewport()->rect().intersects(grid->visualRect(index))) << opened.micro;
        }
        EXPECT_EQ(run.settings.deviceSelected, 1);
        EXPECT_EQ(page->Edit(CWizDlg1::kProjectPath)->text(), "") << "the new project's place is chosen anew";
        EXPECT_EQ(run.settings.projectName, "");
        QTest::mouseClick(page->Button(CWizDlg1::kChooseProject), Qt::LeftButton);

        // The timer pages the case's run set show their periods again; a
        // page shown is left (and stores its values) before OK.
        const std::pair<const char*, const char*> periods[] = {
            {"Timers::Timer 0 [8 bits]", "10"}, {"Timers::Timer 1 [16 bits]", "1000"}, {"Timers::Timer 2 [8 bits]", "100"}};
        const bool timers = GetParam() == "wizard-16f877-timers";
        int shownPeriods = 0;
        for (int i = 1; timers && i < sheet->PageCount(); ++i) {
            for (const auto& [caption, period] : periods) {
                if (sheet->Page(i)->Caption() != caption) continue;
                ++shownPeriods;
                CPropertyPage* shown = OpenPage(sheet, i);
                ASSERT_EQ(shown, sheet->Page(i)) << caption;
                const int field = qobject_cast<CTimers*>(shown)   ? int(CTimers::kPeriod)
                                  : qobject_cast<CTimer1*>(shown) ? int(CTimer1::kPeriod)
                                                                  : int(CTimer2::kPeriod);
                EXPECT_EQ(shown->Edit(field)->text().toStdString(), period) << caption;
            }
        }
        EXPECT_EQ(shownPeriods, timers ? 3 : 0);
        test::WhenModal<CProjectInfoDialog>(
            [](CProjectInfoDialog* info) { QTest::mouseClick(info->OkButton(), Qt::LeftButton); });
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    };
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        drive(sheet);
        if (sheet->isVisible()) sheet->reject();  // a failed step leaves it open
    });
    EXPECT_EQ(RunWizard(run, CreateWizardPages, &opened), 1);
    ASSERT_TRUE(sheetSeen);

    const fs::path written = start / ("again/" + project);
    ASSERT_TRUE(fs::is_directory(written));
    EXPECT_EQ(FileNames(written), FileNames(kCase));
    for (const std::string& name : FileNames(kCase))
        EXPECT_EQ(test::ReadFileBytes((written / name).string()), test::ReadFileBytes((kCase / name).string())) << name;
}

// Showing the chosen device must not choose it again: that would put the
// device's defaults (buffer sizes 0, code options) over the opened values.
TEST(WizardReopen, TheOpenedRecordStaysWholeWhileTheSheetShowsIt) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    WizardSettings opened;
    ASSERT_EQ(ReadSettingsFile(std::string(TRELVO_TEST_DATA) + "/demo_16f877/expected/demo.trelvo", opened), "");
    ASSERT_EQ(opened.rs232BufferSize, 32u);
    WizardSettings shown = opened;
    shown.projectName.clear();
    WizardRun run;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        auto* page = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Grid(CWizDlg1::kDeviceGrid)->GetItemText(page->SelectedRow(), kColProduct), "16F877");
        EXPECT_TRUE(page->IsChecked(CWizDlg1::kDelayFunctions));
        EXPECT_EQ(SettingsFileText(run.settings), SettingsFileText(shown));
        sheet->reject();
    });
    EXPECT_EQ(RunWizard(run, CreateWizardPages, &opened), 0);
}

// Settings opened from their project's own folder (the project's settings
// file, edited) come with that folder chosen: OK, the Project Information
// and Apply in the Update Project dialog update the project in place,
// keeping the user's code.
TEST(WizardReopen, SettingsFromTheProjectsOwnFolderChooseItAndOkUpdatesIt) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    const PinnedDate date;
    WizardSettings first;
    ASSERT_EQ(ReadSettingsFile(std::string(TRELVO_TEST_DATA) + "/wizard-16f877-demo/expected/demo.trelvo", first),
              "");
    first.projectName = "demo";
    fs::create_directory(start / "template");
    ASSERT_EQ(WriteDefaultTemplates(start / "template"), 1);
    ASSERT_TRUE(GenerateProject(first, start / "template", start / "demo/demo.dsp").Written());
    start.Write("demo/demo.c", test::ReadFileBytes(start / "demo/demo.c") + "/* mine */\r\n");
    std::string settings = test::ReadFileBytes(start / "demo/demo.trelvo");
    settings.replace(settings.find("useHtmlHelp = 0"), 15, "useHtmlHelp = 1");
    settings.insert(settings.find("hhcPath = \"") + 11, "/opt/hhc");
    start.Write("demo/demo.trelvo", settings);
    WizardSettings opened;
    ASSERT_EQ(ReadSettingsFile(start / "demo/demo.trelvo", opened), "");

    WizardRun run;
    bool previewSeen = false;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        auto* page = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Edit(CWizDlg1::kProjectPath)->text().toStdString(), start / "demo/demo.dsp");
        EXPECT_EQ(run.settings.projectName, "demo");
        test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
            test::WhenModal<CUpdatePreviewDialog>([&](CUpdatePreviewDialog* preview) {
                previewSeen = true;
                preview->ApplyButton()->click();
            });
            QTest::mouseClick(info->OkButton(), Qt::LeftButton);
        });
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        if (sheet->isVisible()) sheet->reject();  // a failed step leaves it open
    });
    EXPECT_EQ(RunWizard(run, CreateWizardPages, &opened, start / "demo/demo.trelvo"), 1);
    EXPECT_TRUE(previewSeen);
    EXPECT_NE(test::ReadFileBytes(start / "demo/demo.c").find("/* mine */"), std::string::npos);
    EXPECT_NE(test::ReadFileBytes(start / "demo/demo.doxygen").find("HHC_LOCATION           = \"/opt/hhc\""),
              std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(start / "demo/demo.trelvo"), settings);
    // the last word: the folder and what happened to its files
    ASSERT_EQ(prompt.shown.size(), 1u) << ::testing::PrintToString(prompt.Texts());
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompt.shown[0].text.rfind("The project in the folder " + std::string(start / "demo") + " was updated: ", 0),
              0u)
        << prompt.shown[0].text;
    EXPECT_NE(prompt.shown[0].text.find("merged with your changes"), std::string::npos) << prompt.shown[0].text;
}

// Settings saved outside a project folder (Save Settings...) hold the
// project's name: the project file dialog offers it in the folder of the
// file, and saving the settings again keeps it.
TEST(WizardReopen, SettingsSavedOutsideAProjectOfferTheirNameInTheFolderOfTheFile) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    const PinnedDate date;
    WizardSettings saved;
    ASSERT_EQ(ReadSettingsFile(std::string(TRELVO_TEST_DATA) + "/demo_16f877/expected/demo.trelvo", saved), "");
    saved.projectName = "demo877";
    fs::create_directory(start / "designs");
    const std::string file = start / "designs/board.trelvo";
    ASSERT_EQ(WriteSettingsFile(file, saved), "");
    WizardSettings opened;
    ASSERT_EQ(ReadSettingsFile(file, opened), "");
    prompt.ChooseFile(start / "designs/again.trelvo");  // Save Settings...
    prompt.ChooseFile(start / "designs/demo877.dsp");   // the project file dialog, as offered

    WizardRun run;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        auto* page = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Edit(CWizDlg1::kProjectPath)->text(), "") << "the place is still to be chosen";
        QTest::mouseClick(sheet->SaveSettingsButton(), Qt::LeftButton);
        test::WhenModal<CProjectInfoDialog>(
            [](CProjectInfoDialog* info) { QTest::mouseClick(info->OkButton(), Qt::LeftButton); });
        for (int press = 0; press < 2 && sheet->isVisible(); ++press)
            QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
        if (sheet->isVisible()) sheet->reject();
    });
    EXPECT_EQ(RunWizard(run, CreateWizardPages, &opened, file), 1);

    std::vector<FileOpenRequest> dialogs;
    for (const test::ShownBox& box : prompt.shown)
        if (box.kind == test::ShownBox::FileOpen) dialogs.push_back(box.request);
    ASSERT_EQ(dialogs.size(), 2u) << ::testing::PrintToString(prompt.Texts());
    EXPECT_EQ(dialogs[0].initialName, "demo877.trelvo");
    EXPECT_EQ(dialogs[0].initialFolder, start / "designs");
    EXPECT_EQ(dialogs[1].initialName, "demo877.dsp");
    EXPECT_EQ(dialogs[1].initialFolder, start / "designs");
    WizardSettings again;
    ASSERT_EQ(ReadSettingsFile(start / "designs/again.trelvo", again), "");
    EXPECT_EQ(again.projectName, "demo877");
    EXPECT_TRUE(fs::exists(start / "designs/demo877/demo877.c"));
    EXPECT_EQ(run.settings.projectName, "demo877");
}

TEST(WizardReopen, BadSettingsFileIsShownInAnErrorBoxAndNoSheetOpens) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    start.Write("bad.trelvo", "trelvo-wizard-settings = 1\nregisters.ADCON0 = 0x4G\n");
    const auto noSheet = test::ExpectNoModal<CTreePropSheet>();
    CommandLine line;
    line.settingsFile = start / "bad.trelvo";
    EXPECT_EQ(RunWindowCommand(line), kExitBadArguments);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{start / "bad.trelvo" +
                                                       ":2: registers.ADCON0: \"0x4G\" is not a hexadecimal number "
                                                       "(0x00 to 0xFF)"});
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
    EXPECT_FALSE(fs::exists(start / "template")) << "nothing is prepared for a sheet that does not open";
}

}  // namespace
}  // namespace trelvo
