#include "core/device/device_facts.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/model/registers.h"

namespace trelvo {

namespace {

constexpr PortPin Pin(char port, int bit) { return PortPin{port, bit}; }

// The 16F87x family: ports A (6 pins), B and C, and D and E on the 40-pin
// parts; the USART on RC6/RC7, the SSP on RC3/RC4, CCP1 on RC2, CCP2 on
// RC1, Timer 1's clock and oscillator on RC0/RC1, low-voltage programming
// on RB3.
DeviceFacts F87x(const char* name, bool forty, bool usart, SspModule ssp, int ccp, int bank1, bool aRevision) {
    DeviceFacts d;
    d.name = name;
    d.known = true;
    d.portWidth = {6, 8, 8, forty ? 8 : 0, forty ? 3 : 0};
    d.timer1 = d.timer2 = true;
    d.usart = usart;
    d.ssp = ssp;
    d.ccpUnits = ccp;
    d.dataEeprom = d.eepromHighRegisters = true;
    d.peripheralInterrupts = true;
    d.adc = AdcKind::TenBit;
    d.adcChannels = forty ? 8 : 5;
    d.adcClockBit2 = aRevision;
    d.lowVoltageProgramming = d.brownOutFuse = d.dataProtectFuse = d.flashWriteFuse = d.debuggerFuse = true;
    d.protectTop256 = !aRevision;
    if (aRevision) d.protectAllBits = 0x2000;  // CP at bit 13 alone
    d.bank1Bytes = bank1;
    // The parts with 192 bytes of RAM have the whole of bank 1 (0xA0..0xFF)
    // and no common RAM; the others share 0x70..0x7F between the banks.
    d.commonRamBytes = bank1 == 96 ? 0 : 16;
    // 0x20..0x6F on the 2K-word parts; 96 bytes in banks 2 and 3 (0x110..
    // 0x16F) of the 368-byte parts; 0x30..0x7F or 0xB0..0xFF of the
    // 192-byte ones, where SDCC keeps its own 16 bytes at 0x20..0x2F and
    // the project's linker script keeps 0xA0..0xAF free for the interrupt's
    // save of W
    d.largestRamBankBytes = bank1 == 0 ? 0 : bank1 == 32 || bank1 == 96 ? 80 : 96;
    if (usart) {
        d.serialTx = Pin('C', 6);
        d.serialRx = Pin('C', 7);
    }
    d.ccp1 = Pin('C', 2);
    if (ccp > 1) d.ccp2 = Pin('C', 1);
    if (ssp != SspModule::None) {
        d.i2cScl = Pin('C', 3);
        d.i2cSda = Pin('C', 4);
    }
    d.timer0Clock = Pin('A', 4);
    d.timer1Clock = Pin('C', 0);
    d.timer1OscIn = Pin('C', 1);
    d.lvpPin = Pin('B', 3);
    return d;
}

// The 16C7x: the pins of the 16F87x, an SSP without the I2C master, no data
// EEPROM, the 8-bit converter, and of the fuses only the brown-out reset.
DeviceFacts C7x(const char* name, bool forty, int bank1) {
    DeviceFacts d = F87x(name, forty, true, SspModule::Slave, 2, bank1, false);
    d.dataEeprom = d.eepromHighRegisters = false;
    d.adc = AdcKind::EightBit;
    d.lowVoltageProgramming = d.dataProtectFuse = d.flashWriteFuse = d.debuggerFuse = false;
    d.protectTop256 = false;
    d.protectAllBits = 0x3F30;  // CP1:CP0 at bits 13:12, 11:10, 9:8 and 5:4
    d.protectHalfBits = 0x1510;
    d.lvpPin = {};
    return d;
}

// The 16F62x: port A of eight pins (RA5 is MCLR and only reads, RA6/RA7
// are the oscillator's), port B with the USART on RB1 (RX) and RB2 (TX),
// CCP1 on RB3, low-voltage programming on RB4 and Timer 1 on RB6/RB7; the
// comparators hold RA0..RA3 at reset; no converter, SSP or CCP2.
DeviceFacts F62x(const char* name) {
    DeviceFacts d;
    d.name = name;
    d.known = true;
    d.portWidth = {8, 8, 0, 0, 0};
    d.timer1 = d.timer2 = true;
    d.usart = true;
    d.ccpUnits = 1;
    d.dataEeprom = true;
    d.peripheralInterrupts = true;
    d.comparatorsAtReset = true;
    d.lowVoltageProgramming = d.brownOutFuse = d.dataProtectFuse = true;
    d.bank1Bytes = 80;
    d.commonRamBytes = 16;
    d.largestRamBankBytes = 80;  // 0x20..0x6F and 0xA0..0xEF; bank 2 has 48
    d.serialTx = Pin('B', 2);
    d.serialRx = Pin('B', 1);
    d.ccp1 = Pin('B', 3);
    d.timer0Clock = Pin('A', 4);
    d.timer1Clock = Pin('B', 6);
    d.timer1OscIn = Pin('B', 7);
    d.lvpPin = Pin('B', 4);
    d.portAOscillator = 0xC0;
    d.portAInputOnly = 0x20;
    d.protectAllBits = 0x3C00;  // CP1:CP0 at bits 13:12 and 11:10
    d.protectHalfBits = 0x1400;
    d.oscillatorBit4 = true;
    return d;
}

// The 16F84A: ports A (5 pins) and B, Timer 0 on RA4 and the data EEPROM;
// no other module and none of the optional fuses. Its 68 bytes of RAM are
// the same in both banks.
DeviceFacts F84A() {
    DeviceFacts d;
    d.name = "16F84A";
    d.known = true;
    d.portWidth = {5, 8, 0, 0, 0};
    d.dataEeprom = true;
    d.bank1Bytes = 68;
    d.singleBankRamBytes = 68;
    d.largestRamBankBytes = 52;  // 0x1C..0x4F: SDCC keeps 0x0C..0x1B
    d.timer0Clock = Pin('A', 4);
    d.protectAllBits = 0x3FF0;  // CP at bits 13:4
    return d;
}

// The 2K-word 16F87x protect all of the program memory or none of it.
DeviceFacts AllOrNothingProtection(DeviceFacts d) {
    d.protectTop256 = false;
    return d;
}

const std::vector<DeviceFacts>& Table() {
    using enum SspModule;
    static const std::vector<DeviceFacts> table = {
        F62x("16F627"),
        F62x("16F628"),
        F84A(),
        AllOrNothingProtection(F87x("16F870", false, true, None, 1, 32, false)),
        AllOrNothingProtection(F87x("16F871", true, true, None, 1, 32, false)),
        AllOrNothingProtection(F87x("16F872", false, false, Master, 1, 32, false)),
        F87x("16F873", false, true, Master, 2, 96, false),
        F87x("16F873A", false, true, Master, 2, 96, true),
        F87x("16F874", true, true, Master, 2, 96, false),
        F87x("16F874A", true, true, Master, 2, 96, true),
        F87x("16F876", false, true, Master, 2, 80, false),
        F87x("16F876A", false, true, Master, 2, 80, true),
        F87x("16F877", true, true, Master, 2, 80, false),
        F87x("16F877A", true, true, Master, 2, 80, true),
        C7x("16C73B", false, 96),
        C7x("16C74B", true, 96),
        C7x("16C76", false, 80),
        C7x("16C77", true, 80),
    };
    return table;
}

std::string Canonical(std::string_view micro) {
    std::string name;
    for (const char c : micro) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name.rfind("PIC", 0) == 0) name.erase(0, 3);
    return name;
}

}  // namespace

