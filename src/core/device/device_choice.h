// What choosing a device of the catalogue does to the settings, and the
// entries the two protection lists offer for it.
#pragma once

#include <string>
#include <vector>

#include "core/device/catalogue.h"
#include "core/model/settings.h"

namespace trelvo {

// Copies a device row into the settings: name, program memory top, pin and
// CCP counts, A revision and flash flags, the ports its pin count gives, the
// I2C flags from its serial peripherals, and the code option defaults
// (EEPROM functions for flash devices, no sleep functions, comments on).
// Buffer sizes go back to 0. A cell without a number, or with one out of its
// field's range (negative, beyond 32 bits, a program memory of 0 words),
// leaves its field alone.
void SelectDevice(WizardSettings& settings, const DeviceRecord& device);

struct ProtectionLists {
    std::vector<std::string> flashWrite;   // list 1014 "Flash Memory Write:"
    std::vector<std::string> codeProtect;  // list 1016 "Code Protection:"
};

// The entries of lists 1014 and 1016 for the chosen device.
ProtectionLists FillProtectionLists(const WizardSettings& settings);

}  // namespace trelvo
