// The finish flow the general page's OK handler runs: the one road of
// GenerateProject, with the project information text confirmed in its
// dialog before anything is written. A project folder that exists and holds
// a project of this wizard is updated instead, keeping the user's changes,
// once the Update Project dialog has shown every file's fate and the user
// applied it (Cancel there writes nothing and keeps the sheet open too).
#pragma once

class QWidget;

namespace trelvo {

struct WizardRun;

// True when the project was written. Every failure is shown in one error box
// naming the file or folder and the reason (a missing manifest in the box
// the manifest reader shows itself); then, as after a Project Information
// dialog closed other than with OK, nothing is written and false keeps the
// sheet open, so the user's choices stay and another location can be
// chosen. A later call starts again from the files.
bool RunFinishFlow(const WizardRun& run, QWidget* parent);

// The same flow, telling a user who backed out (Cancel in the Project
// Information or the Update Project dialog) from a failure: after a
// failure the page to put right is the general page (the project file),
// after backing out the user stays where OK was pressed.
enum class FinishOutcome { kWritten, kDeclined, kFailed };
FinishOutcome FinishWizard(const WizardRun& run, QWidget* parent);

// Builds the Project Information dialog of RunFinishFlow(…, parent) ahead,
// hidden, so that OK only fills it in and shows it; for the time the wizard
// waits for the user. Once is enough: a dialog built ahead and not yet used
// is kept. RunFinishFlow builds one itself when none was.
void PrepareFinishFlow(QWidget* parent);
// How long after the page is built (or after a finish flow ended) the
// dialog is built ahead: past the first paint and the first page changes.
constexpr int kPrepareFinishFlowAfterMs = 1000;

}  // namespace trelvo
