// The Timer 1 page: off, counting the instruction clock or external pulses,
// the prescaler, and the Timer 1 interrupt with the period of its task.
#pragma once

#include "core/modules/timer_period.h"
#include "ui/shell/property_page.h"

namespace trelvo {

class CTimer1 : public CPropertyPage {
    Q_OBJECT
public:
    explicit CTimer1(QWidget* parent = nullptr);

    // Control numbers of dialog 158.
    enum ControlId : int {
        kDisabled = 1037,
        kInternal = 1039,
        kExternal = 1041,
        kResult = 1044,
        kResolution = 1046,
        kResolutionGroup = 3048,
        kInterruptGroup = 3050,
        kEnable = 1035,
        kPeriodLabel = 3051,
        kPeriod = 1062,
        kNote = 1059,
    };

    const TimerPeriodResult& LastResult() const { return lastResult; }

protected:
    void OnCreate() override;
    void OnActivate(int activation) override;
    bool OnLeave() override;
    void DoDataExchange(DataExchange& dx) override;

private:
    void ChooseSource(int radio);
    void PeriodChanged();
    void RecalcTimerPeriod();
    void ShowExternalPulses();
    int PrescalerIndex() const;

    TimerPeriodResult lastResult;
    bool typingPeriod = false;  // the search runs for a keystroke in the period field
};

}  // namespace trelvo
