#include "ui/shell/finish_flow.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>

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
    // Every file the project will hold, the report first; a file's text is
    // made or looked up only when it is chosen.
    std::vector<std::string> files = generator.ProjectFiles();
    const auto report = std::find_if(files.begin(), files.end(), [](const std::string& name) {
        return name.size() > 10 && name.compare(name.size() - 10, 10, "_report.md") == 0;
    });
    if (report != files.end()) std::rotate(files.begin(), report, report + 1);
    dialog.SetFiles(files, [&generator](const std::string& name) { return generator.ProjectFileText(name); });
    if (!dialog.Text().empty() && dialog.exec() != QDialog::Accepted) return false;
    if (!generator.WriteProjectFiles()) {
        ReportFailure(generator, "The project could not be written.");
        return false;
    }
    const std::string written = "The project was written into the folder " + generator.projectFolder + ".";
    if (CurrentPrompt().AskYesNo(written + "\n\nOpen the folder?", "Project Written"))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(generator.projectFolder)));
    return true;
}

}  // namespace trelvo
