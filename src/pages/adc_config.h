// Which pins the converter takes: the channel set of each port configuration
// (ADCON1 PCFG) and the pins behind the channels and the reference inputs.
// The converter page and the port pages both read it, so there is one home
// for which pin is analog.
#pragma once

#include <cstdint>

namespace trelvo {

// Channel set of configuration `pcfg` (0..15): bit i stands for channel CHi.
// Large devices (33 or more I/O pins) have CH5..CH7 on port E.
std::uint8_t AdcChannelSet(unsigned pcfg, bool largeDevice);

// Reference inputs of configuration `pcfg`.
bool AdcUsesVrefPlus(unsigned pcfg);   // RA3 is Vref+
bool AdcUsesVrefMinus(unsigned pcfg);  // RA2 is Vref-

// The converter's pins as port bit masks: AN0..AN3 = RA0..RA3, AN4 = RA5,
// AN5..AN7 = RE0..RE2, with RA3/RA2 when they are reference inputs.
struct AdcPins {
    std::uint8_t portA = 0;
    std::uint8_t portE = 0;
};
AdcPins AdcAnalogPins(unsigned pcfg, bool largeDevice);

}  // namespace trelvo
