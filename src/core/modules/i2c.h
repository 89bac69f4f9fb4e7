// The I2C page's computations: which way of I2C the device offers, the
// master bus clock (SSPADD) of the hardware port, the serial port control
// register, and the checks of the two software bus pins.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/model/settings.h"

namespace trelvo {

enum class I2cWay {
    kHardware,  // the master-capable port (MI2C)
    kFirmware,  // the slave-only port, master driven by firmware
    kSoftware,  // two port pins driven by software
};

// The one way the device offers: hardware with a master-capable port,
// firmware with a slave-only one, else software.
I2cWay OfferedI2cWay(const WizardSettings& settings);

// True when any way of I2C is checked.
bool I2cUsed(const WizardSettings& settings);

// --- Bus clock of the hardware master --------------------------------------

// The bus clocks offered, kHz, in list order ("100 kHz" first, the default).
inline constexpr std::array<std::uint32_t, 2> kI2cBusClocksKHz = {100, 400};
std::vector<std::string> I2cBusClockItems();

// SSPADD of the master mode: Fosc / (4 x clock) - 1, rounded up so that the
// bus never runs faster than `busClockKHz`; the baud-rate generator takes
// seven bits.
std::uint8_t I2cSspadd(std::uint32_t oscFrequency, std::uint32_t busClockKHz);

// The bus clock SSPADD gives, Hz: Fosc / (4 x (SSPADD + 1)).
double I2cBusClockHz(std::uint32_t oscFrequency, std::uint8_t sspadd);

// What the page shows beside the choice: "100 kHz (SSPADD 49)".
std::string I2cBusClockSummary(std::uint32_t oscFrequency, std::uint32_t busClockKHz);

// Leaving the page: SSPCON 0x38 (master mode) and SSPADD from the bus clock
// for the hardware port, SSPCON 0x3B (firmware-controlled master) for the
// firmware way; nothing for the software way.
void ApplyI2cRegisters(WizardSettings& settings);

// --- Software bus pins --------------------------------------------------------

// Pins of a port on the chosen device (0 when it has no such port): port A
// takes the I/O pins the other ports leave, port E has RE0..RE2.
unsigned PortPinCount(const WizardSettings& settings, char port);

struct I2cPinProblem {
    enum Kind {
        kNone,
        kNoSuchPin,  // a port the device lacks, or a bit beyond its port
        kSamePin,    // SCL and SDA on one pin
        kHeld,       // another module claims the pin, and the check before generation counts it
        kLocked,     // the port pages lock the pin for another use the check does not count
    } kind = kNone;
    std::string line;    // "SCL" or "SDA"
    std::string pin;     // "RC6"
    std::string holder;  // kHeld: the claim's holder, "the RS232 transmit line"; kLocked: the port pages' reason
};

// Checks the software bus pins as typed (port letter and pin digit each);
// the clock line first. A pin another module claims (module_list.h) is
// held; one the port pages lock (port_locks.h) cannot carry the bus either.
I2cPinProblem FindI2cPinProblem(const WizardSettings& settings, const std::string& sclPort,
                                const std::string& sclPin, const std::string& sdaPort, const std::string& sdaPin);

struct ModuleSymbols;

// The I2C symbols: the data buffer's size, which way the bus is driven (the
// software lines' pins, the hardware module's slew-rate control for its
// clock), and whether the bit-by-bit routines come with it.
void I2cSymbols(ModuleSymbols& symbols);

}  // namespace trelvo
