// The pins of a port that another peripheral has taken: which boxes of the
// port page are locked, the state a locked box is forced to, and the text
// that names the holder. Read from the claims of the module list
// (module_list.h), which decides who holds a pin; on the 16F87x (the
// 16F62x's pins in brackets) they are:
//  - converter pins (ports A and E) while "Use ADC" is on (ADCON0 ADON),
//    from the converter's own pin table, forced to input;
//  - RA4 while Timer 0 counts the T0CKI pin (OPTION T0CS): both boxes
//    forced on;
//  - RB3 [RB4] while low-voltage programming is on (CONFIG bit 7) on a
//    device that has it: its direction box keeps its state;
//  - RC6/RC7 [RB2/RB1] while the serial port is on (RCSTA SPEN), forced to
//    input as the USART needs;
//  - RC2/RC1 [RB3] while CCP1/CCP2 has a mode: output in PWM mode and in
//    the compare modes that drive the pin, input otherwise; both boxes
//    locked;
//  - RC3/RC4 while the SSP module runs I2C (hardware or firmware), forced
//    to input; both boxes locked;
//  - [RA5, the MCLR pin, which only reads, forced to input; RA6/RA7, the
//    oscillator's in every mode the general page offers: both boxes
//    locked.]
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/model/settings.h"
#include "core/modules/port_table.h"

namespace trelvo {

struct PinLock {
    bool direction = false;     // the direction box is locked
    bool output = false;        // the output box is locked
    bool forceDirection = false;
    bool input = false;         // forced direction: true = input (box checked)
    bool forceOutput = false;
    bool high = false;          // forced output value (box checked)
    std::string holder;         // why, e.g. "RC6 is the RS232 transmit pin"
};

struct PortLocks {
    std::array<PinLock, 8> pins;  // bit 0 first

    std::uint8_t LockedDirections() const;
    std::uint8_t LockedOutputs() const;
    // The direction and output bytes with the forced states applied.
    std::uint8_t ForcedDirection(std::uint8_t direction) const;
    std::uint8_t ForcedOutput(std::uint8_t output) const;
};

// The locks of `port` under `settings`. Whether the device has the port
// does not matter here: a page of a missing port still shows the forced
// states, and disables every box anyway.
PortLocks ComputePortLocks(const WizardSettings& settings, Port port);

}  // namespace trelvo
