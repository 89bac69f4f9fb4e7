#include "app/wizard_app.h"
#include "app/wizard_pages.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/base/file_system.h"
#include "core/model/settings.h"
#include "ui/pages/general_page.h"
#include "ui/shell/finish_flow.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/tree_prop_sheet.h"
#include "support/qt_modal.h"
#include "support/qt_test_page.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"
#include "core/generate/default_files.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace {
namespace fs = std::filesystem;
using test::ScriptedPrompt;
using test::TempFolder;
using test::TestPage;
using testing::HasSubstr;

std::size_t FileCount(const std::string& folder) {
    std::error_code ec;
    std::size_t count = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) ++count;
    return count;
}

// A test page whose OK handler is the finish flow, as the general page's is.
// It counts its OK calls into `calls`, which outlives the sheet that owns
// the page.
class FinishingPage : public TestPage {
public:
    explicit FinishingPage(int& calls) : TestPage("Micro::General Settings") {
        onOk = [this, &calls] {
            ++calls;
            return RunFinishFlow(Run(), this);
        };
    }
};

class RunWizardTest : public testing::Test {
public:
    std::string TemplatePath() const { return start / "template"; }
    std::string ProjectPath() const { return start / "demo"; }

    // Runs the wizard with a finishing page and a second page; `act` drives
    // the sheet, which is cancelled afterwards if still open. The sheet
    // deletes its pages when it closes, so `page` is only good inside `act`.
    int Run(const std::function<void(CTreePropSheet*)>& act) {
        test::WhenModal<CTreePropSheet>([act](CTreePropSheet* sheet) {
            act(sheet);
            if (sheet->isVisible()) sheet->reject();
        });
        const int result = RunWizard(run, [this] {
            WizardPages pages;
            auto finishing = std::make_unique<FinishingPage>(okCalls);
            page = finishing.get();
            pages.push_back(std::move(finishing));
            pages.push_back(std::make_unique<TestPage>("Timers::Timer 0 [8 bits]"));
            return pages;
        });
        page = nullptr;
        return result;
    }
    // What the general page does when the user picks the project file.
    void ChooseProject(const std::string& path) {
        const std::string leaf = fs::path(path).stem().string();
        run.settings.projectName = leaf;
        run.projectPath = path;
    }
    // Writes the defaults into the template folder before the run.
    void PrepareDefaults() {
        fs::create_directory(TemplatePath());
        ASSERT_TRUE(ChangeFolderForSetUp(TemplatePath()));
        ASSERT_EQ(WriteDefaultTemplates(), 1);
        ASSERT_TRUE(ChangeFolderForSetUp(start.path()));
    }
    static bool ChangeFolderForSetUp(const std::string& folder) {
        std::error_code ec;
        fs::current_path(folder, ec);
        return !ec;
    }
    void ClickOk(CTreePropSheet* sheet) { QTest::mouseClick(sheet->OkButton(), Qt::LeftButton); }
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& box : prompt.shown)
            if (box.kind == test::ShownBox::Message && box.icon == PromptIcon::Error) errors.push_back(box.text);
        return errors;
    }

    TempFolder start{true};
    ScriptedPrompt prompt;
    WizardRun run;
    FinishingPage* page = nullptr;
    int okCalls = 0;  // OK presses on the finishing page
};

