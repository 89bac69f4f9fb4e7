// "trelvo-wizard generate" as a whole process, from start to exit: reading
// the settings file, the default templates, expansion and the staged write of
// a new project folder, as a CI job runs it. Side by side with the same
// generate code linked with the core alone (generate_core_only_main.cpp)
// and with the window program, which links Qt; and the peak memory of a
// generate whose largest template is 100 MB of the default templates; and
// "check" of settings against a catalogue of 100 000 and 1 000 000 devices,
// side by side with another build of the program when
// TRELVO_BASELINE_WIZARD names one (an earlier commit's, say).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "catalogue_text.h"
#include "templates/default_templates.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kSettings = TRELVO_TEST_DATA "/demo_16f877/expected/demo.trelvo";

// The programs compared.
const char* const kPrograms[] = {TRELVO_WIZARD_EXE, TRELVO_CORE_ONLY_EXE, TRELVO_WINDOW_EXE};

// Runs the program with the arguments in `folder`; its exit status, and its
// peak resident memory in `peakKb`.
int Spawn(const std::vector<std::string>& arguments, const fs::path& folder, const char* exe = TRELVO_WIZARD_EXE,
          long* peakKb = nullptr) {
    std::vector<char*> argv;
    std::string program = exe;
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
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (peakKb) *peakKb = usage.ru_maxrss;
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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The command, the core-only yardstick and the window program in turn, each
// generating the same project: medians and the ratios to the yardstick.
void BM_GenerateSideBySide(benchmark::State& state) {
    setenv("SOURCE_DATE_EPOCH", "1797940800", 1);
    Scratch scratch;
    if (Spawn({"generate", "--settings", kSettings, "--output", "first.dsp"}, scratch.path) != 0) {
        state.SkipWithError("the first generate failed");
        return;
    }
    std::vector<double> times[3];
    long n = 0;
    for (auto _ : state) {
        for (int which = 0; which < 3; ++which) {
            const std::string output = "p" + std::to_string(n++) + ".dsp";
            const auto start = std::chrono::steady_clock::now();
            const int status = Spawn({"generate", "--settings", kSettings, "--output", output}, scratch.path,
                                     kPrograms[which]);
            times[which].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            if (status != 0) state.SkipWithError("generate failed");
        }
    }
    const double yardstick = Median(times[1]);
    state.counters["command_ms"] = Median(times[0]);
    state.counters["core_only_ms"] = yardstick;
    state.counters["window_program_ms"] = Median(times[2]);
    state.counters["command_ratio"] = yardstick > 0 ? Median(times[0]) / yardstick : 0;
    state.counters["window_program_ratio"] = yardstick > 0 ? Median(times[2]) / yardstick : 0;
}
BENCHMARK(BM_GenerateSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// Peak memory of a generate whose main template is the default templates
// repeated to 100 MB, against the template plus its output.
void BM_GeneratePeakMemory(benchmark::State& state) {
    setenv("SOURCE_DATE_EPOCH", "1797940800", 1);
    Scratch scratch;
    if (Spawn({"generate", "--settings", kSettings, "--output", "first.dsp"}, scratch.path) != 0) {
        state.SkipWithError("the first generate failed");
        return;
    }
    std::string one;
    for (const auto& file : trelvo::DefaultTemplateFiles())
        if (file.name.find(".INF") == std::string_view::npos) one += file.bytes;
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    {
        std::ofstream big(scratch.path / "template" / "MAIN.C", std::ios::binary | std::ios::trunc);
        for (std::size_t written = 0; written < bytes; written += one.size()) big << one;
    }
    const double templateBytes = static_cast<double>(fs::file_size(scratch.path / "template" / "MAIN.C"));
    long peakKb = 0;
    double outputBytes = 0;
    long n = 0;
    for (auto _ : state) {
        const std::string name = "big" + std::to_string(n++);
        if (Spawn({"generate", "--settings", kSettings, "--output", name + ".dsp"}, scratch.path, TRELVO_WIZARD_EXE,
                  &peakKb) != 0) {
            state.SkipWithError("generate failed");
            break;
        }
        state.PauseTiming();
        outputBytes = static_cast<double>(fs::file_size(scratch.path / name / (name + ".c")));
        fs::remove_all(scratch.path / name);
        state.ResumeTiming();
    }
    const double peak = static_cast<double>(peakKb) * 1024;
    state.counters["template_MB"] = templateBytes / (1 << 20);
    state.counters["output_MB"] = outputBytes / (1 << 20);
    state.counters["peak_MB"] = peak / (1 << 20);
    state.counters["peak_ratio"] = peak / (templateBytes + outputBytes);
}
BENCHMARK(BM_GeneratePeakMemory)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// check of the demo settings (a 16F877) with the default templates and a
// catalogue of N devices whose last block is the 16F877: the whole file is
// read before the device is found. The time and the peak memory of the
// command, per device as well, so that 100 000 and 1 000 000 show whether
// both grow linearly; with TRELVO_BASELINE_WIZARD set, that program runs
// the same check in turn (which one goes first alternates), for a paired
// comparison on a loaded machine.
void BM_CheckLargeCatalogue(benchmark::State& state) {
    Scratch scratch;
    if (Spawn({"generate", "--settings", kSettings, "--output", "first.dsp"}, scratch.path) != 0) {
        state.SkipWithError("the first generate failed");
        return;
    }
    const int devices = static_cast<int>(state.range(0));
    const fs::path catalogue = scratch.path / "template" / "WIZPIC.INF";
    {
        std::ofstream out(catalogue, std::ios::binary | std::ios::trunc);
        trelvo::bench::WriteCatalogue(out, devices, "16F877");
    }
    const char* const baseline = std::getenv("TRELVO_BASELINE_WIZARD");
    const std::vector<std::string> check{"check", "--settings", kSettings};
    std::vector<double> times, baselineTimes;
    long peakKb = 0, baselinePeakKb = 0;
    const auto run = [&](const char* exe, std::vector<double>& into, long& peak) {
        long kb = 0;
        const auto start = std::chrono::steady_clock::now();
        const int status = Spawn(check, scratch.path, exe, &kb);
        into.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peak = std::max(peak, kb);
        return status;
    };
    long n = 0;
    for (auto _ : state) {
        const bool baselineFirst = baseline && n++ % 2 == 1;
        if (baselineFirst && run(baseline, baselineTimes, baselinePeakKb) != 0) state.SkipWithError("baseline failed");
        if (run(TRELVO_WIZARD_EXE, times, peakKb) != 0) {
            state.SkipWithError("check failed");
            break;
        }
        if (baseline && !baselineFirst && run(baseline, baselineTimes, baselinePeakKb) != 0)
            state.SkipWithError("baseline failed");
        state.SetIterationTime(times.back());
    }
    const double perDevice = 1e6 / devices;
    state.counters["catalogue_MB"] = static_cast<double>(fs::file_size(catalogue)) / (1 << 20);
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024;
    state.counters["us_per_device"] = Median(times) * perDevice;
    state.counters["peak_bytes_per_device"] = static_cast<double>(peakKb) * 1024 / devices;
    if (baseline) {
        state.counters["baseline_ms"] = Median(baselineTimes) * 1000;
        state.counters["baseline_peak_MB"] = static_cast<double>(baselinePeakKb) / 1024;
        state.counters["time_ratio"] = Median(times) / Median(baselineTimes);
        state.counters["peak_ratio"] = static_cast<double>(peakKb) / static_cast<double>(baselinePeakKb);
    }
    state.SetComplexityN(devices);
}
BENCHMARK(BM_CheckLargeCatalogue)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5)
    ->Complexity(benchmark::oN);

// For comparison: the process doing nothing but print its version.
void BM_VersionOnly(benchmark::State& state) {
    Scratch scratch;
    for (auto _ : state)
        if (Spawn({"--version"}, scratch.path) != 0) state.SkipWithError("--version failed");
}
BENCHMARK(BM_VersionOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
