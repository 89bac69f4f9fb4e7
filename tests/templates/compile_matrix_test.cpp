// Every device of the default catalogue with every peripheral mix it can
// have: none, each peripheral alone (with and without its interrupt),
// everything at once, and the timer, PWM and serial mixes of the whole-
// project cases. Each mix goes through the check before generation; what it
// accepts is generated and compiled on the host against the stand-in
// "pic.h" for that device, with no warning. What it refuses is listed with
// its reason instead. tools/firmware-check.sh builds the same projects for
// the chip.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "device/default_devices.h"
#include "core/modules/device_change.h"
#include "core/device/device_choice.h"
#include "core/device/device_facts.h"
#include "core/device/fuses.h"
#include "core/modules/settings_check.h"
#include "core/modules/rs232.h"
#include "project_fixture.h"
#include "support/scripted_prompt.h"

namespace trelvo {
namespace {

using Setter = std::function<void(WizardSettings&, const DeviceFacts&)>;
using Fits = std::function<bool(const DeviceFacts&)>;

struct Mix {
    const char* name;  // also the project name
    Fits fits;
    Setter set;
};

bool Always(const DeviceFacts&) { return true; }

// The device as the general page leaves it at 4 MHz with the fuses it
// shows, comments and delays on.
WizardSettings DeviceChosen(const DeviceRecord& row, const char* project) {
    test::ScriptedPrompt prompt;
    WizardSettings s;
    ApplyResetValues(s);
    SelectDevice(s, row);
    ApplyDeviceChange(s);
    s.deviceSelected = 1;
    s.projectName = project;
    FuseControls fuses;
    ShowFuseControls(s, fuses);
    fuses.eepromFunctions = s.useEepromFunctions != 0;
    fuses.comments = true;
    fuses.oscillator = kOscXT;
    ApplyFusesAndClock(s, fuses, 4.0f);
    return s;
}

// Peripherals as their pages leave them.
void Timer0(WizardSettings& s, const DeviceFacts&) {
    s.registers.OPTION = 0xD3;  // internal clock, 1:16
    s.registers.INTCON |= 0x20;
    s.tmr0Offset = 6;
    s.tmr0CountLimit = 62;
}
void Timer1(WizardSettings& s, const DeviceFacts&) {
    s.registers.T1CON = 0x31;
    s.tmr1Offset = 3036;
    s.tmr1CountLimit = 2;
}
void Timer1Interrupt(WizardSettings& s, const DeviceFacts& d) {
    Timer1(s, d);
    s.registers.PIE1 |= 0x01;
}
void Timer2Task(WizardSettings& s, const DeviceFacts&) {
    s.useTimer2 = 1;
    s.registers.PIE1 |= 0x02;
    s.registers.T2CON = 0x4E;  // 1:16, 1:10, on
    s.registers.PR2 = 249;
    s.tmr2CountLimit = 25;
}
void Ccp(WizardSettings& s, int unit, std::uint8_t mode, bool interrupt) {
    RegisterImage& r = s.registers;
    (unit == 1 ? r.CCP1CON : r.CCP2CON) = mode;
    if ((mode & 0x0C) == 0x0C) {
        (unit == 1 ? r.CCPR1L : r.CCPR2L) = 0x40;
        r.PR2 = 0xFF;
        r.T2CON |= 0x04;
    }
    if (interrupt) (unit == 1 ? r.PIE1 : r.PIE2) |= unit == 1 ? 0x04 : 0x01;
}
void Adc(WizardSettings& s, const DeviceFacts& d, bool interrupt) {
    s.registers.ADCON0 = 0x41;  // Fosc/8, on
    s.registers.ADCON1 = d.adc == AdcKind::TenBit ? 0x84 : 0x04;
    s.adcSignalNames[0] = "TEMP";
    s.adcSignalChannels[0] = "CH0";
    s.adcSignalNames[1] = "LIGHT";
    s.adcSignalChannels[1] = "CH1";
    if (interrupt) s.registers.PIE1 |= 0x40;
}
void Rs232(WizardSettings& s, std::uint8_t interrupts, bool circular) {
    s.registers.RCSTA = 0x90;
    s.registers.TXSTA = 0x24;
    s.rs232BaudRate = 9600;
    s.registers.SPBRG = static_cast<std::uint8_t>(ComputeBaudRate(s.oscFrequency, 9600, true).generator);
    s.rs232BufferSize = 16;
    s.rs232CircularBuffer = circular ? 1 : 0;
    s.registers.PIE1 |= interrupts;
}
void I2cHardware(WizardSettings& s, const DeviceFacts&) {
    s.useI2cHardware = 1;
    s.registers.SSPCON = 0x38;
    s.i2cBufferSize = 8;
}
void I2cFirmware(WizardSettings& s, const DeviceFacts&) {
    s.useI2cFirmware = 1;
    s.registers.SSPCON = 0x3B;
    s.i2cBufferSize = 8;
}
// Software I2C on the two highest port B pins that nothing else takes.
void I2cSoftware(WizardSettings& s, const DeviceFacts&) {
    s.useI2cSoftware = 1;
    s.i2cBufferSize = 8;
    std::vector<int> free;
    const std::vector<PinClaim> claims = PinClaims(s);
    for (int bit = 7; bit >= 0 && free.size() < 2; --bit) {
        bool taken = false;
        for (const PinClaim& c : claims) taken = taken || c.pin == PortPin{'B', bit};
        if (!taken) free.push_back(bit);
    }
    s.i2cSclPort = s.i2cSdaPort = "B";
    s.i2cSclPin = std::to_string(free.at(0));
    s.i2cSdaPin = std::to_string(free.at(1));
}
void ExternalInterrupt(WizardSettings& s, const DeviceFacts&) { s.registers.INTCON |= 0x10; }
void PortBInterrupt(WizardSettings& s, const DeviceFacts&) { s.registers.INTCON |= 0x08; }

bool HasCcp1(const DeviceFacts& d) { return d.ccpUnits >= 1; }
bool HasCcp2(const DeviceFacts& d) { return d.ccpUnits >= 2; }
bool HasAdc(const DeviceFacts& d) { return d.adc != AdcKind::None; }
bool HasUsart(const DeviceFacts& d) { return d.usart; }
bool HasTimer1(const DeviceFacts& d) { return d.timer1; }
bool HasTimer2(const DeviceFacts& d) { return d.timer2; }

// Everything the device has, at once.
void Everything(WizardSettings& s, const DeviceFacts& d) {
    Timer0(s, d);
    ExternalInterrupt(s, d);
    PortBInterrupt(s, d);
    if (d.timer1) Timer1Interrupt(s, d);
    if (d.timer2) Timer2Task(s, d);
    if (d.ccpUnits >= 1) Ccp(s, 1, 0x0C, false);
    if (d.ccpUnits >= 2) Ccp(s, 2, 0x05, true);
    if (HasAdc(d)) Adc(s, d, true);
    if (d.usart) Rs232(s, 0x30, true);
    if (d.ssp == SspModule::Master) I2cHardware(s, d);
    else if (d.ssp == SspModule::Slave) I2cFirmware(s, d);
    else I2cSoftware(s, d);
    s.useSleepFunctions = 1;
}

std::vector<Mix> Mixes() {
    return {
        {"none", Always, [](WizardSettings&, const DeviceFacts&) {}},
        {"timer0", Always, Timer0},
        {"timer0_counts_ra4", Always,
         [](WizardSettings& s, const DeviceFacts& d) {
             Timer0(s, d);
             s.registers.OPTION = 0xF8;  // T0CKI, prescaler to the watchdog
         }},
        {"timer1", HasTimer1, Timer1},
        {"timer1_interrupt", HasTimer1, Timer1Interrupt},
        {"timer2_task", HasTimer2, Timer2Task},
        {"ccp1_capture", HasCcp1, [](WizardSettings& s, const DeviceFacts&) { Ccp(s, 1, 0x05, false); }},
        {"ccp1_capture_interrupt", HasCcp1, [](WizardSettings& s, const DeviceFacts&) { Ccp(s, 1, 0x05, true); }},
        {"ccp1_compare_interrupt", HasCcp1, [](WizardSettings& s, const DeviceFacts&) { Ccp(s, 1, 0x0A, true); }},
        {"ccp1_pwm", HasCcp1, [](WizardSettings& s, const DeviceFacts&) { Ccp(s, 1, 0x0C, false); }},
        {"ccp2_capture", HasCcp2, [](WizardSettings& s, const DeviceFacts&) { Ccp(s, 2, 0x04, false); }},
        {"ccp2_capture_interrupt", HasCcp2, [](WizardSettings& s, const DeviceFacts&) { Ccp(s, 2, 0x04, true); }},
        {"ccp2_pwm", HasCcp2, [](WizardSettings& s, const DeviceFacts&) { Ccp(s, 2, 0x0C, false); }},
        {"adc", HasAdc, [](WizardSettings& s, const DeviceFacts& d) { Adc(s, d, false); }},
        {"adc_interrupt", HasAdc, [](WizardSettings& s, const DeviceFacts& d) { Adc(s, d, true); }},
        {"rs232", HasUsart, [](WizardSettings& s, const DeviceFacts&) { Rs232(s, 0, false); }},
        {"rs232_rx_interrupt", HasUsart, [](WizardSettings& s, const DeviceFacts&) { Rs232(s, 0x20, false); }},
        {"rs232_rx_circular", HasUsart, [](WizardSettings& s, const DeviceFacts&) { Rs232(s, 0x20, true); }},
        {"rs232_tx_interrupt", HasUsart, [](WizardSettings& s, const DeviceFacts&) { Rs232(s, 0x10, false); }},
        {"i2c_hardware", [](const DeviceFacts& d) { return d.ssp == SspModule::Master; }, I2cHardware},
        {"i2c_firmware", [](const DeviceFacts& d) { return d.HasSsp(); }, I2cFirmware},
        {"i2c_software", Always, I2cSoftware},
        {"external_interrupt", Always, ExternalInterrupt},
        {"portb_interrupt", Always, PortBInterrupt},
        {"eeprom_sleep_delay", Always,
         [](WizardSettings& s, const DeviceFacts& d) {
             s.useEepromFunctions = d.dataEeprom ? 1 : 0;
             s.useSleepFunctions = 1;
             s.useDelay = 1;
             s.delayMsCount = DelayMsCount(s.oscFrequency);
         }},
        {"everything", Always, Everything},
        // The mixes of the whole-project cases.
        {"golden_timers", Always,
         [](WizardSettings& s, const DeviceFacts& d) {
             Timer0(s, d);
             if (d.timer1) Timer1Interrupt(s, d);
             if (d.timer2) Timer2Task(s, d);
         }},
        {"golden_pwm_capture", HasCcp1,
         [](WizardSettings& s, const DeviceFacts& d) {
             Ccp(s, 1, 0x0C, false);
             if (d.ccpUnits >= 2) Ccp(s, 2, 0x05, true);
         }},
        {"golden_serial_converter_pwm", HasUsart,
         [](WizardSettings& s, const DeviceFacts& d) {
             Timer0(s, d);
             if (HasAdc(d)) Adc(s, d, false);
             Rs232(s, 0x20, false);
             if (d.ccpUnits >= 1) Ccp(s, 1, 0x0C, false);
         }},
    };
}

class CompileMatrix : public ::testing::TestWithParam<std::string> {};

TEST_P(CompileMatrix, EveryMixTheCheckAcceptsBuildsForTheDevice) {
    test::TempFolder out;
    if (!test::ToolInstalled("gcc", out / "gcc.log")) return;
    const DeviceRecord& row = test::DefaultDevice(GetParam());
    // TRELVO_MATRIX_OUT=folder keeps the projects, in <folder>/<device>/<mix>,
    // for tools/firmware-check.sh to build them for the chip.
    std::string keep;
    if (const char* folder = std::getenv("TRELVO_MATRIX_OUT")) {
        keep = std::string(folder) + "/" + GetParam();
        std::filesystem::create_directories(keep);
    }
    int built = 0;
    std::vector<std::string> refused;
    for (const Mix& mix : Mixes()) {
        WizardSettings s = DeviceChosen(row, mix.name);
        const DeviceFacts device = FactsFor(s);
        if (!mix.fits(device)) continue;
        mix.set(s, device);
        const std::vector<SettingsProblem> problems = CheckSettings(s);
        if (!problems.empty()) {
            std::cout << GetParam() << " " << mix.name << " refused: " << ProblemLines(problems);
            refused.push_back(mix.name);
            continue;
        }
        SCOPED_TRACE(mix.name);
        const std::string project = test::GenerateProject(s, keep.empty() ? out.path() : keep);
        ASSERT_FALSE(project.empty());
        EXPECT_EQ(test::CompileOnHost(project, s.projectName, out, s.micro), "");
        ++built;
    }
    std::cout << GetParam() << ": " << built << " projects built\n";
    // The bare project and everything the device has at once always fit.
    EXPECT_THAT(refused, ::testing::Not(::testing::Contains("none")));
    EXPECT_THAT(refused, ::testing::Not(::testing::Contains("everything")));
}

INSTANTIATE_TEST_SUITE_P(Devices, CompileMatrix, ::testing::ValuesIn([] {
                             std::vector<std::string> names;
                             for (const std::string_view name : KnownDeviceNames()) names.emplace_back(name);
                             return names;
                         }()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace trelvo