TEST_F(RunWizardTest, FirstStartWritesTheFourteenDefaultsWithoutAQuestionAndOpensTheSheet) {
    bool opened = false;
    const int result = Run([&](CTreePropSheet* sheet) {
        opened = true;
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Trelvo Wizard"));
        EXPECT_EQ(sheet->PageCount(), 2);
        EXPECT_EQ(sheet->ActivePage(), page) << "the first page is the start page";
        EXPECT_EQ(page->leaveRequests, 1);
        EXPECT_EQ(&sheet->Run(), &run) << "the sheet hands its pages the run";
        EXPECT_EQ(fs::canonical(CurrentFolder()), fs::canonical(start.path())) << "the current folder stays";
        EXPECT_EQ(fs::canonical(run.templateFolder), fs::canonical(TemplatePath()));
        QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(prompt.shown.empty());
    EXPECT_EQ(FileCount(TemplatePath()), 17u);
    EXPECT_EQ(run.startFolder, start.path());
    EXPECT_EQ(run.settings.oscFrequency, 4000000u) << "the settings were reset";
}

// Opened settings whose device the catalogue lacks: the message, and no
// sheet with half of the file on its pages.
TEST_F(RunWizardTest, OpenedSettingsOfADeviceTheCatalogueLacksOpenNothing) {
    PrepareDefaults();
    WizardSettings opened;
    ApplyResetValues(opened);
    opened.micro = "16F999";
    opened.deviceSelected = 1;
    opened.oscFrequency = 20000000;
    bool sheetShown = false;
    int result = 0;
    {
        // the sheet must not open; the guard stops watching when the run ends
        const test::NoModalGuard noSheet([](QWidget* w) { return qobject_cast<CTreePropSheet*>(w) != nullptr; });
        result = RunWizard(run, CreateWizardPages, &opened, "odd.trelvo");
    }
    EXPECT_EQ(result, kOpenedSettingsRefused);
    EXPECT_THAT(Errors(), testing::ElementsAre("odd.trelvo: the device 16F999 is not in the catalogue wizpic.inf (" +
                                               TemplatePath() + "/WIZPIC.INF): choose a device it lists, or add this "
                                               "one to it."));
    EXPECT_EQ(run.settings.oscFrequency, 4000000u) << "nothing of the file stays applied";
    // A device it lists opens.
    opened.micro = "16F877";
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        sheetShown = true;
        sheet->reject();
    });
    EXPECT_EQ(RunWizard(run, CreateWizardPages, &opened, "odd.trelvo"), 0);
    EXPECT_TRUE(sheetShown);
}

TEST_F(RunWizardTest, AMissingCatalogueIsAskedForAndYesWritesTheDefaultsBeforeTheSheet) {
    start.Write("template/wizproj.inf", "mine\r\n");
    prompt.AnswerYes();
    bool opened = false;
    Run([&](CTreePropSheet*) { opened = true; });
    EXPECT_TRUE(opened);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, test::ShownBox::Question);
    EXPECT_EQ(prompt.shown[0].text,
              "Important configuration file not found (wizproj.inf/wizpic.inf). \"Do you want to create default "
              "templates?\n NOTE: any template file in folder [" +
                  TemplatePath() + "] with the same name as a default template will be overwritten.");
    EXPECT_EQ(FileCount(TemplatePath()), 17u);
    EXPECT_NE(test::ReadFileBytes(TemplatePath() + "/wizproj.inf"), "mine\r\n") << "the default replaces it";
}

TEST_F(RunWizardTest, CatalogueProblemsAreShownInOneBoxBeforeTheSheetOpens) {
    PrepareDefaults();
    std::string catalogue = test::ReadFileBytes(TemplatePath() + "/WIZPIC.INF");
    catalogue.replace(catalogue.find("IO_PINS 33"), 10, "IO_PINS 99999999999");
    catalogue.replace(catalogue.find("PRODUCT 16F628"), 14, "PRODUCT 16F627");
    start.Write("template/WIZPIC.INF", catalogue);
    bool opened = false;
    std::size_t boxesBeforeTheSheet = 0;
    int devices = 0;
    test::WhenModal<CTreePropSheet>([&](CTreePropSheet* sheet) {
        opened = true;
        boxesBeforeTheSheet = prompt.shown.size();
        devices = static_cast<CWizDlg1*>(sheet->Page(0))->Grid(CWizDlg1::kDeviceGrid)->GetRowCount() - 1;
        sheet->reject();
    });
    EXPECT_EQ(RunWizard(run, CreateWizardPages), 0);
    EXPECT_TRUE(opened) << "the wizard goes on";
    EXPECT_EQ(devices, 18) << "with the devices as they read";
    EXPECT_EQ(boxesBeforeTheSheet, 1u);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], testing::StartsWith("The device catalogue wizpic.inf has problems:\n\nline 19: The "
                                                 "device 16F627 is listed a second time (first on line 4).\nline "));
    EXPECT_THAT(Errors()[0], HasSubstr("99999999999 of IO_PINS"));
}

