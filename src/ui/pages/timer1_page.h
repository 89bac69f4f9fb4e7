// The Timer 1 page: off, counting the instruction clock or external pulses,
// the prescaler, and the Timer 1 interrupt with the period of its task.
#pragma once

#include "ui/pages/timer_page.h"

namespace trelvo {

class CTimer1 : public CTimerPage {
    Q_OBJECT
public:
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
        kNotice = 1059,      // the page's warnings
        kSuggestion = 3095,  // the better prescaler, chosen by a click
    };

    static const TimerPageTable kTable;

    explicit CTimer1(QWidget* parent = nullptr) : CTimerPage(kTable, parent) {}
};

}  // namespace trelvo
