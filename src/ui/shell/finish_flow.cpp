#include "ui/shell/finish_flow.h"

#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QLayout>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>

#include "core/base/prompt.h"
#include "core/modules/settings_warnings.h"
#include "core/generate/generate_project.h"
#include "core/generate/project_generator.h"
#include "core/model/settings_file.h"
#include "core/base/texts.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/update_preview_dialog.h"
#include "ui/shell/wizard_run.h"

namespace trelvo {
namespace {

// From the moment the confirmed dialog goes away until the project is
// written, the window it uncovered is not painted: the write follows at
// once, and the sheet closes after it.
class HoldPaintingOnConfirm : public QObject {
public:
    explicit HoldPaintingOnConfirm(QWidget* parent) : window(parent ? parent->window() : nullptr) {}
    ~HoldPaintingOnConfirm() override { Release(); }
    // Painting again, before another dialog over the window: until that one
    // is confirmed too.
    void Release() {
        if (held) window->setUpdatesEnabled(true);
        held = false;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(object);
        if (event->type() == QEvent::Hide && dialog && dialog->result() == QDialog::Accepted && window &&
            window->updatesEnabled()) {
            window->setUpdatesEnabled(false);
            held = true;
        }
        return false;
    }

private:
    QWidget* window;
    bool held = false;
};

// The pin drawing, made on a worker thread while the Project Information
// dialog is up, so the confirmation goes straight to the write. While it is
// set, the project's drawing is the one made ahead for the settings the flow
// started with (the same bytes the drawing set before would give them); any
// other record is drawn as before. The drawing set before comes back at the
// end, after the worker has finished.
class DrawingAhead {
public:
    explicit DrawingAhead(const WizardSettings& settings) {
        PinDrawing drawing = SetPinDrawing({});
        if (!drawing) return;
        previous = drawing;
        std::shared_future<Made> ahead =
            std::async(std::launch::async, [drawing, settings] {
                return Made{SettingsFileText(settings), drawing(settings)};
            }).share();
        pending = ahead;
        SetPinDrawing([ahead, drawing](const WizardSettings& asked) {
            const Made& made = ahead.get();
            return SettingsFileText(asked) == made.settingsText ? made.svg : drawing(asked);
        });
    }
    ~DrawingAhead() {
        if (!previous) return;
        if (pending.valid()) pending.wait();
        SetPinDrawing(std::move(previous));
    }
    DrawingAhead(const DrawingAhead&) = delete;
    DrawingAhead& operator=(const DrawingAhead&) = delete;

private:
    struct Made {
        std::string settingsText;
        std::string svg;
    };
    PinDrawing previous;
    std::shared_future<Made> pending;
};

constexpr const char* kPreparedProperty = "trelvoPrepared";

// The dialog built ahead for `parent`, or a new one.
std::unique_ptr<CProjectInfoDialog> TakePreparedDialog(QWidget* parent) {
    if (parent) {
        for (auto* dialog : parent->findChildren<CProjectInfoDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (dialog->property(kPreparedProperty).toBool() && !dialog->isVisible()) {
                dialog->setProperty(kPreparedProperty, false);
                return std::unique_ptr<CProjectInfoDialog>(dialog);
            }
        }
    }
    return std::make_unique<CProjectInfoDialog>(parent);
}

}  // namespace

void PrepareFinishFlow(QWidget* parent) {
    if (!parent) return;
    for (const auto* dialog : parent->findChildren<CProjectInfoDialog*>(QString(), Qt::FindDirectChildrenOnly))
        if (dialog->property(kPreparedProperty).toBool()) return;
    auto* dialog = new CProjectInfoDialog(parent);
    dialog->setProperty(kPreparedProperty, true);
    // Styled, laid out and with its window made: showing it is what is left.
    dialog->ensurePolished();
    if (dialog->layout()) dialog->layout()->activate();
    dialog->winId();
    dialog->LoadPreviewFont();
}

FinishOutcome FinishWizard(const WizardRun& run, QWidget* parent) {
    std::optional<DrawingAhead> drawing;
    drawing.emplace(run.settings);
    GenerateSteps steps;
    steps.checkSettings = false;  // the general page's OK has checked them
    std::optional<HoldPaintingOnConfirm> hold;
    hold.emplace(parent);
    // What may cost a board, read before the project is written.
    std::vector<std::string> warnings;
    for (const SettingsNotice& notice : SettingsWarnings(run.settings)) {
        const std::size_t colons = notice.page.rfind("::");
        const std::string page = colons == std::string::npos ? notice.page : notice.page.substr(colons + 2);
        warnings.push_back(std::string(notice.kind == NoticeKind::Suggestion ? "Suggestion" : "Warning") + " (" +
                           page + "): " + notice.text);
    }
    steps.confirmWithPreview = [parent, &hold, &warnings](const std::string& information,
                                                          const ProjectPreview& preview) {
        const std::unique_ptr<CProjectInfoDialog> built = TakePreparedDialog(parent);
        CProjectInfoDialog& dialog = *built;
        dialog.SetText(information);
        dialog.SetWarnings(warnings);
        // Every file the project will hold, the report first; a file's text
        // is made or looked up only when it is chosen.
        std::vector<std::string> files = preview.files;
        const auto report = std::find_if(files.begin(), files.end(), [](const std::string& name) {
            return name.size() > 10 && name.compare(name.size() - 10, 10, "_report.md") == 0;
        });
        if (report != files.end()) std::rotate(files.begin(), report, report + 1);
        dialog.SetFiles(files, preview.text);
        dialog.installEventFilter(&*hold);
        return dialog.exec() == QDialog::Accepted;
    };
    // A project of this wizard at the chosen place is updated, after its
    // preview, keeping the user's changes.
    steps.update = [parent, &hold](const UpdatePlan& plan) {
        // the window behind is painted while the update's preview is up
        hold->Release();
        CUpdatePreviewDialog dialog(plan, parent);
        dialog.installEventFilter(&*hold);
        return dialog.exec() == QDialog::Accepted;
    };
    const GenerateReport report = GenerateProject(run.settings, run.templateFolder, run.projectPath, steps);
    // Another OK may follow (the sheet stays open after Cancel or a
    // failure): a dialog is built ahead again when the wizard is idle.
    if (parent)
        QTimer::singleShot(kPrepareFinishFlowAfterMs, parent, [parent] { PrepareFinishFlow(parent); });
    drawing.reset();
    hold.reset();  // painting again, before any message about the outcome
    const char* fallback = nullptr;
    switch (report.step) {
    case GenerateReport::Step::Written:
        if (report.updated && report.plan.HasConflicts()) {
            const std::size_t count = report.plan.Count(FileFate::Conflict);
            std::string names;
            for (const PlannedFile& file : report.plan.files)
                if (file.fate == FileFate::Conflict) names += "\n    " + file.name;
            ShowInformation("The project was updated. " + std::to_string(count) +
                            (count == 1 ? " file has" : " files have") +
                            " lines both you and the wizard changed, marked between \"<<<<<<< yours\", "
                            "\"=======\" and \">>>>>>> wizard\":" + names +
                            "\nKeep what each should hold and remove the marks.");
        } else if (report.updated) {
            ShowInformation(UpdateOutcomeText(report.plan), "Project Updated");
        }
        if (!report.updated) {
            // The last word on a new project: where it is, with the offer
            // to open it (an update was opened from that folder).
            const std::string written = "The project was written into the folder " + report.projectFolder + ".";
            if (CurrentPrompt().AskYesNo(written + "\n\nOpen the folder?", "Project Written"))
                QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(report.projectFolder)));
        }
        return FinishOutcome::kWritten;
    case GenerateReport::Step::Declined: return FinishOutcome::kDeclined;
    case GenerateReport::Step::Settings: fallback = texts::kSettingsProblems; break;
    case GenerateReport::Step::Templates: fallback = "The project templates could not be read."; break;
    case GenerateReport::Step::Expansion: fallback = "The project templates could not be expanded."; break;
    case GenerateReport::Step::OutputNames:
    case GenerateReport::Step::Writing: fallback = "The project could not be written."; break;
    }
    if (!report.errorShown) ShowError(report.error.empty() ? std::string(fallback) : report.error);
    return FinishOutcome::kFailed;
}

bool RunFinishFlow(const WizardRun& run, QWidget* parent) {
    return FinishWizard(run, parent) == FinishOutcome::kWritten;
}

}  // namespace trelvo
