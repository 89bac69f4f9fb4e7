#include "core/modules/ccp_mode.h"

namespace trelvo {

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

}  // namespace trelvo
