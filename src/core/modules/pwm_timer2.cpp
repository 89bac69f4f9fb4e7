#include "core/modules/pwm_timer2.h"

#include <optional>
#include <string>
#include <vector>

#include "core/modules/timer2_run.h"
#include "core/modules/timer_period.h"

namespace trelvo {

void KeepTimer2TaskOnPwmPeriod(WizardSettings& settings) {
    if (!settings.useTimer2 || !(CcpUnitInPwm(settings, 1) || CcpUnitInPwm(settings, 2))) return;
    const RegisterImage& r = settings.registers;
    const std::vector<std::string> resolutions = Timer2ResolutionEntries(settings.cycleTime);
    const unsigned prescaler = (r.T2CON & 0x03u) >= 2 ? 2 : r.T2CON & 0x03u;
    const unsigned postscaler = ((r.T2CON >> 3) & 0x0Fu) + 1u;
    const TimerPeriodResult result = RecalcTimerPeriod(Timer2PeriodInput(
        settings.pageValues.tmr2PeriodMs, resolutions[prescaler], postscaler, settings.cycleTime, r.PR2));
    if (result.status != TimerPeriodStatus::Ok) return;
    settings.tmr2Offset = 0;
    settings.tmr2CountLimit = static_cast<std::int32_t>(result.countLimit);
}

}  // namespace trelvo
