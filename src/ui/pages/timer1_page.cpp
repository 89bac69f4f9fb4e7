#include "ui/pages/timer1_page.h"

#include "core/base/texts.h"
#include "core/model/registers.h"
#include "ui/shell/string_table.h"

namespace trelvo {

namespace {

constexpr int kT1ckpsShift = 4;         // T1CON bits 5:4
constexpr std::uint8_t kT1ckps = 0x30;
constexpr std::uint8_t kTmr1Ie = 0x01;  // PIE1 bit 0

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
    .clockSources = {},
    .clockFrequency = 0,
    .sharedPrescaler = 0,
    .watchdogTimeOut = 0,
    .runModes = {kDisabled, kInternal, kExternal},
    .postscaler = 0,
    .pwmNote = 0,
    .module = DeviceModule::Timer1,
    .resultFormat = [] { return LoadString(texts::kTimerResultText); },
    .periodMs = &PageValues::tmr1PeriodMs,
    .search =
        [](const WizardSettings& s, double periodMs, double resolutionMs) {
            return Timer1PeriodInput(periodMs, resolutionMs, s.cycleTime);
        },
    .storeResult =
        [](WizardSettings& s, const TimerPeriodResult& result) {
            s.tmr1Offset = static_cast<std::int32_t>(result.offset);
            s.tmr1CountLimit = static_cast<std::int32_t>(result.countLimit);
        },
    .resolutions = Timer1ResolutionEntries,
    .prescaler = Timer1PrescalerEntry,
    .setPrescaler =
        [](RegisterImage& r, int entry) {
            r.T1CON = static_cast<std::uint8_t>((r.T1CON & ~kT1ckps) | (entry << kT1ckpsShift));
        },
    .prescalerStoredLive = false,
    .interruptOn = Timer1Interrupt,
    .setInterrupt =
        [](WizardSettings& s, bool on) {
            if (on) s.registers.PIE1 |= kTmr1Ie;
            else s.registers.PIE1 &= static_cast<std::uint8_t>(~kTmr1Ie);
        },
    // The search works on the period the page holds: the field is read only
    // when its text changes, and each search keeps its snapped value.
    .searchReadsFields = false,
    .suggestedPrescaler = SuggestedSetting::Timer1Prescaler,
};

}  // namespace trelvo
