// The wizard's window as the program starts it, timed from the inside, for
// bench/window_timing.py (which runs it side by side with bare_dialog_probe
// and reports medians). Run in a folder of its own: the template folder is
// made there on the first run.
//
//   trelvo_window_probe start   start to the sheet's first paint, then ends
//   trelvo_window_probe visits  then every page's first visit: the switch
//                               and the paint it causes
//   trelvo_window_probe ok      then, 1.5 s later (a user looking over the
//                               pages), OK to the project written, without
//                               the time the Project Information dialog
//                               waits for its confirmation; written is when
//                               the wizard asks whether to open the new
//                               project's folder (answered No)
//
// Each line of output is "name value" (milliseconds unless named otherwise).
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <filesystem>
#include <string>

#include "app/wizard_app.h"
#include "app/wizard_pages.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "ui/pages/general_page.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/property_page.h"
#include "ui/shell/tree_prop_sheet.h"
#include "ui/shell/wizard_run.h"

namespace {

using namespace trelvo;
using Clock = std::chrono::steady_clock;

const Clock::time_point kStart = Clock::now();
// From the first paint to OK in the ok mode.
constexpr int kUserTakesMs = 1500;

double Since(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

void Say(const char* name, double value) { std::printf("%s %.3f\n", name, value); }

// Answers the wizard's questions as a user who has seen enough would: No,
// and notes when the first question came (the project is written by then).
class NotingPrompt final : public Prompt {
public:
    void Message(PromptIcon, const std::string& text, const std::string&) override {
        std::printf("message %s\n", text.c_str());
    }
    bool AskYesNo(const std::string&, const std::string&) override {
        if (!asked) askedAt = Clock::now();
        asked = true;
        return false;
    }
    std::optional<std::string> OpenFile(const FileOpenRequest&) override { return std::nullopt; }
    bool asked = false;
    Clock::time_point askedAt;
};

// Shows the pages and events the wizard sees; acts once the sheet has been
// painted, and confirms the Project Information dialog once it has been.
class Probe : public QObject {
public:
    Probe(std::string mode, WizardRun& run, NotingPrompt& prompt) : mode(std::move(mode)), run(run), prompt(prompt) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() != QEvent::Paint || !object->isWidgetType()) return false;
        QWidget* window = static_cast<QWidget*>(object)->window();
        // Nothing of the sheet should be painted from the confirmation to
        // the write.
        if (confirmed && !prompt.asked && qobject_cast<CTreePropSheet*>(window)) ++paintsAfterConfirm;
        if (auto* sheet = qobject_cast<CTreePropSheet*>(window); sheet && !painted) {
            painted = true;
            QTimer::singleShot(0, sheet, [this, sheet] { Painted(sheet); });
        }
        if (auto* dialog = qobject_cast<CProjectInfoDialog*>(window); dialog && !confirmed) {
            confirmed = true;
            QTimer::singleShot(0, dialog, [this, dialog] {
                dialogPainted = Clock::now();
                dialog->accept();
                confirmedAt = Clock::now();
            });
        }
        return false;
    }

private:
    void Painted(CTreePropSheet* sheet) {
        Say("start_to_first_paint", Since(kStart));
        std::printf("sheet_size %dx%d\n", sheet->width(), sheet->height());
        if (mode == "start") {
            sheet->reject();
            return;
        }
        // A device chosen and a project named, as a user would before going on.
        auto* general = static_cast<CWizDlg1*>(sheet->Page(0));
        CGridCtrl* grid = general->Grid(CWizDlg1::kDeviceGrid);
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemText(row, 0) == "16F877") general->DeviceChosen(row, 0);
        run.settings.projectName = "demo";
        const std::string path = (std::filesystem::current_path() / "projects" / "demo" / "demo.dsp").string();
        std::filesystem::remove_all(std::filesystem::current_path() / "projects");
        std::filesystem::create_directories(std::filesystem::current_path() / "projects");
        run.projectPath = path;
        if (mode == "visits") {
            double longest = 0;
            for (int index = 1; index < sheet->PageCount(); ++index) {
                const Clock::time_point at = Clock::now();
                sheet->SelectPage(index);
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                const double took = Since(at);
                longest = std::max(longest, took);
                std::printf("visit %.3f %s\n", took, sheet->Page(index)->Caption().toStdString().c_str());
            }
            Say("visit_longest", longest);
            sheet->reject();
            return;
        }
        // A user takes a while over the pages before OK: what the wizard
        // does while it waits (building OK's dialog) is done by then.
        QTimer::singleShot(kUserTakesMs, sheet, [this, sheet, path] { PressOk(sheet, path); });
    }

    void PressOk(CTreePropSheet* sheet, const std::string& path) {
        const Clock::time_point at = Clock::now();
        sheet->OkButton()->click();
        const Clock::time_point done = prompt.asked ? prompt.askedAt : Clock::now();
        if (!confirmed) {
            std::printf("error the sheet did not confirm a project\n");
            sheet->reject();
            return;
        }
        const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        Say("ok_to_dialog_painted", ms(dialogPainted - at));
        Say("confirmed_to_written", ms(done - confirmedAt));
        Say("ok_to_written", ms(dialogPainted - at) + ms(done - confirmedAt));
        std::printf("written %d\n", std::filesystem::exists(path) ? 1 : 0);
        std::printf("sheet_paints_before_written %d\n", paintsAfterConfirm);
        if (sheet->isVisible()) sheet->reject();
    }

    std::string mode;
    WizardRun& run;
    NotingPrompt& prompt;
    bool painted = false;
    bool confirmed = false;
    int paintsAfterConfirm = 0;
    Clock::time_point dialogPainted, confirmedAt;
};

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "start";
    if (mode != "start" && mode != "visits" && mode != "ok") {
        std::fprintf(stderr, "usage: trelvo_window_probe start|visits|ok\n");
        return 1;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvo Wizard"));
    QApplication::setWindowIcon(WizardIcon());
    std::setlocale(LC_NUMERIC, "C");
    WizardRun run;
    NotingPrompt prompt;
    SetPrompt(&prompt);
    Probe probe(mode, run, prompt);
    application.installEventFilter(&probe);
    RunWizard(run);
    SetPrompt(nullptr);
    std::fflush(stdout);
    return 0;
}
