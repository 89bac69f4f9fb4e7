#include "ui/pages/timer0_page.h"

#include "core/model/registers.h"

namespace trelvo {

namespace {

DialogSpec Dialog145() {
    using K = ControlKind;
    using enum CTimers::ControlId;
    return {145,
            "Timers::Timer 0 [8 bits]",
            310,
            218,
            {
                {kWdtGroup, K::GroupBox, "WDT", "", 7, 7, 79, 56},
                {kWatchdogTimeOut, K::DropDownList, "", "", 18, 28, 55, 49, 0,
                 {"18", "36", "72", "144", "288", "576", "1152", "2304"}},
                {kClockGroup, K::GroupBox, "Clock Source", "", 88, 7, 129, 56},
                {kInternal, K::RadioButton, "Internal", "", 92, 20, 53, 8, kGroupStart},
                {kExtHighToLow, K::RadioButton, "Ext: High to Low", "", 92, 34, 69, 8},
                {kExtLowToHigh, K::RadioButton, "Ext: Low to High", "", 92, 48, 69, 8},
                {kFrequencyGroup, K::GroupBox, "Frequency (Hz)", "", 88, 82, 79, 27},
                {kFrequency, K::Edit, "", "", 97, 92, 61, 12, kAlignCentre | kAutoHScroll},
                {kResult, K::Label, "", "", 13, 167, 281, 38, kLiveResult},
                {kResolution, K::DropDownList, "", "", 18, 93, 55, 68},
                {kResolutionGroup, K::GroupBox, "Resolution (ms)", "", 7, 82, 79, 27},
                {kInterruptGroup, K::GroupBox, "Interrupt every", "", 7, 112, 296, 99},
                {kEnable, K::CheckBox, "Enable", "", 13, 124, 40, 9},
                {kTimeOutGroup, K::GroupBox, "Time Out (ms)", "", 13, 18, 64, 27},
                {kUsePrescaler, K::CheckBox, "Use Prescaler (mutually exclusive shared with WDT)", "", 13, 67, 188, 10},
                {kPeriod, K::Edit, "", "", 13, 150, 60, 12, kAlignRight | kAutoHScroll},
                {kPeriodLabel, K::Label, "Run timer function every:", "", 13, 139, 81, 9},
                {0, K::Label, "ms", "", 75, 151, 19, 10},
                {kNotice, K::Label, "", "", 100, 121, 196, 26},
                {kSuggestion, K::PushButton, "", "", 100, 149, 196, 14},
            }};
}

}  // namespace

const TimerPageTable CTimers::kTable = {
    .dialog = Dialog145,
    .result = kResult,
    .resolution = kResolution,
    .enable = kEnable,
    .period = kPeriod,
    .notice = kNotice,
    .suggestion = kSuggestion,
    .clockSources = {kInternal, kExtHighToLow, kExtLowToHigh},
    .clockFrequency = kFrequency,
    .sharedPrescaler = kUsePrescaler,
    .watchdogTimeOut = kWatchdogTimeOut,
    .periodMs = &PageValues::tmr0PeriodMs,
    .search =
        [](const WizardSettings& s, double periodMs, double resolutionMs) {
            return Timer0SearchInput(s, periodMs, resolutionMs, s.cycleTime);
        },
    .storeResult = StoreOffsetAndLimit<&WizardSettings::tmr0Offset, &WizardSettings::tmr0CountLimit>,
    // the resolutions come from the clock source and the shared prescaler
    .prescaler = OptionPrescaler,
    .setPrescaler = SetOptionPrescaler,
    .prescalerStoredLive = true,
    .interruptOn = Timer0Interrupt,
    .setInterrupt = SetTimer0Interrupt,
    .searchReadsFields = true,
    .suggestedPrescaler = SuggestedSetting::Timer0Prescaler,
};

}  // namespace trelvo
