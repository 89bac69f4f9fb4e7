#include "core/device/adc_config.h"

namespace trelvo {

namespace {

// Channel sets by PCFG, small devices (fewer than 33 I/O pins) and large.
constexpr std::uint8_t kSmallChannels[16] = {
    0x1F, 0x17, 0x1F, 0x17, 0x0B, 0x03, 0x00, 0x00, 0x13, 0x1F, 0x17, 0x13, 0x13, 0x03, 0x01, 0x01,
};
constexpr std::uint8_t kLargeChannels[16] = {
    0xFF, 0xF7, 0x1F, 0x17, 0x0B, 0x03, 0x00, 0x00, 0xF3, 0x3F, 0x37, 0x33, 0x13, 0x03, 0x01, 0x01,
};

}  // namespace

std::vector<std::uint8_t> AdcConfigurationValues(AdcKind kind) {
    std::vector<std::uint8_t> values;
    if (kind == AdcKind::None) return values;
    const unsigned count = kind == AdcKind::TenBit ? 16 : 8;
    for (unsigned v = 0; v < count; ++v) values.push_back(static_cast<std::uint8_t>(v));
    if (kind == AdcKind::TenBit)
        for (unsigned v = 0; v < count; ++v) values.push_back(static_cast<std::uint8_t>(0x80 | v));
    return values;
}

bool AdcOffersConfiguration(AdcKind kind, unsigned value) {
    value &= 0x8F;
    switch (kind) {
    case AdcKind::TenBit: return true;
    case AdcKind::EightBit: return value < 8;
    case AdcKind::None: return false;
    }
    return false;
}

unsigned AdcPcfg(AdcKind kind, unsigned adcon1) { return adcon1 & (kind == AdcKind::EightBit ? 0x07u : 0x0Fu); }

std::uint8_t AdcChannelSet(unsigned pcfg, bool largeDevice) {
    pcfg &= 0x0F;
    return largeDevice ? kLargeChannels[pcfg] : kSmallChannels[pcfg];
}

bool AdcUsesVrefPlus(unsigned pcfg) {
    switch (pcfg & 0x0F) {
    case 1: case 3: case 5: case 8: case 10: case 11: case 12: case 13: case 15: return true;
    default: return false;
    }
}

bool AdcUsesVrefMinus(unsigned pcfg) {
    switch (pcfg & 0x0F) {
    case 8: case 11: case 12: case 13: case 15: return true;
    default: return false;
    }
}

AdcPins AdcAnalogPins(unsigned pcfg, bool largeDevice) {
    const std::uint8_t channels = AdcChannelSet(pcfg, largeDevice);
    AdcPins pins;
    pins.portA = static_cast<std::uint8_t>(channels & 0x0F);       // AN0..AN3 = RA0..RA3
    if (channels & 0x10) pins.portA |= 0x20;                        // AN4 = RA5
    pins.portE = static_cast<std::uint8_t>((channels >> 5) & 0x07); // AN5..AN7 = RE0..RE2
    if (AdcUsesVrefPlus(pcfg)) pins.portA |= 0x08;
    if (AdcUsesVrefMinus(pcfg)) pins.portA |= 0x04;
    return pins;
}

}  // namespace trelvo
