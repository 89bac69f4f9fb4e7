#include "ui/pages/timer2_page.h"

#include <optional>

#include "core/base/texts.h"
#include "core/model/registers.h"
#include "core/modules/timer2_run.h"

namespace trelvo {

namespace {

DialogSpec Dialog159() {
    using K = ControlKind;
    using enum CTimer2::ControlId;
    return {159,
            "Timers::Timer 2 [8 bits]",
            322,
            199,
            {
                {kResult, K::Label, "", "", 13, 99, 292, 32, kLiveResult},
                {kResolution, K::DropDownList, "", "", 29, 20, 58, 68},
                {kResolutionGroup, K::GroupBox, "Resolution (ms)/Prescaler", "", 7, 7, 102, 30},
                {kInterruptGroup, K::GroupBox, "Interrupt every", "", 7, 41, 308, 151},
                {kEnable, K::CheckBox, "Enable", "", 12, 54, 40, 9},
                {kPostscaler, K::DropDownList, "", "", 122, 20, 58, 68, 0,
                 {"1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "1:9", "1:10", "1:11", "1:12", "1:13",
                  "1:14", "1:15", "1:16"}},
                {kPostscalerGroup, K::GroupBox, "Postscaler", "", 112, 7, 78, 30},
                {kPeriodLabel, K::Label, "Run timer function every:", "", 12, 70, 81, 9},
                {kPeriod, K::Edit, "", "", 12, 81, 60, 12, kAlignRight | kAutoHScroll},
                {0, K::Label, "ms", "", 75, 82, 12, 10},
                {kPwmNote, K::Label, "", "", 100, 53, 155, 36},
                {kNotice, K::Label, "", "", 13, 133, 292, 18},
                {kSuggestion, K::PushButton, "", "", 13, 152, 292, 14},
            }};
}

// A unit in PWM mode owns PR2: its PWM period.
bool PwmOwnsPr2(const WizardSettings& s) { return CcpUnitInPwm(s, 1) || CcpUnitInPwm(s, 2); }

}  // namespace

const TimerPageTable CTimer2::kTable = {
    .dialog = Dialog159,
    .result = kResult,
    .resolution = kResolution,
    .enable = kEnable,
    .period = kPeriod,
    .notice = kNotice,
    .suggestion = kSuggestion,
    .postscaler = kPostscaler,
    .pwmNote = kPwmNote,
    .module = DeviceModule::Timer2,
    .resultFormat = [] { return QString::fromLatin1(texts::kTimer2ResultText); },
    .periodMs = &PageValues::tmr2PeriodMs,
    .search =
        [](const WizardSettings& s, double periodMs, double resolutionMs) {
            return Timer2PeriodInput(periodMs, resolutionMs, Timer2Postscaler(s), s.cycleTime,
                                     PwmOwnsPr2(s) ? std::optional<std::uint32_t>(Pr2(s)) : std::nullopt);
        },
    .storeResult =
        [](WizardSettings& s, const TimerPeriodResult& result) {
            s.tmr2Offset = 0;
            s.tmr2CountLimit = static_cast<std::int32_t>(result.countLimit);
            if (result.status == TimerPeriodStatus::Ok && !PwmOwnsPr2(s))
                s.registers.PR2 = static_cast<std::uint8_t>(result.pr2);
        },
    .resolutions = Timer2ResolutionEntries,
    .prescaler = Timer2PrescalerEntry,
    .setPrescaler = SetTimer2PrescalerEntry,
    .prescalerStoredLive = true,
    .interruptOn = [](const WizardSettings& s) { return s.useTimer2 != 0; },
    // Timer 2 runs while anything needs it: its task or a PWM.
    .setInterrupt =
        [](WizardSettings& s, bool on) {
            s.useTimer2 = on ? 1 : 0;
            SetTimer2Interrupt(s, on);
            ApplyTimer2Run(s);
        },
    .searchReadsFields = true,
    .suggestedPrescaler = SuggestedSetting::Timer2Prescaler,
};

}  // namespace trelvo
