// The converter page's computations: the texts of its configuration and
// clock lists, the conversion clock check and walk, the signal slots, and
// what the register image must hold before the page can be left.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/model/settings.h"
#include "core/device/adc_config.h"

namespace trelvo {

// --- Port configuration (ADCON1 bit 7 ADFM and bits 3:0 PCFG) -------------

// Items of the configuration list: value v runs 0..15, then 128..143.
inline constexpr int kAdcConfigurationCount = 32;
unsigned AdcConfigurationValue(int index);
// The item of value v (bits 4..6 ignored).
int AdcConfigurationIndex(unsigned value);

// Devices with 33 or more I/O pins have the channels CH5..CH7 on port E.
bool AdcLargeDevice(const WizardSettings& settings);

// "Left Justified, Vref+ = Vdd, Vref- = Vss, 5Ch" and so on; the 8-bit
// converter has no justification: "Vref+ = Vdd, Vref- = Vss, 5Ch".
std::string AdcConfigurationText(unsigned value, bool largeDevice, AdcKind kind = AdcKind::TenBit);

// "CH0", "CH1", ... for the channels of a set, lowest first.
std::vector<std::string> AdcChannelNames(std::uint8_t channelSet);

// The configuration the register image holds: ADCON1 bit 7 and bits 3:0.
unsigned AdcConfiguration(const WizardSettings& settings);
// Stores a configuration into ADCON1 bit 7 and bits 3:0; bit 6 stays.
void SetAdcConfiguration(WizardSettings& settings, unsigned value);

// --- Conversion clock (ADCS2 = ADCON1 bit 6, ADCS1:0 = ADCON0 bits 7:6) ---

// Items of the clock list: four, and four more on A-revision devices.
std::vector<std::string> AdcClockItems(bool aRevision);

struct AdcClockCheck {
    std::string periodText;  // what the period field shows: "2 us", "2-6 us"
    bool acceptable = false;
};

// Checks choice k (0..7) at `oscFrequency` Hz. A divided clock is acceptable
// when its period is 1.6 us or longer. A clock the oscillator cannot divide
// down to one cycle (no oscillator, or one slower than the divisor) has no
// period and is not acceptable, so the walk ends on the RC clock.
AdcClockCheck CheckAdcClock(int k, std::uint32_t oscFrequency);

struct AdcClockChoice {
    int k = 0;               // item of the clock list
    std::string periodText;  // the period of that item
};

// Restricts k to the offered choices, then walks upwards within its group
// of four to the first acceptable one (the group's RC clock at the latest).
AdcClockChoice WalkAdcClock(int k, bool aRevision, std::uint32_t oscFrequency);

// The stored clock choice, and storing one (ADCON1 bit 6 on A revisions only).
int AdcClockIndex(const WizardSettings& settings);
void SetAdcClock(WizardSettings& settings, int k);

// WalkAdcClock from k on the device and oscillator of the settings, storing
// the result.
AdcClockChoice ApplyAdcClock(WizardSettings& settings, int k);

// --- "Use ADC" ----------------------------------------------------------------

// ADCON0 bit 0. Switching the converter off also clears its interrupt
// (PIE1 bit 6): the interrupt code calls routines that exist only with the
// converter.
void SetUseAdc(WizardSettings& settings, bool on);

// --- Signals -----------------------------------------------------------------

// Signals in use: the slots from 0 up to the first one without a name.
int AdcSignalCount(const WizardSettings& settings);

// "Temp on CH2".
std::string AdcSignalLine(const std::string& name, const std::string& channel);

enum class AdcAddResult {
    kAdded,
    kIgnored,        // no channel chosen, or every slot in use
    kNoName,         // the name is empty
    kNotIdentifier,  // the name is not a C identifier
    kTooLong,        // longer than a slot holds (29 characters)
    kDuplicate,      // a listed signal already has this name
};

// Adds a signal in the first free slot. The name becomes part of the enum
// member ADC_<channel>_<name> of the generated code, so it must be a C
// identifier of at most kAdcSignalNameMax characters, not yet listed.
AdcAddResult AddAdcSignal(WizardSettings& settings, const std::string& name, const std::string& channel);

// Removes the signal of slot `line` and moves the later ones down one slot.
// False when no such signal is listed.
bool RemoveAdcSignal(WizardSettings& settings, int line);

// --- Leaving ------------------------------------------------------------------

// The converter is on with no signal named: the generated signal enumeration
// and tables would be empty.
bool AdcOnWithoutSignals(const WizardSettings& settings);

struct ModuleSymbols;

// The converter's symbols while it is on: its signals with their channels
// (numbered from 0 in the order of the list, empty lines left out) and the
// pins its configuration takes; its interrupt. Its code waits for the
// acquisition time with the delay routines.
void AdcSymbols(ModuleSymbols& symbols);

struct ModuleNotices;

// A conversion clock at the edge of the converter's 1.6 us minimum (less
// than 10 % above it), with the next slower clock the device offers.
void AdcWarnings(ModuleNotices& notices);

}  // namespace trelvo
