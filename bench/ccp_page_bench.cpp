// The CCP1 page with the longest duty list (PR2 255, 1024 entries): one
// activation as the sheet makes it, and one change of the PWM frequency,
// each rebuilding the 1024-entry duty list. Both must stay well under a
// frame (16 ms).
#include <QApplication>
#include <QComboBox>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>

#include "core/model/settings.h"
#include "ui/pages/ccp_page.h"

namespace {

using trelvo::CCCP1;
using trelvo::CCcpPage;
// A 16F877 at 20 MHz with CCP1 in PWM mode at PR2 255.
void PwmSettings(trelvo::WizardRun& run) {
    trelvo::WizardSettings& s = run.settings;
    trelvo::ApplyResetValues(s);
    s.micro = "16F877";
    s.ccpCount = 2;
    s.oscFrequency = 20000000;
    s.cycleTime = static_cast<float>(1.0 / (20000000 >> 2));
    s.registers.CCP1CON = 0x0C;
    s.registers.CCPR1L = 0x80;
}

void ShowPage(CCCP1& page) {
    page.resize(page.DialogSize());
    page.Activate();
    page.show();
    QApplication::processEvents();
}

void BM_Ccp1Activation(benchmark::State& state) {
    trelvo::WizardRun run;
    PwmSettings(run);
    CCCP1 page;
    page.SetRun(run);
    ShowPage(page);
    for (auto _ : state) {
        page.Activate();
        benchmark::DoNotOptimize(page.Combo(CCcpPage::kCcp1Duty)->count());
    }
    if (page.Combo(CCcpPage::kCcp1Duty)->count() != 1024) state.SkipWithError("the duty list is not 1024 entries long");
    page.hide();
}
BENCHMARK(BM_Ccp1Activation)->Unit(benchmark::kMillisecond);

// PR2 255 to 254 and back: 1024 and 1021 duty entries.
void BM_Ccp1FrequencyChange(benchmark::State& state) {
    trelvo::WizardRun run;
    PwmSettings(run);
    CCCP1 page;
    page.SetRun(run);
    ShowPage(page);
    QComboBox* frequency = page.Combo(CCcpPage::kCcp1Frequency);
    int pr2 = 255;
    for (auto _ : state) {
        pr2 = pr2 == 255 ? 254 : 255;
        frequency->setCurrentIndex(pr2);
        emit frequency->activated(pr2);
        benchmark::DoNotOptimize(page.Combo(CCcpPage::kCcp1Duty)->count());
    }
    if (run.settings.registers.PR2 != pr2) state.SkipWithError("the frequency change did not reach PR2");
    page.hide();
}
BENCHMARK(BM_Ccp1FrequencyChange)->Unit(benchmark::kMillisecond);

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
