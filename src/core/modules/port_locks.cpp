#include "core/modules/port_locks.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <vector>

#include "core/modules/module_list.h"

namespace trelvo {

namespace {

std::string PinName(Port port, int bit) { return PortRow(port).pinPrefix + std::to_string(bit); }

char PortLetter(Port port) { return port == Port::Gpio ? 'G' : static_cast<char>('A' + static_cast<int>(port) - 1); }

// The order in which the port page applies the claims of the modules: a
// later forced state wins, and a pin's holders are named in this order.
int Precedence(const PinClaim& claim) {
    static constexpr const char* kOrder[] = {"adc", "timer0", "reset", "oscillator", "programming", "i2c", "usart", "ccp2", "ccp1"};
    for (int rank = 0; rank < static_cast<int>(std::size(kOrder)); ++rank)
        if (std::string_view(claim.module) == kOrder[rank]) return rank;
    return static_cast<int>(std::size(kOrder));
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
    const char letter = PortLetter(port);
    std::vector<PinClaim> claims = AllPinClaims(s);
    std::stable_sort(claims.begin(), claims.end(),
                     [](const PinClaim& a, const PinClaim& b) { return Precedence(a) < Precedence(b); });
    PortLocks locks;
    for (const PinClaim& claim : claims) {
        const PortPageLock& lock = claim.lock;
        if (claim.pin.port != letter || !(lock.direction || lock.output)) continue;
        PinLock& pin = locks.pins[static_cast<std::size_t>(claim.pin.bit)];
        if (lock.direction) {
            pin.direction = true;
            // a pin two modules claim names both
            const std::string text = PinName(port, claim.pin.bit) + " " + lock.why;
            pin.holder = pin.holder.empty() ? text : pin.holder + "\n" + text;
        }
        if (lock.output) pin.output = true;
        if (lock.input) {
            pin.forceDirection = true;
            pin.input = *lock.input;
        }
        if (lock.high) {
            pin.forceOutput = true;
            pin.high = *lock.high;
        }
    }
    return locks;
}

}  // namespace trelvo
