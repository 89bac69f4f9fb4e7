// The pin map takes each pin's owner from the module list: the module whose
// claim names the pin, drawn with the look of that module's entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/modules/module_list.h"
#include "core/modules/pin_map.h"

namespace trelvo {
namespace {

TEST(PinLooks, EveryModuleAndThePinMapsOwnOwnersHaveALegendWordAColourAndAPlaceOfTheirOwn) {
    std::vector<std::string> owners = {pin_owner::kNone, pin_owner::kSupply, pin_owner::kConflict};
    for (const ModuleEntry& module : ModuleList()) owners.push_back(module.id);
    std::set<std::string> words;
    std::set<std::uint32_t> colours;
    std::set<int> places;
    for (const std::string& owner : owners) {
        SCOPED_TRACE(owner);
        const PinLook look = OwnerLook(owner);
        EXPECT_NE(std::string(look.legend), "");
        EXPECT_TRUE(words.insert(look.legend).second) << look.legend << " twice";
        EXPECT_TRUE(colours.insert(look.rgb).second) << std::hex << look.rgb << " twice";
        EXPECT_TRUE(places.insert(look.legendPlace).second) << look.legendPlace << " twice";
    }
    // plain I/O leads the legend and a conflict closes it
    EXPECT_EQ(*places.begin(), OwnerLook(pin_owner::kNone).legendPlace);
    EXPECT_EQ(*places.rbegin(), OwnerLook(pin_owner::kConflict).legendPlace);
    EXPECT_EQ(std::string(OwnerLook("no such module").legend), "");
}

WizardSettings Device(const char* micro, unsigned ioPins, unsigned ccpUnits) {
    WizardSettings s;
    ApplyResetValues(s);
    s.micro = micro;
    s.deviceSelected = 1;
    s.ioPinCount = ioPins;
    s.ccpCount = ccpUnits;
    return s;
}

// Every pin one claim names is that claim's module's on the map.
TEST(PinLooks, EachClaimedPinBelongsToTheModuleWhoseClaimNamesIt) {
    WizardSettings f877 = Device("16F877", 33, 2);
    f877.registers.CONFIG = 0x3FFA;  // HS, low-voltage programming on
    f877.registers.OPTION = 0xFF;    // Timer 0 counts RA4
    f877.registers.INTCON = 0x30;    // ... for its interrupt; RB0/INT
    f877.registers.T1CON = 0x03;     // Timer 1 counts pulses on RC0
    f877.registers.RCSTA = 0x90;
    f877.registers.CCP1CON = 0x0C;
    f877.registers.CCP2CON = 0x04;
    f877.registers.ADCON0 = 0x41;
    f877.registers.ADCON1 = 0x04;
    f877.useI2cHardware = 1;
    WizardSettings f628 = Device("16F628", 16, 1);
    f628.registers.CONFIG = 0x3FFA;
    f628.registers.T1CON = 0x0B;  // the Timer 1 oscillator on RB6/RB7
    f628.registers.RCSTA = 0x90;
    f628.registers.CCP1CON = 0x08;
    f628.useI2cSoftware = 1;
    f628.i2cSclPort = "A";
    f628.i2cSclPin = "0";
    f628.i2cSdaPort = "A";
    f628.i2cSdaPin = "1";
    for (const WizardSettings& s : {f877, f628}) {
        SCOPED_TRACE(s.micro);
        const PinMap map = BuildPinMap(s);
        ASSERT_FALSE(map.pins.empty());
        EXPECT_TRUE(map.conflicts.empty());
        std::set<std::string> modules;
        for (const PinClaim& claim : AllPinClaims(s)) {
            const auto at = std::find_if(map.pins.begin(), map.pins.end(),
                                         [&](const PinMapPin& pin) { return pin.name == claim.pin.Name(); });
            ASSERT_NE(at, map.pins.end()) << claim.pin.Name();
            EXPECT_EQ(at->owner, claim.module) << claim.pin.Name() << " " << claim.holder;
            modules.insert(claim.module);
        }
        EXPECT_GE(modules.size(), 7u) << "the settings should make most modules claim a pin";
    }
}

}  // namespace
}  // namespace trelvo
