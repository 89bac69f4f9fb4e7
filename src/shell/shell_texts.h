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

// --- RS232 page ----------------------------------------------------------------

// --- I2C page ------------------------------------------------------------------

// --- Port pages ----------------------------------------------------------------

}  // namespace trelvo::texts
