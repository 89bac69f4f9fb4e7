// The package pin tables against the data sheets' pinout tables (PIC16F62x
// DS40300, PIC16F84A DS35007, PIC16F87x DS30292 tables 1-1 and 1-2,
// PIC16F87xA DS39582 tables 1-2 and 1-3, PIC16C7x DS30390): every pin of
// every package of every catalogue device, supply, MCLR, oscillator and
// port pins, by number.
#include "core/device/device_pins.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "core/device/device_facts.h"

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

struct Expected {
    const char* device;
    const char* packages;  // codes, space-separated, in catalogue order
    const char* pins;
};

const Expected kDevices[] = {
    {"16F627", "18P 18SO", kDip18F62x},   {"16F628", "18P 18SO", kDip18F62x},
    {"16F84A", "18P 18SO", kDip18F84A},   {"16F870", "28SP 28SO 28SS", kDip28},
    {"16F871", "40P", kDip40},            {"16F872", "28SP 28SO 28SS", kDip28},
    {"16F873", "28SP 28SO", kDip28},      {"16F873A", "28SP 28SO 28SS", kDip28},
    {"16F874", "40P", kDip40},            {"16F874A", "40P", kDip40},
    {"16F876", "28SP 28SO", kDip28},      {"16F876A", "28SP 28SO 28SS", kDip28},
    {"16F877", "40P", kDip40},            {"16F877A", "40P", kDip40},
    {"16C73B", "28SP 28SO 28SS 28JW", kDip28}, {"16C74B", "40P 40JW", kDip40},
    {"16C76", "28SP 28SO 28SS 28JW", kDip28},  {"16C77", "40P 40JW", kDip40},
};

TEST(DevicePins, EveryPackageOfEveryCatalogueDeviceMatchesItsDataSheet) {
    ASSERT_EQ(std::size(kDevices), KnownDeviceNames().size());
    for (const Expected& e : kDevices) {
        const DeviceFacts* facts = KnownDeviceFacts(e.device);
        ASSERT_NE(facts, nullptr) << e.device;
        std::string codes;
        for (const PackageLayout& layout : DevicePackages(*facts)) {
            codes += (codes.empty() ? "" : " ") + layout.code;
            EXPECT_EQ(Describe(layout), e.pins) << e.device << " " << layout.code;
            // the number in the code is the pin count; numbers run 1..N
            EXPECT_EQ(std::stoi(layout.code), layout.PinCount()) << e.device << " " << layout.code;
            for (int i = 0; i < layout.PinCount(); ++i) EXPECT_EQ(layout.pins[i].number, i + 1);
        }
        EXPECT_EQ(codes, e.packages) << e.device;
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
