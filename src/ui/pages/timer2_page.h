// The Timer 2 page: prescaler, postscaler and the Timer 2 interrupt with the
// period of its task. Timer 2 counts up to PR2: without a PWM unit the page
// chooses PR2; a unit in PWM mode fixes it, and then only the count limit is
// searched.
#pragma once

#include "ui/pages/timer_page.h"

namespace trelvo {

class CTimer2 : public CTimerPage {
    Q_OBJECT
public:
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
        kNotice = 3094,      // the page's warnings
        kSuggestion = 3095,  // the better prescaler, chosen by a click
    };

    static const TimerPageTable kTable;

    explicit CTimer2(QWidget* parent = nullptr) : CTimerPage(kTable, parent) {}
};

}  // namespace trelvo
