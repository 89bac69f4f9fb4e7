// Which pins the converter takes: the channel set of each port configuration
// (ADCON1 PCFG) and the pins behind the channels and the reference inputs.
// The converter page and the port pages both read it, so there is one home
// for which pin is analog.
#pragma once

#include <cstdint>
#include <vector>

namespace trelvo {

// The converter a device has. The 10-bit converter of the 16F87x holds its
// result in ADRESH:ADRESL, justified by ADCON1 bit 7 (ADFM), and has the 16
// port configurations PCFG3:PCFG0. The 8-bit converter of the 16C7x holds it
// in ADRES and has only PCFG2:PCFG0, whose eight configurations are those of
// the same values on the 16F87x.
enum class AdcKind { None, TenBit, EightBit };

// The configuration values (ADCON1 bit 7 and bits 3:0) the converter offers,
// in list order: 0..15 then 128..143 for the 10-bit converter, 0..7 for the
// 8-bit one, none without a converter.
std::vector<std::uint8_t> AdcConfigurationValues(AdcKind kind);

// Whether `value` (ADCON1 bit 7 and bits 3:0; the other bits are ignored)
// is one of the converter's configurations.
bool AdcOffersConfiguration(AdcKind kind, unsigned value);

// The port configuration the chip reads from ADCON1: PCFG3:PCFG0 on the
// 10-bit converter, PCFG2:PCFG0 on the 8-bit one, which has no bit 3 (an
// ADCON1 of 0x0E is configuration 6 there: every pin digital).
unsigned AdcPcfg(AdcKind kind, unsigned adcon1);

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
