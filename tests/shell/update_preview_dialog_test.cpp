// OK on a project of this wizard: the Update Project dialog lists every file
// with its fate and shows its diff; Cancel changes nothing, Apply updates.
#include "ui/shell/update_preview_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "core/generate/default_files.h"
#include "core/generate/generate_project.h"
#include "core/generate/project_generator.h"
#include "core/generate/symbol_clock.h"
#include "core/model/settings_file.h"
#include "support/qt_modal.h"
#include "support/qt_page_harness.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "ui/drawing/pin_map_drawing.h"
#include "ui/shell/finish_flow.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/wizard_run.h"
#include "support/project_files.h"

namespace trelvo {
namespace {
using test::PinnedDate;
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test::ReadFileBytes;

// The demo project written by the wizard, then changed by its user (a line
// of their own in demo.c, make-demo.bat deleted); the run holds new
// settings (a help compiler, which changes demo.doxygen).
class UpdatePreview : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(WriteDefaultTemplates(), 1);
        run.templateFolder = templates.path();
        const std::string settings = std::string(TRELVO_TEST_DATA) + "/wizard-16f877-demo/expected/demo.trelvo";
        ASSERT_EQ(ReadSettingsFile(settings, run.settings), "");
        run.settings.projectName = "demo";
        run.projectPath = projects / "demo/demo.dsp";
        ASSERT_TRUE(GenerateProject(run.settings, run.templateFolder, run.projectPath).Written());
        projects.Write("demo/demo.c", ReadFileBytes(projects / "demo/demo.c") + "/* mine */\r\n");
        fs::remove(projects / "demo/make-demo.bat");
        run.settings.useHtmlHelp = 1;
        run.settings.hhcPath = "/opt/hhc";
    }
    // OK on the sheet: the Project Information dialog is confirmed, then
    // `preview` acts on the Update Project dialog.
    bool Finish(std::function<void(CUpdatePreviewDialog*)> preview) {
        test::WhenModal<CProjectInfoDialog>([preview](CProjectInfoDialog* info) {
            test::WhenModal<CUpdatePreviewDialog>(preview);
            info->OkButton()->click();
        });
        return RunFinishFlow(run, nullptr);
    }
    static QString FateOf(const CUpdatePreviewDialog* dialog, const QString& name) {
        const QList<QTreeWidgetItem*> rows = dialog->FileList()->findItems(name, Qt::MatchExactly, 0);
        return rows.size() == 1 ? rows.front()->text(1) : QStringLiteral("(no row)");
    }

    PinnedDate date;
    test::ScriptedPrompt prompt;
    test::TempFolder templates{/*enter=*/true};
    test::TempFolder projects;
    WizardRun run;
};

TEST_F(UpdatePreview, ListsEveryFileWithItsFateShowsItsDiffAndCancelChangesNothing) {
    const test::FolderSnapshot before = test::Snapshot(projects.path());
    int rows = -1;
    QString doxygenFate, sourceFate, batchFate, settingsFate, firstDiff, sourceDiff, summary;
    const bool written = Finish([&](CUpdatePreviewDialog* dialog) {
        rows = dialog->FileList()->topLevelItemCount();
        doxygenFate = FateOf(dialog, QStringLiteral("demo.doxygen"));
        sourceFate = FateOf(dialog, QStringLiteral("demo.c"));
        batchFate = FateOf(dialog, QStringLiteral("make-demo.bat"));
        settingsFate = FateOf(dialog, QStringLiteral("demo.trelvo"));
        summary = dialog->Summary()->text();
        firstDiff = dialog->DiffView()->toPlainText();  // the first file that changes
        dialog->FileList()->setCurrentItem(
            dialog->FileList()->findItems(QStringLiteral("demo.c"), Qt::MatchExactly, 0).front());
        sourceDiff = dialog->DiffView()->toPlainText();
        if (const char* folder = std::getenv("TRELVO_SCREENSHOTS"))
            dialog->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/update_preview.png"));
        dialog->CancelButton()->click();
    });
    EXPECT_FALSE(written);
    std::size_t outputs = 0;  // the settings file, then one row an output
    for ([[maybe_unused]] const auto& file : fs::directory_iterator(projects / "demo/.trelvo/base")) ++outputs;
    EXPECT_EQ(rows, static_cast<int>(outputs) + 1);
    EXPECT_THAT(doxygenFate.toStdString(), HasSubstr("replaced"));
    EXPECT_EQ(sourceFate, QStringLiteral("unchanged"));
    EXPECT_THAT(batchFate.toStdString(), HasSubstr("stays deleted"));
    EXPECT_THAT(settingsFate.toStdString(), HasSubstr("replaced"));
    EXPECT_THAT(summary.toStdString(), HasSubstr("1 deleted"));
    EXPECT_THAT(firstDiff.toStdString(), HasSubstr("+HHC_LOCATION           = \"/opt/hhc\""));
    EXPECT_THAT(firstDiff.toStdString(), HasSubstr("--- a/demo.doxygen"));
    EXPECT_EQ(sourceDiff, QStringLiteral("Nothing changes in this file."));
    EXPECT_EQ(test::Snapshot(projects.path()), before);
    EXPECT_TRUE(prompt.shown.empty()) << prompt.shown.front().text;
}

TEST_F(UpdatePreview, ApplyUpdatesTheProjectAndKeepsTheUsersCode) {
    const bool written = Finish([](CUpdatePreviewDialog* dialog) { dialog->ApplyButton()->click(); });
    EXPECT_TRUE(written);
    EXPECT_THAT(ReadFileBytes(projects / "demo/demo.doxygen"), HasSubstr("HHC_LOCATION           = \"/opt/hhc\""));
    EXPECT_THAT(ReadFileBytes(projects / "demo/demo.c"), HasSubstr("/* mine */"));
    EXPECT_FALSE(fs::exists(projects / "demo/make-demo.bat"));
    EXPECT_EQ(ReadFileBytes(projects / "demo/demo.trelvo"), SettingsFileText(run.settings));
    // one last word, on what the update did
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_THAT(prompt.shown[0].text, HasSubstr("was updated: "));
    EXPECT_THAT(prompt.shown[0].text, HasSubstr("replaced"));
}

