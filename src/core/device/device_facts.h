// What each device of the catalogue has and where: its ports and their
// widths, its modules, the pins each module takes, its converter layout and
// the configuration fuses it knows. The pages, the templates' symbols and the
// check before generation all read these facts, so a device is described
// once. The facts of the default catalogue's devices come from their data
// sheets and are held against the gputils device files in the tests.
//
// A device the user added to the catalogue and the table does not know is
// taken as a 16F87x with the ports its pin count gives (`known` is false):
// the serial port on RC6/RC7, CCP1 on RC2, CCP2 on RC1, the SSP on RC3/RC4,
// low-voltage programming on RB3 and the 10-bit converter.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/model/settings.h"
#include "core/device/adc_config.h"

namespace trelvo {

// One pin of a port: its letter ('A'..'E', 'G' for GPIO) and bit. The
// default pin is "no pin".
struct PortPin {
    char port = 0;
    int bit = -1;

    bool Exists() const { return port != 0 && bit >= 0; }
    // The data sheet's pin name: "RB1", "GP3"; empty for no pin.
    std::string Name() const;
    friend bool operator==(const PortPin&, const PortPin&) = default;
};

// The synchronous serial port module.
enum class SspModule {
    None,
    Slave,   // SSP: I2C slave in hardware, master driven by firmware (16C7x)
    Master,  // MSSP: I2C master in hardware (16F87x)
};

// The ports in the order of their letters.
enum PortIndex : int { kPortA = 0, kPortB, kPortC, kPortD, kPortE, kPortCount };

struct DeviceFacts {
    std::string name;    // as the catalogue names it, e.g. "16F877"
    bool known = false;  // false: not in the table, taken as a 16F87x

    std::array<int, kPortCount> portWidth{};  // pins of ports A..E; 0 = no such port
    int gpioWidth = 0;                        // pins of GPIO; 0 = none

    // Modules.
    bool timer1 = false;
    bool timer2 = false;
    bool usart = false;
    SspModule ssp = SspModule::None;
    int ccpUnits = 0;
    bool dataEeprom = false;
    bool eepromHighRegisters = false;  // EEDATH, EEADRH and EECON1 EEPGD (program memory access)
    bool peripheralInterrupts = false; // INTCON bit 6 is PEIE (the 16F84A has EEIE there)
    bool comparatorsAtReset = false;   // CMCON resets with the comparators on RA0..RA3 (16F62x)

    // Converter.
    AdcKind adc = AdcKind::None;
    int adcChannels = 0;
    bool adcClockBit2 = false;  // ADCON1 bit 6 is ADCS2 (the A revisions)

    // Configuration word: the fuses besides oscillator, watchdog, power-up
    // timer and code protection, which every device has.
    bool lowVoltageProgramming = false;
    bool brownOutFuse = false;
    bool dataProtectFuse = false;  // CPD
    bool flashWriteFuse = false;   // WRT
    bool debuggerFuse = false;     // DEBUG
    bool protectTop256 = false;    // code protection of the top 256 words alone
    // The configuration-word bits each code protection clears, as the
    // device's include file gives PROTECT, PROTECT50 and PROTECT_TOP: the
    // code-protection bits lie in other places on each family.
    std::uint16_t protectAllBits = 0x3030;
    std::uint16_t protectHalfBits = 0x2020;
    std::uint16_t protectTopBits = 0x1010;
    // FOSC2 at bit 4 (the 16F62x): LP, XT and HS clear it, RC keeps it
    bool oscillatorBit4 = false;

    // General purpose RAM that variables qualified "bank1" can use, in
    // bytes; 0 when unknown. On the 16F84A bank 1 maps onto bank 0.
    int bank1Bytes = 0;
    // RAM at 0x70..0x7F that every bank reaches (bank 1 sees it at
    // 0xF0..0xFF), not counted in bank1Bytes.
    int commonRamBytes = 0;
    // All of the general purpose RAM where every variable of the program
    // shares one bank (the 16F84A: 0x0C..0x4F of 16f84a_g.lkr); 0 where
    // the variables have a bank of their own besides the buffers' bank 1.
    int singleBankRamBytes = 0;
    // The largest run of general purpose RAM within one bank that the
    // project's linker script (gputils' script as the Makefile changes it)
    // gives SDCC: one array, the I2C data buffer, must fit in it; 0 when
    // unknown.
    int largestRamBankBytes = 0;

    // Pins.
    PortPin serialTx;      // USART TX/CK
    PortPin serialRx;      // USART RX/DT
    PortPin ccp1;
    PortPin ccp2;
    PortPin i2cScl;        // SSP SCK/SCL
    PortPin i2cSda;        // SSP SDI/SDA
    PortPin timer0Clock;   // T0CKI
    PortPin timer1Clock;   // T1OSO/T1CKI
    PortPin timer1OscIn;   // T1OSI
    PortPin lvpPin;        // PGM, the low-voltage programming input
    std::uint8_t portAOscillator = 0;  // port A pins the oscillator takes (RA6/RA7 on 16F62x)
    std::uint8_t portAInputOnly = 0;   // port A pins that only read (RA5/MCLR on 16F62x)

    int PortWidth(char letter) const;
    // The pin exists on this device (a port it has, a bit below its width).
    bool HasPin(const PortPin& pin) const;
    bool HasPort(char letter) const { return PortWidth(letter) > 0; }
    // Whether any I2C way in hardware is there.
    bool HasSsp() const { return ssp != SspModule::None; }
};

// The facts of the device the settings hold (`micro`, compared without
// letter case and without a leading "PIC"). A device the table does not
// know gets the 16F87x facts from the settings the catalogue row gave:
// ports from the port flags, CCP units from ccpCount, the SSP from hasMi2c /
// hasI2c, the converter's size from ioPinCount and its clock bit from
// isARevision.
DeviceFacts FactsFor(const WizardSettings& settings);

// The pins the converter holds on the chosen device under its configuration
// (ADCON1 PCFG), reference inputs included; none while it is off (ADCON0
// ADON clear) or on a device without one.
AdcPins ConverterPins(const WizardSettings& settings);

// The table entry of a device name; nothing for a name the table lacks.
const DeviceFacts* KnownDeviceFacts(std::string_view micro);

// The names of every device the table knows, in catalogue order.
std::array<std::string_view, 18> KnownDeviceNames();

// The line the general page shows for a device the table does not know.
std::string UnknownDeviceNote(const DeviceFacts& facts);

// Modules a page of their own configures.
enum class DeviceModule { Usart, Converter, Timer1, Timer2, Ccp1, Ccp2 };

// What the module's page says when the chosen device lacks the module, e.g.
// "The 16F84A has no USART."; empty when the device has it (or no device is
// chosen yet).
std::string MissingModuleNote(const WizardSettings& settings, DeviceModule module);

}  // namespace trelvo
