// "trelvo-wizard generate" as a whole process, from start to exit: reading
// the settings file, the default templates, expansion and the staged write of
// a new project folder, as a CI job runs it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kSettings = TRELVO_TEST_DATA "/demo_16f877/expected/demo.trelvo";

// Runs the program with the arguments in `folder`; its exit status.
int Spawn(const std::vector<std::string>& arguments, const fs::path& folder) {
    std::vector<char*> argv;
    std::string program = TRELVO_WIZARD_EXE;
    argv.push_back(program.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "trelvo-bench-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

// The template folder is there (written by a first run), as in a repository
// that keeps its templates.
void BM_GenerateDefaultTemplates(benchmark::State& state) {
    setenv("SOURCE_DATE_EPOCH", "1797940800", 1);
    Scratch scratch;
    if (Spawn({"generate", "--settings", kSettings, "--output", "first.dsp"}, scratch.path) != 0) {
        state.SkipWithError("the first generate failed");
        return;
    }
    long n = 0;
    for (auto _ : state) {
        const std::string output = "p" + std::to_string(n++) + ".dsp";
        if (Spawn({"generate", "--settings", kSettings, "--output", output}, scratch.path) != 0) {
            state.SkipWithError("generate failed");
            break;
        }
    }
    state.SetLabel("start to exit, 12 files");
}
BENCHMARK(BM_GenerateDefaultTemplates)->Unit(benchmark::kMillisecond)->UseRealTime();

// A first run: the template folder is made and the defaults written too.
void BM_GenerateIntoANewTemplateFolder(benchmark::State& state) {
    setenv("SOURCE_DATE_EPOCH", "1797940800", 1);
    Scratch scratch;
    long n = 0;
    for (auto _ : state) {
        const fs::path folder = scratch.path / std::to_string(n++);
        state.PauseTiming();
        fs::create_directory(folder);
        state.ResumeTiming();
        if (Spawn({"generate", "--settings", kSettings, "--output", "demo.dsp"}, folder) != 0) {
            state.SkipWithError("generate failed");
            break;
        }
    }
}
BENCHMARK(BM_GenerateIntoANewTemplateFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: the process doing nothing but print its version.
void BM_VersionOnly(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state)
        if (Spawn({"--version"}, scratch.path) != 0) state.SkipWithError("--version failed");
}
BENCHMARK(BM_VersionOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
