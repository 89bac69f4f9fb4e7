// One run of the wizard: the settings record every page reads and writes,
// and the folders the run works in. The run's owner (the application, or a
// sheet on its own) hands it to every page; there is no other record.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/device/catalogue.h"
#include "core/model/settings.h"

namespace trelvo {

struct WizardRun {
    WizardSettings settings;
    // Where the program started: the project file dialog opens there.
    std::string startFolder;
    // The template folder the project is generated from.
    std::string templateFolder;
    // The project file chosen on the general page (".../<name>/<name>.dsp").
    std::string projectPath;
    // Settings opened from a file outside their project's folder: the project
    // name they hold and the folder of that file. The project file dialog
    // offers the name there until a project is chosen; Save Settings... too.
    std::string offeredName;
    std::string offeredFolder;
    // Told by the general page when it has read the device catalogue into
    // its grid, before the sheet is first shown: what the file does not read
    // as meant, and whether the device of settings opened from a file is one
    // of its rows (true when none was opened). The file is read this once;
    // false ends the wizard before the sheet shows.
    std::function<bool(const std::vector<CatalogueProblem>& problems, bool openedDeviceListed)> catalogueRead;
};

}  // namespace trelvo
