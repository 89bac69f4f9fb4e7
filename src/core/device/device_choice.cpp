#include "core/device/device_choice.h"

#include <cctype>
#include <optional>

#include "core/device/fuses.h"
#include "core/base/prompt.h"

namespace trelvo {

void SelectDevice(WizardSettings& s, const DeviceRecord& device) {
    s.i2cBufferSize = 0;
    s.rs232BufferSize = 0;
    s.micro = Truncated(device[kColProduct], kMicroMax);

    // The top is the word count minus 1. A cell without a usable count (none,
    // 0, or one that does not fit) leaves it as it was rather than wrapping
    // it round to 0xFFFFFFFF.
    if (const std::optional<std::uint32_t> words = LeadingNumber(device[kColProgramWords]);
        words && *words >= CatalogueColumnMinimum(kColProgramWords))
        s.progMemTop = *words - 1;
    if (const std::optional<std::uint32_t> pins = LeadingNumber(device[kColIoPins])) s.ioPinCount = *pins;
    if (const std::optional<std::uint32_t> ccp = LeadingNumber(device[kColCcp])) s.ccpCount = *ccp;

    s.isARevision =
        !s.micro.empty() && std::toupper(static_cast<unsigned char>(s.micro.back())) == 'A' ? 1 : 0;

    s.hasGpio = s.hasPortA = s.hasPortB = s.hasPortC = s.hasPortD = s.hasPortE = 0;
    switch (s.ioPinCount) {
    case 6: s.hasGpio = 1; break;
    case 12:
    case 13:
    case 16: s.hasPortA = s.hasPortB = 1; break;
    case 20:
    case 22: s.hasPortA = s.hasPortB = s.hasPortC = 1; break;
    case 33:
    case 34: s.hasPortA = s.hasPortB = s.hasPortC = s.hasPortD = s.hasPortE = 1; break;
    case 52:
        s.hasPortA = s.hasPortB = s.hasPortD = s.hasPortE = 1;
        ShowInformation("");
        break;
    default: break;
    }

    s.isFlash = s.hasMi2c = s.hasI2c = 0;
    s.useEepromFunctions = 0;
    s.useSleepFunctions = 0;
    s.useComments = 1;

    const std::string& serial = device[kColSerialIo];
    if (serial.find("MI2C") != std::string::npos)
        s.hasMi2c = 1;
    else if (serial.find("I2C") != std::string::npos)
        s.hasI2c = 1;

    if (s.micro.find('F') != std::string::npos) {
        s.isFlash = 1;
        s.useEepromFunctions = 1;
    }
}

ProtectionLists FillProtectionLists(const WizardSettings& s) {
    ProtectionLists lists;
    lists.flashWrite = FlashWriteEntries(s);
    for (const CodeProtectEntry& entry : CodeProtectEntries(s)) lists.codeProtect.push_back(entry.text);
    return lists;
}

}  // namespace trelvo
