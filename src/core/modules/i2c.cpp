#include "core/modules/i2c.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/device/device_facts.h"
#include "core/modules/module_list.h"
#include "core/modules/port_locks.h"
#include "core/modules/module_list.h"

namespace trelvo {

namespace {

constexpr std::uint8_t kMasterMode = 0x38;           // SSPEN, CKP, SSPM 1000
constexpr std::uint8_t kFirmwareMasterMode = 0x3B;   // SSPEN, CKP, SSPM 1011
constexpr std::uint8_t kSspaddMax = 0x7F;            // the generator's seven bits

bool HasPort(const WizardSettings& s, char port) {
    switch (port) {
    case 'A': return s.hasPortA != 0;
    case 'B': return s.hasPortB != 0;
    case 'C': return s.hasPortC != 0;
    case 'D': return s.hasPortD != 0;
    case 'E': return s.hasPortE != 0;
    default: return false;
    }
}

std::string PinName(char port, unsigned bit) { return std::string("R") + port + std::to_string(bit); }

}  // namespace

I2cWay OfferedI2cWay(const WizardSettings& s) {
    if (s.hasMi2c) return I2cWay::kHardware;
    if (s.hasI2c) return I2cWay::kFirmware;
    return I2cWay::kSoftware;
}

bool I2cUsed(const WizardSettings& s) { return s.useI2cHardware || s.useI2cFirmware || s.useI2cSoftware; }

std::vector<std::string> I2cBusClockItems() {
    std::vector<std::string> items;
    for (const std::uint32_t kHz : kI2cBusClocksKHz) items.push_back(std::to_string(kHz) + " kHz");
    return items;
}

std::uint8_t I2cSspadd(std::uint32_t oscFrequency, std::uint32_t busClockKHz) {
    if (busClockKHz == 0) return kSspaddMax;
    const double divisor = std::ceil(oscFrequency / (4.0 * busClockKHz * 1000.0));
    if (divisor <= 1.0) return 0;
    if (divisor - 1.0 >= kSspaddMax) return kSspaddMax;
    return static_cast<std::uint8_t>(divisor - 1.0);
}

double I2cBusClockHz(std::uint32_t oscFrequency, std::uint8_t sspadd) { return oscFrequency / (4.0 * (sspadd + 1)); }

std::string I2cBusClockSummary(std::uint32_t oscFrequency, std::uint32_t busClockKHz) {
    const std::uint8_t sspadd = I2cSspadd(oscFrequency, busClockKHz);
    char text[64];
    std::snprintf(text, sizeof text, "%G kHz (SSPADD %u)", I2cBusClockHz(oscFrequency, sspadd) / 1000.0,
                  static_cast<unsigned>(sspadd));
    return text;
}

void ApplyI2cRegisters(WizardSettings& s) {
    if (s.useI2cHardware) {
        s.registers.SSPCON = kMasterMode;
        s.registers.SSPADD = I2cSspadd(s.oscFrequency, s.pageValues.i2cBusClockKHz);
    } else if (s.useI2cFirmware) {
        s.registers.SSPCON = kFirmwareMasterMode;
    }
}

unsigned PortPinCount(const WizardSettings& s, char port) {
    if (!HasPort(s, port)) return 0;
    switch (port) {
    case 'A': {
        int rest = static_cast<int>(s.ioPinCount);
        for (const char other : {'B', 'C', 'D'})
            if (HasPort(s, other)) rest -= 8;
        if (s.hasPortE) rest -= 3;
        return rest < 0 ? 0u : rest > 8 ? 8u : static_cast<unsigned>(rest);
    }
    case 'E': return 3;
    default: return 8;
    }
}

I2cPinProblem FindI2cPinProblem(const WizardSettings& s, const std::string& sclPort, const std::string& sclPin,
                                const std::string& sdaPort, const std::string& sdaPin) {
    struct Line {
        const char* name;
        char port;
        int bit;
        std::string text;
    };
    auto parse = [](const char* name, const std::string& port, const std::string& pin) {
        const bool valid = port.size() == 1 && pin.size() == 1 && pin[0] >= '0' && pin[0] <= '9';
        return Line{name, valid ? port[0] : '?', valid ? pin[0] - '0' : -1, "R" + port + pin};
    };
    const Line lines[] = {parse("SCL", sclPort, sclPin), parse("SDA", sdaPort, sdaPin)};
    for (const Line& line : lines)
        if (line.bit < 0 || static_cast<unsigned>(line.bit) >= PortPinCount(s, line.port))
            return {I2cPinProblem::kNoSuchPin, line.name, line.text, {}};
    if (lines[0].port == lines[1].port && lines[0].bit == lines[1].bit)
        return {I2cPinProblem::kSamePin, "SCL", lines[0].text, {}};
    // Who holds a pin is what the modules claim: a claim the check before
    // generation counts refuses the pin with its holder, as the check would;
    // one it does not count may still lock the pin on its port page.
    const std::vector<PinClaim> claims = AllPinClaims(s);
    for (const Line& line : lines) {
        const PortPin pin{line.port, line.bit};
        for (const PinClaim& claim : claims)
            if (claim.pin == pin && claim.contested && std::string_view(claim.module) != "i2c")
                return {I2cPinProblem::kHeld, line.name, pin.Name(), claim.holder};
    }
    for (const Line& line : lines) {
        const Port port = static_cast<Port>(static_cast<int>(Port::A) + (line.port - 'A'));
        const PortLocks locks = ComputePortLocks(s, port);
        const PinLock& lock = locks.pins[static_cast<std::size_t>(line.bit)];
        if (lock.direction)
            return {I2cPinProblem::kLocked, line.name, PinName(line.port, static_cast<unsigned>(line.bit)), lock.holder};
    }
    return {};
}

void I2cSymbols(ModuleSymbols& m) {
    const WizardSettings& s = m.settings;
    m.Number("I2C_BUFFER_SIZE", s.i2cBufferSize, "%u");
    if (m.Flag("USE_I2C_SOFTWARE", s.useI2cSoftware != 0)) {
        const std::string scl = s.i2cSclPort + s.i2cSclPin;
        const std::string sda = s.i2cSdaPort + s.i2cSdaPin;
        m.symbols["I2C_SCL_IO"] = "TRIS" + scl;
        m.symbols["I2C_SCL_PIN"] = "R" + scl;
        m.symbols["I2C_SDA_IO"] = "TRIS" + sda;
        m.symbols["I2C_SDA_PIN"] = "R" + sda;
    }
    m.Flag("USE_I2C_FIRMWARE", s.useI2cFirmware != 0);
    if (m.Flag("USE_I2C_HARDWARE", s.useI2cHardware != 0)) {
        // SSPSTAT SMP: slew-rate control off for the standard (100 kHz) and
        // 1 MHz buses, on for the 400 kHz one, as the data sheets ask
        const std::uint32_t kHz = s.pageValues.i2cBusClockKHz;
        m.Number("I2C_SSPSTAT", kHz > 100 && kHz < 1000 ? 0x00 : 0x80, "0x%02X");
    }
    // Any way of I2C has the data buffer; the software and firmware ways
    // drive the bus bit by bit with the same routines.
    m.Flag("USE_I2C", s.useI2cSoftware || s.useI2cFirmware || s.useI2cHardware);
    m.Flag("USE_I2C_BUS_ROUTINES", s.useI2cSoftware || s.useI2cFirmware);
}

}  // namespace trelvo
