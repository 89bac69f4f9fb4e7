// The texts of the program that belong to no single control: the sheet's
// title and empty-page text, texts that several pages share, and the
// messages pages show. A control's own caption and tooltip stay with its
// row in the page's dialog.
#pragma once

#include <span>

namespace trelvo {
struct StringEntry;
}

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

// --- Timer pages -------------------------------------------------------------

// --- Capture/compare pages ---------------------------------------------------

// --- Converter page ----------------------------------------------------------
inline constexpr const char* kAdcSignalNameMissing = "Please enter a name for the signal.";
// Formatted with the name typed.
inline constexpr const char* kAdcSignalNameNotIdentifier =
    "The signal name \"%1\" cannot be used: it becomes part of C names (ADC_CH0_%1). Use only letters "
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

// --- Port pages ----------------------------------------------------------------

}  // namespace trelvo::texts
