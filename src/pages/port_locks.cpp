/*
 * Works out which pins of a port the configured peripherals claim, and what direction and output
 * level that imposes. ComputePortLocks reads the register image and fills one PinLock per pin
 * through helpers that lock it, force it and record who holds it. The PortLocks methods then turn
 * those flags into byte masks, bit i for pin i, or apply the forced bits to a given register
 * value. The settings are only read, so a result is a snapshot that does not follow later register
 * changes.
 */
#include "pages/port_locks.h"

#include "pages/adc_config.h"

namespace trelvo {

namespace {

bool Bit(unsigned value, unsigned bit) { return (value >> bit) & 1u; }

std::string PinName(Port port, int bit) { return PortRow(port).pinPrefix + std::to_string(bit); }

// Adds a holder to a pin; a pin that two peripherals claim names both.
void Hold(PinLock& pin, const std::string& text) {
    pin.holder = pin.holder.empty() ? text : pin.holder + "\n" + text;
}

// Locks the direction without choosing it: the pin keeps whatever direction the register already
// has.
void LockDirection(PortLocks& locks, Port port, int bit, const std::string& why) {
    PinLock& pin = locks.pins[bit];
    pin.direction = true;
    Hold(pin, PinName(port, bit) + " " + why);
}

// Locks the direction and also dictates it. If two peripherals force the same pin, the last call
// decides the direction, while Hold keeps both texts.
void ForceDirection(PortLocks& locks, Port port, int bit, bool input, const std::string& why) {
    LockDirection(locks, port, bit, why);
    locks.pins[bit].forceDirection = true;
    locks.pins[bit].input = input;
}

// Converter pins of port A or E while the converter is on, all inputs.
void ConverterPins(const WizardSettings& s, Port port, PortLocks& locks) {
    // Bit 0 of ADCON0 is the converter's on bit; while it is clear, no pin is claimed.
    if (!Bit(s.registers.ADCON0, 0)) return;
    const unsigned pcfg = s.registers.ADCON1 & 0x0Fu;
    const AdcPins pins = AdcAnalogPins(pcfg, s.ioPinCount >= 33);
    const std::uint8_t mask = port == Port::A ? pins.portA : pins.portE;
    for (int bit = 0; bit < 8; ++bit) {
        if (!Bit(mask, bit)) continue;
        std::string why = "is an input of the converter";
        // The mask already contains the reference pins, so these two tests change only the text
        // shown for RA3 and RA2, not whether they are locked.
        if (port == Port::A && bit == 3 && AdcUsesVrefPlus(pcfg)) why = "is the converter's Vref+ input";
        if (port == Port::A && bit == 2 && AdcUsesVrefMinus(pcfg)) why = "is the converter's Vref- input";
        ForceDirection(locks, port, bit, true, why);
    }
}

// The pin of a capture/compare unit (`mode` = CCPxCON bits 3:0, not 0).
// PWM and the compare modes that set or clear the pin on a match drive it,
// so it is an output; capture reads it. The other compare modes leave the
// pin alone but still hold it, as input.
void CcpPin(PortLocks& locks, int bit, int unit, unsigned mode) {
    const std::string name = "CCP" + std::to_string(unit);
    bool output = false;
    std::string why;
    // The order of these tests matters. Modes 12 to 15 all have both upper bits set and end here,
    // so the later test for 0x0A and above is left with 10 and 11, and the last branch with 1 to
    // 3.
    if ((mode & 0x0C) == 0x0C) {
        output = true;
        why = "is the " + name + " output (PWM)";
    } else if (mode == 0x08 || mode == 0x09) {
        output = true;
        why = "is the " + name + " output (compare)";
    } else if (mode >= 0x04 && mode <= 0x07) {
        why = "is the " + name + " input (capture)";
    } else if (mode >= 0x0A) {
        why = "is held by " + name + " (compare)";
    } else {
        why = "is held by " + name;
    }
    ForceDirection(locks, Port::C, bit, !output, why);
    // The output bit is locked but not forced, so ForcedOutput leaves its level as it was.
    locks.pins[bit].output = true;
}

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

// Changes only the forced pins and passes the other bits through. With pin 3 forced to input and
// pin 1 to output, 0x02 becomes 0x08: bit 1 is cleared and bit 3 set.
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
    PortLocks locks;
    switch (port) {
    case Port::A:
        ConverterPins(s, port, locks);
        if (Bit(r.OPTION, 5)) {  // T0CS: Timer 0 counts the RA4/T0CKI pin
            ForceDirection(locks, port, 4, true, "is the Timer 0 clock input (T0CKI)");
            PinLock& ra4 = locks.pins[4];
            // Besides being an input, RA4 has its output bit locked and forced to 1, so
            // ForcedOutput sets bit 4 whatever value comes in.
            ra4.output = true;
            ra4.forceOutput = true;
            ra4.high = true;
        }
        break;
    case Port::B:
        // Only locked, not forced. The reset value 0x3FFF of CONFIG has bit 7 set, so this lock is
        // present until that bit is cleared.
        if (Bit(r.CONFIG, 7)) LockDirection(locks, port, 3, "is the low-voltage programming pin (PGM)");
        break;
    case Port::C:
        if (s.useI2cHardware || s.useI2cFirmware) {
            ForceDirection(locks, port, 3, true, "is the I2C clock pin (SCL)");
            ForceDirection(locks, port, 4, true, "is the I2C data pin (SDA)");
            locks.pins[3].output = locks.pins[4].output = true;
        }
        if (Bit(r.RCSTA, 7)) {  // SPEN
            ForceDirection(locks, port, 6, true, "is the RS232 transmit pin");
            ForceDirection(locks, port, 7, true, "is the RS232 receive pin");
        }
        // The units and pins cross over: CCP2 sits on RC1 and CCP1 on RC2. The arguments are the
        // pin first, then the unit. Mode 0 means the unit is off and claims nothing, which is also
        // what CcpPin expects of its callers.
        if (r.CCP2CON & 0x0F) CcpPin(locks, 1, 2, r.CCP2CON & 0x0Fu);
        if (r.CCP1CON & 0x0F) CcpPin(locks, 2, 1, r.CCP1CON & 0x0Fu);
        break;
    case Port::E:
        ConverterPins(s, port, locks);
        break;
    case Port::Gpio:
    case Port::D:
        break;
    }
    return locks;
}

}  // namespace trelvo
