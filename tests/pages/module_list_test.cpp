#include "core/modules/module_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace trelvo {
namespace {

// A 16F877 (every module) at its reset values, low-voltage programming and
// Timer 0 interrupt off so that only what a case sets claims a pin.
WizardSettings Quiet16F877() {
    WizardSettings s;
    ApplyResetValues(s);
    s.micro = "16F877";
    s.deviceSelected = 1;
    s.ioPinCount = 33;
    s.ccpCount = 2;
    s.registers.CONFIG = 0x3F7F;
    return s;
}

std::vector<std::string> Claimed(const WizardSettings& s) {
    std::vector<std::string> claimed;
    for (const PinClaim& claim : PinClaims(s)) claimed.push_back(claim.pin.Name() + " " + claim.holder + " @" + claim.page);
    return claimed;
}

TEST(ModuleList, EachModuleHasOneIdAPageAndIsFoundByIt) {
    std::set<std::string> ids;
    for (const ModuleEntry& module : ModuleList()) {
        EXPECT_TRUE(ids.insert(module.id).second) << module.id << " twice";
        EXPECT_NE(std::string(module.page).find("::"), std::string::npos) << module.id;
        EXPECT_EQ(FindModule(module.id), &module);
    }
    EXPECT_EQ(FindModule("nothing"), nullptr);
}

TEST(ModuleList, ClaimsFollowTheListAndWhatTheSettingsUse) {
    const struct {
        const char* what;
        void (*change)(WizardSettings&);
        std::vector<std::string> claimed;
    } cases[] = {
        {"nothing used", [](WizardSettings&) {}, {}},
        {"RS232 and CCP1 in PWM",
         [](WizardSettings& s) {
             s.registers.RCSTA = 0x90;
             s.registers.CCP1CON = 0x0C;
         },
         {"RC6 the RS232 transmit line @Communications::RS232 (Asynchronous)",
          "RC7 the RS232 receive line @Communications::RS232 (Asynchronous)", "RC2 CCP1 @Capture Compare PWM::CCP1"}},
        {"low-voltage programming, the external interrupt, software I2C",
         [](WizardSettings& s) {
             s.registers.CONFIG = 0x3FFF;
             s.registers.INTCON = 0x10;
             s.useI2cSoftware = 1;
             s.i2cSclPort = "B";
             s.i2cSclPin = "6";
             s.i2cSdaPort = "b";
             s.i2cSdaPin = "7";
         },
         {"RB3 low-voltage programming @Micro::General Settings", "RB0 the external interrupt @I/O Ports::Port B",
          "RB6 I2C SCL @Communications::I2C", "RB7 I2C SDA @Communications::I2C"}},
        {"a module the device lacks claims nothing",
         [](WizardSettings& s) {
             s.ccpCount = 1;  // a 16F877 row edited to one unit
             s.micro = "16F628";
             s.ioPinCount = 18;
             s.registers.CCP2CON = 0x0C;
         },
         {"RA6 the oscillator @Micro::General Settings", "RA7 the oscillator @Micro::General Settings"}},
    };
    for (const auto& c : cases) {
        WizardSettings s = Quiet16F877();
        c.change(s);
        EXPECT_EQ(Claimed(s), c.claimed) << c.what;
    }
}

TEST(ModuleList, PresenceAndUseAreTheDevicesAndTheSettings) {
    WizardSettings s = Quiet16F877();
    const DeviceFacts big = FactsFor(s);
    s.micro = "16F84A";
    s.ioPinCount = 18;
    const DeviceFacts small = FactsFor(s);
    const ModuleEntry& usart = *FindModule("usart");
    EXPECT_TRUE(usart.present(big));
    EXPECT_FALSE(usart.present(small));
    EXPECT_FALSE(usart.used(s));
    s.registers.RCSTA = 0x90;
    EXPECT_TRUE(usart.used(s));
}

}  // namespace
}  // namespace trelvo
