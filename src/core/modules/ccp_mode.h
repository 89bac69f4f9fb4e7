// The modes of a capture/compare/PWM unit as its page lists them, and their
// values in CCPxCON bits 3:0.
#pragma once

#include <array>
#include <cstdint>

namespace trelvo {

// The mode list, in order. Entry i > 0 is the value i + 3 of CCPxCON bits
// 3:0; "Off" is 0.
inline constexpr std::array<const char*, 10> kCcpModeEntries = {
    "Off",
    "Capture mode, every falling edge",
    "Capture mode, every rising edge",
    "Capture mode, every 4th rising edge",
    "Capture mode, every 16th rising edge",
    "Compare mode, set output on match",
    "Compare mode, clear output on match",
    "Compare mode, generate software interrupt on match",
    "Compare mode, trigger special event",
    "PWM mode",
};

inline constexpr int kCcpOffMode = 0;
inline constexpr int kCcpPwmMode = 9;

// The mode entry of CCPxCON bits 3:0 (the other bits are ignored); -1 for
// the values 1 to 3 and 13 to 15, which no entry stands for.
int CcpModeIndex(std::uint8_t ccpcon);

// CCPxCON bits 3:0 for mode entry `index` (0..9).
std::uint8_t CcpModeBits(int index);

// CCPxCON with bits 3:0 set for mode entry `index`; without an entry
// (index -1) the register stays as it is.
std::uint8_t WithCcpMode(std::uint8_t ccpcon, int index);

// Whether choosing the mode proposes handling the unit's interrupt: capture
// and compare modes do, "Off" and "PWM mode" do not.
bool CcpModeProposesInterrupt(int index);

// Whether a unit in mode `mode` (CCPxCON bits 3:0, not 0) drives its pin,
// which must then be an output: PWM and the compare modes that set or clear
// it on a match. Capture reads the pin; the other compare modes leave it
// alone.
bool CcpModeDrivesPin(unsigned mode);

struct ModuleSymbols;

// The symbols of capture/compare unit 1 or 2: its PWM duty cycle (10 bits),
// whether it is on, in PWM mode and has its interrupt, and its pin with the
// direction the unit needs.
void Ccp1Symbols(ModuleSymbols& symbols);
void Ccp2Symbols(ModuleSymbols& symbols);

}  // namespace trelvo
