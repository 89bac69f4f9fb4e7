// Expansion speed: a project of the default size (eleven templates of up to
// 30 KB) with the full symbol map, and one template growing from 10 KB to
// 1 MB.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/generate/expander.h"
#include "core/generate/project_generator.h"
#include "core/generate/template_check.h"
#include "core/model/settings.h"
#include "templates/default_templates.h"

namespace {

using trelvo::SymbolMap;

// The symbol map of a project with most features switched on, so that most
// blocks stay and the loops run.
SymbolMap FullSymbols() {
    using namespace trelvo;
    WizardSettings s;
    ApplyResetValues(s);
    CProjectGenerator generator(s);
    s.projectName = "demo";
    s.micro = "16F877";
    s.configFuses = "HS & WDTDIS & PWRTEN & BORDIS & LVPDIS";
    s.registers.INTCON = 0x38;
    s.registers.PIE1 = 0x77;
    s.registers.PIE2 = 0x01;
    s.registers.ADCON0 = 0x41;
    s.registers.RCSTA = 0x90;
    s.registers.CCP1CON = 0x0C;
    s.registers.CCP2CON = 0x04;
    s.hasPortA = s.hasPortB = s.hasPortC = s.hasPortD = s.hasPortE = 1;
    s.useComments = s.useSleepFunctions = s.useEepromFunctions = s.isFlash = s.useI2cSoftware = 1;
    for (std::size_t i = 0; i < 8; ++i) {
        s.adcSignalNames[i] = "SIGNAL" + std::to_string(i);
        s.adcSignalChannels[i] = "CH" + std::to_string(i);
    }
    generator.BuildSymbols();
    return generator.symbols;
}

// About 1.2 KB of template in the style of the default set: placeholders,
// conditional blocks (some nested, some removed), a loop, comments.
std::string Chunk(int n) {
    const std::string k = std::to_string(n);
    return "/** \\brief handler " + k + " of $$PROJNAME$$ for the $$MICRO$$ */\r\n"
           "$$IF(USE_TMR0)\r\n"
           "void on_timer0_" + k + "(void)\r\n{\r\n\tTMR0 = $$TMR0_OFFSET$$;\r\n"
           "$$IF(USE_COMMENTS)\r\n\t// TODO: add the timer 0 task here, $$TMR0_CNT_LIMIT$$ ticks\r\n$$ENDIF\r\n"
           "}\r\n$$ENDIF\r\n"
           "$$IF(USE_TMR2)\r\nvoid on_timer2_" + k + "(void) { TMR2 = $$TMR2_OFFSET$$; }\r\n$$ENDIF\r\n"
           "$$IF(USE_ADC)\r\nconst UBYTE channels_" + k + "[] = {\r\n"
           "$$BEGINLOOP(ADC_I)\r\n\t$$ADC_CHANNELS$$, /* $$ADC_SIGNALS_DEF$$ */\r\n$$ENDLOOP\r\n};\r\n$$ENDIF\r\n"
           "void on_init_" + k + "(void)\r\n{\r\n"
           "\tREG_OPTION_SET($$OPTION$$);\r\n\tPORT_A_IO_SET($$TRISA$$);\r\n\tPORT_B_IO_SET($$TRISB$$);\r\n"
           "\tREG_T1CON_SET($$T1CON$$);\r\n\tREG_T2CON_SET($$T2CON$$); $(CFG) $-7\r\n"
           "$$IF(USE_RS232)\r\n\tREG_SPBRG_SET($$SPBRG$$);\r\n\tREG_TXSTA_SET($$TXSTA$$);\r\n"
           "$$IF(USE_RS232_INT)\r\n\tRS232_RX_ENABLE();\r\n$$ENDIF\r\n$$ENDIF\r\n"
           "$$IF(USE_INTERRUPTS)\r\n\tREG_INTCON_SET($$INTCON$$);\r\n\tREG_PIE1_SET($$PIE1$$);\r\n$$ENDIF\r\n"
           "}\r\n\r\n";
}

std::string MakeTemplate(std::size_t bytes) {
    std::string text;
    for (int n = 0; text.size() < bytes; ++n) text += Chunk(n);
    text.resize(bytes > 0 ? text.rfind("\r\n\r\n", bytes) + 4 : 0);  // whole chunks only
    return text;
}

// The timed part: each iteration expands fresh copies, since the expander
// rewrites its inputs in place.
void ExpandEachIteration(benchmark::State& state, const SymbolMap& symbols, const std::vector<std::string>& names,
                         const std::vector<std::string>& templates, const std::string& info) {
    for (auto _ : state) {
        std::vector<std::string> n = names;
        std::vector<std::string> t = templates;
        std::string i = info;
        trelvo::ExpandTemplates(symbols, n, t, i);
        benchmark::DoNotOptimize(t.data());
    }
}

void BM_ExpandDefaultSet(benchmark::State& state) {
    const SymbolMap symbols = FullSymbols();
    const std::vector<std::size_t> sizes{30, 28, 24, 20, 16, 12, 10, 8, 6, 4, 3};
    std::vector<std::string> templates;
    std::size_t total = 0;
    for (std::size_t kb : sizes) {
        templates.push_back(MakeTemplate(kb * 1024));
        total += templates.back().size();
    }
    const std::vector<std::string> names(templates.size(), "$$PROJNAME$$.c");
    const std::string info = "$$PROJNAME$$ Project Files\r\n\r\n* $$PROJNAME$$.c:\r\n";
    ExpandEachIteration(state, symbols, names, templates, info);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
    state.counters["templates"] = static_cast<double>(templates.size());
    state.counters["symbols"] = static_cast<double>(symbols.size());
    state.counters["KB"] = static_cast<double>(total) / 1024.0;
}
BENCHMARK(BM_ExpandDefaultSet)->Unit(benchmark::kMillisecond);

// The default template set the program carries, named by its manifest.
void BM_ExpandCarriedDefaultSet(benchmark::State& state) {
    const SymbolMap symbols = FullSymbols();
    const auto& files = trelvo::DefaultTemplateFiles();
    std::vector<std::string> templates;
    std::string info;
    std::size_t total = 0;
    for (const auto& file : files) {
        if (file.name == "WIZINFO.INF") info = std::string(file.bytes);
        if (file.name.find(".INF") != std::string_view::npos) continue;
        templates.emplace_back(file.bytes);
        total += file.bytes.size();
    }
    if (templates.empty()) {
        state.SkipWithError("the program carries no default templates");
        return;
    }
    const std::vector<std::string> names(templates.size(), "$$PROJNAME$$.c");
    ExpandEachIteration(state, symbols, names, templates, info);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * total));
    state.counters["templates"] = static_cast<double>(templates.size());
    state.counters["KB"] = static_cast<double>(total) / 1024.0;
}
BENCHMARK(BM_ExpandCarriedDefaultSet)->Unit(benchmark::kMillisecond);

