#include "ui/shell/finish_flow.h"

#include "core/generate/project_generator.h"
#include "core/base/prompt.h"
#include "ui/shell/project_info_dialog.h"

namespace trelvo {
namespace {

void ReportFailure(const CProjectGenerator& generator, const char* fallback) {
    if (generator.LastErrorShown()) return;
    ShowError(generator.LastError().empty() ? std::string(fallback) : generator.LastError());
}

}  // namespace

bool RunFinishFlow(CProjectGenerator& generator, QWidget* parent) {
    if (!generator.LoadManifest()) {
        ReportFailure(generator, "The project templates could not be read.");
        return false;
    }
    if (!generator.ExpandProject()) {
        // A template grew past the expansion limit: nothing sound to confirm
        // or write.
        ReportFailure(generator, "The project templates could not be expanded.");
        return false;
    }
    CProjectInfoDialog dialog(parent);
    dialog.SetText(generator.ProjectInfoText());
    if (!dialog.Text().empty() && dialog.exec() != QDialog::Accepted) return false;
    if (!generator.WriteProjectFiles()) {
        ReportFailure(generator, "The project could not be written.");
        return false;
    }
    return true;
}

}  // namespace trelvo
