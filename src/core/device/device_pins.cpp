#include "core/device/device_pins.h"

#include <utility>

namespace trelvo {

namespace {

PackagePin P(int number, char port, int bit, PinRole role = PinRole::Port) {
    return PackagePin{number, role, PortPin{port, bit}};
}
PackagePin S(int number, PinRole role) { return PackagePin{number, role, {}}; }

void AddPort(std::vector<PackagePin>& pins, int first, char port, int fromBit, int toBit) {
    for (int bit = fromBit; bit <= toBit; ++bit) pins.push_back(P(first + bit - fromBit, port, bit));
}

// 18-pin PDIP/SOIC of the 16F62x: RA5 shares MCLR, RA6/RA7 the oscillator.
std::vector<PackagePin> Dip18F62x() {
    std::vector<PackagePin> pins = {P(1, 'A', 2), P(2, 'A', 3), P(3, 'A', 4), P(4, 'A', 5, PinRole::Mclr),
                                    S(5, PinRole::Vss)};
    AddPort(pins, 6, 'B', 0, 7);  // pins 6..13
    pins.push_back(S(14, PinRole::Vdd));
    pins.push_back(P(15, 'A', 6, PinRole::Osc2));
    pins.push_back(P(16, 'A', 7, PinRole::Osc1));
    pins.push_back(P(17, 'A', 0));
    pins.push_back(P(18, 'A', 1));
    return pins;
}

// 18-pin PDIP/SOIC of the 16F84A.
std::vector<PackagePin> Dip18F84A() {
    std::vector<PackagePin> pins = {P(1, 'A', 2), P(2, 'A', 3), P(3, 'A', 4), S(4, PinRole::Mclr),
                                    S(5, PinRole::Vss)};
    AddPort(pins, 6, 'B', 0, 7);
    pins.push_back(S(14, PinRole::Vdd));
    pins.push_back(S(15, PinRole::Osc2));
    pins.push_back(S(16, PinRole::Osc1));
    pins.push_back(P(17, 'A', 0));
    pins.push_back(P(18, 'A', 1));
    return pins;
}

// 28-pin SPDIP/SOIC/SSOP of the 16F87x and 16C7x.
std::vector<PackagePin> Dip28() {
    std::vector<PackagePin> pins = {S(1, PinRole::Mclr)};
    AddPort(pins, 2, 'A', 0, 5);  // 2..7
    pins.push_back(S(8, PinRole::Vss));
    pins.push_back(S(9, PinRole::Osc1));
    pins.push_back(S(10, PinRole::Osc2));
    AddPort(pins, 11, 'C', 0, 7);  // 11..18
    pins.push_back(S(19, PinRole::Vss));
    pins.push_back(S(20, PinRole::Vdd));
    AddPort(pins, 21, 'B', 0, 7);  // 21..28
    return pins;
}

// 40-pin PDIP of the 16F87x and 16C7x.
std::vector<PackagePin> Dip40() {
    std::vector<PackagePin> pins = {S(1, PinRole::Mclr)};
    AddPort(pins, 2, 'A', 0, 5);   // 2..7
    AddPort(pins, 8, 'E', 0, 2);   // 8..10
    pins.push_back(S(11, PinRole::Vdd));
    pins.push_back(S(12, PinRole::Vss));
    pins.push_back(S(13, PinRole::Osc1));
    pins.push_back(S(14, PinRole::Osc2));
    AddPort(pins, 15, 'C', 0, 3);  // 15..18
    AddPort(pins, 19, 'D', 0, 1);  // 19, 20
    AddPort(pins, 21, 'D', 2, 3);  // 21, 22
    AddPort(pins, 23, 'C', 4, 7);  // 23..26
    AddPort(pins, 27, 'D', 4, 7);  // 27..30
    pins.push_back(S(31, PinRole::Vss));
    pins.push_back(S(32, PinRole::Vdd));
    AddPort(pins, 33, 'B', 0, 7);  // 33..40
    return pins;
}

// 44-pin PLCC of the same devices: pin 1 in the middle of the top side, the
// four NC pins 1, 17, 28 and 40.
std::vector<PackagePin> Plcc44() {
    std::vector<PackagePin> pins = {S(1, PinRole::NoConnect), S(2, PinRole::Mclr)};
    AddPort(pins, 3, 'A', 0, 5);   // 3..8
    AddPort(pins, 9, 'E', 0, 2);   // 9..11
    pins.push_back(S(12, PinRole::Vdd));
    pins.push_back(S(13, PinRole::Vss));
    pins.push_back(S(14, PinRole::Osc1));
    pins.push_back(S(15, PinRole::Osc2));
    pins.push_back(P(16, 'C', 0));
    pins.push_back(S(17, PinRole::NoConnect));
    AddPort(pins, 18, 'C', 1, 3);  // 18..20
    AddPort(pins, 21, 'D', 0, 3);  // 21..24
    AddPort(pins, 25, 'C', 4, 6);  // 25..27
    pins.push_back(S(28, PinRole::NoConnect));
    pins.push_back(P(29, 'C', 7));
    AddPort(pins, 30, 'D', 4, 7);  // 30..33
    pins.push_back(S(34, PinRole::Vss));
    pins.push_back(S(35, PinRole::Vdd));
    AddPort(pins, 36, 'B', 0, 3);  // 36..39
    pins.push_back(S(40, PinRole::NoConnect));
    AddPort(pins, 41, 'B', 4, 7);  // 41..44
    return pins;
}

// 44-pin QFP (TQFP, MQFP) of the same devices: pin 1 at the top of the left
// side, the four NC pins 12, 13, 33 and 34.
std::vector<PackagePin> Qfp44() {
    std::vector<PackagePin> pins = {P(1, 'C', 7)};
    AddPort(pins, 2, 'D', 4, 7);   // 2..5
    pins.push_back(S(6, PinRole::Vss));
    pins.push_back(S(7, PinRole::Vdd));
    AddPort(pins, 8, 'B', 0, 3);   // 8..11
    pins.push_back(S(12, PinRole::NoConnect));
    pins.push_back(S(13, PinRole::NoConnect));
    AddPort(pins, 14, 'B', 4, 7);  // 14..17
    pins.push_back(S(18, PinRole::Mclr));
    AddPort(pins, 19, 'A', 0, 5);  // 19..24
    AddPort(pins, 25, 'E', 0, 2);  // 25..27
    pins.push_back(S(28, PinRole::Vdd));
    pins.push_back(S(29, PinRole::Vss));
    pins.push_back(S(30, PinRole::Osc1));
    pins.push_back(S(31, PinRole::Osc2));
    pins.push_back(P(32, 'C', 0));
    pins.push_back(S(33, PinRole::NoConnect));
    pins.push_back(S(34, PinRole::NoConnect));
    AddPort(pins, 35, 'C', 1, 3);  // 35..37
    AddPort(pins, 38, 'D', 0, 3);  // 38..41
    AddPort(pins, 42, 'C', 4, 6);  // 42..44
    return pins;
}

PackageLayout Layout(std::string code, std::string title, PackageShape shape, std::vector<PackagePin> pins) {
    return PackageLayout{std::move(code), std::move(title), shape, std::move(pins)};
}

// The packages of the catalogue whose pin numbers are those of the DIP.
std::vector<PackageLayout> DualPackages(const std::vector<std::pair<const char*, const char*>>& codes,
                                        const std::vector<PackagePin>& pins) {
    std::vector<PackageLayout> list;
    for (const auto& [code, title] : codes) list.push_back(Layout(code, title, PackageShape::Dual, pins));
    return list;
}

bool Is(const DeviceFacts& d, std::string_view name) { return d.name == name; }

}  // namespace

std::string PackagePin::Name() const {
    if (port.Exists()) return port.Name();
    switch (role) {
    case PinRole::Vdd: return "VDD";
    case PinRole::Vss: return "VSS";
    case PinRole::Mclr: return "MCLR";
    case PinRole::Osc1: return "OSC1";
    case PinRole::Osc2: return "OSC2";
    case PinRole::NoConnect: return "NC";
    case PinRole::Port: break;
    }
    return {};
}

const PackagePin* PackageLayout::PinOf(const PortPin& port) const {
    for (const PackagePin& pin : pins)
        if (pin.port.Exists() && pin.port == port) return &pin;
    return nullptr;
}

std::vector<PackageLayout> DevicePackages(const DeviceFacts& d) {
    if (!d.known) return {};
    const bool forty = d.PortWidth('D') > 0;
    // The catalogue's 18SS of the 18-pin devices is not drawn: the table has
    // no pin numbers for it.
    if (Is(d, "16F627") || Is(d, "16F628"))
        return DualPackages({{"18P", "18-pin PDIP"}, {"18SO", "18-pin SOIC"}}, Dip18F62x());
    if (Is(d, "16F84A")) return DualPackages({{"18P", "18-pin PDIP"}, {"18SO", "18-pin SOIC"}}, Dip18F84A());
    if (forty) {
        // The catalogue's order. The 44-pin QFN of the 16F874A/877A (44ML)
        // numbers its pins otherwise and is not drawn.
        const bool c7x = d.name.rfind("16C", 0) == 0;
        const bool fa = d.name.size() > 6 && d.name.back() == 'A';
        std::vector<std::pair<const char*, const char*>> codes = {{"40P", "40-pin PDIP"}};
        if (c7x) codes.push_back({"40JW", "40-pin CERDIP (windowed)"});
        std::vector<PackageLayout> list = DualPackages(codes, Dip40());
        PackageLayout plcc = Layout("44L", "44-pin PLCC", PackageShape::Quad, Plcc44());
        plcc.leftTopPin = 7;
        list.push_back(std::move(plcc));
        const auto qfp = [](const char* code, const char* title) {
            PackageLayout layout = Layout(code, title, PackageShape::Quad, Qfp44());
            layout.leftTopPin = 1;
            return layout;
        };
        if (!Is(d, "16F871") && !fa) list.push_back(qfp("44PQ", "44-pin MQFP"));
        list.push_back(qfp("44PT", "44-pin TQFP"));
        return list;
    }
    // The catalogue's order: the windowed CERDIP of the 16C7x before the
    // SSOP. The 28-pin QFN (28ML) of the 16F873A/876A, 16C73B and 16C76 is
    // not in the table: its pin numbers are those of no dual package.
    std::vector<std::pair<const char*, const char*>> codes = {{"28SP", "28-pin SPDIP"}, {"28SO", "28-pin SOIC"}};
    if (d.name.rfind("16C", 0) == 0) codes.push_back({"28JW", "28-pin CERDIP (windowed)"});
    if (!Is(d, "16F873") && !Is(d, "16F876")) codes.push_back({"28SS", "28-pin SSOP"});
    return DualPackages(codes, Dip28());
}

PackageLayout DevicePackage(const DeviceFacts& device, std::string_view code) {
    std::vector<PackageLayout> list = DevicePackages(device);
    for (PackageLayout& layout : list)
        if (layout.code == code) return std::move(layout);
    return list.empty() ? PackageLayout{} : std::move(list.front());
}

}  // namespace trelvo