void BM_ExpandGrowingTemplate(benchmark::State& state) {
    const SymbolMap symbols = FullSymbols();
    const std::string text = MakeTemplate(static_cast<std::size_t>(state.range(0)) * 1024);
    ExpandEachIteration(state, symbols, {"out"}, {text}, {});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ExpandGrowingTemplate)
    ->RangeMultiplier(10)
    ->Arg(10)->Arg(30)->Arg(100)->Arg(300)->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Realistic text in bulk: the templates the program carries, one after
// another, repeated up to 1, 10 and 100 MB in one template. The rate should
// stay the same at every size (linear), at 300 MB/s or more.
std::string RepeatedDefaults(std::size_t bytes) {
    std::string one;
    for (const auto& file : trelvo::DefaultTemplateFiles())
        if (file.name.find(".INF") == std::string_view::npos) one += file.bytes;
    std::string text;
    if (one.empty()) return text;
    text.reserve(bytes + one.size());
    while (text.size() < bytes) text += one;
    return text;
}

void BM_ExpandRepeatedDefaults(benchmark::State& state) {
    const SymbolMap symbols = FullSymbols();
    const std::string text = RepeatedDefaults(static_cast<std::size_t>(state.range(0)) << 20);
    if (text.empty()) {
        state.SkipWithError("the program carries no default templates");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();  // the copy to expand is not the expander's work
        std::vector<std::string> n{"$$PROJNAME$$.c"};
        std::vector<std::string> t{text};
        std::string i;
        state.ResumeTiming();
        trelvo::ExpandTemplates(symbols, n, t, i);
        benchmark::DoNotOptimize(t.data());
        state.PauseTiming();
        t.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(static_cast<int64_t>(text.size()));
    state.counters["MB"] = static_cast<double>(text.size()) / (1 << 20);
}
BENCHMARK(BM_ExpandRepeatedDefaults)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Complexity();

// The same text symbol by symbol (the expansion as the rules are written
// out), for comparison side by side.
void BM_ExpandRepeatedDefaultsStepwise(benchmark::State& state) {
    const SymbolMap symbols = FullSymbols();
    const std::string text = RepeatedDefaults(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> n{"$$PROJNAME$$.c"};
        std::vector<std::string> t{text};
        std::string i;
        state.ResumeTiming();
        trelvo::ExpandTemplatesStepwise(symbols, n, t, i);
        benchmark::DoNotOptimize(t.data());
        state.PauseTiming();
        t.clear();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ExpandRepeatedDefaultsStepwise)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Hostile nesting: N conditional blocks inside one another, every one kept
// (the outer block defined) or every one removed. The conditionals are
// matched in one pass, so the time grows with N, not N squared.
std::string NestedBlocks(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "$$IF(USE_TMR0)\r\n";
    text += "\tTMR0 = $$TMR0_OFFSET$$;\r\n";
    for (int i = 0; i < levels; ++i) text += "$$ENDIF\r\n";
    return text;
}

void BM_ExpandNestedConditionals(benchmark::State& state) {
    const int levels = static_cast<int>(state.range(0));
    SymbolMap symbols = FullSymbols();
    if (state.range(1) == 0) symbols.erase("USE_TMR0");
    else symbols["USE_TMR0"] = "YES";
    const std::string text = NestedBlocks(levels);
    ExpandEachIteration(state, symbols, {"out"}, {text}, {});
    state.SetComplexityN(levels);
    state.counters["levels"] = levels;
    state.counters["kept"] = static_cast<double>(state.range(1));
}
BENCHMARK(BM_ExpandNestedConditionals)
    ->ArgNames({"levels", "kept"})
    ->Args({1000, 1})->Args({10000, 1})->Args({100000, 1})->Args({100000, 0})
    ->Unit(benchmark::kMillisecond);

// Many small loops whose copies are filled afterwards: every value lands in
// a text left without "$" around it, so looking for names formed across a
// value must stay short.
void BM_ExpandManyLoopsThenPlaceholders(benchmark::State& state) {
    const int loops = static_cast<int>(state.range(0));
    SymbolMap symbols = FullSymbols();
    symbols["N"] = "2";
    symbols["V_0"] = "zero";
    symbols["V_1"] = "one";
    std::string text;
    for (int i = 0; i < loops; ++i) text += "$$BEGINLOOP(N)\r\n\t$$V$$;\r\n$$ENDLOOP\r\n";
    ExpandEachIteration(state, symbols, {"out"}, {text}, {});
    state.SetComplexityN(loops);
}
BENCHMARK(BM_ExpandManyLoopsThenPlaceholders)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The check of a template with N placeholders no symbol fills, all on one
// line as a hostile file has them: linear in N.
void BM_CheckUnknownPlaceholders(benchmark::State& state) {
    const SymbolMap symbols = FullSymbols();
    const auto count = static_cast<std::size_t>(state.range(0));
    std::string text;
    for (std::size_t k = 0; k < count; ++k) text += "$$NOT_A_SYMBOL_" + std::to_string(k % 1000) + "$$ ";
    text += "\r\n";
    std::size_t reported = 0;
    for (auto _ : state) reported = trelvo::CheckTemplateText("t.c", text, symbols).size();
    if (reported != count) state.SkipWithError("not every unknown placeholder was reported");
    state.SetComplexityN(static_cast<int64_t>(count));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
}
BENCHMARK(BM_CheckUnknownPlaceholders)
    ->Arg(10000)->Arg(30000)->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
