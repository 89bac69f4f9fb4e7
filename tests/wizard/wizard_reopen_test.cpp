// The wizard opened with the settings a project saved beside itself: the
// pages show them, and OK writes the same project again elsewhere.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/command_line.h"
#include "app/wizard_app.h"
#include "device/general_page.h"
#include "generator/project_generator.h"
#include "generator/settings.h"
#include "generator/settings_file.h"
#include "generator/symbol_clock.h"
#include "shell/grid_ctrl.h"
#include "shell/project_info_dialog.h"
#include "shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;


std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

struct PinnedDate {
    PinnedDate() { SetSymbolClock(test::PinnedTestTime); }
    ~PinnedDate() { SetSymbolClock({}); }
};

struct ForgetGenerator {
    ~ForgetGenerator() { theGenerator = nullptr; }
};

TEST(WizardReopen, SettingsFileOpensTheSheetWithItsDeviceChosenAndOkWritesTheSameProject) {
    const fs::path kCase = fs::path(TRELVO_TEST_DATA) / "wizard-16f877-demo/expected";
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    const PinnedDate date;
    const ForgetGenerator forget;
    prompt.ChooseFile(start / "again/demo.dsp");
    fs::create_directory(start / "again");
    WizardSettings opened;
    ASSERT_EQ(ReadSettingsFile((kCase / "demo.trelvo").string(), opened), "");

    bool sheetSeen = false;
    CProjectGenerator generator;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        sheetSeen = true;
        auto* page = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(page, nullptr);
        CGridCtrl* grid = page->Grid(CWizDlg1::kDeviceGrid);
        ASSERT_GT(page->SelectedRow(), 0);
        EXPECT_EQ(grid->GetItemText(page->SelectedRow(), kColProduct), "16F877");
        EXPECT_EQ(grid->GetItemBkColour(page->SelectedRow(), kColProduct), CWizDlg1::SelectedRowBackground());
        EXPECT_EQ(theSettings.deviceSelected, 1);
        EXPECT_EQ(page->Edit(CWizDlg1::kFrequency)->text(), "4");
        EXPECT_EQ(page->Edit(CWizDlg1::kProjectPath)->text(), "") << "the new project's place is chosen anew";
        EXPECT_EQ(theSettings.projectName, "");
        QTest::mouseClick(page->Button(CWizDlg1::kChooseProject), Qt::LeftButton);
        test::WhenModal<CProjectInfoDialog>(
            [](CProjectInfoDialog* info) { QTest::mouseClick(info->OkButton(), Qt::LeftButton); });
        QTest::mouseClick(sheet->OkButton(), Qt::LeftButton);
    });
    EXPECT_EQ(RunWizard(generator, CreateWizardPages, &opened), 1);
    ASSERT_TRUE(sheetSeen);

    const fs::path written = start / "again/demo";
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
    const ForgetGenerator forget;
    WizardSettings opened;
    ASSERT_EQ(ReadSettingsFile(std::string(TRELVO_TEST_DATA) + "/demo_16f877/expected/demo.trelvo", opened), "");
    ASSERT_EQ(opened.rs232BufferSize, 32u);
    WizardSettings shown = opened;
    shown.projectName.clear();
    CProjectGenerator generator;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        auto* page = qobject_cast<CWizDlg1*>(sheet->ActivePage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->Grid(CWizDlg1::kDeviceGrid)->GetItemText(page->SelectedRow(), kColProduct), "16F877");
        EXPECT_TRUE(page->IsChecked(CWizDlg1::kDelayFunctions));
        EXPECT_EQ(SettingsFileText(theSettings), SettingsFileText(shown));
        sheet->reject();
    });
    EXPECT_EQ(RunWizard(generator, CreateWizardPages, &opened), 0);
}

TEST(WizardReopen, BadSettingsFileIsShownInAnErrorBoxAndNoSheetOpens) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    const ForgetGenerator forget;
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
