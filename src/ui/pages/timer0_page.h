// The Timer 0 and watchdog page: clock source and edge, the shared prescaler
// at Timer 0 or at the watchdog, the ratio or the watchdog time-out, and the
// Timer 0 interrupt with the period of its timer task.
#pragma once

#include "ui/pages/timer_page.h"

namespace trelvo {

class CTimers : public CTimerPage {
    Q_OBJECT
public:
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

    static const TimerPageTable kTable;

    explicit CTimers(QWidget* parent = nullptr) : CTimerPage(kTable, parent) {}
};

}  // namespace trelvo
