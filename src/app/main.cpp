// trelvo-wizard: the command. generate, check, --help and --version run
// here, over the core alone, so they load no GUI library and need no
// display; the wizard's window is a program of its own (window_main.cpp),
// started in this process's place with the same arguments.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/batch_commands.h"
#include "app/command_line.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"

namespace {

// The folder of this program's file.
std::string OwnFolder() {
    std::vector<char> path(4096);
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return std::string();
        if (static_cast<std::size_t>(n) < path.size()) {
            const std::string file(path.data(), static_cast<std::size_t>(n));
            const std::size_t slash = file.rfind('/');
            return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
        }
        path.resize(path.size() * 2);
    }
}

// Replaces this process by the window program: beside this one in the build
// tree, in its installed folder otherwise. Returns only when neither can be
// started.
int StartWindow(char** argv) {
    const std::string folder = OwnFolder();
    const std::string places[] = {folder + "/" TRELVO_WINDOW_PROGRAM,
                                  folder + "/" TRELVO_WINDOW_FOLDER "/" TRELVO_WINDOW_PROGRAM};
    int error = ENOENT;
    for (const std::string& program : places) {
        execv(program.c_str(), argv);
        if (errno != ENOENT) error = errno;
    }
    std::fprintf(stderr, "trelvo-wizard: the wizard's window (%s) cannot be started: %s.\n", places[1].c_str(),
                 std::strerror(error));
    return trelvo::kExitBadArguments;
}

// The pin drawing of `settings`, made by the window program (which has the
// fonts and the SVG painter this program does not load): the settings go to
// it in a temporary file, the SVG comes back on its standard output. Empty
// when it cannot be made; the project then goes without it.
std::string DrawPinMapByWindowProgram(const trelvo::WizardSettings& settings) {
    char path[] = "/tmp/trelvo-pin-map-XXXXXX";
    const int file = mkstemp(path);
    if (file < 0) return {};
    const std::string text = trelvo::SettingsFileText(settings);
    const bool saved = write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(file);
    std::string svg;
    int pipeEnds[2];
    if (saved && pipe(pipeEnds) == 0) {
        const std::string folder = OwnFolder();
        const std::string places[] = {folder + "/" TRELVO_WINDOW_PROGRAM,
                                      folder + "/" TRELVO_WINDOW_FOLDER "/" TRELVO_WINDOW_PROGRAM};
        const pid_t child = fork();
        if (child == 0) {
            dup2(pipeEnds[1], STDOUT_FILENO);
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            for (const std::string& program : places) {
                char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--draw-pin-map"), path, nullptr};
                execv(program.c_str(), argv);
            }
            _exit(127);
        }
        close(pipeEnds[1]);
        if (child > 0) {
            char buffer[65536];
            for (;;) {
                const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
                if (n > 0) svg.append(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || errno != EINTR) break;
            }
            int status = 0;
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) svg.clear();
        }
        close(pipeEnds[0]);
    }
    unlink(path);
    return svg;
}

}  // namespace

int main(int argc, char** argv) {
    trelvo::CommandLine line;
    if (const std::optional<int> status = trelvo::RunWithoutWindow(argc, argv, line, DrawPinMapByWindowProgram))
        return *status;
    std::fflush(nullptr);
    return StartWindow(argv);
}
