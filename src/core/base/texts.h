// The texts of the program that belong to no single control: the sheet's
// title and empty-page text, texts that several pages share, and the
// messages pages show. A control's own caption and tooltip stay with its
// row in the page's dialog.
#pragma once

#include <span>

namespace trelvo {

// One numbered text of the string table.
struct StringEntry {
    int id;
    const char* text;  // UTF-8
};

}  // namespace trelvo

namespace trelvo::texts {

// The numbered texts below; the string table holds them from the start.
std::span<const StringEntry> NumberedTexts();

// Numbered texts of the string table (LoadString).
enum : int {
    kCreateDefaultsQuestion = 3053,  // formatted by the generator
    kSheetTitle = 3056,
    kEmptyPageText = 3057,
    kPwmNote = 3059,                 // the capture/compare pages' note
    kTimerResultText = 3061,         // the timer pages' result label
};

// --- General page ---------------------------------------------------------
inline constexpr const char* kMissingProject = "Please select a name and location for your PIC project.";
inline constexpr const char* kCatalogueFailed = "Could not process PIC Info file.";
// Formatted with the name the file dialog gave.
inline constexpr const char* kBadProjectName =
    "The project name \"%1\" cannot be used: it becomes the name of C files and symbols. Use only "
    "letters (A-Z, a-z), digits (0-9) and underscores (_), beginning with a letter or an underscore.";
// Before the problems of the settings, one a line with its page.
inline constexpr const char* kSettingsProblems = "The project cannot be generated until these are put right:\n\n";

// --- Timer pages -------------------------------------------------------------
// Timer 2's result label: it runs on its period register, never preloaded.
inline constexpr const char* kTimer2ResultText =
    "Interrupt every/total:\t%fms, %fms\nPeriod register PR2:\t%u\nTimer counter:\t\t%u";
// Why a period gives no result; in the result label, and the message when
// the page is left with it.
inline constexpr const char* kTimerShorterThanOneCount =
    "The period is shorter than one count of this resolution (%G ms).";
inline constexpr const char* kTimerTooLong = "The period is too long for this timer and resolution.";
inline constexpr const char* kTimerFasterThanMinimum =
    "The interrupt would come faster than every 50 instruction cycles (%G ms).";
inline constexpr const char* kTimerNoResolution = "The resolution is not a time above 0: check the timer clock.";
// Timer 1 counting external pulses: pulses between interrupts, offset, count limit.
inline constexpr const char* kTimer1ExternalText =
    "Interrupt every:\t\t%1 external pulses\nTimer offset:\t\t%2\nTimer counter:\t\t%3";
// Timer 2 running without its interrupt; formatted with the units ("CCP1").
inline constexpr const char* kTimer2RunsForPwm = "Timer 2 runs for the PWM of %1.";
inline constexpr const char* kTimer2PwmUnitsBoth = "CCP1 and CCP2";

// --- Capture/compare pages ---------------------------------------------------
// The lines the note adds under kPwmNote: the frequency the selected PR2
// gives (text), the selected duty in percent, its duty value and the duty
// steps of one period.
inline constexpr const char* kPwmResult = "PWM frequency: %s\nDuty cycle: %G%% (%u of %u steps)";

// --- Converter page ----------------------------------------------------------
inline constexpr const char* kAdcSignalNameMissing = "Please enter a name for the signal.";
// Formatted with the name typed and the channel picked.
inline constexpr const char* kAdcSignalNameNotIdentifier =
    "The signal name \"%1\" cannot be used: it becomes part of C names (ADC_%2_%1). Use only letters "
    "(A-Z, a-z), digits (0-9) and underscores (_), beginning with a letter or an underscore.";
inline constexpr const char* kAdcSignalNameTooLong = "The signal name \"%1\" is longer than 29 characters.";
inline constexpr const char* kAdcSignalNameTaken =
    "A signal named \"%1\" is listed already. Give each signal a name of its own.";
inline constexpr const char* kAdcNoSignals =
    "\"Use ADC\" is checked, but no signal is listed. Add a signal with its name and channel, or uncheck "
    "\"Use ADC\".";

// --- RS232 page ----------------------------------------------------------------
inline constexpr const char* kRs232NoRate =
    "\"Use RS232\" is checked, but no baud rate is chosen. Please choose a baud rate.";
// Formatted with the rate and what the page shows about it.
inline constexpr const char* kRs232RateNotPossible =
    "The baud rate of %1 bit/s cannot be used at this oscillator frequency.\n%2";

// --- I2C page ------------------------------------------------------------------
// Formatted with the line ("SCL" or "SDA") and the pin ("RC6"), and the
// peripheral that holds it; the same pin for both lines with the pin alone.
inline constexpr const char* kI2cNoSuchPin =
    "The %1 pin %2 does not exist on this device. Please choose another pin.";
inline constexpr const char* kI2cSamePin = "SCL and SDA cannot both be on %1. Please choose two pins.";
inline constexpr const char* kI2cPinHeld = "The %1 pin %2 is used by %3. Please choose another pin.";
// Formatted with the line, the pin and the port pages' reason for locking it.
inline constexpr const char* kI2cPinLocked = "The %1 pin %2 cannot be used: %3. Please choose another pin.";

// --- Port pages ----------------------------------------------------------------

}  // namespace trelvo::texts
