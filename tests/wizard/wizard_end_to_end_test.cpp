// The whole wizard driven through its widgets, from an empty folder to a
// written project.
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/wizard_app.h"
#include "device/general_page.h"
#include "generator/project_generator.h"
#include "generator/settings.h"
#include "shell/grid_ctrl.h"
#include "shell/project_info_dialog.h"
#include "shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;

// The expected files were written with this date; the run's own date is put
// back to it before comparing.
constexpr const char* kExpectedDate = "Tuesday, December 22, 2026";
constexpr const char* kExpectedYear = "2026";

std::string Today(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    return std::strftime(text, sizeof text, format, &local) ? text : "";
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty() || from == to) return text;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

std::set<std::string> FileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

void ClickGridCell(CGridCtrl* grid, int row, int column) {
    const QModelIndex index = grid->model()->index(row - grid->GetFixedRowCount(), column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

TEST(WizardEndToEnd, SixteenF877DemoProjectFromAnEmptyFolder) {
    test::TempFolder start(true);
    test::ScriptedPrompt prompt;
    struct ForgetGenerator {
        ~ForgetGenerator() { theGenerator = nullptr; }
    } forget;
    prompt.ChooseFile(start / "demo.dsp");
    CProjectGenerator generator;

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
    const int result = RunWizard(generator);
    ASSERT_TRUE(sheetSeen);
    EXPECT_TRUE(infoSeen);
    EXPECT_EQ(result, 1);
    for (const test::ShownBox& box : prompt.shown)
        EXPECT_EQ(box.kind, test::ShownBox::FileOpen) << "unexpected box: " << box.text;

    EXPECT_EQ(theSettings.configFuses, "UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS");
    const fs::path written = fs::path(start.path()) / "demo";
    ASSERT_TRUE(fs::is_directory(written));
    const fs::path expected = fs::path(TRELVO_TEST_DATA) / "wizard-16f877-demo" / "expected";
    const bool update = std::getenv("TRELVO_UPDATE_GOLDEN") != nullptr;
    if (update) fs::create_directories(expected);

    const std::set<std::string> names = FileNames(written);
    if (!update) {
        EXPECT_EQ(names, FileNames(expected));
    }
    for (const std::string& name : names) {
        std::string actual = test::ReadFileBytes((written / name).string());
        actual = ReplacedAll(actual, Today("%A, %B %d, %Y"), kExpectedDate);
        actual = ReplacedAll(actual, Today("%Y"), kExpectedYear);
        if (update) {
            std::ofstream((expected / name).string(), std::ios::binary) << actual;
            continue;
        }
        EXPECT_EQ(actual, test::ReadFileBytes((expected / name).string())) << name;
    }

    const std::string batch = test::ReadFileBytes((written / "make-demo.bat").string());
    EXPECT_NE(batch.find("picc -16F877 demo.c piccode.c\r\n"), std::string::npos);
    const std::string main = test::ReadFileBytes((written / "demo.c").string());
    EXPECT_NE(main.find("__CONFIG(UNPROTECT&RC&WDTEN&PWRTDIS&BOREN&LVPEN&DUNPROT&WRTEN&DEBUGDIS);\r\n"),
              std::string::npos);
}

TEST(WizardEndToEnd, EmptyCatalogueEndsTheWizardWithCancel) {
    test::TempFolder start(true);
    ASSERT_TRUE(fs::create_directory(start / "template"));
    start.Write("template/wizproj.inf", "\r\nmain.c\t\t$$PROJNAME$$.c");
    start.Write("template/wizpic.inf", "");
    test::ScriptedPrompt prompt;
    struct ForgetGenerator {
        ~ForgetGenerator() { theGenerator = nullptr; }
    } forget;
    CProjectGenerator generator;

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

    EXPECT_EQ(RunWizard(generator), 0);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Could not process PIC Info file."});
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].caption, "Error");
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(test::ReadFileBytes(start / "template/wizpic.inf"), "");  // the user's file is left alone
}

}  // namespace
}  // namespace trelvo
