// Warnings before a board is built: settings that generate a project but
// may not work on the bench (a crystal the oscillator mode does not start, a
// pin that must not float, a timing a little off), what an on fuse means for
// the program, and the better setting where one exists. Never a refusal: the
// check before generation (settings_check.h) refuses; these are shown and
// the user goes on.
//
// One function gives them to everything that shows them: the general page's
// note line and each page beside its control, the Project Information
// dialog, and the warning lines of `check` and `generate`.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/model/settings.h"

namespace trelvo {

enum class NoticeKind {
    Warning,      // may cost a board: something to put right or to know for sure
    Explanation,  // what a setting that is on does to the program
    Suggestion,   // a better setting exists; taking it is one click
};

// What taking a suggestion sets; the value says to what.
enum class SuggestedSetting {
    None,
    Rs232HighSpeed,   // value: 1 checks "High Speed", 0 unchecks it
    Timer0Prescaler,  // value: entry of the Timer 0 resolution list (1:2 .. 1:256)
    Timer1Prescaler,  // value: entry of the Timer 1 resolution list (1:1 .. 1:8)
    Timer2Prescaler,  // value: entry of the Timer 2 resolution list (1:1, 1:4, 1:16)
    AdcClock,         // value: entry of the conversion clock list (ADCS2 with ADCS1:0)
};

// The control numbers of the pages' dialogs that notices point at.
namespace notice_control {
inline constexpr int kDeviceGrid = 1018;
inline constexpr int kFrequency = 1005;
inline constexpr int kPinMapPackage = 1190;
inline constexpr int kOscillatorLp = 1008;  // + the mode: LP, XT, HS, RC
inline constexpr int kPowerUpTimer = 1002;
inline constexpr int kBrownOut = 1006;
inline constexpr int kWatchdog = 1007;
inline constexpr int kLowVoltageProgramming = 1012;
inline constexpr int kDataCodeProtect = 1013;
inline constexpr int kCodeProtect = 1016;
inline constexpr int kSleepFunctions = 1156;
inline constexpr int kBaudRate = 1051;
inline constexpr int kHighSpeed = 1025;
inline constexpr int kTimer0Result = 1033;
inline constexpr int kTimer0Resolution = 1034;
inline constexpr int kTimer1Result = 1044;
inline constexpr int kTimer1Resolution = 1046;
inline constexpr int kTimer2Result = 1043;
inline constexpr int kTimer2Resolution = 1038;
inline constexpr int kAdcClock = 220;
inline constexpr int kI2cBufferSize = 3058;
}  // namespace notice_control

struct SettingsNotice {
    std::string page;  // tree caption of the page that shows it
    int control = 0;   // the control it concerns on that page (notice_control)
    NoticeKind kind = NoticeKind::Warning;
    std::string text;  // one or two sentences
    SuggestedSetting setting = SuggestedSetting::None;
    int value = 0;
    friend bool operator==(const SettingsNotice&, const SettingsNotice&) = default;
};

// Limits the notices use.
inline constexpr double kTimerTotalTolerancePercent = 0.1;  // a task's total against its period
inline constexpr double kBaudWarningPercent = 1.0;          // a baud rate's error
inline constexpr double kAdcClockMarginPercent = 10.0;      // a conversion clock above its minimum period

// The notices of the settings for their device, in the order of the pages in
// the sheet; on a page, warnings before explanations, suggestions last.
// Nothing before a device is chosen. The general page's come from here, each
// module's from its entry in the module list (ModuleEntry::warnings).
std::vector<SettingsNotice> SettingsWarnings(const WizardSettings& settings);

// The notices of one page (its tree caption), in the same order.
std::vector<SettingsNotice> PageWarnings(const std::vector<SettingsNotice>& notices, const std::string& page);

// A notice as the command line prints it: "warning: <page>: <text>", or
// "suggestion: <page>: <text>".
std::string NoticeLine(const SettingsNotice& notice);

// A notice's text as printf formats it, at most 159 characters.
template <typename... Args>
std::string NoticeFormat(const char* pattern, Args... args) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

// A clock as the notices name it: "32.768 kHz", "4 MHz".
std::string NoticeFrequency(std::uint32_t hz);

// The nominal watchdog time-out of the settings in ms: 18 ms, times the
// prescaler ratio while the prescaler is the watchdog's (OPTION PSA set).
unsigned WatchdogTimeOutMs(const WizardSettings& settings);

}  // namespace trelvo
