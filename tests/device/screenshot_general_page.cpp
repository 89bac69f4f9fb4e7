// Draws the general settings page with a device chosen on the offscreen
// platform and saves it as a PNG (tools/screenshot-general-page.sh).
#include <QApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "device/general_page.h"
#include "generator/project_generator.h"
#include "generator/prompt.h"
#include "generator/settings.h"
#include "shell/grid_ctrl.h"
#include "templates/default_templates.h"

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
    trelvo::WriteDefaultTemplates();

    ChosenFile prompt;
    trelvo::SetPrompt(&prompt);
    trelvo::CProjectGenerator generator;
    trelvo::ApplyResetValues(trelvo::theSettings);
    generator.startFolder = folder.string();
    trelvo::theGenerator = &generator;

    int status = 0;
    {
        trelvo::CWizDlg1 page;
        page.resize(page.DialogSize());
        page.Activate();
        page.show();
        page.ChooseProjectFile();
        trelvo::CGridCtrl* grid = page.Grid(1018);
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            if (grid->GetItemText(row, 0) == "16F877") {
                grid->SetFocusCell(row, 0);
                page.DeviceChosen(row, 0);
            }
        }
        QApplication::processEvents();
        if (!page.grab().save(QString::fromStdString(output.string()))) {
            std::fprintf(stderr, "cannot write %s\n", output.c_str());
            status = 1;
        }
        page.hide();
    }
    trelvo::SetPrompt(nullptr);
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(folder);
    return status;
}
