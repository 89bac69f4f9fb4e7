#include "core/device/device_choice.h"

#include <gtest/gtest.h>

#include "default_devices.h"
#include "support/scripted_prompt.h"

namespace trelvo {
namespace {

using Strings = std::vector<std::string>;

struct Ports {
    int gpio, a, b, c, d, e;
    bool operator==(const Ports&) const = default;
};

Ports PortsOf(const WizardSettings& s) {
    return {s.hasGpio, s.hasPortA, s.hasPortB, s.hasPortC, s.hasPortD, s.hasPortE};
}

WizardSettings Chosen(const DeviceRecord& device) {
    WizardSettings s;
    ApplyResetValues(s);
    SelectDevice(s, device);
    return s;
}

TEST(SelectDevice, DefaultCatalogueDevices) {
    struct Case {
        const char* device;
        std::uint32_t progMemTop;
        std::uint32_t pins;
        std::uint32_t ccp;
        int aRevision, flash, mi2c, i2c;
        Ports ports;
        Strings flashWrite;
        Strings codeProtect;
    };
    const Strings bigProtect = {"Protect All", "Protect Upper Half", "Protect Top 256 bytes", "Unprotect"};
    const Case cases[] = {
        {"16F877", 8191, 33, 2, 0, 1, 1, 0, {0, 1, 1, 1, 1, 1}, {"Disabled", "Enabled"}, bigProtect},
        {"16F877A", 8191, 33, 2, 1, 1, 1, 0, {0, 1, 1, 1, 1, 1},
         {"Protect 00 - 0x0FFF", "Protect 00 - 0x07FF", "Protect 00 - 0x00FF", "Enabled"}, {"Protect", "Unprotect"}},
        {"16F873A", 4095, 22, 2, 1, 1, 1, 0, {0, 1, 1, 1, 0, 0},
         {"Protect 00 - 0x07FF", "Protect 00 - 0x03FF", "Protect 00 - 0x00FF", "Enabled"}, {"Protect", "Unprotect"}},
        // no flash-write bits on these
        {"16F84A", 1023, 13, 0, 1, 1, 0, 0, {0, 1, 1, 0, 0, 0}, {}, {"Protect", "Unprotect"}},
        {"16F627", 1023, 16, 1, 0, 1, 0, 0, {0, 1, 1, 0, 0, 0}, {}, {"Protect", "Unprotect"}},
        {"16F628", 2047, 16, 1, 0, 1, 0, 0, {0, 1, 1, 0, 0, 0}, {}, {"Protect", "Unprotect"}},
        {"16F872", 2047, 22, 1, 0, 1, 1, 0, {0, 1, 1, 1, 0, 0}, {"Disabled", "Enabled"}, {"Protect", "Unprotect"}},
        {"16F873", 4095, 22, 2, 0, 1, 1, 0, {0, 1, 1, 1, 0, 0}, {"Disabled", "Enabled"}, bigProtect},
        // the 16C7x protect all, half or three quarters, never the top 256 words alone
        {"16C77", 8191, 33, 2, 0, 0, 0, 1, {0, 1, 1, 1, 1, 1}, {},
         {"Protect All", "Protect Upper Half", "Unprotect"}},
    };
    for (const Case& k : cases) {
        test::ScriptedPrompt prompt;
        const WizardSettings s = Chosen(test::DefaultDevice(k.device));
        EXPECT_EQ(s.micro, k.device);
        EXPECT_EQ(s.progMemTop, k.progMemTop) << k.device;
        EXPECT_EQ(s.ioPinCount, k.pins) << k.device;
        EXPECT_EQ(s.ccpCount, k.ccp) << k.device;
        EXPECT_EQ(s.isARevision, k.aRevision) << k.device;
        EXPECT_EQ(s.isFlash, k.flash) << k.device;
        EXPECT_EQ(s.useEepromFunctions, k.flash) << k.device;
        EXPECT_EQ(s.useSleepFunctions, 0) << k.device;
        EXPECT_EQ(s.useComments, 1) << k.device;
        EXPECT_EQ(s.hasMi2c, k.mi2c) << k.device;
        EXPECT_EQ(s.hasI2c, k.i2c) << k.device;
        EXPECT_EQ(PortsOf(s), k.ports) << k.device;
        const ProtectionLists lists = FillProtectionLists(s);
        EXPECT_EQ(lists.flashWrite, k.flashWrite) << k.device;
        EXPECT_EQ(lists.codeProtect, k.codeProtect) << k.device;
        EXPECT_TRUE(prompt.shown.empty()) << k.device;
    }
}

TEST(SelectDevice, PinCountDecidesThePorts) {
    struct Case {
        const char* pins;
        Ports ports;
    };
    const Case cases[] = {
        {"6", {1, 0, 0, 0, 0, 0}},  {"12", {0, 1, 1, 0, 0, 0}}, {"20", {0, 1, 1, 1, 0, 0}},
        {"34", {0, 1, 1, 1, 1, 1}}, {"40", {0, 0, 0, 0, 0, 0}}, {"0", {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        DeviceRecord device = test::DefaultDevice("16F877");
        device[kColIoPins] = k.pins;
        EXPECT_EQ(PortsOf(Chosen(device)), k.ports) << k.pins;
    }
}

TEST(SelectDevice, FiftyTwoPinsShowAnEmptyInformationBox) {
    DeviceRecord device = test::DefaultDevice("16F877");
    device[kColIoPins] = "52";
    test::ScriptedPrompt prompt;
    EXPECT_EQ(PortsOf(Chosen(device)), (Ports{0, 1, 1, 0, 1, 1}));
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Information);
    EXPECT_EQ(prompt.shown[0].text, "");
}

TEST(SelectDevice, ANewChoiceStartsFromTheDeviceDefaults) {
    WizardSettings s = Chosen(test::DefaultDevice("16F877"));
    s.i2cBufferSize = 16;
    s.rs232BufferSize = 32;
    s.useSleepFunctions = 1;
    s.useComments = 0;
    SelectDevice(s, test::DefaultDevice("16C77"));
    EXPECT_EQ(s.i2cBufferSize, 0u);
    EXPECT_EQ(s.rs232BufferSize, 0u);
    EXPECT_EQ(s.useSleepFunctions, 0);
    EXPECT_EQ(s.useComments, 1);
    EXPECT_EQ(s.useEepromFunctions, 0);
    EXPECT_EQ(s.hasMi2c, 0);  // cleared before the new serial text is searched
    EXPECT_EQ(s.hasI2c, 1);
}

TEST(SelectDevice, CellsWithoutANumberLeaveTheirFieldsAlone) {
    WizardSettings s = Chosen(test::DefaultDevice("16F877"));
    DeviceRecord odd = test::DefaultDevice("16F627");
    odd[kColProgramWords] = "many";
    odd[kColIoPins] = "";
    odd[kColCcp] = "n/a";
    SelectDevice(s, odd);
    EXPECT_EQ(s.progMemTop, 8191u);  // the previous top, not one less again
    EXPECT_EQ(s.ioPinCount, 33u);
    EXPECT_EQ(s.ccpCount, 2u);
    EXPECT_EQ(s.micro, "16F627");
}

TEST(SelectDevice, NameRulesForRevisionAndFlash) {
    struct Case {
        const char* name;
        int aRevision, flash;
    };
    const Case cases[] = {{"16f84a", 1, 0}, {"16C73B", 0, 0}, {"12F675", 0, 1}, {"", 0, 0}};
    for (const Case& k : cases) {
        DeviceRecord device = test::DefaultDevice("16F877");
        device[kColProduct] = k.name;
        const WizardSettings s = Chosen(device);
        EXPECT_EQ(s.isARevision, k.aRevision) << k.name;
        EXPECT_EQ(s.isFlash, k.flash) << k.name;
    }
}

TEST(SelectDevice, AnOverlongNameIsCutToTheField) {
    DeviceRecord device = test::DefaultDevice("16F877");
    device[kColProduct] = std::string(400, 'F') + "A";
    const WizardSettings s = Chosen(device);
    EXPECT_EQ(s.micro.size(), kMicroMax);
    EXPECT_EQ(s.isARevision, 0);  // the name as kept ends in "F"
}

TEST(SelectDevice, NumbersOutOfTheirFieldsRangeLeaveTheFieldsAlone) {
    struct Case {
        int column;
        const char* cell;
    };
    const Case cases[] = {
        {kColProgramWords, "0x14"},          // a top of 0 - 1 would wrap round
        {kColProgramWords, "-5"},            // %u would read 4294967291
        {kColProgramWords, "99999999999"},  // beyond 32 bits
        {kColIoPins, "99999999999"},
        {kColIoPins, "-5"},
        {kColCcp, "4294967296"},
    };
    for (const Case& k : cases) {
        WizardSettings s = Chosen(test::DefaultDevice("16F877"));
        DeviceRecord device = test::DefaultDevice("16F627");
        device[k.column] = k.cell;
        SelectDevice(s, device);
        const WizardSettings clean = Chosen(test::DefaultDevice("16F627"));
        EXPECT_EQ(s.progMemTop, k.column == kColProgramWords ? 8191u : clean.progMemTop) << k.cell;
        EXPECT_EQ(s.ioPinCount, k.column == kColIoPins ? 33u : clean.ioPinCount) << k.cell;
        EXPECT_EQ(s.ccpCount, k.column == kColCcp ? 2u : clean.ccpCount) << k.cell;
    }
    // The largest numbers that fit are taken as they are.
    DeviceRecord device = test::DefaultDevice("16F877");
    device[kColProgramWords] = "4294967295";
    device[kColIoPins] = "+4294967295";
    const WizardSettings s = Chosen(device);
    EXPECT_EQ(s.progMemTop, 4294967294u);
    EXPECT_EQ(s.ioPinCount, 4294967295u);
}

}  // namespace
}  // namespace trelvo
