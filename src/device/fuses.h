// The configuration fuses and the values derived from the oscillator: what
// the general settings page turns into settings when it is left, and the
// reverse when it is shown again. The page moves its control states into and
// out of FuseControls; everything else happens here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "generator/delay.h"
#include "generator/settings.h"

namespace trelvo {

// Radio-button indices of the oscillator group (bits 1:0 of CONFIG).
enum Oscillator : int { kOscLP = 0, kOscXT = 1, kOscHS = 2, kOscRC = 3 };

// Word for full code protection ("Protect" / "Protect All"), as the target
// compiler's configuration header names it.
inline constexpr const char* kFullProtectionWord = "PROTECT";

inline constexpr const char* kDelayNotCompatibleMessage =
    "Delay functions are not compatible with the specified clock frequency.";

// The states of the general page's option, fuse and oscillator controls.
struct FuseControls {
    bool eepromFunctions = false;   // 1155 "Include EEPROM Functions"
    bool sleepFunctions = false;    // 1156 "Include Sleep Functions"
    bool comments = false;          // 1158 "Include Comments in Source"
    bool delayFunctions = false;    // 1157 "Use Delays Functions"
    int oscillator = -1;            // 1008..1011 checked (LP, XT, HS, RC); -1 none
    bool watchdog = false;          // 1007 "Watchdog Timer:"
    bool powerUpTimer = false;      // 1002 "Power Up Timer:"
    bool brownOut = false;          // 1006 "Brown Out Reset:"
    bool lowVoltageProgramming = false;  // 1012 "Low Voltage Programming:"
    bool dataCodeProtect = false;   // 1013 "Data Code Protect:"
    bool debugger = false;          // 1015 "Debug (ICD):"
    int flashWriteIndex = -1;       // selection of list 1014; -1 none
    int codeProtectIndex = -1;      // selection of list 1016; -1 none
};

// trunc(mhz x 1000000.0) with the single-precision value widened exactly;
// only the low 32 bits are kept.
std::uint32_t OscillatorFrequencyHz(float mhz);

// The value of the frequency field (MHz) that OscillatorFrequencyHz turns
// back into `hz`, so that a frequency read from a settings file survives
// leaving the page; the nearest single-precision value when none does.
float OscMHzForFrequency(std::uint32_t hz);

// Seconds per instruction cycle, 1 / (hz / 4) with the quotient taken as an
// unsigned integer; infinity below 4 Hz.
float CycleTime(std::uint32_t hz);

// DelayMsCount(hz), the inner loop count of the one-millisecond delay
// routine, is in generator/delay.h beside the other delay counts.

// The CONFIG bits 13, 12, 5 and 4 of the entry `index` of list 1016 for the
// chosen device; nothing when the index selects no entry.
std::optional<std::uint16_t> CodeProtectPattern(const WizardSettings& settings, int index);

// The word that opens the fuse text for a code-protection pattern.
const char* ProtectionWord(std::uint16_t pattern);

// Builds configFuses from CONFIG and the selected entry of list 1016. With no
// entry selected the protection bits were kept, so the word follows them.
std::string BuildFuseText(const WizardSettings& settings, int codeProtectIndex);

// Leaving the general page: code options, oscillator frequency, cycle time,
// delay count (with the message when it does not fit), CONFIG and
// configFuses, from the controls and the frequency field's value.
void ApplyFusesAndClock(WizardSettings& settings, const FuseControls& controls, float oscMHz);

// Showing the general page: the oscillator radio button, the six fuse check
// boxes and the two list indices from CONFIG. The option check boxes are
// left as they are.
void ShowFuseControls(const WizardSettings& settings, FuseControls& controls);

// The oscillator the frequency field suggests: LP up to 0.2 MHz, XT up to
// 4 MHz, else HS; the single-precision value is compared with the doubles.
int OscillatorForFrequency(float oscMHz);

// Writes the oscillator into CONFIG bits 1:0 and clears bits 15:14.
void SetOscillatorBits(WizardSettings& settings, int oscillator);

}  // namespace trelvo
