// The Timer 2 page: prescaler, postscaler and the Timer 2 interrupt with the
// period of its task. Timer 2 counts up to PR2: without a PWM unit the page
// chooses PR2; a unit in PWM mode fixes it, and then only the count limit is
// searched.
#pragma once

#include "core/modules/timer_period.h"
#include "ui/shell/property_page.h"

namespace trelvo {

class CTimer2 : public CPropertyPage {
    Q_OBJECT
public:
    explicit CTimer2(QWidget* parent = nullptr);

    // Control numbers of dialog 159.
    enum ControlId : int {
        kResult = 1043,
        kResolution = 1038,
        kResolutionGroup = 3062,
        kInterruptGroup = 3050,
        kEnable = 1035,
        kPostscaler = 1042,
        kPostscalerGroup = 3054,
        kPeriodLabel = 3051,
        kPeriod = 1045,
        kPwmNote = 1049,
    };

    const TimerPeriodResult& LastResult() const { return lastResult; }

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void PrescalerChosen(int index);
    void PostscalerChosen(int index);
    void PeriodChanged();
    void RecalcTimerPeriod();
    void ShowPwmNote();

    TimerPeriodResult lastResult;
    bool typingPeriod = false;  // the search runs for a keystroke in the period field
};

}  // namespace trelvo