std::string PortPin::Name() const {
    if (!Exists()) return {};
    std::string name = port == 'G' ? "GP" : std::string("R") + port;
    return name + static_cast<char>('0' + bit);
}

int DeviceFacts::PortWidth(char letter) const {
    if (letter == 'G') return gpioWidth;
    if (letter < 'A' || letter > 'E') return 0;
    return portWidth[static_cast<std::size_t>(letter - 'A')];
}

bool DeviceFacts::HasPin(const PortPin& pin) const { return pin.Exists() && pin.bit < PortWidth(pin.port); }

AdcPins ConverterPins(const WizardSettings& settings) {
    const DeviceFacts device = FactsFor(settings);
    if (!ConverterOn(settings) || device.adc == AdcKind::None) return {};
    return AdcAnalogPins(AdcPcfg(device.adc, settings.registers.ADCON1), device.adcChannels > 5);
}

const DeviceFacts* KnownDeviceFacts(std::string_view micro) {
    const std::string name = Canonical(micro);
    for (const DeviceFacts& d : Table())
        if (d.name == name) return &d;
    return nullptr;
}

std::array<std::string_view, 18> KnownDeviceNames() {
    std::array<std::string_view, 18> names;
    std::transform(Table().begin(), Table().end(), names.begin(),
                   [](const DeviceFacts& d) { return std::string_view(d.name); });
    return names;
}

DeviceFacts FactsFor(const WizardSettings& s) {
    if (const DeviceFacts* known = KnownDeviceFacts(s.micro)) return *known;

    const SspModule ssp = s.hasMi2c ? SspModule::Master : s.hasI2c ? SspModule::Slave : SspModule::None;
    const int ccp = static_cast<int>(std::min<std::uint32_t>(s.ccpCount, 2));
    DeviceFacts d = F87x("", s.ioPinCount >= 33, true, ssp, ccp, 0, s.isARevision != 0);
    d.name = s.micro;
    d.commonRamBytes = 0;
    d.known = false;
    d.portWidth = {s.hasPortA ? 6 : 0, s.hasPortB ? 8 : 0, s.hasPortC ? 8 : 0, s.hasPortD ? 8 : 0,
                   s.hasPortE ? 3 : 0};
    d.gpioWidth = s.hasGpio ? 6 : 0;
    // The pins of both CCP units and of the SSP, whatever the catalogue row
    // says of the modules.
    d.ccp2 = Pin('C', 1);
    d.i2cScl = Pin('C', 3);
    d.i2cSda = Pin('C', 4);
    return d;
}

std::string MissingModuleNote(const WizardSettings& settings, DeviceModule module) {
    if (!settings.deviceSelected) return {};
    const DeviceFacts d = FactsFor(settings);
    const char* name = nullptr;
    switch (module) {
    case DeviceModule::Usart: name = d.usart ? nullptr : "USART"; break;
    case DeviceModule::Converter: name = d.adc != AdcKind::None ? nullptr : "converter"; break;
    case DeviceModule::Timer1: name = d.timer1 ? nullptr : "Timer 1"; break;
    case DeviceModule::Timer2: name = d.timer2 ? nullptr : "Timer 2"; break;
    case DeviceModule::Ccp1: name = d.ccpUnits >= 1 ? nullptr : "CCP1"; break;
    case DeviceModule::Ccp2: name = d.ccpUnits >= 2 ? nullptr : "CCP2"; break;
    }
    return name ? "The " + d.name + " has no " + name + "." : std::string();
}

std::string UnknownDeviceNote(const DeviceFacts& facts) {
    return "The " + facts.name + " is not in the device table: its pins are those of a 16F87x.";
}

}  // namespace trelvo
