// The symbols each peripheral module of the module list gives the project:
// every module with a page of its own has them, they reach the default
// project, and no two sources give one name different values, so the
// order the list is walked in changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device/device_facts.h"
#include "core/generate/expander.h"
#include "core/generate/project_generator.h"
#include "core/modules/module_list.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace {

// A 16F877 with every module in use and every interrupt on.
WizardSettings Everything16F877() {
    WizardSettings s;
    ApplyResetValues(s);
    s.micro = "16F877";
    s.deviceSelected = 1;
    s.ioPinCount = 33;
    s.ccpCount = 2;
    s.projectName = "everything";
    RegisterImage& r = s.registers;
    r.INTCON = 0xF8;  // GIE, PEIE, T0IE, INTE, RBIE
    r.OPTION = 0x87;  // Timer 0 on the instruction clock, INTEDG falling
    r.PIE1 = 0x77;    // every enable but SSPIE
    r.PIE2 = 0x01;
    r.T1CON = 0x31;
    r.T2CON = 0x05;
    s.useTimer2 = 1;
    r.RCSTA = 0x90;
    s.rs232BaudRate = 9600;
    r.CCP1CON = 0x2C;  // PWM, duty low bits 10
    r.CCPR1L = 0x40;
    r.CCP2CON = 0x05;  // capture on every rising edge
    r.ADCON0 = 0x81;
    r.ADCON1 = 0x82;  // AN0..AN4
    s.adcSignalNames[0] = "TEMP";
    s.adcSignalChannels[0] = "CH0";
    s.adcSignalNames[1] = "LEVEL";
    s.adcSignalChannels[1] = "CH3";
    s.useI2cHardware = 1;
    s.pageValues.i2cBusClockKHz = 400;
    return s;
}

// The symbols of one module alone.
SymbolMap SymbolsOf(const ModuleEntry& module, const WizardSettings& s) {
    SymbolMap symbols;
    const DeviceFacts device = FactsFor(s);
    ModuleSymbols out{s, device, symbols};
    module.symbols(out);
    return symbols;
}

SymbolMap AllSymbols(const WizardSettings& s) {
    CProjectGenerator generator(s);
    generator.BuildSymbols();
    return generator.symbols;
}

// The default template set expanded with `symbols`, every file's text.
std::vector<std::string> DefaultProject(const SymbolMap& symbols) {
    std::vector<std::string> names;
    std::vector<std::string> texts;
    std::string info;
    for (const DefaultTemplateFile& file : DefaultTemplateFiles()) {
        names.emplace_back(file.name);
        texts.emplace_back(file.bytes);
    }
    EXPECT_FALSE(ExpandTemplates(symbols, names, texts, info).has_value());
    return texts;
}

TEST(ModuleSymbols, EveryModuleWithAPageOfItsOwnGivesSymbols) {
    const WizardSettings s = Everything16F877();
    for (const ModuleEntry& module : ModuleList()) {
        if (std::string(module.page) == page_caption::kGeneral) continue;
        SCOPED_TRACE(module.id);
        ASSERT_NE(module.symbols, nullptr);
        EXPECT_FALSE(SymbolsOf(module, s).empty());
    }
}

TEST(ModuleSymbols, NoTwoSourcesGiveOneNameTwoValues) {
    const WizardSettings s = Everything16F877();
    const SymbolMap all = AllSymbols(s);
    std::vector<std::pair<const char*, SymbolMap>> seen;
    for (const ModuleEntry& module : ModuleList()) {
        if (!module.symbols) continue;
        SCOPED_TRACE(module.id);
        const SymbolMap own = SymbolsOf(module, s);
        for (const auto& [name, value] : own) {
            const auto at = all.find(name);
            ASSERT_NE(at, all.end()) << name << " does not reach the project";
            EXPECT_EQ(at->second, value) << name << " is given another value after the module";
            for (const auto& [other, symbols] : seen) {
                const auto also = symbols.find(name);
                if (also != symbols.end()) {
                    EXPECT_EQ(also->second, value) << name << " of " << other;
                }
            }
        }
        seen.emplace_back(module.id, own);
    }
}

TEST(ModuleSymbols, EachModulesSymbolsChangeTheDefaultProject) {
    const WizardSettings s = Everything16F877();
    const SymbolMap all = AllSymbols(s);
    const std::vector<std::string> project = DefaultProject(all);
    for (const ModuleEntry& module : ModuleList()) {
        if (!module.symbols) continue;
        SCOPED_TRACE(module.id);
        SymbolMap without = all;
        for (const auto& entry : SymbolsOf(module, s)) without.erase(entry.first);
        EXPECT_TRUE(DefaultProject(without) != project) << "the project is the same without the module's symbols";
    }
}

}  // namespace
}  // namespace trelvo