TEST_F(RunWizardTest, NoToTheQuestionEndsWithoutASheet) {
    start.Write("template/wizproj.inf", "mine\r\n");
    prompt.AnswerNo();
    const auto noSheet = test::ExpectNoModal<CTreePropSheet>();
    EXPECT_EQ(RunWizard(run, [] {
                  WizardPages pages;
                  pages.push_back(std::make_unique<TestPage>("Micro::General Settings"));
                  return pages;
              }),
              0);
    EXPECT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(FileCount(TemplatePath()), 1u);
    EXPECT_EQ(test::ReadFileBytes(TemplatePath() + "/wizproj.inf"), "mine\r\n");
}

TEST_F(RunWizardTest, DefaultsThatCannotBeWrittenAreAskedForOnceThenNamedWithoutASheet) {
    fs::create_directories(TemplatePath() + "/wizpic.inf");
    prompt.AnswerYes();
    prompt.AnswerYes();
    const auto noSheet = test::ExpectNoModal<CTreePropSheet>();
    EXPECT_EQ(RunWizard(run, [] { return WizardPages{}; }), 0);
    ASSERT_EQ(prompt.shown.size(), 2u);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr("\"wizpic.inf\""));
    EXPECT_THAT(Errors()[0], HasSubstr(TemplatePath()));
}

TEST_F(RunWizardTest, ATemplateFolderThatCannotBeMadeIsReportedWithoutASheet) {
    start.Write("template", "a file in the folder's way");
    const auto noSheet = test::ExpectNoModal<CTreePropSheet>();
    EXPECT_EQ(RunWizard(run, [] { return WizardPages{}; }), 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_THAT(Errors()[0], HasSubstr(TemplatePath()));
    EXPECT_EQ(FileCount(start.path()), 1u) << "no default template lands in the start folder";
}

TEST_F(RunWizardTest, OkShowsTheDialogBuiltAheadAndAnotherIsBuiltForTheNextOk) {
    const auto ahead = [this] {
        return page->findChildren<CProjectInfoDialog*>(QString(), Qt::FindDirectChildrenOnly);
    };
    const int result = Run([&](CTreePropSheet* sheet) {
        ChooseProject(ProjectPath() + "/demo.dsp");
        PrepareFinishFlow(page);
        PrepareFinishFlow(page);
        ASSERT_EQ(ahead().size(), 1) << "one dialog is kept ahead";
        const QPointer<CProjectInfoDialog> prepared = ahead().front();
        EXPECT_FALSE(prepared->isVisible());
        const void* preparedAt = prepared.data();
        const void* shownAt = nullptr;
        QString shownText;
        test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
            shownAt = info;
            shownText = info->TextField()->toPlainText();
            QTest::mouseClick(info->CancelButton(), Qt::LeftButton);
        });
        ClickOk(sheet);
        EXPECT_EQ(shownAt, preparedAt) << "OK shows the dialog built ahead";
        EXPECT_TRUE(shownText.startsWith(QStringLiteral("demo Project Files\n"))) << shownText.toStdString();
        EXPECT_TRUE(prepared.isNull()) << "a dialog is used once";
        EXPECT_TRUE(QTest::qWaitFor([&] { return ahead().size() == 1; }, 3 * kPrepareFinishFlowAfterMs))
            << "the sheet stays after Cancel, and the next OK's dialog is built while it waits";
        EXPECT_TRUE(ahead().front()->property("trelvoPrepared").toBool());
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(ProjectPath())) << "Cancel writes nothing";
}

