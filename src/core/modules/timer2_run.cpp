#include "core/modules/timer2_run.h"

#include "core/model/registers.h"

namespace trelvo {

bool CcpUnitInPwm(const WizardSettings& settings, int unit) {
    if (unit < 1 || static_cast<unsigned>(unit) > settings.ccpCount) return false;
    return CcpModeIsPwm(CcpMode(settings, unit));
}

bool Timer2Needed(const WizardSettings& settings) {
    return settings.useTimer2 != 0 || CcpUnitInPwm(settings, 1) || CcpUnitInPwm(settings, 2);
}

void ApplyTimer2Run(WizardSettings& settings) {
    SetTimer2On(settings, Timer2Needed(settings));
}

}  // namespace trelvo
