// The six I/O ports the port pages edit, one row each: the page's dialog and
// tree caption, how many pins the port has, the two register bytes it sets,
// the device flag that enables it and the numbers of its check boxes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/model/settings.h"

namespace trelvo {

// In the order of the pages in the sheet.
enum class Port { Gpio, A, B, C, D, E };

struct PortInfo {
    Port port;
    int dialogId;
    const char* caption;     // tree caption, group "::" page
    const char* pinPrefix;   // pin names: prefix and bit number ("RA0", "GP5")
    int bitCount;            // pins 0 .. bitCount - 1 of the 16F87x's port
    int maxBitCount;         // boxes the page has: the widest port of any device
    std::uint8_t RegisterImage::*direction;  // a set bit is an input
    std::uint8_t RegisterImage::*output;     // the value written at start-up
    std::int32_t WizardSettings::*present;   // the device has the port
    // Leaving rebuilds only the port's own bits of the two bytes and keeps
    // the others (port E shares TRISE with the parallel slave mode bit);
    // the other ports write whole bytes, bits without a box as 0.
    bool keepsOtherBits;
    std::array<int, 8> directionBoxes;  // bit 0 first; 0 past maxBitCount
    std::array<int, 8> outputBoxes;     // bit 0 first; 0 past maxBitCount
};

// The six rows in page order.
std::span<const PortInfo> PortTable();

const PortInfo& PortRow(Port port);

// Mask of the port's pins: bitCount low bits.
std::uint8_t PortMask(const PortInfo& info);

// The pins the port has on the chosen device (device_facts.h): RA0..RA7 on
// the 16F62x, RA0..RA4 on the 16F84A. A port the device lacks keeps
// bitCount, for the disabled page to show.
int PortPinCount(const PortInfo& info, const WizardSettings& settings);

// The bytes a page stores when it is left with the boxes showing
// `direction` and `output`: whole bytes, or the port's bits merged into the
// bytes the settings hold.
// `pins` is the port's width (PortPinCount); 0 takes bitCount.
void StorePortBytes(const PortInfo& info, RegisterImage& registers, std::uint8_t direction, std::uint8_t output,
                    int pins = 0);

// What the port's page says when the chosen device lacks the port, e.g.
// "The 16F84A has no port C."; empty when it has it (or no device is chosen
// yet).
std::string MissingPortNote(const PortInfo& info, const WizardSettings& settings);

struct ModuleSymbols;

// The symbols of port B's interrupts: the external interrupt on RB0/INT
// with its edge, the interrupt on a change of RB7:RB4.
void PortBInterruptSymbols(ModuleSymbols& symbols);

}  // namespace trelvo
