#include "core/modules/ccp_mode.h"

#include <string>

#include "core/model/registers.h"
#include "core/modules/module_list.h"
#include "core/modules/pwm.h"

namespace trelvo {
namespace {

void CcpSymbols(ModuleSymbols& m, int unit) {
    const WizardSettings& s = m.settings;
    const RegisterImage& r = s.registers;
    const std::string name = "CCP" + std::to_string(unit);
    const std::string pwm = "PWM" + std::to_string(unit);
    m.Number(pwm + "_DC", unit == 1 ? PwmDutyValue(r.CCPR1L, r.CCP1CON) : PwmDutyValue(r.CCPR2L, r.CCP2CON), "%d");
    const unsigned mode = CcpMode(s, unit);
    m.Flag("USE_" + name, mode != 0);
    m.InterruptFlag("USE_INT_" + name, CcpInterrupt(s, unit));
    if (CcpModeIsPwm(mode)) {
        m.Flag("USE_PWM", true);
        m.Flag("USE_" + pwm, true);
    }
    // The unit's pin is an output where the unit drives it and an input
    // otherwise, whatever the port pages last stored for it.
    const PortPin& pin = unit == 1 ? m.device.ccp1 : m.device.ccp2;
    if (!mode || !pin.Exists()) return;
    m.Pin(name, pin);
    m.symbols[name + "_PIN_DIRECTION"] = CcpModeDrivesPin(mode) ? "IO_OUTPUT" : "IO_INPUT";
}

}  // namespace

int CcpModeIndex(std::uint8_t ccpcon) {
    const int value = ccpcon & 0x0F;
    if (value == 0) return kCcpOffMode;
    if (value < 4 || value > 12) return -1;
    return value - 3;
}

std::uint8_t CcpModeBits(int index) { return static_cast<std::uint8_t>(index <= 0 ? 0 : index + 3); }

std::uint8_t WithCcpMode(std::uint8_t ccpcon, int index) {
    if (index < 0 || index > kCcpPwmMode) return ccpcon;
    return static_cast<std::uint8_t>((ccpcon & 0xF0) | CcpModeBits(index));
}

bool CcpModeProposesInterrupt(int index) { return index > kCcpOffMode && index < kCcpPwmMode; }

bool CcpModeDrivesPin(unsigned mode) {
    mode &= 0x0Fu;
    return (mode & 0x0Cu) == 0x0Cu || mode == 0x08u || mode == 0x09u;
}

void Ccp1Symbols(ModuleSymbols& symbols) { CcpSymbols(symbols, 1); }
void Ccp2Symbols(ModuleSymbols& symbols) { CcpSymbols(symbols, 2); }

}  // namespace trelvo
