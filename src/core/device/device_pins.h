// The packages of each device and where its pins sit in them: physical pin
// numbers per package, from the devices' data sheets (the pinout tables of
// the PIC16F62x, PIC16F84A, PIC16F87x, PIC16F87xA and PIC16C7x data sheets;
// the port pins of the dual packages also agree with gpsim's package
// models). The 44-pin PLCC and QFP of the 40-pin devices follow the
// PIC16F87X data sheet's pin diagrams (DS30292, which calls the 16F87x
// "pinout compatible" with the 16C74B/77 and serves the MQFP and TQFP with
// one QFP diagram); KiCad's symbols of the PIC16F871 PLCC and the
// PIC16F874A TQFP give the same number for every pin both show. The pin
// map page draws them and the project report lists them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/device/device_facts.h"

namespace trelvo {

// What a package pin is besides (or instead of) a port pin.
enum class PinRole {
    Port,       // a port pin only
    Vdd,        // supply
    Vss,        // ground
    Mclr,       // master clear (the 16F62x: RA5 as well)
    Osc1,       // oscillator input (the 16F62x: RA7 as well)
    Osc2,       // oscillator output (the 16F62x: RA6 as well)
    NoConnect,  // not connected
};

struct PackagePin {
    int number = 0;   // physical pin number, 1 first
    PinRole role = PinRole::Port;
    PortPin port;     // the port pin it carries; none for supply and MCLR-only pins

    // "RC2", "VDD", "MCLR", "OSC1", "NC": the port name when there is one.
    std::string Name() const;
};

// How the package looks from above: two rows of pins (DIP, SOIC, SSOP) or
// four sides (PLCC, TQFP, QFN).
enum class PackageShape { Dual, Quad };

struct PackageLayout {
    std::string code;   // the catalogue's package code, e.g. "40P"
    std::string title;  // "40-pin PDIP"
    PackageShape shape = PackageShape::Dual;
    std::vector<PackagePin> pins;  // by number: pins[i].number == i + 1
    // Quad: the pin at the top of the left side; the numbers run from it
    // down the left side, along the bottom, up the right side and back
    // along the top (counter-clockwise seen from above).
    int leftTopPin = 1;

    int PinCount() const { return static_cast<int>(pins.size()); }
    // The package pin carrying `port`; null when the package has none.
    const PackagePin* PinOf(const PortPin& port) const;
};

// The packages of a device the table knows, in catalogue order; none for a
// device the table does not know (its pin numbers are not known).
std::vector<PackageLayout> DevicePackages(const DeviceFacts& device);

// The package of `code` among the device's; the first when `code` is empty
// or unknown; an empty layout (no pins) when the device has none.
PackageLayout DevicePackage(const DeviceFacts& device, std::string_view code);

}  // namespace trelvo
