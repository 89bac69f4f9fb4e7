// Switching pages of the sheet: from the general page (a 16F877 chosen at
// 4 MHz) to each timer page and back, as a tree click does it: the leave
// request, the activation with its list fills and period search, and the
// events that draw the page. Also the period search alone at its longest
// (Timer 1, a prime count: every n from 65536 down is tried).
#include <QApplication>
#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/wizard_pages.h"
#include "ui/pages/general_page.h"
#include "core/generate/default_files.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/modules/timer_period.h"
#include "ui/shell/grid_ctrl.h"
#include "ui/shell/string_table.h"
#include "ui/shell/tree_prop_sheet.h"

namespace {

using namespace trelvo;

// One sheet with every registered page, shown offscreen, over a start
// folder holding the default files.
struct Wizard {
    Wizard() {
        folder = std::filesystem::temp_directory_path() / ("trelvo-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        WriteDefaultTemplates();
        ApplyResetValues(run.settings);
        run.startFolder = run.templateFolder = folder.string();
        run.settings.projectName = "bench";
        // Timers that compute at every activation: Timer 0 internal at 1:4,
        // Timer 1 internal at 1:1 with a prime count (the longest search),
        // Timer 2 at 1:4 and 1:10.
        run.settings.registers.OPTION = 0xD1;
        run.settings.registers.T1CON = 0x01;
        run.settings.registers.T2CON = 0x49;
        run.settings.pageValues.tmr0PeriodMs = 10;
        run.settings.pageValues.tmr1PeriodMs = 65.537;
        run.settings.pageValues.tmr2PeriodMs = 100;
        sheet = std::make_unique<CTreePropSheet>("Trelvo Wizard");
        sheet->SetRun(run);
        for (std::unique_ptr<CPropertyPage>& page : CreateWizardPages()) sheet->AddPage(page.release());
        sheet->show();
        sheet->SelectPage(0);
        auto* general = static_cast<CWizDlg1*>(sheet->Page(0));
        CGridCtrl* grid = general->Grid(CWizDlg1::kDeviceGrid);
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemText(row, 0) == "16F877") general->DeviceChosen(row, 0);
        QApplication::processEvents();
    }
    ~Wizard() {
        sheet.reset();
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(folder);
    }
    int IndexOf(const QString& caption) const {
        for (int i = 0; i < sheet->PageCount(); ++i)
            if (sheet->Page(i)->Caption() == caption) return i;
        return -1;
    }
    std::filesystem::path folder;
    WizardRun run;
    std::unique_ptr<CTreePropSheet> sheet;
};

void SwitchToTimerPageAndBack(benchmark::State& state, const char* caption) {
    Wizard wizard;
    const int timer = wizard.IndexOf(QString::fromLatin1(caption));
    if (timer < 0) {
        state.SkipWithError("page not registered");
        return;
    }
    for (auto _ : state) {
        const bool there = wizard.sheet->SelectPage(timer);
        QApplication::processEvents();
        const bool back = wizard.sheet->SelectPage(0);
        QApplication::processEvents();
        if (!there || !back) {
            state.SkipWithError("a page refused to be left");
            break;
        }
    }
    state.SetLabel("there and back: two switches");
}

void BM_SwitchTimer0(benchmark::State& state) { SwitchToTimerPageAndBack(state, "Timers::Timer 0 [8 bits]"); }
void BM_SwitchTimer1(benchmark::State& state) { SwitchToTimerPageAndBack(state, "Timers::Timer 1 [16 bits]"); }
void BM_SwitchTimer2(benchmark::State& state) { SwitchToTimerPageAndBack(state, "Timers::Timer 2 [8 bits]"); }
BENCHMARK(BM_SwitchTimer0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchTimer1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchTimer2)->Unit(benchmark::kMillisecond);

void BM_PeriodSearchLongest(benchmark::State& state) {
    // 65.537 ms at 1:1: 65537 counts, a prime; no n divides it.
    const TimerPeriodInput input = Timer1PeriodInput(65.537, 0.001, 1e-6f);
    for (auto _ : state) benchmark::DoNotOptimize(RecalcTimerPeriod(input));
}
BENCHMARK(BM_PeriodSearchLongest)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
