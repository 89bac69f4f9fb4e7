#include "ui/pages/timer1_page.h"

#include "core/model/registers.h"

namespace trelvo {

namespace {

DialogSpec Dialog158() {
    using K = ControlKind;
    using enum CTimer1::ControlId;
    return {158,
            "Timers::Timer 1 [16 bits]",
            316,
            207,
            {
                {kDisabled, K::RadioButton, "Disabled", "", 12, 11, 53, 8, kGroupStart},
                {kInternal, K::RadioButton, "Internal/Timer", "", 12, 25, 66, 8},
                {kExternal, K::RadioButton, "External/Counter", "", 12, 39, 68, 8},
                {kResult, K::Label, "", "", 12, 117, 289, 53, kLiveResult},
                {kResolution, K::DropDownList, "", "", 121, 25, 58, 68},
                {kResolutionGroup, K::GroupBox, "Resolution (ms)", "", 113, 12, 74, 33},
                {kInterruptGroup, K::GroupBox, "Interrupt every", "", 7, 57, 302, 143},
                {kEnable, K::CheckBox, "Enable", "", 12, 70, 40, 9},
                {kPeriodLabel, K::Label, "Run timer function every:", "", 12, 86, 81, 9},
                {kPeriod, K::Edit, "", "", 12, 98, 60, 12, kAlignRight | kAutoHScroll},
                {0, K::Label, "ms", "", 74, 99, 12, 10},
                {kNotice, K::Label, "", "", 97, 67, 206, 28, kOwnText},
                {kSuggestion, K::PushButton, "", "", 97, 97, 206, 14},
            }};
}

}  // namespace

const TimerPageTable CTimer1::kTable = {
    .dialog = Dialog158,
    .result = kResult,
    .resolution = kResolution,
    .enable = kEnable,
    .period = kPeriod,
    .notice = kNotice,
    .suggestion = kSuggestion,
    .runModes = {kDisabled, kInternal, kExternal},
    .module = DeviceModule::Timer1,
    .periodMs = &PageValues::tmr1PeriodMs,
    .search =
        [](const WizardSettings& s, double periodMs, double resolutionMs) {
            return Timer1SearchInput(s, periodMs, resolutionMs, s.cycleTime);
        },
    .storeResult = StoreOffsetAndLimit<&WizardSettings::tmr1Offset, &WizardSettings::tmr1CountLimit>,
    .resolutions = Timer1ResolutionEntries,
    .prescaler = Timer1PrescalerEntry,
    .setPrescaler = SetTimer1PrescalerEntry,
    .prescalerStoredLive = false,
    .interruptOn = Timer1Interrupt,
    .setInterrupt = SetTimer1Interrupt,
    // The search works on the period the page holds: the field is read only
    // when its text changes, and each search keeps its snapped value.
    .searchReadsFields = false,
    .suggestedPrescaler = SuggestedSetting::Timer1Prescaler,
};

}  // namespace trelvo