TEST_F(RunWizardTest, OkShowsTheProjectInformationAndWritesTheProject) {
    QString shownText;
    std::vector<std::string> listed;
    std::string previewed;
    const int result = Run([&](CTreePropSheet* sheet) {
        ChooseProject(ProjectPath() + "/demo.dsp");
        test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
            EXPECT_EQ(info->windowTitle(), QStringLiteral("Project Information"));
            EXPECT_TRUE(info->TextField()->isReadOnly());
            EXPECT_EQ(info->TextField()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            EXPECT_TRUE(info->OkButton()->isDefault());
            shownText = info->TextField()->toPlainText();
            // every file the project will hold, the report first and shown
            for (int row = 0; row < info->FileList()->count(); ++row)
                listed.push_back(info->FileList()->item(row)->text().toStdString());
            previewed = info->Preview()->toPlainText().toStdString();
            if (const char* folder = std::getenv("TRELVO_SCREENSHOT_DIR"))
                info->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/project-information.png"));
            QTest::mouseClick(info->OkButton(), Qt::LeftButton);
        });
        ClickOk(sheet);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(shownText.startsWith(QStringLiteral("demo Project Files\n"))) << shownText.toStdString();
    EXPECT_EQ(FileCount(ProjectPath()), 17u);
    std::set<std::string> written;
    for (const auto& entry : fs::directory_iterator(ProjectPath()))
        if (entry.is_regular_file()) written.insert(entry.path().filename().string());  // not the .trelvo base
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), written);
    EXPECT_EQ(listed.size(), written.size());
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), "demo_report.md");
    EXPECT_EQ(previewed, test::ReadFileBytes(ProjectPath() + "/demo_report.md"));
    // the last box names the folder and offers to open it (answered No here)
    ASSERT_FALSE(prompt.shown.empty());
    EXPECT_EQ(prompt.shown.back().kind, test::ShownBox::Question);
    EXPECT_EQ(prompt.shown.back().text,
              "The project was written into the folder " + ProjectPath() + ".\n\nOpen the folder?");
    EXPECT_TRUE(fs::is_regular_file(ProjectPath() + "/demo.c"));
    EXPECT_TRUE(fs::is_regular_file(ProjectPath() + "/demo.trelvo"));
    EXPECT_TRUE(fs::is_regular_file(ProjectPath() + "/make-demo.bat"));
}

TEST_F(RunWizardTest, CancelWritesNothing) {
    const int result = Run([&](CTreePropSheet* sheet) {
        ChooseProject(ProjectPath() + "/demo.dsp");
        QTest::mouseClick(sheet->CancelButton(), Qt::LeftButton);
    });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(ProjectPath()));
    EXPECT_EQ(okCalls, 0);
}

TEST_F(RunWizardTest, ClosingTheProjectInformationWritesNothingAndKeepsTheSheetOpen) {
    for (const int way : {0, 1, 2}) {
        const int result = Run([&](CTreePropSheet* sheet) {
            ChooseProject(ProjectPath() + "/demo.dsp");
            test::WhenModal<CProjectInfoDialog>([&](CProjectInfoDialog* info) {
                if (way == 0) QTest::keyClick(info, Qt::Key_Escape);
                else if (way == 1) QTest::mouseClick(info->CancelButton(), Qt::LeftButton);
                else info->close();  // the close box
            });
            ClickOk(sheet);
            EXPECT_TRUE(sheet->isVisible()) << "the user backed out; the choices stay";
            EXPECT_FALSE(fs::exists(ProjectPath()));
        });
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(fs::exists(ProjectPath()));
        EXPECT_TRUE(Errors().empty());
    }
}

