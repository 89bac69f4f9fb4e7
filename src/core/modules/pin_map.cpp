#include "core/modules/pin_map.h"

#include <algorithm>
#include <cstring>

#include "core/device/device_facts.h"
#include "core/device/fuses.h"
#include "core/modules/port_locks.h"
#include "core/modules/port_table.h"
#include "core/modules/module_list.h"

namespace trelvo {

namespace {

// The modules that hold the package's own MCLR and oscillator pins.
constexpr const char* kReset = "reset";
constexpr const char* kOscillator = "oscillator";

Port PortOfLetter(char letter) {
    switch (letter) {
    case 'A': return Port::A;
    case 'B': return Port::B;
    case 'C': return Port::C;
    case 'D': return Port::D;
    case 'E': return Port::E;
    default: return Port::Gpio;
    }
}

// Every function of a port pin on the device, data-sheet style: "RC6/TX/CK".
std::string Alternatives(const DeviceFacts& d, const PortPin& pin) {
    std::string text = pin.Name();
    const auto add = [&](const char* name) { (text += '/') += name; };
    const bool forty = d.PortWidth('D') > 0;
    if (d.portAInputOnly && pin.port == 'A' && (d.portAInputOnly & (1u << pin.bit))) add("MCLR/VPP");
    if (pin.port == 'A' && (d.portAOscillator & (1u << pin.bit))) add(pin.bit == 7 ? "OSC1/CLKIN" : "OSC2/CLKOUT");
    if (d.adc != AdcKind::None) {
        static const char* const kPortA[] = {"AN0", "AN1", "AN2/VREF-", "AN3/VREF+", nullptr, "AN4"};
        if (pin.port == 'A' && pin.bit < 6 && kPortA[pin.bit]) add(kPortA[pin.bit]);
    }
    if (pin == PortPin{'A', 5} && d.HasSsp()) add("SS");
    if (pin == d.timer0Clock) add("T0CKI");
    if (pin == PortPin{'B', 0}) add("INT");
    if (pin == d.serialRx) add("RX/DT");
    if (pin == d.serialTx) add("TX/CK");
    if (pin == d.timer1Clock && d.timer1) add("T1OSO/T1CKI");
    if (pin == d.timer1OscIn && d.timer1) add("T1OSI");
    if (d.ccpUnits >= 2 && pin == d.ccp2) add("CCP2");
    if (d.ccpUnits >= 1 && pin == d.ccp1) add("CCP1");
    if (d.HasSsp() && pin == d.i2cScl) add("SCK/SCL");
    if (d.HasSsp() && pin == d.i2cSda) add("SDI/SDA");
    if (d.HasSsp() && pin == PortPin{'C', 5}) add("SDO");
    if (d.lowVoltageProgramming && pin == d.lvpPin) add("PGM");
    if (d.lowVoltageProgramming && pin == PortPin{'B', 6}) add("PGC");
    if (d.lowVoltageProgramming && pin == PortPin{'B', 7}) add("PGD");
    if (forty && pin.port == 'D') add(("PSP" + std::to_string(pin.bit)).c_str());
    if (forty && pin.port == 'E') {
        static const char* const kPortE[] = {"RD", "WR", "CS"};
        if (pin.bit < 3) add(kPortE[pin.bit]);
        if (d.adc != AdcKind::None && pin.bit < 3) add(("AN" + std::to_string(5 + pin.bit)).c_str());
    }
    return text;
}

// Whether OSC2 gives out the instruction clock (Fosc/4, CLKOUT): in the RC
// oscillator modes. The 16F62x have three oscillator bits (FOSC2 is bit 4)
// and CLKOUT in the RC and internal oscillator modes that give it (111,
// 101); the others have two, and RC is 11.
bool Osc2IsClockOut(const WizardSettings& s, const DeviceFacts& device) {
    const unsigned config = ConfigurationWord(s);
    if (device.portAOscillator) return (config & 0x13u) == 0x13u || (config & 0x13u) == 0x11u;
    return (config & 0x03u) == 0x03u;
}

void Describe(PinMapPin& out, PinRole role, bool clockOut) {
    switch (role) {
    case PinRole::Vdd:
        out.function = "supply";
        out.owner = pin_owner::kSupply;
        out.alternatives = "VDD: supply voltage";
        break;
    case PinRole::Vss:
        out.function = "ground";
        out.owner = pin_owner::kSupply;
        out.alternatives = "VSS: ground";
        break;
    case PinRole::Mclr:
        out.function = "reset";
        out.owner = kReset;
        out.alternatives = "MCLR/VPP: master clear (reset) input, programming voltage";
        break;
    case PinRole::Osc1:
        out.function = "oscillator in";
        out.owner = kOscillator;
        out.alternatives = "OSC1/CLKIN: crystal or external clock input";
        break;
    case PinRole::Osc2:
        out.function = clockOut ? "CLKOUT" : "oscillator out";
        out.owner = kOscillator;
        out.alternatives = "OSC2/CLKOUT: crystal output, clock output in RC mode";
        break;
    case PinRole::NoConnect:
        out.alternatives = "NC: not connected";
        break;
    case PinRole::Port: break;
    }
}

}  // namespace

std::string PinLabel(const std::string& name, const std::string& function) {
    return function.empty() ? name : name + " \u00B7 " + function;
}

PinLook OwnerLook(const std::string& owner) {
    if (owner == pin_owner::kNone) return {"I/O", 0xB0B6BC, 0};
    if (owner == pin_owner::kSupply) return {"supply", 0x4D565E, 1};
    if (owner == pin_owner::kConflict) return {"conflict", 0xD62020, 1000};
    const ModuleEntry* module = FindModule(owner);
    return module ? module->look : PinLook{};
}

const char* OwnerName(const std::string& owner) { return OwnerLook(owner).legend; }

PinMap BuildPinMap(const WizardSettings& settings, std::string_view packageCode) {
    PinMap map;
    if (!settings.deviceSelected && settings.micro.empty()) return map;
    const DeviceFacts device = FactsFor(settings);
    map.device = device.name;
    for (const PackageLayout& layout : DevicePackages(device)) map.packageCodes.push_back(layout.code);
    map.package = DevicePackage(device, packageCode.empty() ? std::string_view(settings.pageValues.pinMapPackage)
                                                            : packageCode);
    // Every claim, as the port pages lock the pins from them; only two
    // claims the check counts make a conflict.
    const std::vector<PinClaim> claims = AllPinClaims(settings);
    const bool clockOut = Osc2IsClockOut(settings, device);

    for (const PackagePin& pin : map.package.pins) {
        PinMapPin out;
        out.number = pin.number;
        out.name = pin.Name();
        Describe(out, pin.role, clockOut);
        if (pin.port.Exists()) {
            out.isPort = true;
            out.alternatives = Alternatives(device, pin.port);
            const PortInfo& row = PortRow(PortOfLetter(pin.port.port));
            const PortLocks locks = ComputePortLocks(settings, row.port);
            const unsigned direction = locks.ForcedDirection(settings.registers.*row.direction);
            const unsigned output = locks.ForcedOutput(settings.registers.*row.output);
            out.input = (direction >> pin.port.bit) & 1u;
            out.startHigh = (output >> pin.port.bit) & 1u;
            if (pin.role == PinRole::Port)
                out.function = out.input ? "input" : out.startHigh ? "output high" : "output low";
            // The claims the check counts name the pin first; one it does
            // not count (a clock input without its interrupt, the MCLR pin)
            // names a pin no counted claim takes.
            std::vector<const PinClaim*> mine;
            for (const PinClaim& claim : claims)
                if (claim.pin == pin.port && claim.contested) mine.push_back(&claim);
            for (const PinClaim& claim : claims)
                if (claim.pin == pin.port && !claim.contested) mine.push_back(&claim);
            bool counted = false;  // the owner comes from a claim the check counts
            for (const PinClaim* claim : mine) {
                const std::string holder = claim->module;
                // The oscillator's and the reset's own pins are marked as such already.
                if ((holder == kOscillator && (pin.role == PinRole::Osc1 || pin.role == PinRole::Osc2)) ||
                    (holder == kReset && pin.role == PinRole::Mclr)) {
                    out.holders.push_back(claim->holder);
                    continue;
                }
                if (out.holders.empty() || out.owner == pin_owner::kNone || out.owner == kReset) {
                    out.owner = holder;
                    out.function = claim->function;
                    counted = claim->contested;
                } else if (holder != out.owner && counted && claim->contested) {
                    out.owner = pin_owner::kConflict;
                    out.function += " + " + claim->function;
                }
                out.holders.push_back(claim->holder);
            }
            if (out.owner == pin_owner::kConflict) {
                std::string line = out.name + " (pin " + std::to_string(out.number) + "): ";
                for (std::size_t i = 0; i < out.holders.size(); ++i)
                    line += (i == 0 ? "" : i + 1 == out.holders.size() ? " and " : ", ") + out.holders[i];
                map.conflicts.push_back(line);
            }
        }
        out.label = PinLabel(out.name, out.function);
        map.pins.push_back(std::move(out));
    }
    return map;
}

}  // namespace trelvo
