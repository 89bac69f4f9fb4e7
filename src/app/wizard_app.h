// The application: prepares the template folder and runs the wizard sheet
// once; the program has no main window of its own.
#pragma once

#include <functional>
#include <string>

#include "app/command_line.h"
#include "app/wizard_pages.h"

class QIcon;

namespace trelvo {

struct WizardRun;
struct WizardSettings;

using PageFactory = std::function<WizardPages()>;

// Builds the sheet with the pages over `run`, resets the run's settings and
// records the start folder, makes and enters the template folder (the run's
// templateFolder when it names one, else "template" in the start folder), makes sure the manifest and the catalogue are there
// (writing the defaults when allowed) and runs the sheet modally. With
// `opened`, the pages start from that record instead of the reset values,
// less its project name: the user chooses where the new project goes. 1 when
// the sheet ended with OK, 0 otherwise (also when the template folder is not
// usable, which is reported). Opened settings whose device the catalogue
// does not list are refused before the sheet opens: the message (which
// names `openedName`, the file they came from) in an error box, and
// kOpenedSettingsRefused.
inline constexpr int kOpenedSettingsRefused = -1;
int RunWizard(WizardRun& run, const PageFactory& pages = CreateWizardPages,
              const WizardSettings* opened = nullptr, const std::string& openedName = {});

class CWizardApp {
public:
    // Installs the Qt prompts, runs the wizard with a run of its own and
    // returns false: there is nothing left to run afterwards.
    bool InitInstance(const WizardSettings* opened = nullptr, const std::string& openedName = {});
    // What RunWizard returned.
    int Result() const { return result; }
    // The template folder of the run; "template" in the start folder while
    // none is given.
    TemplateLocation templates;

private:
    int result = 0;
};

// The program's icon, 16 x 16 and 48 x 48, for its windows.
QIcon WizardIcon();

// The window command: with a settings file, reads it first; a file that
// cannot be taken is shown in an error box (and said on standard error) and
// the sheet is not opened. Returns the exit code.
int RunWindowCommand(const CommandLine& line);

}  // namespace trelvo
