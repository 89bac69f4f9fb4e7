// The one road from a settings record to a project folder, taken by OK in
// the window and by the generate command alike:
//
//   check the settings -> read the templates -> symbols and expansion
//   -> (confirm) -> stage the whole project -> move it into place
//
// Nothing on disk changes unless every step passed, and the process's
// current folder is never changed.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/generate/expander.h"
#include "core/generate/project_update.h"
#include "core/modules/settings_check.h"

namespace trelvo {

struct WizardSettings;

// The files a project will hold, in the order they are written, and their
// texts, made only when asked for (the report and the pin drawing).
struct ProjectPreview {
    std::vector<std::string> files;
    std::function<std::string(const std::string& name)> text;
};

// What a caller may add to the road. Every member may be left empty.
struct GenerateSteps {
    // Called once the templates are read, before anything is expanded, with
    // the templates by the names the manifest gives them: the command line
    // says the template check's warnings here.
    std::function<void(const std::vector<std::string>& names, const std::vector<std::string>& texts)> templatesRead;
    // Shown the expanded project information text (not called when it is
    // empty); false stops the road with nothing written.
    std::function<bool(const std::string& information)> confirm;
    // The same with the preview of every file; when set, it is called
    // instead of confirm.
    std::function<bool(const std::string& information, const ProjectPreview& preview)> confirmWithPreview;
    // Lines the project report lists among the check's findings (the
    // templates' warnings, say); read after templatesRead.
    const std::vector<std::string>* reportWarnings = nullptr;
    // Updates a project folder that exists and holds a project of this
    // wizard (project_update.h) instead of refusing it: shown the plan, the
    // fate of every file, before anything changes; true applies it, false
    // stops the road with nothing changed. Left empty, a folder that exists
    // is refused as it always was.
    std::function<bool(const UpdatePlan& plan)> update;
    // Whether the road starts with the check of the settings. The window
    // checks them itself before it takes the road (its message opens the
    // page of the first problem) and leaves this off.
    bool checkSettings = true;
    // The most an expanded text may grow to.
    std::size_t expansionLimit = kDefaultExpansionLimit;
};

struct GenerateReport {
    // The step that stopped the road; Written when the project is in place.
    enum class Step { Written, Settings, Templates, Expansion, Declined, OutputNames, Writing };
    Step step = Step::Written;
    // Step::Settings: what does not fit the device.
    std::vector<SettingsProblem> problems;
    // The plain-language reason of any other stop (empty for Declined).
    std::string error;
    // True when the reason has already been shown in a box of its own.
    bool errorShown = false;
    // On success: the project folder and the files written into it, in order.
    std::string projectFolder;
    std::vector<std::string> writtenFiles;
    // True when an existing project was updated; `plan` then holds the fate
    // of every file (it is also filled when the update failed or was
    // declined after its plan was made).
    bool updated = false;
    UpdatePlan plan;

    bool Written() const { return step == Step::Written; }
};

// Generates the project of `settings` from the templates of `templateFolder`
// into the folder of `projectPath` (".../<name>/<name>.dsp", the project
// name being settings.projectName), which must not exist yet unless
// steps.update is given.
GenerateReport GenerateProject(const WizardSettings& settings, const std::string& templateFolder,
                               const std::string& projectPath, const GenerateSteps& steps = {});

}  // namespace trelvo
