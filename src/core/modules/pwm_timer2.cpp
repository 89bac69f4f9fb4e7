#include "core/modules/pwm_timer2.h"

#include "core/device/fuses.h"
#include "core/model/registers.h"
#include "core/modules/timer2_run.h"
#include "core/modules/timer_period.h"

namespace trelvo {

void KeepTimer2TaskOnPwmPeriod(WizardSettings& settings) {
    if (!settings.useTimer2 || !(CcpUnitInPwm(settings, 1) || CcpUnitInPwm(settings, 2))) return;
    const float cycle = CycleTime(settings.oscFrequency);
    const TimerPeriodResult result = RecalcTimerPeriod(
        Timer2PeriodInput(settings.pageValues.tmr2PeriodMs, Timer2Resolutions(cycle)[Timer2PrescalerEntry(settings)],
                          Timer2Postscaler(settings), cycle, Pr2(settings)));
    if (result.status != TimerPeriodStatus::Ok) return;
    settings.tmr2Offset = 0;
    settings.tmr2CountLimit = static_cast<std::int32_t>(result.countLimit);
}

}  // namespace trelvo
