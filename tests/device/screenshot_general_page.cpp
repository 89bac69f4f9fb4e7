// Draws the wizard on its general settings page with a device chosen, on the
// offscreen platform, and saves it as a PNG (tools/screenshot-general-page.sh).
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/wizard_app.h"
#include "device/general_page.h"
#include "generator/project_generator.h"
#include "generator/prompt.h"
#include "generator/settings.h"
#include "shell/grid_ctrl.h"
#include "shell/tree_prop_sheet.h"

namespace {

// Answers the project-file dialog with a fixed name, as a user would.
class ChosenFile : public trelvo::Prompt {
public:
    void Message(trelvo::PromptIcon, const std::string& text, const std::string&) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> OpenFile(const trelvo::FileOpenRequest&) override {
        return std::string("/home/user/projects/demo.dsp");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const std::filesystem::path output = std::filesystem::absolute(argv[1]);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("trelvo-screenshot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);

    ChosenFile prompt;
    trelvo::SetPrompt(&prompt);
    trelvo::CProjectGenerator generator;
    int status = 1;
    // The wizard runs as a user starts it; once its sheet is up, a device
    // and the project file are chosen, the sheet is drawn and closed.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<trelvo::CTreePropSheet*>(QApplication::activeModalWidget());
        auto* page = sheet ? qobject_cast<trelvo::CWizDlg1*>(sheet->ActivePage()) : nullptr;
        if (!page) {
            std::fprintf(stderr, "the wizard did not open on the general settings page\n");
            if (sheet) sheet->reject();
            return;
        }
        page->ChooseProjectFile();
        trelvo::CGridCtrl* grid = page->Grid(1018);
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            if (grid->GetItemText(row, 0) == "16F877") {
                grid->SetFocusCell(row, 0);
                page->DeviceChosen(row, 0);
            }
        }
        QApplication::processEvents();
        if (sheet->grab().save(QString::fromStdString(output.string())))
            status = 0;
        else
            std::fprintf(stderr, "cannot write %s\n", output.c_str());
        sheet->reject();
    });
    trelvo::RunWizard(generator);
    trelvo::theGenerator = nullptr;
    trelvo::SetPrompt(nullptr);
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
    return status;
}
