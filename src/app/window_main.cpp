// The window part of trelvo-wizard: started by the command (main.cpp) with
// the command's own arguments when it opens the wizard, so that the
// commands without a window never load the GUI libraries.
#include <QApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/batch_commands.h"
#include "app/command_line.h"
#include "app/wizard_app.h"
#include "core/model/settings_file.h"
#include "ui/drawing/pin_map_drawing.h"
#include "ui/shell/qt_prompt.h"

namespace {

// Qt on the offscreen platform, for drawing without a display; what Qt says
// while it starts there (no runtime folder, say) is of no use to the user.
struct OffscreenQt {
    OffscreenQt() : previous(qInstallMessageHandler(Quiet)), application(argc, argv) {
        std::setlocale(LC_NUMERIC, "C");
    }
    ~OffscreenQt() { qInstallMessageHandler(previous); }
    static void Quiet(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    }
    inline static int argc = 3;
    inline static char program[] = "trelvo-wizard", option[] = "-platform", platform[] = "offscreen";
    inline static char* argv[] = {program, option, platform, nullptr};
    QtMessageHandler previous;
    QGuiApplication application;
};

// trelvo-wizard-window --draw-pin-map FILE: the pin drawing of the settings
// in FILE on standard output, for the command, which links no GUI library.
int DrawPinMap(const char* settingsFile) {
    trelvo::WizardSettings settings;
    trelvo::ApplyResetValues(settings);
    const std::string problem = trelvo::ReadSettingsFile(settingsFile, settings);
    if (!problem.empty()) {
        std::fprintf(stderr, "trelvo-wizard: %s\n", problem.c_str());
        return trelvo::kExitBadArguments;
    }
    OffscreenQt qt;
    const std::string svg = trelvo::ProjectPinMapSvg(settings);
    return std::fwrite(svg.data(), 1, svg.size(), stdout) == svg.size() ? trelvo::kExitOk : trelvo::kExitNotWritten;
}

// While the window's platform starts: Qt ends the program with a fatal
// message (and a core dump) when it cannot reach a display; say what that
// means and end with the exit status of a bad start instead.
void WindowStartMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type != QtFatalMsg) return;
    std::fputs("trelvo-wizard: the wizard's window cannot be opened: no display can be reached (is DISPLAY or "
               "WAYLAND_DISPLAY set?). generate and check run without one, see trelvo-wizard --help.\n",
               stderr);
    std::fflush(stderr);
    std::_Exit(trelvo::kExitBadArguments);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace trelvo;
    if (argc == 3 && std::string(argv[1]) == "--draw-pin-map") return DrawPinMap(argv[2]);
    CommandLine line;
    // help, version, generate and check are normally answered by the command
    // before it starts this program; a generate here draws the pin map
    // itself, on the offscreen platform.
    std::optional<OffscreenQt> qt;
    const PinDrawing drawing = [&qt](const WizardSettings& settings) {
        if (!QCoreApplication::instance()) qt.emplace();
        return ProjectPinMapSvg(settings);
    };
    if (const std::optional<int> status = RunWithoutWindow(argc, argv, line, drawing)) return *status;

    int qtArgc = 1;  // the wizard's own options are not Qt's
    const QtMessageHandler usual = qInstallMessageHandler(WindowStartMessages);
    QApplication application(qtArgc, argv);
    qInstallMessageHandler(usual);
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
