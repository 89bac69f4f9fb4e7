// A device catalogue of N devices (a generated file of repeated blocks),
// read the way the window reads it: the general page created over it, which
// fills its grid and gathers the file's problems in the same one read, and
// shown once.
// The reader alone is measured as well. Both must grow linearly with N
// (the complexity line says so), at 100 000 devices as at 25 000.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "catalogue_text.h"
#include "core/base/file_system.h"
#include "core/base/prompt.h"
#include "core/device/catalogue.h"
#include "core/model/settings.h"
#include "ui/pages/general_page.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/wizard_run.h"

namespace {
namespace fs = std::filesystem;

std::string Catalogue(int devices) {
    std::ostringstream text;
    trelvo::bench::WriteCatalogue(text, devices);
    return std::move(text).str();
}

class NoRows : public trelvo::CatalogueGrid {
public:
    int AppendRow() override { return ++rows; }
    void SetCellText(int, int, const std::string& text) override { bytes += text.size(); }
    void SizeToContents() override {}
    int rows = 0;
    std::size_t bytes = 0;
};

void BM_CatalogueReader(benchmark::State& state) {
    const std::string text = Catalogue(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::istringstream in(text);
        std::vector<trelvo::CatalogueProblem> problems;
        NoRows grid;
        benchmark::DoNotOptimize(trelvo::ReadDeviceCatalogue(in, grid, problems));
        benchmark::DoNotOptimize(grid.bytes);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CatalogueReader)->RangeMultiplier(2)->Range(25000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A text of N bytes, half of it one device name, the other half the same
// key again and again in its block: a problem a line, each of which names
// its block. Linear in N as well.
void BM_CatalogueReaderLongNameManyProblems(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0));
    std::string text = "PRODUCT " + std::string(bytes / 2, 'A') + "\nPROG_MEM_WORDS 1024\n";
    while (text.size() < bytes) text += "PROG_MEM_WORDS 1024\n";
    std::size_t problems = 0;
    for (auto _ : state) {
        std::istringstream in(text);
        problems = trelvo::CheckDeviceCatalogue(in).size();
        benchmark::DoNotOptimize(problems);
    }
    state.counters["problems"] = static_cast<double>(problems);
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CatalogueReaderLongNameManyProblems)
    ->RangeMultiplier(2)
    ->Range(8 << 10, 64 << 10)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

class QuietPrompt : public trelvo::Prompt {
public:
    void Message(trelvo::PromptIcon, const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> OpenFile(const trelvo::FileOpenRequest&) override { return std::nullopt; }
};

void BM_CatalogueIntoTheGeneralPage(benchmark::State& state) {
    const int devices = static_cast<int>(state.range(0));
    const fs::path folder = fs::temp_directory_path() / ("trelvo-catalogue-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream(folder / trelvo::kCatalogueFileName, std::ios::binary) << Catalogue(devices);
    QuietPrompt quiet;
    trelvo::Prompt* before = trelvo::SetPrompt(&quiet);
    for (auto _ : state) {
        trelvo::WizardRun run;
        trelvo::ApplyResetValues(run.settings);
        run.startFolder = folder.string();
        run.templateFolder = folder.string();
        trelvo::CWizDlg1 page;
        page.SetRun(run);
        page.resize(page.DialogSize());
        page.Activate();
        page.show();
        QApplication::processEvents();
        if (page.Grid(trelvo::CWizDlg1::kDeviceGrid)->GetRowCount() != devices + 1) state.SkipWithError("rows lost");
    }
    trelvo::SetPrompt(before);
    fs::remove_all(folder);
    state.SetComplexityN(devices);
    state.SetItemsProcessed(state.iterations() * devices);
}
BENCHMARK(BM_CatalogueIntoTheGeneralPage)
    ->RangeMultiplier(2)
    ->Range(25000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
