#include "core/modules/device_change.h"

#include "core/device/device_facts.h"
#include "core/modules/module_list.h"

namespace trelvo {

std::vector<std::string> ApplyDeviceChange(WizardSettings& s) {
    const DeviceFacts device = FactsFor(s);
    std::vector<std::string> notes;
    if (!device.known) notes.push_back(UnknownDeviceNote(device));
    // Each module says what it turns off (its entry in the module list).
    DeviceChange change{s, device, notes};
    for (const char* id : DeviceChangeOrder())
        if (const ModuleEntry* module = FindModule(id); module && module->deviceChange) module->deviceChange(change);
    return notes;
}

}  // namespace trelvo
