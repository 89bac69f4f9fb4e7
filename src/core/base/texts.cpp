#include "core/base/texts.h"

namespace trelvo::texts {

namespace {

const StringEntry numberedTexts[] = {
    {kSheetTitle, "Trelvo Wizard"},
    {kEmptyPageText, "Please expand and select an item of '%s'"},
    {kPwmNote,
     "NOTE: to modify frequency range, change Timer 2 Prescaler.\nActual tmr2 prescaler: %G\nDuty cycle "
     "resolution: %G-bit"},
    {kTimerResultText, "Interrupt every/total:\t%fms, %fms\nTimer offset:\t\t%u\nTimer counter:\t\t%u"},
};

}  // namespace

std::span<const StringEntry> NumberedTexts() { return numberedTexts; }

}  // namespace trelvo::texts
