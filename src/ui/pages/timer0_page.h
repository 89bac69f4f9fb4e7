// The Timer 0 and watchdog page: clock source and edge, the shared prescaler
// at Timer 0 or at the watchdog, the ratio or the watchdog time-out, and the
// Timer 0 interrupt with the period of its timer task.
#pragma once

#include <optional>

#include "core/modules/settings_warnings.h"

#include "core/modules/timer_period.h"
#include "ui/shell/property_page.h"

namespace trelvo {

class CTimers : public CPropertyPage {
    Q_OBJECT
public:
    explicit CTimers(QWidget* parent = nullptr);

    // Control numbers of dialog 145.
    enum ControlId : int {
        kWdtGroup = 3045,
        kWatchdogTimeOut = 213,
        kClockGroup = 3047,
        kInternal = 1029,
        kExtHighToLow = 1030,
        kExtLowToHigh = 1031,
        kFrequencyGroup = 3049,
        kFrequency = 1032,
        kResult = 1033,
        kResolution = 1034,
        kResolutionGroup = 3048,
        kInterruptGroup = 3050,
        kEnable = 1035,
        kTimeOutGroup = 3046,
        kUsePrescaler = 1036,
        kPeriod = 1057,
        kPeriodLabel = 3051,
        kNotice = 3094,      // the page's warnings
        kSuggestion = 3095,  // the better prescaler, chosen by a click
    };

    // The outcome of the last period search.
    const TimerPeriodResult& LastResult() const { return lastResult; }

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    bool ExternalClock() const;
    bool PrescalerAtTimer0() const;
    void ChooseClock(int radio);
    void ShowClockFrequency(bool enabled);
    void FrequencyChanged();
    void PrescalerClicked(bool checked);
    void ResolutionChosen(int index);
    void WatchdogChosen(int index);
    void PeriodChanged();
    void FillResolutionList();
    void RecalcTimerPeriod();
    void ShowNotices();
    void SuggestionClicked();
    std::optional<SettingsNotice> suggestion;

    TimerPeriodResult lastResult;
    bool typingPeriod = false;  // the search runs for a keystroke in the period field
    // The resolution list was built while the fields did not read, so from
    // no external clock at all.
    bool resolutionsWithoutClock = false;
};

}  // namespace trelvo
