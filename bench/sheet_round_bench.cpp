// Page switching in the wizard's sheet: one round through every page of the
// tree, in tree order, each switch a leave request of the shown page and the
// activation of the next (its controls rebuilt from the settings), with the
// events the switch raises handled. The pages are shown for a 16F877 at
// 4 MHz, created once before timing. Counters: the mean and the longest
// single switch in milliseconds, and the index of the page the longest one
// went to.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/wizard_pages.h"
#include "ui/pages/general_page.h"
#include "core/generate/default_files.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "ui/shell/grid_ctrl.h"
#include "core/base/texts.h"
#include "ui/shell/string_table.h"
#include "ui/shell/tree_prop_sheet.h"

namespace {

namespace fs = std::filesystem;
using namespace trelvo;

// The sheet as the wizard runs it, in a template folder of its own, with
// the device chosen and the general page left.
class ShownSheet {
public:
    ShownSheet() : folder(fs::temp_directory_path() / ("trelvo-bench-" + std::to_string(::getpid()))) {
        fs::create_directories(folder);
        previous = fs::current_path();
        fs::current_path(folder);
        WriteDefaultTemplates();
        sheet = std::make_unique<CTreePropSheet>(LoadString(texts::kSheetTitle));
        for (std::unique_ptr<CPropertyPage>& page : CreateWizardPages()) sheet->AddPage(page.release());
        WizardRun& run = sheet->Run();
        ApplyResetValues(run.settings);
        run.startFolder = run.templateFolder = folder.string();
        sheet->show();
        sheet->SelectPage(0);
        auto* general = static_cast<CWizDlg1*>(sheet->Page(0));
        CGridCtrl* grid = general->Grid(CWizDlg1::kDeviceGrid);
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemText(row, 0) == "16F877") general->DeviceChosen(row, 0);
        general->RequestLeave();  // the sheet's request at start
        run.settings.projectName = "demo";
        // Every page created once, so that the timing holds switches only.
        for (int i = 0; i < sheet->PageCount(); ++i) sheet->SelectPage(i);
        sheet->SelectPage(0);
        QApplication::processEvents();
    }
    ~ShownSheet() {
        sheet.reset();
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    CTreePropSheet& Sheet() { return *sheet; }

private:
    fs::path folder;
    fs::path previous;
    std::unique_ptr<CTreePropSheet> sheet;
};

void BM_SwitchThroughAllPages(benchmark::State& state) {
    ShownSheet shown;
    CTreePropSheet& sheet = shown.Sheet();
    const int pages = sheet.PageCount();
    double longest = 0;
    double total = 0;
    int slowest = -1;
    int switches = 0;
    int refused = 0;
    for (auto _ : state) {
        // From the last page round to it again: every page once.
        for (int i = 0; i < pages; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!sheet.SelectPage(i)) ++refused;
            QApplication::processEvents();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            total += took.count();
            ++switches;
            if (took.count() > longest) {
                longest = took.count();
                slowest = i;
            }
        }
    }
    if (refused) state.SkipWithError("a page refused to be left");
    state.counters["pages"] = pages;
    state.counters["mean_switch_ms"] = switches ? total / switches : 0;
    state.counters["longest_switch_ms"] = longest;
    state.counters["slowest_page"] = slowest;
}
BENCHMARK(BM_SwitchThroughAllPages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
