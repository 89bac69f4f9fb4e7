// Whether Timer 2 runs: for its own interrupt task or for a PWM unit. Every
// page that changes one of these calls ApplyTimer2Run, so that no page stops
// the timer another page still needs.
#pragma once

#include "core/model/settings.h"

namespace trelvo {

// True when a capture/compare unit of the device is in PWM mode
// (CCPxCON bits 3:2 = 11).
bool CcpUnitInPwm(const WizardSettings& settings, int unit);

// True when Timer 2 must run: its interrupt is used or a unit is in PWM mode.
bool Timer2Needed(const WizardSettings& settings);

// Sets or clears T2CON bit 2 (TMR2ON) from Timer2Needed.
void ApplyTimer2Run(WizardSettings& settings);

}  // namespace trelvo
