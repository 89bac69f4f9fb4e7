#include "ui/shell/finish_flow.h"

#include "core/base/prompt.h"
#include "core/generate/generate_project.h"
#include "core/base/texts.h"
#include "ui/shell/project_info_dialog.h"
#include "ui/shell/wizard_run.h"

namespace trelvo {

bool RunFinishFlow(const WizardRun& run, QWidget* parent) {
    GenerateSteps steps;
    steps.checkSettings = false;  // the general page's OK has checked them
    steps.confirm = [parent](const std::string& information) {
        CProjectInfoDialog dialog(parent);
        dialog.SetText(information);
        return dialog.exec() == QDialog::Accepted;
    };
    const GenerateReport report = GenerateProject(run.settings, run.templateFolder, run.projectPath, steps);
    const char* fallback = nullptr;
    switch (report.step) {
    case GenerateReport::Step::Written: return true;
    case GenerateReport::Step::Declined: return false;
    case GenerateReport::Step::Settings: fallback = texts::kSettingsProblems; break;
    case GenerateReport::Step::Templates: fallback = "The project templates could not be read."; break;
    case GenerateReport::Step::Expansion: fallback = "The project templates could not be expanded."; break;
    case GenerateReport::Step::OutputNames:
    case GenerateReport::Step::Writing: fallback = "The project could not be written."; break;
    }
    if (!report.errorShown) ShowError(report.error.empty() ? std::string(fallback) : report.error);
    return false;
}

}  // namespace trelvo
