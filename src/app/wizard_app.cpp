#include "app/wizard_app.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include "ui/drawing/pin_map_drawing.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/base/file_system.h"
#include "core/device/catalogue.h"
#include "core/generate/default_versions.h"
#include "core/generate/project_generator.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "ui/shell/qt_prompt.h"
#include "core/base/texts.h"
#include "ui/shell/string_table.h"
#include "ui/shell/tree_prop_sheet.h"

namespace trelvo {

namespace {

// The refusal of opened settings whose device the catalogue of the template
// folder lacks.
std::string OpenedDeviceRefusal(const CProjectGenerator& generator, const WizardSettings& opened,
                                const std::string& openedName) {
    const std::string where = ResolveNameIgnoringCase(InFolder(generator.templateFolder, kCatalogueFileName));
    return (openedName.empty() ? std::string() : openedName + ": ") + DeviceNotInCatalogueText(opened.micro, where) +
           ".";
}

}  // namespace

int RunWizard(WizardRun& run, const PageFactory& pages, const WizardSettings* opened,
              const std::string& openedName) {
    // The project gets the pin drawing the pin map page shows.
    struct DrawingInstalled {
        PinDrawing previous = SetPinDrawing(ProjectPinMapSvg);
        ~DrawingInstalled() { SetPinDrawing(std::move(previous)); }
    } drawing;
    CTreePropSheet sheet(LoadString(texts::kSheetTitle));
    sheet.SetRun(run);
    // The program's icon is the application's (set once at start-up); the
    // sheet takes it from there, and its own only without one. The sheet
    // starts with the default tree images.
    if (QApplication::windowIcon().isNull()) sheet.setWindowIcon(WizardIcon());
    for (std::unique_ptr<CPropertyPage>& page : pages()) sheet.AddPage(page.release());
    sheet.SetEmptyPageText(LoadString(texts::kEmptyPageText));
    sheet.SetStartPage(0);

    CProjectGenerator generator;
    generator.startFolder = run.startFolder = CurrentFolder();
    generator.templateFolder = run.templateFolder;
    ApplyResetValues(run.settings);
    if (opened) {
        run.settings = *opened;
        run.settings.projectName.clear();
        // Settings opened from their project's own folder (DIR/NAME/NAME.trelvo)
        // keep that project chosen, so OK updates it; from anywhere else the
        // user chooses where the new project goes.
        std::error_code ec;
        const std::filesystem::path file = std::filesystem::absolute(openedName, ec).lexically_normal();
        const std::string name = file.stem().string();
        if (!openedName.empty() && file.parent_path().filename() == name && IsUsableProjectName(name)) {
            run.settings.projectName = name;
            run.projectPath = (file.parent_path() / (name + ".dsp")).string();
        } else if (IsUsableProjectName(opened->projectName)) {
            // The user saved these settings beside where the project is meant
            // to go: the name they hold is offered there.
            run.offeredName = opened->projectName;
            if (!openedName.empty()) run.offeredFolder = file.parent_path().string();
        }
    }
    if (!generator.PrepareTemplateFolder()) {
        // Going on would read and write the templates in the wrong folder.
        ShowError(generator.LastError());
        return 0;
    }
    if (!generator.EnsureTemplates()) return 0;
    run.templateFolder = generator.templateFolder;
    // Default files a newer program added, offered once for this folder.
    OfferNewerDefaults(generator.templateFolder, DeclinedDefaultsFile());
    // The general page reads the catalogue into its grid as the sheet
    // starts, once, and says here what it found before the sheet shows.
    const bool deviceOpened = opened && opened->deviceSelected;
    bool heard = false;
    bool refused = false;
    run.catalogueRead = [&](const std::vector<CatalogueProblem>& problems, bool openedDeviceListed) {
        heard = true;
        if (deviceOpened && !openedDeviceListed) {
            // The general page could not choose the device: the pages would
            // show the file half applied.
            const std::string problem = OpenedDeviceRefusal(generator, *opened, openedName);
            std::fprintf(stderr, "trelvo-wizard: %s\n", problem.c_str());
            ShowError(problem);
            refused = true;
            return false;
        }
        // A catalogue that does not read as meant is named once, then the
        // wizard goes on with the devices as they read.
        ReportCatalogueProblems(problems);
        return true;
    };
    const int result = sheet.exec();
    run.catalogueRead = nullptr;
    // A catalogue that could not be read chose no device either.
    if (refused || (deviceOpened && !heard)) {
        run.settings = WizardSettings{};
        ApplyResetValues(run.settings);
        return kOpenedSettingsRefused;
    }
    return result == QDialog::Accepted ? 1 : 0;
}

bool CWizardApp::InitInstance(const WizardSettings* opened, const std::string& openedName) {
    CQtPrompt prompt;
    Prompt* previous = SetPrompt(&prompt);
    {
        WizardRun run;
        run.templateFolder = templates.folder;
        if (templates.inDataHome) {
            std::error_code ec;
            std::filesystem::create_directories(std::filesystem::path(templates.folder).parent_path(), ec);
            if (!std::filesystem::exists(templates.folder, ec)) {
                // started from the menu: the templates go where the user's
                // data goes, said once, when the folder is made
                CurrentPrompt().Message(PromptIcon::Information,
                                        "The templates of new projects are kept in \"" + templates.folder +
                                            "\". Edit them there to change what every new project looks like.");
            }
        }
        result = RunWizard(run, CreateWizardPages, opened, openedName);
    }
    SetPrompt(previous);
    return false;
}

QIcon WizardIcon() {
    // Read as PNG by Qt's own reader: QIcon::addFile asks every image format
    // plugin whether it reads the file first, which loads them all (and
    // QtSvg) at start-up.
    QIcon icon;
    for (const QString& file : {QStringLiteral(":/icons/trelvo-wizard-16.png"), QStringLiteral(":/icons/trelvo-wizard-48.png")}) {
        QImageReader reader(file, "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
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
    wizard.templates = TemplateLocationOf(line);
    if (!line.templates && !wizard.templates.inDataHome) wizard.templates.folder.clear();
    wizard.InitInstance(opened ? &*opened : nullptr, line.settingsFile.value_or(std::string()));
    return wizard.Result() == kOpenedSettingsRefused ? kExitBadArguments : kExitOk;
}

}  // namespace trelvo
