// The package pin tables against the data sheets' pinout tables (PIC16F62x
// DS40300, PIC16F84A DS35007, PIC16F87x DS30292 tables 1-1 and 1-2,
// PIC16F87xA DS39582 tables 1-2 and 1-3, PIC16C7x DS30390) and, for the
// 44-pin packages, the PIC16F87x pin diagrams (PLCC and QFP) with KiCad's
// PIC16F871 PLCC and PIC16F874A TQFP symbols: every pin of every package of
// every catalogue device, supply, MCLR, oscillator, NC and port pins, by
// number.
#include "core/device/device_pins.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/device/catalogue.h"
#include "core/device/device_facts.h"
#include "default_devices.h"

namespace trelvo {
namespace {

// The pins by number, as the data sheet's pin diagram names them.
const char* const kDip18F62x = "RA2 RA3 RA4 RA5/MCLR VSS RB0 RB1 RB2 RB3 RB4 RB5 RB6 RB7 VDD RA6/OSC2 RA7/OSC1 RA0 RA1";
const char* const kDip18F84A = "RA2 RA3 RA4 MCLR VSS RB0 RB1 RB2 RB3 RB4 RB5 RB6 RB7 VDD OSC2 OSC1 RA0 RA1";
const char* const kDip28 =
    "MCLR RA0 RA1 RA2 RA3 RA4 RA5 VSS OSC1 OSC2 RC0 RC1 RC2 RC3 RC4 RC5 RC6 RC7 VSS VDD "
    "RB0 RB1 RB2 RB3 RB4 RB5 RB6 RB7";
const char* const kDip40 =
    "MCLR RA0 RA1 RA2 RA3 RA4 RA5 RE0 RE1 RE2 VDD VSS OSC1 OSC2 RC0 RC1 RC2 RC3 RD0 RD1 "
    "RD2 RD3 RC4 RC5 RC6 RC7 RD4 RD5 RD6 RD7 VSS VDD RB0 RB1 RB2 RB3 RB4 RB5 RB6 RB7";
// pin 1 in the middle of the top side
const char* const kPlcc44 =
    "NC MCLR RA0 RA1 RA2 RA3 RA4 RA5 RE0 RE1 RE2 VDD VSS OSC1 OSC2 RC0 NC RC1 RC2 RC3 "
    "RD0 RD1 RD2 RD3 RC4 RC5 RC6 NC RC7 RD4 RD5 RD6 RD7 VSS VDD RB0 RB1 RB2 RB3 NC RB4 RB5 RB6 RB7";
// pin 1 at the top of the left side
const char* const kQfp44 =
    "RC7 RD4 RD5 RD6 RD7 VSS VDD RB0 RB1 RB2 RB3 NC NC RB4 RB5 RB6 RB7 MCLR RA0 RA1 RA2 RA3 "
    "RA4 RA5 RE0 RE1 RE2 VDD VSS OSC1 OSC2 RC0 NC NC RC1 RC2 RC3 RD0 RD1 RD2 RD3 RC4 RC5 RC6";

std::string Describe(const PackageLayout& layout) {
    std::string text;
    for (const PackagePin& pin : layout.pins) {
        if (!text.empty()) text += ' ';
        text += pin.Name();
        if (pin.port.Exists() && pin.role != PinRole::Port) {
            PackagePin role = pin;
            role.port = {};
            text += "/" + role.Name();
        }
    }
    return text;
}

struct Package {
    const char* code;
    const char* pins;
    PackageShape shape = PackageShape::Dual;
    int leftTopPin = 1;  // quad only
};

const Package kP18F62x[] = {{"18P", kDip18F62x}, {"18SO", kDip18F62x}};
const Package kP18F84A[] = {{"18P", kDip18F84A}, {"18SO", kDip18F84A}};
const Package kP28[] = {{"28SP", kDip28}, {"28SO", kDip28}, {"28SS", kDip28}};
const Package kP28Flash[] = {{"28SP", kDip28}, {"28SO", kDip28}};
const Package kP28C[] = {{"28SP", kDip28}, {"28SO", kDip28}, {"28JW", kDip28}, {"28SS", kDip28}};
const Package kPlcc = {"44L", kPlcc44, PackageShape::Quad, 7};
const Package kMqfp = {"44PQ", kQfp44, PackageShape::Quad, 1};
const Package kTqfp = {"44PT", kQfp44, PackageShape::Quad, 1};
const Package kP40F871[] = {{"40P", kDip40}, kPlcc, kTqfp};
const Package kP40F[] = {{"40P", kDip40}, kPlcc, kMqfp, kTqfp};
const Package kP40FA[] = {{"40P", kDip40}, kPlcc, kTqfp};  // not the QFN
const Package kP40C[] = {{"40P", kDip40}, {"40JW", kDip40}, kPlcc, kMqfp, kTqfp};

struct Expected {
    const char* device;
    std::vector<Package> packages;  // in catalogue order
};

template <std::size_t N>
std::vector<Package> List(const Package (&packages)[N]) {
    return {packages, packages + N};
}

const std::vector<Expected> kDevices = {
    {"16F627", List(kP18F62x)},  {"16F628", List(kP18F62x)}, {"16F84A", List(kP18F84A)},
    {"16F870", List(kP28)},      {"16F871", List(kP40F871)}, {"16F872", List(kP28)},
    {"16F873", List(kP28Flash)}, {"16F873A", List(kP28)},    {"16F874", List(kP40F)},
    {"16F874A", List(kP40FA)},   {"16F876", List(kP28Flash)}, {"16F876A", List(kP28)},
    {"16F877", List(kP40F)},     {"16F877A", List(kP40FA)},  {"16C73B", List(kP28C)},
    {"16C74B", List(kP40C)},     {"16C76", List(kP28C)},     {"16C77", List(kP40C)},
};

TEST(DevicePins, EveryPackageOfEveryCatalogueDeviceMatchesItsDataSheet) {
    ASSERT_EQ(kDevices.size(), KnownDeviceNames().size());
    for (const Expected& e : kDevices) {
        const DeviceFacts* facts = KnownDeviceFacts(e.device);
        ASSERT_NE(facts, nullptr) << e.device;
        const std::vector<PackageLayout> layouts = DevicePackages(*facts);
        ASSERT_EQ(layouts.size(), e.packages.size()) << e.device;
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            const PackageLayout& layout = layouts[i];
            const Package& expected = e.packages[i];
            EXPECT_EQ(layout.code, expected.code) << e.device;
            EXPECT_EQ(Describe(layout), expected.pins) << e.device << " " << layout.code;
            EXPECT_EQ(layout.shape, expected.shape) << e.device << " " << layout.code;
            if (expected.shape == PackageShape::Quad) {
                EXPECT_EQ(layout.leftTopPin, expected.leftTopPin) << e.device << " " << layout.code;
            }
            // the number in the code is the pin count; numbers run 1..N
            EXPECT_EQ(std::stoi(layout.code), layout.PinCount()) << e.device << " " << layout.code;
            for (int n = 0; n < layout.PinCount(); ++n) EXPECT_EQ(layout.pins[n].number, n + 1);
        }
    }
}

TEST(DevicePins, EveryPortPinOfEveryDeviceSitsOnExactlyOnePackagePin) {
    for (const std::string_view name : KnownDeviceNames()) {
        const DeviceFacts& facts = *KnownDeviceFacts(name);
        for (const PackageLayout& layout : DevicePackages(facts)) {
            std::set<std::string> seen;
            for (const PackagePin& pin : layout.pins) {
                if (!pin.port.Exists()) continue;
                EXPECT_TRUE(facts.HasPin(pin.port)) << name << ": " << pin.port.Name();
                EXPECT_TRUE(seen.insert(pin.port.Name()).second) << name << ": " << pin.port.Name() << " twice";
            }
            std::size_t ports = 0;
            for (const char letter : {'A', 'B', 'C', 'D', 'E'})
                ports += static_cast<std::size_t>(facts.PortWidth(letter));
            EXPECT_EQ(seen.size(), ports) << name << " " << layout.code;
            // the module pins the device facts name are on the package
            for (const PortPin& pin : {facts.serialTx, facts.serialRx, facts.ccp1, facts.ccp2, facts.i2cScl,
                                       facts.i2cSda, facts.timer0Clock, facts.lvpPin})
                if (pin.Exists()) {
                    EXPECT_NE(layout.PinOf(pin), nullptr) << name << ": " << pin.Name();
                }
        }
    }
}

// The package list follows the default catalogue's PACKAGES line, in its
// order; the packages whose pin numbers the table lacks are these alone.
TEST(DevicePins, ThePackagesOfEachDeviceAreTheCataloguesInItsOrder) {
    struct Rows : CatalogueGrid {
        std::map<int, DeviceRecord> rows;  // row 0 is the grid's header
        int AppendRow() override {
            const int row = static_cast<int>(rows.size()) + 1;
            rows[row];
            return row;
        }
        void SetCellText(int row, int column, const std::string& text) override {
            rows[row][static_cast<std::size_t>(column)] = text;
        }
        void SizeToContents() override {}
    } grid;
    std::istringstream catalogue(test::DefaultCatalogueText());
    ASSERT_EQ(ReadDeviceCatalogue(catalogue, grid), static_cast<int>(kDevices.size()));
    const std::set<std::string> notInTable = {"18SS", "28ML", "44ML"};
    for (const auto& [row, record] : grid.rows) {
        const std::string& device = record[kColProduct];
        const DeviceFacts* facts = KnownDeviceFacts(device);
        ASSERT_NE(facts, nullptr) << device;
        std::string listed;
        for (const std::string& code : SplitCatalogueLine(record[kColPackages]))
            if (!notInTable.count(code)) listed += (listed.empty() ? "" : ",") + code;
        std::string drawn;
        for (const PackageLayout& layout : DevicePackages(*facts))
            drawn += (drawn.empty() ? "" : ",") + layout.code;
        EXPECT_EQ(drawn, listed) << device;
    }
}

TEST(DevicePins, ADeviceTheTableDoesNotKnowHasNoPackageDrawn) {
    WizardSettings s;
    ApplyResetValues(s);
    s.micro = "12F629";
    s.hasGpio = 1;
    EXPECT_TRUE(DevicePackages(FactsFor(s)).empty());
    EXPECT_TRUE(DevicePackage(FactsFor(s), "").pins.empty());
}

}  // namespace
}  // namespace trelvo