TEST_F(RunWizardTest, AnInformationTextThatExpandsToNothingWritesWithoutTheDialog) {
    PrepareDefaults();
    // No device chosen: the device name is empty, and so is the whole text.
    start.Write("template/WIZINFO.INF", "$$MICRO$$");
    const auto noDialog = test::ExpectNoModal<CProjectInfoDialog>();
    const int result = Run([&](CTreePropSheet* sheet) {
        ChooseProject(ProjectPath() + "/demo.dsp");
        ClickOk(sheet);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(FileCount(ProjectPath()), 17u);
}

// Every failure of the finish flow: an error box naming the file or folder
// and the reason; the sheet stays open and nothing is written.
struct FailureCase {
    const char* name;
    std::function<void(RunWizardTest&)> arrange;  // inside the running sheet
    std::vector<std::string> mentions;
};

TEST_F(RunWizardTest, EveryFinishFailureIsReportedAndKeepsTheSheetOpen) {
    const std::string demo = "/demo.dsp";
    const FailureCase cases[] = {
        {"missing template", [](RunWizardTest& t) { fs::remove(t.TemplatePath() + "/MAIN.C"); },
         {"main.c", "missing"}},
        {"missing information file", [](RunWizardTest& t) { fs::remove(t.TemplatePath() + "/WIZINFO.INF"); },
         {"wizinfo.inf", "missing"}},
        // The manifest's own message is the one box of this case.
        {"missing manifest", [](RunWizardTest& t) { fs::remove(t.TemplatePath() + "/WIZPROJ.INF"); },
         {"error: project info file was not found."}},
        {"project folder exists", [](RunWizardTest& t) { fs::create_directory(t.ProjectPath()); },
         {"demo", "already exists"}},
        {"parent folder missing",
         [](RunWizardTest& t) { t.ChooseProject(t.start / "nowhere/demo/demo.dsp"); },
         {"nowhere", "does not exist"}},
        {"output file that cannot be written",
         [](RunWizardTest& t) {
             t.start.Write("template/WIZPROJ.INF", "main.c " + std::string(300, 'x') + ".c\r\n");
         },
         {"xxxxxxxx.c", "too long"}},
        {"template that grows past the limit",
         [](RunWizardTest& t) {
             t.start.Write("template/MAIN.C",
                           "$$BEGINLOOP(OSC_FREQ)\r\n" + std::string(100, 'x') + "\r\n$$ENDLOOP\r\n");
         },
         {"could not expand the template main.c", "limit of 256 mb", "nothing was written"}},
        {"output name leaves the project folder",
         [](RunWizardTest& t) { t.start.Write("template/WIZPROJ.INF", "main.c ../outside.c\r\n"); },
         {"../outside.c"}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ChangeFolderForSetUp(start.path()));  // each case is a fresh start
        fs::remove_all(TemplatePath());
        fs::remove_all(ProjectPath());
        prompt.shown.clear();
        run = WizardRun{};
        bool stayedOpen = false;
        const int result = Run([&](CTreePropSheet* sheet) {
            ChooseProject(ProjectPath() + demo);
            c.arrange(*this);
            // Failures before the expansion show no Project Information: the
            // waiter is stopped then, so it cannot act in a later case.
            const QPointer<QTimer> confirm = test::WhenModalWidget(
                [](QWidget* w) { return qobject_cast<CProjectInfoDialog*>(w) != nullptr; },
                [](QWidget* w) {
                    QTest::mouseClick(static_cast<CProjectInfoDialog*>(w)->OkButton(), Qt::LeftButton);
                });
            const bool projectExisted = fs::exists(ProjectPath());
            ClickOk(sheet);
            if (confirm) {
                confirm->stop();
                confirm->deleteLater();
            }
            stayedOpen = sheet->isVisible();
            EXPECT_EQ(fs::exists(ProjectPath()), projectExisted) << "nothing is written";
            if (projectExisted) {
                EXPECT_EQ(FileCount(ProjectPath()), 0u);
            }
        });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(Errors().size(), 1u) << "one box for one failure";
        const std::string error = Errors().back();
        for (const std::string& word : c.mentions) {
            std::string lower = error;
            for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            EXPECT_THAT(lower, HasSubstr(word)) << error;
        }
        EXPECT_FALSE(fs::exists(start / "outside.c"));
        QApplication::processEvents();
    }
}

TEST_F(RunWizardTest, ASecondOkAfterAFailureRunsTheWholeFlowAfresh) {
    fs::create_directory(ProjectPath());
    const std::string other = start / "other";
    const int result = Run([&](CTreePropSheet* sheet) {
        ChooseProject(ProjectPath() + "/demo.dsp");
        test::WhenModal<CProjectInfoDialog>(
            [](CProjectInfoDialog* info) { QTest::mouseClick(info->OkButton(), Qt::LeftButton); });
        ClickOk(sheet);
        ASSERT_TRUE(sheet->isVisible());
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_THAT(Errors()[0], HasSubstr("already exists"));
        // Another location, chosen on the still open sheet.
        ChooseProject(other + "/other.dsp");
        test::WhenModal<CProjectInfoDialog>([](CProjectInfoDialog* info) {
            EXPECT_TRUE(info->TextField()->toPlainText().startsWith(QStringLiteral("other Project Files")));
            QTest::mouseClick(info->OkButton(), Qt::LeftButton);
        });
        ClickOk(sheet);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(okCalls, 2);
    EXPECT_EQ(FileCount(other), 17u) << "fourteen files, the report, the drawing and the settings, nothing appended twice";
    EXPECT_TRUE(fs::is_regular_file(other + "/other.c"));
    EXPECT_EQ(FileCount(ProjectPath()), 0u) << "the existing folder is left alone";
}

}  // namespace
}  // namespace trelvo
