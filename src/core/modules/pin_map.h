// The pin map: every pin of the chosen device's package with what it does in
// this project. Built from the package tables (device_pins.h) and the pin
// claims of the check before generation (PinClaims, settings_check.h), so
// the pin map page, its drawing in the project and the project report show
// the same owners the check judges.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/device/device_pins.h"
#include "core/model/settings.h"
#include "core/modules/module_list.h"

namespace trelvo {

// Who holds a pin: the id of the module whose claim names it (the MCLR
// and oscillator pins of the package are the "reset" and "oscillator"
// modules'), or one of the pin map's own owners.
namespace pin_owner {
inline constexpr const char* kNone = "";              // a port pin no module takes: plain I/O
inline constexpr const char* kSupply = "supply";      // VDD, VSS
inline constexpr const char* kConflict = "conflict";  // two modules claim it
}  // namespace pin_owner

struct PinMapPin {
    int number = 0;
    std::string name;      // "RC2", "VDD", "MCLR"
    std::string function;  // "CCP1 PWM", "output", "input", "supply", ...
    std::string label;     // "RC2 · CCP1 PWM"
    std::string owner;  // pin_owner::kNone or a module's id
    std::vector<std::string> holders;  // every module that claims it, in words
    std::string alternatives;          // every function the pin has on the device: "RC6/TX/CK"
    bool isPort = false;
    bool input = true;     // the direction the set-up gives a port pin
    bool startHigh = false;
};

struct PinMap {
    std::string device;  // "16F877"
    PackageLayout package;
    std::vector<std::string> packageCodes;  // every package of the device, for the choice
    std::vector<PinMapPin> pins;            // by number
    // One line per pin two modules claim: "RC1 (pin 16): CCP2 and the Timer 1 oscillator".
    std::vector<std::string> conflicts;
};

// The map of `settings` in package `packageCode`: the one the settings name
// (pageValues.pinMapPackage) when empty, the device's first when that is
// empty or not one of its packages. No pins when no device is chosen or
// the table does not know the device's pins.
PinMap BuildPinMap(const WizardSettings& settings, std::string_view packageCode = {});

// "RC2 · CCP1 PWM": the middle dot between name and function, as UTF-8.
std::string PinLabel(const std::string& name, const std::string& function);

// How an owner is drawn: a module's look from its entry in the module
// list, else the pin map's own (I/O, supply, conflict).
PinLook OwnerLook(const std::string& owner);

// The owner in words for the legend: "RS232", "CCP1", "converter", ...
const char* OwnerName(const std::string& owner);

}  // namespace trelvo
