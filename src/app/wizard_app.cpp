#include "app/wizard_app.h"

#include "ui/drawing/pin_map_drawing.h"

#include <QIcon>

#include <cstdio>
#include <optional>

#include "core/device/catalogue.h"
#include "core/generate/project_generator.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "ui/shell/qt_prompt.h"
#include "core/base/texts.h"
#include "ui/shell/string_table.h"
#include "ui/shell/tree_prop_sheet.h"

namespace trelvo {

int RunWizard(CProjectGenerator& generator, const PageFactory& pages, const WizardSettings* opened) {
    // The project gets the pin drawing the pin map page shows.
    struct DrawingInstalled {
        PinDrawing previous = SetPinDrawing(ProjectPinMapSvg);
        ~DrawingInstalled() { SetPinDrawing(std::move(previous)); }
    } drawing;
    CTreePropSheet sheet(LoadString(texts::kSheetTitle));
    sheet.setWindowIcon(WizardIcon());
    for (std::unique_ptr<CPropertyPage>& page : pages()) sheet.AddPage(page.release());
    sheet.SetEmptyPageText(LoadString(texts::kEmptyPageText));
    sheet.SetTreeImages(CTreePropSheet::DefaultTreeImages());
    sheet.SetStartPage(0);

    generator.ResetSettings();
    if (opened) {
        theSettings = *opened;
        theSettings.projectName.clear();
    }
    if (!generator.PrepareTemplateFolder()) {
        // Going on would read and write the templates in the wrong folder.
        ShowError(generator.LastError());
        return 0;
    }
    if (!generator.EnsureTemplates()) return 0;
    // A catalogue that does not read as meant is named once, then the
    // wizard goes on with the devices as they read.
    ReportCatalogueProblems();
    return sheet.exec() == QDialog::Accepted ? 1 : 0;
}

bool CWizardApp::InitInstance(const WizardSettings* opened) {
    CQtPrompt prompt;
    Prompt* previous = SetPrompt(&prompt);
    {
        CProjectGenerator generator;
        RunWizard(generator, CreateWizardPages, opened);
        if (theGenerator == &generator) theGenerator = nullptr;
    }
    SetPrompt(previous);
    return false;
}

QIcon WizardIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/trelvo-wizard-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/icons/trelvo-wizard-48.png"), QSize(48, 48));
    return icon;
}

int RunWindowCommand(const CommandLine& line) {
    std::optional<WizardSettings> opened;
    if (line.settingsFile) {
        opened.emplace();
        const std::string problem = ReadSettingsFile(*line.settingsFile, *opened);
        if (!problem.empty()) {
            std::fprintf(stderr, "trelvo-wizard: %s\n", problem.c_str());
            ShowError(problem);
            return kExitBadArguments;
        }
    }
    CWizardApp wizard;
    wizard.InitInstance(opened ? &*opened : nullptr);
    return kExitOk;
}

}  // namespace trelvo
