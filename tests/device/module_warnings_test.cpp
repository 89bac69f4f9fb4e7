// The warnings each module of the module list gives: on its own page, and
// what the settings' warnings show there, in their order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/device/device_choice.h"
#include "core/device/fuses.h"
#include "core/modules/device_change.h"
#include "core/modules/module_list.h"
#include "core/modules/rs232.h"
#include "core/modules/settings_warnings.h"
#include "default_devices.h"
#include "support/scripted_prompt.h"

namespace trelvo {
namespace {

// A 16F877A at 20 MHz HS with a notice on every module page that has them:
// the conversion clock at its minimum, 9600 bit/s without High Speed, the
// three timer tasks a little off or with a better prescaler.
WizardSettings NoticesOnEveryModulePage() {
    test::ScriptedPrompt prompt;
    WizardSettings s;
    ApplyResetValues(s);
    SelectDevice(s, test::DefaultDevice("16F877A"));
    ApplyDeviceChange(s);
    s.deviceSelected = 1;
    s.projectName = "demo";
    s.registers.CONFIG = 0x3F71;
    s.oscFrequency = 20000000;
    s.cycleTime = CycleTime(s.oscFrequency);
    SetOscillatorBits(s, kOscHS);
    RegisterImage& r = s.registers;
    r.ADCON0 = 0x81;  // Fosc/32, on
    r.ADCON1 = 0x80;
    s.adcSignalNames[0] = "TEMP";
    s.adcSignalChannels[0] = "CH0";
    r.RCSTA = 0x90;
    r.TXSTA = 0x20;
    s.rs232BaudRate = 9600;
    r.SPBRG = static_cast<std::uint8_t>(ComputeBaudRate(s.oscFrequency, 9600, false).generator);
    r.INTCON |= 0x20;
    r.OPTION = 0xC7;  // Timer 0 on the instruction clock, 1:256
    s.pageValues.tmr0PeriodMs = 10;
    r.PIE1 |= 0x01;
    r.T1CON = 0x31;  // 1:8, on, internal
    s.pageValues.tmr1PeriodMs = 0.9999;
    s.useTimer2 = 1;
    r.T2CON = 0x06;  // 1:16, on
    s.pageValues.tmr2PeriodMs = 0.1;
    return s;
}

TEST(ModuleWarnings, EachModuleSaysOnItsOwnPageWhatThePageShows) {
    const WizardSettings s = NoticesOnEveryModulePage();
    const DeviceFacts device = FactsFor(s);
    const std::vector<SettingsNotice> all = SettingsWarnings(s);
    int modules = 0;
    for (const ModuleEntry& module : ModuleList()) {
        if (!module.warnings) continue;
        SCOPED_TRACE(module.id);
        ++modules;
        std::vector<SettingsNotice> own;
        ModuleNotices out{s, device, own};
        module.warnings(out);
        EXPECT_FALSE(own.empty()) << "the settings raise a notice on every module page";
        for (const SettingsNotice& notice : own) EXPECT_EQ(notice.page, module.page) << notice.text;
        std::stable_sort(own.begin(), own.end(), [](const SettingsNotice& a, const SettingsNotice& b) {
            return static_cast<int>(a.kind) < static_cast<int>(b.kind);
        });
        EXPECT_EQ(PageWarnings(all, module.page), own);
    }
    EXPECT_GT(modules, 0);
}

}  // namespace
}  // namespace trelvo
