// The one check before a project is generated: what in the settings does
// not fit their device or one another. The pages check their own fields when
// they are left; this catches what changed since (another device, another
// oscillator) and what no single page sees (a pin two peripherals take).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/device/device_facts.h"
#include "core/model/settings.h"

namespace trelvo {

// Tree captions of the pages a problem can belong to.
namespace page_caption {
inline constexpr const char* kGeneral = "Micro::General Settings";
inline constexpr const char* kAdc = "ADC::ADC";
inline constexpr const char* kCcp1 = "Capture Compare PWM::CCP1";
inline constexpr const char* kCcp2 = "Capture Compare PWM::CCP2";
inline constexpr const char* kI2c = "Communications::I2C";
inline constexpr const char* kRs232 = "Communications::RS232 (Asynchronous)";
inline constexpr const char* kPortB = "I/O Ports::Port B";
inline constexpr const char* kTimer0 = "Timers::Timer 0 [8 bits]";
inline constexpr const char* kTimer1 = "Timers::Timer 1 [16 bits]";
inline constexpr const char* kTimer2 = "Timers::Timer 2 [8 bits]";
}  // namespace page_caption

struct SettingsProblem {
    std::string page;  // tree caption of the page where it is put right
    std::string text;  // one sentence
    friend bool operator==(const SettingsProblem&, const SettingsProblem&) = default;
};

// A pin a peripheral takes, and the page that gives it.
struct PinClaim {
    PortPin pin;
    std::string holder;  // "the RS232 transmit line", "CCP2", ...
    std::string page;
    std::string function;  // what the pin does, short: "TX", "CCP1 PWM", "ADC TEMP", "LVP"
};

// The pins the settings give to peripherals on their device, in this order:
// the oscillator (RA6/RA7 of the 16F62x), low-voltage programming, Timer 0's
// clock input (while Timer 0 counts it for its task), Timer 1's oscillator
// or clock input, the external interrupt, the USART, CCP1, CCP2, the SSP's
// I2C lines, the converter's inputs, the software I2C lines.
std::vector<PinClaim> PinClaims(const WizardSettings& settings);

// The RAM bank 1 bytes the buffers take: the RS232 receive buffer and its
// index, the converter's signal table.
int BufferRamBytes(const WizardSettings& settings);

// The problems of the settings for their device, grouped by page in the
// order of the pages in the sheet; empty when the project can be generated.
std::vector<SettingsProblem> CheckSettings(const WizardSettings& settings);

// The problems one to a line, each after its page's caption and ": ".
std::string ProblemLines(const std::vector<SettingsProblem>& problems);

}  // namespace trelvo
