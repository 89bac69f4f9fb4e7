// The application: prepares the template folder and runs the wizard sheet
// once; the program has no main window of its own.
#pragma once

#include <functional>

#include "app/wizard_pages.h"

namespace trelvo {

class CProjectGenerator;

using PageFactory = std::function<WizardPages()>;

// Builds the sheet with the pages, resets the settings, makes and enters the
// template folder, makes sure the manifest and the catalogue are there
// (writing the defaults when allowed) and runs the sheet modally. 1 when the
// sheet ended with OK, 0 otherwise (also when the template folder is not
// usable, which is reported).
int RunWizard(CProjectGenerator& generator, const PageFactory& pages = CreateWizardPages);

class CWizardApp {
public:
    // Installs the Qt prompts, runs the wizard with a generator of its own and
    // returns false: there is nothing left to run afterwards.
    bool InitInstance();
};

}  // namespace trelvo
