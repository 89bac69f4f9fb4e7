#include "core/modules/port_locks.h"

#include "core/device/device_facts.h"
#include "core/device/adc_config.h"
#include "core/modules/ccp_mode.h"

namespace trelvo {

namespace {

bool Bit(unsigned value, unsigned bit) { return (value >> bit) & 1u; }

std::string PinName(Port port, int bit) { return PortRow(port).pinPrefix + std::to_string(bit); }

// Adds a holder to a pin; a pin that two peripherals claim names both.
void Hold(PinLock& pin, const std::string& text) {
    pin.holder = pin.holder.empty() ? text : pin.holder + "\n" + text;
}

void LockDirection(PortLocks& locks, Port port, int bit, const std::string& why) {
    PinLock& pin = locks.pins[bit];
    pin.direction = true;
    Hold(pin, PinName(port, bit) + " " + why);
}

void ForceDirection(PortLocks& locks, Port port, int bit, bool input, const std::string& why) {
    LockDirection(locks, port, bit, why);
    locks.pins[bit].forceDirection = true;
    locks.pins[bit].input = input;
}

// Converter pins of port A or E while the converter is on, all inputs.
void LockConverterPins(const WizardSettings& s, Port port, PortLocks& locks) {
    const unsigned pcfg = AdcPcfg(FactsFor(s).adc, s.registers.ADCON1);
    const AdcPins pins = ConverterPins(s);
    const std::uint8_t mask = port == Port::A ? pins.portA : pins.portE;
    for (int bit = 0; bit < 8; ++bit) {
        if (!Bit(mask, bit)) continue;
        std::string why = "is an input of the converter";
        if (port == Port::A && bit == 3 && AdcUsesVrefPlus(pcfg)) why = "is the converter's Vref+ input";
        if (port == Port::A && bit == 2 && AdcUsesVrefMinus(pcfg)) why = "is the converter's Vref- input";
        ForceDirection(locks, port, bit, true, why);
    }
}

// The pin of a capture/compare unit (`mode` = CCPxCON bits 3:0, not 0): an
// output where the unit drives it, else an input (capture reads it; the
// other compare modes leave it alone but still hold it).
void CcpPin(PortLocks& locks, Port port, int bit, int unit, unsigned mode) {
    const std::string name = "CCP" + std::to_string(unit);
    const bool output = CcpModeDrivesPin(mode);
    std::string why;
    if ((mode & 0x0C) == 0x0C) {
        why = "is the " + name + " output (PWM)";
    } else if (output) {
        why = "is the " + name + " output (compare)";
    } else if (mode >= 0x04 && mode <= 0x07) {
        why = "is the " + name + " input (capture)";
    } else if (mode >= 0x0A) {
        why = "is held by " + name + " (compare)";
    } else {
        why = "is held by " + name;
    }
    ForceDirection(locks, port, bit, !output, why);
    locks.pins[bit].output = true;
}

char PortLetter(Port port) { return port == Port::Gpio ? 'G' : static_cast<char>('A' + static_cast<int>(port) - 1); }

}  // namespace

std::uint8_t PortLocks::LockedDirections() const {
    unsigned mask = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (pins[bit].direction) mask |= 1u << bit;
    return static_cast<std::uint8_t>(mask);
}

std::uint8_t PortLocks::LockedOutputs() const {
    unsigned mask = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (pins[bit].output) mask |= 1u << bit;
    return static_cast<std::uint8_t>(mask);
}

std::uint8_t PortLocks::ForcedDirection(std::uint8_t direction) const {
    unsigned value = direction;
    for (int bit = 0; bit < 8; ++bit)
        if (pins[bit].forceDirection) value = pins[bit].input ? value | (1u << bit) : value & ~(1u << bit);
    return static_cast<std::uint8_t>(value);
}

std::uint8_t PortLocks::ForcedOutput(std::uint8_t output) const {
    unsigned value = output;
    for (int bit = 0; bit < 8; ++bit)
        if (pins[bit].forceOutput) value = pins[bit].high ? value | (1u << bit) : value & ~(1u << bit);
    return static_cast<std::uint8_t>(value);
}

PortLocks ComputePortLocks(const WizardSettings& s, Port port) {
    const RegisterImage& r = s.registers;
    const DeviceFacts device = FactsFor(s);
    const char letter = PortLetter(port);
    // The bit of a module's pin when the pin is on this port, else -1.
    const auto on = [letter](const PortPin& pin) { return pin.Exists() && pin.port == letter ? pin.bit : -1; };
    PortLocks locks;
    if (port == Port::A || port == Port::E) LockConverterPins(s, port, locks);
    if (const int bit = on(device.timer0Clock); bit >= 0 && Bit(r.OPTION, 5)) {
        // T0CS: Timer 0 counts the T0CKI pin
        ForceDirection(locks, port, bit, true, "is the Timer 0 clock input (T0CKI)");
        PinLock& pin = locks.pins[bit];
        pin.output = true;
        pin.forceOutput = true;
        pin.high = true;
    }
    if (port == Port::A) {
        for (int bit = 0; bit < 8; ++bit)
            if (Bit(device.portAInputOnly, bit)) ForceDirection(locks, port, bit, true, "is the MCLR pin and only reads");
        // Every oscillator the general page offers takes both pins: the
        // crystal modes OSC1 and OSC2, the RC mode its resistor on OSC1 and
        // the clock output on OSC2/CLKOUT.
        for (int bit = 0; bit < 8; ++bit)
            if (Bit(device.portAOscillator, bit)) {
                LockDirection(locks, port, bit,
                              bit == 7 ? "is the oscillator input (OSC1)" : "is the oscillator output (OSC2/CLKOUT)");
                locks.pins[bit].output = true;
            }
    }
    if (const int bit = on(device.lvpPin); bit >= 0 && device.lowVoltageProgramming && Bit(r.CONFIG, 7))
        LockDirection(locks, port, bit, "is the low-voltage programming pin (PGM)");
    if (s.useI2cHardware || s.useI2cFirmware) {
        for (const auto& [pin, why] : {std::pair{device.i2cScl, "is the I2C clock pin (SCL)"},
                                       std::pair{device.i2cSda, "is the I2C data pin (SDA)"}})
            if (const int bit = on(pin); bit >= 0) {
                ForceDirection(locks, port, bit, true, why);
                locks.pins[bit].output = true;
            }
    }
    if (Bit(r.RCSTA, 7)) {  // SPEN
        if (const int bit = on(device.serialTx); bit >= 0)
            ForceDirection(locks, port, bit, true, "is the RS232 transmit pin");
        if (const int bit = on(device.serialRx); bit >= 0)
            ForceDirection(locks, port, bit, true, "is the RS232 receive pin");
    }
    if (const int bit = on(device.ccp2); bit >= 0 && (r.CCP2CON & 0x0F)) CcpPin(locks, port, bit, 2, r.CCP2CON & 0x0Fu);
    if (const int bit = on(device.ccp1); bit >= 0 && (r.CCP1CON & 0x0F)) CcpPin(locks, port, bit, 1, r.CCP1CON & 0x0Fu);
    return locks;
}

}  // namespace trelvo
