// The window part of trelvo-wizard: started by the command (main.cpp) with
// the command's own arguments when it opens the wizard, so that the
// commands without a window never load the GUI libraries.
#include <QApplication>

#include <clocale>
#include <optional>

#include "app/batch_commands.h"
#include "app/command_line.h"
#include "app/wizard_app.h"
#include "ui/shell/qt_prompt.h"

int main(int argc, char** argv) {
    using namespace trelvo;
    CommandLine line;
    // help, version, generate and check are normally answered by the command
    // before it starts this program
    if (const std::optional<int> status = RunWithoutWindow(argc, argv, line)) return *status;

    int qtArgc = 1;  // the wizard's own options are not Qt's
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Trelvo Wizard"));
    QApplication::setWindowIcon(WizardIcon());
    // QApplication takes the locale of the environment; every number the
    // wizard reads or writes uses the C conventions.
    std::setlocale(LC_NUMERIC, "C");
    CQtPrompt prompt;
    SetPrompt(&prompt);
    const int status = RunWindowCommand(line);
    SetPrompt(nullptr);
    return status;
}
