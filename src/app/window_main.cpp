// The window part of trelvo-wizard: started by the command (main.cpp) with
// the command's own arguments when it opens the wizard, so that the
// commands without a window never load the GUI libraries.
#include <QApplication>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/batch_commands.h"
#include "app/command_line.h"
#include "app/wizard_app.h"
#include "ui/shell/qt_prompt.h"

int main(int argc, char** argv) {
    using namespace trelvo;
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "trelvo-wizard: %s\nTry 'trelvo-wizard --help'.\n", line.error.c_str());
        return kExitBadArguments;
    }
    std::setlocale(LC_NUMERIC, "C");
    // A file-size limit (a quota, ulimit -f) then fails the write with EFBIG,
    // which the writer reports and cleans up after, instead of ending the
    // program half-way through a project.
    std::signal(SIGXFSZ, SIG_IGN);
    switch (line.command) {
    // Normally answered by the command before it starts this program.
    case Command::Help: std::fputs(UsageText().c_str(), stdout); return kExitOk;
    case Command::Version: std::fputs(VersionText().c_str(), stdout); return kExitOk;
    case Command::Generate: return RunGenerate(line, std::cout, std::cerr);
    case Command::Check: return RunCheck(line, std::cout, std::cerr);
    case Command::Window: break;
    }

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