// Another package chosen on the pin map page changes the report's package
// line and the drawing's size; the user had changed those very lines. Both
// rows are conflicts, named so in the list and counted in the summary, and
// the dialog opens on the first of them with the marks explained.
TEST_F(UpdatePreview, TheReportAndTheDrawingChangedOnBothSidesAreListedAsConflicts) {
    // the project as the window writes it, with its drawing
    struct DrawingInstalled {
        PinDrawing previous = SetPinDrawing(ProjectPinMapSvg);
        ~DrawingInstalled() { SetPinDrawing(std::move(previous)); }
    } installed;
    fs::remove_all(projects / "demo");
    ASSERT_TRUE(GenerateProject(run.settings, run.templateFolder, run.projectPath).Written());
    ASSERT_TRUE(fs::exists(projects / "demo/demo_pins.svg"));
    auto replaceLine = [this](const std::string& name, const std::string& start, const std::string& line) {
        std::string text = ReadFileBytes(projects / name);
        const std::size_t at = text.find(start);
        ASSERT_NE(at, std::string::npos) << name << ": " << start;
        text.replace(at, text.find('\n', at) - at, line);
        projects.Write(name, text);
    };
    replaceLine("demo/demo_report.md", "- Package:", "- Package: 40-pin PDIP (40P), in a socket");
    replaceLine("demo/demo_pins.svg", "<svg width=", "<svg width=\"200mm\" height=\"200mm\"");
    run.settings.pageValues.pinMapPackage = "44PT";
    QString summary, reportFate, drawingFate, current, firstDiff, summaryName;
    bool marksExplained = false, drawingInView = false;
    Finish([&](CUpdatePreviewDialog* dialog) {
        summary = dialog->Summary()->text();
        summaryName = dialog->Summary()->accessibleName();
        reportFate = FateOf(dialog, QStringLiteral("demo_report.md"));
        drawingFate = FateOf(dialog, QStringLiteral("demo_pins.svg"));
        current = dialog->FileList()->currentItem()->text(0);
        firstDiff = dialog->DiffView()->toPlainText();
        // the other conflict, after the first, is in view too
        QTreeWidget* list = dialog->FileList();
        const QList<QTreeWidgetItem*> drawing =
            list->findItems(QStringLiteral("demo_pins.svg"), Qt::MatchExactly, 0);
        drawingInView = drawing.size() == 1 && list->viewport()->rect().contains(list->visualItemRect(drawing[0]));
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("<<<<<<< yours")) && label->isVisible()) marksExplained = true;
        if (const char* folder = std::getenv("TRELVO_SCREENSHOTS"))
            dialog->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/update_preview_conflicts.png"));
        dialog->CancelButton()->click();
    });
    EXPECT_THAT(reportFate.toStdString(), HasSubstr("conflict"));
    EXPECT_THAT(drawingFate.toStdString(), HasSubstr("conflict"));
    EXPECT_THAT(summary.toStdString(), HasSubstr("2 conflicts, "));
    EXPECT_EQ(summaryName, summary);
    EXPECT_EQ(current, QStringLiteral("demo_report.md")) << "the first conflict in the list";
    EXPECT_THAT(firstDiff.toStdString(), HasSubstr("+<<<<<<< yours"));
    EXPECT_THAT(firstDiff.toStdString(), HasSubstr("44-pin TQFP (44PT)"));
    EXPECT_TRUE(marksExplained);
    EXPECT_TRUE(drawingInView);
}

// The window behind the dialogs: frozen from the confirmation of Project
// Information to the write, but painted again while the Update Project
// dialog is up (else it shows the patch the first dialog left), and frozen
// again once Apply is pressed.
TEST_F(UpdatePreview, TheWindowBehindIsPaintedWhileTheUpdateIsPreviewed) {
    QWidget window;
    window.resize(400, 300);
    window.show();
    bool paintedDuringPreview = false, frozenAfterApply = false;
    test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
        test::WhenModal<CUpdatePreviewDialog>([&](CUpdatePreviewDialog* dialog) {
            paintedDuringPreview = window.updatesEnabled();
            dialog->ApplyButton()->click();
            frozenAfterApply = !window.updatesEnabled();
        });
        info->OkButton()->click();
    });
    EXPECT_TRUE(RunFinishFlow(run, &window));
    EXPECT_TRUE(paintedDuringPreview);
    EXPECT_TRUE(frozenAfterApply);
    EXPECT_TRUE(window.updatesEnabled()) << "painted again after the write";
    window.hide();
}

TEST_F(UpdatePreview, AFolderWithoutABaseIsRefusedWithWhyAndNoPreview) {
    fs::remove_all(projects / "demo/.trelvo");
    const test::FolderSnapshot before = test::Snapshot(projects.path());
    auto none = test::ExpectNoModal<CUpdatePreviewDialog>();
    test::WhenModal<CProjectInfoDialog>([](CProjectInfoDialog* info) { info->OkButton()->click(); });
    EXPECT_FALSE(RunFinishFlow(run, nullptr));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_THAT(prompt.shown[0].text, HasSubstr("older version or by hand"));
    EXPECT_THAT(prompt.shown[0].text, HasSubstr("another folder"));
    EXPECT_EQ(test::Snapshot(projects.path()), before);
}

}  // namespace
}  // namespace trelvo
