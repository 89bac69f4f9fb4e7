// The configuration fuses and the values derived from the oscillator: what
// the general settings page turns into settings when it is left, and the
// reverse when it is shown again. The page moves its control states into and
// out of FuseControls; everything else happens here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/delay.h"
#include "core/model/settings.h"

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

// The configuration fuses a device has beyond the oscillator, the watchdog,
// the power-up timer and code protection, from the device table
// (device_facts.h). The families of the default catalogue differ: the 16F84 and 16F84A have none of them; the
// 16F62x have no flash-write or debugger bits; the 16C7x have no
// low-voltage programming, data protection, flash-write or debugger bits,
// and their code protection covers all, half or three quarters of the
// memory but not its top 256 words. A device the table does not know gets
// every fuse.
struct DeviceFuses {
    bool brownOut = true;
    bool lowVoltageProgramming = true;
    bool dataProtection = true;
    bool flashWrite = true;
    bool debugger = true;
    bool protectTop256 = true;  // the "Protect Top 256 bytes" entry
};
DeviceFuses FusesOf(const std::string& micro);

// One entry of list 1016 "Code Protection:": its text, the CONFIG bits 13,
// 12, 5 and 4 it sets, and the word that opens the fuse text.
struct CodeProtectEntry {
    std::string text;
    std::uint16_t pattern;
    const char* word;
};

// The entries of list 1016 for the chosen device, in list order.
std::vector<CodeProtectEntry> CodeProtectEntries(const WizardSettings& settings);

// The entries of list 1014 "Flash Memory Write:" for the chosen device. On
// an A revision the index is the value of bits 10:9, and each "Protect"
// entry names the range those bits write-protect: half, a quarter, or the
// first 256 words of the program memory. Other devices have the one bit 9,
// "Disabled" (index 0, bits 10) and "Enabled" (index 1, bits 11). A device
// without flash-write bits gets no entry.
std::vector<std::string> FlashWriteEntries(const WizardSettings& settings);

// The CONFIG bits 13, 12, 5 and 4 of the entry `index` of list 1016 for the
// chosen device; nothing when the index selects no entry.
std::optional<std::uint16_t> CodeProtectPattern(const WizardSettings& settings, int index);

// The list 1016 index the protection bits of CONFIG select on the chosen
// device: the entry with those bits (0x1030 counts as full protection);
// for bits 0x2020 that the device's list does not offer, no entry (the
// index after the last); for any other bits, "Unprotect".
int CodeProtectIndexFor(const WizardSettings& settings, std::uint16_t config);

// Builds configFuses from CONFIG and the selected entry of list 1016, with a
// word for each fuse the device has. With no entry selected the protection
// bits were kept, so the word follows them: the word of the entry they
// select when the page shows them again, or "UNPROTECT" when they select
// none.
std::string BuildFuseText(const WizardSettings& settings, int codeProtectIndex);

// The configuration word the fuse text gives on the chosen device, as its
// compiler builds it: the AND of the values the device's include file gives
// its words. CONFIG of the register image keeps the 16F87x layout of the
// code-protection and oscillator bits, which other families place
// elsewhere; for a device the table does not know, or before the general
// page has made the fuse text, CONFIG itself.
std::uint16_t ConfigurationWord(const WizardSettings& settings);

// The words of a fuse text ("UNPROTECT&HS&WDTDIS" gives UNPROTECT, HS,
// WDTDIS), empty words left out.
std::vector<std::string> FuseWords(const std::string& fuseText);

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
