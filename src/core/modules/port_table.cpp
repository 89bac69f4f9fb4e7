#include "core/modules/port_table.h"

#include "core/modules/module_list.h"
#include "core/device/device_facts.h"
#include "core/model/registers.h"

namespace trelvo {

namespace {

constexpr PortInfo kPorts[] = {
    {Port::Gpio, 179, page_caption::kGpio, "GP", 6, 6, &RegisterImage::TRIS, &RegisterImage::GPIO,
     &WizardSettings::hasGpio, false,
     {3001, 3002, 3003, 3004, 3005, 3006}, {3007, 3008, 3009, 3010, 3011, 3012}},
    // Port A's output boxes skip 1099: box 1100 is bit 2. RA6 and RA7, which
    // only the 16F62x have, take 3090 to 3093.
    {Port::A, 164, page_caption::kPortA, "RA", 6, 8, &RegisterImage::TRISA, &RegisterImage::PORTA,
     &WizardSettings::hasPortA, false,
     {1091, 1092, 1093, 1094, 1095, 1096, 3090, 3091}, {1097, 1098, 1100, 1101, 1102, 1103, 3092, 3093}},
    {Port::B, 166, page_caption::kPortB, "RB", 8, 8, &RegisterImage::TRISB, &RegisterImage::PORTB,
     &WizardSettings::hasPortB, false,
     {1071, 1072, 1073, 1074, 1075, 1076, 1077, 1078}, {1079, 1080, 1081, 1082, 1083, 1084, 1085, 1086}},
    {Port::C, 167, page_caption::kPortC, "RC", 8, 8, &RegisterImage::TRISC, &RegisterImage::PORTC,
     &WizardSettings::hasPortC, false,
     {1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114}, {1115, 1116, 1117, 1118, 1119, 1120, 1121, 1122}},
    {Port::D, 168, page_caption::kPortD, "RD", 8, 8, &RegisterImage::TRISD, &RegisterImage::PORTD,
     &WizardSettings::hasPortD, false,
     {1123, 1124, 1125, 1126, 1127, 1128, 1129, 1130}, {1131, 1132, 1133, 1134, 1135, 1136, 1137, 1138}},
    {Port::E, 169, page_caption::kPortE, "RE", 3, 3, &RegisterImage::TRISE, &RegisterImage::PORTE,
     &WizardSettings::hasPortE, true,
     {1140, 1141, 1142}, {1143, 1144, 1145}},
};

}  // namespace

std::span<const PortInfo> PortTable() { return kPorts; }

const PortInfo& PortRow(Port port) { return kPorts[static_cast<int>(port)]; }

std::uint8_t PortMask(const PortInfo& info) { return static_cast<std::uint8_t>((1u << info.bitCount) - 1u); }

int PortPinCount(const PortInfo& info, const WizardSettings& settings) {
    if (!(settings.*info.present)) return info.bitCount;
    const char letter = info.port == Port::Gpio ? 'G' : static_cast<char>('A' + static_cast<int>(info.port) - 1);
    const int width = FactsFor(settings).PortWidth(letter);
    return width > 0 && width <= info.maxBitCount ? width : info.bitCount;
}

std::string MissingPortNote(const PortInfo& info, const WizardSettings& settings) {
    if (!settings.deviceSelected || settings.*info.present) return {};
    const std::string port = info.port == Port::Gpio ? std::string("GPIO")
                                                     : std::string("port ") + static_cast<char>('A' + static_cast<int>(info.port) - 1);
    return "The " + FactsFor(settings).name + " has no " + port + ".";
}

void StorePortBytes(const PortInfo& info, RegisterImage& registers, std::uint8_t direction, std::uint8_t output,
                    int pins) {
    const std::uint8_t mask = static_cast<std::uint8_t>((1u << (pins > 0 ? pins : info.bitCount)) - 1u);
    std::uint8_t& dir = registers.*info.direction;
    std::uint8_t& out = registers.*info.output;
    if (info.keepsOtherBits) {
        dir = static_cast<std::uint8_t>((dir & ~mask) | (direction & mask));
        out = static_cast<std::uint8_t>((out & ~mask) | (output & mask));
    } else {
        dir = static_cast<std::uint8_t>(direction & mask);
        out = static_cast<std::uint8_t>(output & mask);
    }
}

void PortBInterruptSymbols(ModuleSymbols& m) {
    const WizardSettings& s = m.settings;
    m.symbols["INT_EXT_EDGE"] = ExternalInterruptOnRisingEdge(s) ? "INT_EXT_EDGE_ON_RISING" : "INT_EXT_EDGE_ON_FALLING";
    m.InterruptFlag("USE_INT_PORTB", PortBChangeInterrupt(s));
    m.InterruptFlag("USE_INT_EXT", ExternalInterrupt(s));
}

}  // namespace trelvo
