// trelvo-wizard: the command. generate, check, --help and --version run
// here, over the core alone, so they load no GUI library and need no
// display; the wizard's window is a program of its own (window_main.cpp),
// started in this process's place with the same arguments.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/batch_commands.h"
#include "app/command_line.h"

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

}  // namespace

int main(int argc, char** argv) {
    trelvo::CommandLine line;
    if (const std::optional<int> status = trelvo::RunWithoutWindow(argc, argv, line)) return *status;
    std::fflush(nullptr);
    return StartWindow(argv);
}
