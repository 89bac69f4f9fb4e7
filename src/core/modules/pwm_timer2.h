// Timer 2's own task while a PWM unit runs on it: PR2 is then the PWM period,
// so when a capture/compare page changes PR2 or puts a unit into PWM mode,
// the task's count limit is searched again for the period wanted on the
// Timer 2 page, with PR2 kept.
#pragma once

#include "core/model/settings.h"

namespace trelvo {

// With the Timer 2 interrupt used and a unit in PWM mode: tmr2CountLimit
// (and tmr2Offset, 0) from the Timer 2 period search with PR2 fixed, when
// the search finds one. Otherwise nothing changes; the Timer 2 page reports
// a period that cannot be kept the next time it is shown.
void KeepTimer2TaskOnPwmPeriod(WizardSettings& settings);

}  // namespace trelvo
