// The finish flow the general page's OK handler runs: load the manifest,
// expand the project, confirm the information text, write the project.
#pragma once

class QWidget;

namespace trelvo {

class CProjectGenerator;

// True when the project was written. Every failure is shown in one error box
// naming the file or folder and the reason (a missing manifest in the box
// LoadManifest shows itself); then, as after a Project
// Information dialog closed other than with OK, nothing is written and false
// keeps the sheet open, so the user's choices stay and another location can
// be chosen. A later call starts again from the files.
bool RunFinishFlow(CProjectGenerator& generator, QWidget* parent);

}  // namespace trelvo
