// The timer pages: one page class for Timer 0, Timer 1 and Timer 2, told
// apart by a table of what differs (the dialog and its control numbers, the
// registers of the prescaler and the interrupt, the period search of the
// timer, and the controls only one timer has).
//
// What every timer page does: the resolution list (the prescaler), the
// interrupt box and the period of the timer task, searched as it is typed
// and shown in the result label; the page's warnings beside it and the
// better prescaler on a line that chooses it. The controls only one timer
// has, each named in the table (0 where the page has none):
//   Timer 0  the clock source (instruction clock or an edge of T0CKI with
//            its frequency) and the prescaler shared with the watchdog;
//   Timer 1  off, counting the instruction clock, or external pulses;
//   Timer 2  the postscaler, and PR2 left to a unit in PWM mode.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/device/device_facts.h"
#include "core/model/settings.h"
#include "core/modules/settings_warnings.h"
#include "core/modules/timer_period.h"
#include "ui/shell/property_page.h"

namespace trelvo {

// The result label's format of Timer 0 and Timer 1 (TimerResultText).
QString TimerResultFormat();

// Keeps a search's offset and count limit in a timer's fields of the record.
template <std::int32_t WizardSettings::*offset, std::int32_t WizardSettings::*countLimit>
void StoreOffsetAndLimit(WizardSettings& settings, const TimerPeriodResult& result) {
    settings.*offset = static_cast<std::int32_t>(result.offset);
    settings.*countLimit = static_cast<std::int32_t>(result.countLimit);
}

struct TimerPageTable {
    DialogSpec (*dialog)();
    // The controls every timer page has.
    int result, resolution, enable, period, notice, suggestion;
    // The controls of one timer only; 0 where the page has none.
    int clockSources[3] = {};  // Timer 0: internal, external high to low, external low to high
    int clockFrequency = 0;    // Timer 0: frequency of the external clock
    int sharedPrescaler = 0;   // Timer 0: the prescaler at Timer 0, not at the watchdog
    int watchdogTimeOut = 0;   // Timer 0: the watchdog's ratio
    int runModes[3] = {};      // Timer 1: off, instruction clock, external pulses
    int postscaler = 0;        // Timer 2
    int pwmNote = 0;           // Timer 2: which PWM keeps it running
    // The module the page says the device lacks (none for Timer 0).
    std::optional<DeviceModule> module = std::nullopt;
    // The result label's text for a result (TimerResultText's format).
    QString (*resultFormat)() = TimerResultFormat;
    // The period of the timer task, as the page keeps it.
    double PageValues::*periodMs;
    // The search at the resolution of the chosen entry, in ms per count.
    TimerPeriodInput (*search)(const WizardSettings& settings, double periodMs, double resolutionMs);
    // Stores what the search gave (offset or PR2, count limit).
    void (*storeResult)(WizardSettings& settings, const TimerPeriodResult& result);
    // Entries of the resolution list for the instruction cycle (Timer 0
    // builds its own from the clock source and the shared prescaler).
    std::vector<std::string> (*resolutions)(float cycleTime) = nullptr;
    // The prescaler field as a resolution list entry: read, and written
    // (registers.h).
    unsigned (*prescaler)(const WizardSettings& settings);
    void (*setPrescaler)(WizardSettings& settings, unsigned entry);
    // The prescaler is stored as it is chosen (else when the page is left).
    bool prescalerStoredLive;
    // The task's interrupt: on in the settings, and switched.
    bool (*interruptOn)(const WizardSettings& settings);
    void (*setInterrupt)(WizardSettings& settings, bool on);
    // The search reads the page's fields first (else it works on the period
    // the page holds: the field is read only when its text changes).
    bool searchReadsFields;
    SuggestedSetting suggestedPrescaler;
};

class CTimerPage : public CPropertyPage {
    Q_OBJECT
public:
    CTimerPage(const TimerPageTable& table, QWidget* parent = nullptr);

    const TimerPageTable& Table() const { return table; }

    // The outcome of the last period search.
    const TimerPeriodResult& LastResult() const { return lastResult; }

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void ResolutionChosen(int index);
    void PeriodChanged();
    void RecalcTimerPeriod();
    // The prescaler chosen in the list; before the list was first filled,
    // the one the settings hold (opened from a file, say).
    int PrescalerEntry() const;
    // The search applies: Timer 1 searches while it counts the instruction clock.
    bool Searched() const;
    std::optional<double> AskedPeriod() const;
    void ShowNotices();
    void SuggestionClicked();

    // Timer 0: the clock source and the prescaler shared with the watchdog.
    bool ExternalClock() const;
    bool PrescalerAtTimer0() const;
    void ChooseClock(int radio);
    void ShowClockFrequency(bool enabled);
    void FrequencyChanged();
    void SharedPrescalerClicked(bool checked);
    void WatchdogChosen(int index);
    void FillClockResolutions();

    // Timer 1: off, the instruction clock or external pulses.
    void ChooseRunMode(int radio);
    void ShowExternalPulses();

    // Timer 2: the postscaler and the PWM that keeps it running.
    void PostscalerChosen(int index);
    void ShowPwmNote();

    const TimerPageTable& table;
    TimerPeriodResult lastResult;
    // The period the last search started from (raised to the minimum):
    // Timer 1 searches again from the snapped period, not the field, so this
    // is what its values were worked out for, and what the record keeps.
    std::optional<double> searchedFromMs;
    std::optional<SettingsNotice> suggestion;
    bool typingPeriod = false;  // the search runs for a keystroke in the period field
    // Timer 0: the resolution list was built while the fields did not read,
    // so from no external clock at all.
    bool resolutionsWithoutClock = false;
};

}  // namespace trelvo
