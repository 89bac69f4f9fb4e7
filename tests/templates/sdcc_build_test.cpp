// Generated projects built as a user builds them: the project's own
// Makefile with SDCC's pic14 port and gplink, then `make sim` in gpsim. A
// project of the default templates builds without a single warning or
// assembler note, and `make sim` reaches main() on every device gpsim can
// simulate, under the device's own name or a stand-in.
//
// SDCC with the pic14 port comes from tools/install-sdcc-pic14.sh
// (~/.cache/trelvo/sdcc-pic14) or from $TRELVO_SDCC; without it the test
// says so and is skipped, as the firmware check is.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "core/device/device_choice.h"
#include "core/device/fuses.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "core/modules/device_change.h"
#include "core/modules/settings_check.h"
#include "device/default_devices.h"
#include "project_fixture.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

std::string SdccWithPic14() {
    if (const char* named = std::getenv("TRELVO_SDCC")) return named;
    const char* home = std::getenv("HOME");
    const std::string built = std::string(home ? home : "") + "/.cache/trelvo/sdcc-pic14/bin/sdcc";
    return fs::exists(built) ? built : std::string();
}

struct Case {
    const char* name;
    const char* settings;   // a case of tests/data, or settings lines
    const char* simulated;  // the processor make sim names
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SdccBuild : public testing::TestWithParam<Case> {};

TEST_P(SdccBuild, BuildsWithoutAWarningAndMakeSimReachesMain) {
    const std::string sdcc = SdccWithPic14();
    if (sdcc.empty()) GTEST_SKIP() << "no SDCC with the pic14 port: bash tools/install-sdcc-pic14.sh builds it";
    test::TempFolder out;
    const std::string log = out / "tool.log";
    for (const char* tool : {"make", "gplink", "gpsim"})
        if (!test::ToolInstalled(tool, log)) return;

    const Case& c = GetParam();
    WizardSettings s;
    ApplyResetValues(s);
    const std::string data = std::string(TRELVO_TEST_DATA) + "/" + c.settings;
    const std::string problem = fs::exists(data) ? (fs::path(data).extension() == ".trelvo"
                                                        ? ReadSettingsFile(data, s)
                                                        : test::ApplySettingsFile(data, s))
                                                 : test::ApplySettingsText(c.settings, s);
    ASSERT_EQ(problem, "");
    s.projectName = "fw";
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());

    const std::string make = "make -C '" + project + "' SDCC='" + sdcc + "'";
    const std::string buildLog = out / "build.log";
    ASSERT_EQ(test::Run(make, buildLog), 0) << test::ReadFileBytes(buildLog);
    const std::string built = test::ReadFileBytes(buildLog);
    EXPECT_THAT(built, Not(HasSubstr("warning"))) << built;
    EXPECT_THAT(built, Not(HasSubstr("Message["))) << built;
    EXPECT_TRUE(fs::exists(project + "/fw.hex"));

    const std::string simLog = out / "sim.log";
    EXPECT_EQ(test::Run(make + " sim", simLog), 0) << test::ReadFileBytes(simLog);
    EXPECT_THAT(test::ReadFileBytes(simLog), HasSubstr("main() reached after "));
    EXPECT_THAT(test::ReadFileBytes(project + "/build/sim.stc"),
                HasSubstr(std::string("load ") + c.simulated + " \""));

    // A processor gpsim lacks is refused before gpsim is asked to load the
    // program under it.
    EXPECT_EQ(test::Run(make + " sim GPSIM_PROCESSOR=p16f999", simLog), 2);
    EXPECT_THAT(test::ReadFileBytes(simLog),
                HasSubstr("gpsim has no processor p16f999: set GPSIM_PROCESSOR to one of its"));
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SdccBuild,
    testing::Values(Case{"F84A",
                         "micro = 16F84A\ndeviceSelected = 1\nprogMemTop = 1023\nioPinCount = 13\n"
                         "hasPortA = 1\nhasPortB = 1\nisFlash = 1\noscFrequency = 4000000\ncycleTime = 1e-6\n"
                         "configFuses = UNPROTECT&XT&WDTDIS&PWRTEN\nregisters.CONFIG = 0x3FF1\n",
                         "p16f84"},
                    Case{"F628", "wizard-16f628-ports/expected/ports.trelvo", "p16f628"},
                    Case{"F877", "demo_16f877/settings.txt", "p16f877"}),
    [](const auto& info) { return std::string(info.param.name); });

// A project linked with SDCC and gplink: skipped, saying so, without SDCC's
// pic14 port; a failure without make or gplink.
class SdccLinkTest : public testing::Test {
protected:
    void SetUp() override {
        sdcc = SdccWithPic14();
        if (sdcc.empty()) GTEST_SKIP() << "no SDCC with the pic14 port: bash tools/install-sdcc-pic14.sh builds it";
        for (const char* tool : {"make", "gplink"}) ASSERT_TRUE(test::ToolInstalled(tool, out / "tool.log"));
    }
    std::string sdcc;
    test::TempFolder out;
};

// On the 16F873 and 16F874 banks 2 and 3 are banks 0 and 1 again (the data
// sheet's 192 bytes; gpsim maps 0x120 onto 0x20 and has nothing at 0x110),
// but gputils' linker script for them offers 0x110..0x16F and 0x190..0x1EF
// as banks of their own. A program of the converter, the serial port and
// I2C fills banks 0 and 1 far enough that the linker goes on there: every
// variable must still lie in 0x20..0x7F or 0xA0..0xFF, where the chip has
// RAM of its own.
TEST_F(SdccLinkTest, EveryVariableOfA16F873LiesInItsOwnRam) {
    WizardSettings s;
    ApplyResetValues(s);
    ASSERT_EQ(ReadSettingsFile(std::string(TRELVO_TEST_DATA) + "/wizard-16f877-adc-rs232-i2c/expected/demo.trelvo", s),
              "");
    SelectDevice(s, test::DefaultDevice("16F873"));
    ApplyDeviceChange(s);
    s.rs232BufferSize = 32;
    s.rs232TxBufferSize = 16;
    s.i2cBufferSize = 16;
    s.projectName = "fw";
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::string buildLog = out / "build.log";
    ASSERT_EQ(test::Run("make -C '" + project + "' SDCC='" + sdcc + "'", buildLog), 0)
        << test::ReadFileBytes(buildLog);

    // The map's section table: "name type address location size".
    std::istringstream map(test::ReadFileBytes(project + "/fw.map"));
    std::string line;
    int sections = 0;
    while (std::getline(map, line)) {
        std::istringstream row(line);
        std::string name, type, location;
        unsigned long address = 0, size = 0;
        if (!(row >> name >> type >> std::hex >> address >> location >> size) || location != "data") continue;
        // UD_abs_ sections are the registers, at the addresses registers.h gives them
        if ((type != "udata" && type != "idata") || size == 0 || name.starts_with("UD_abs_")) continue;
        ++sections;
        const unsigned long last = address + size - 1;
        const bool own = (address >= 0x20 && last <= 0x7F) || (address >= 0xA0 && last <= 0xFF);
        EXPECT_TRUE(own) << name << " lies at 0x" << std::hex << address << "..0x" << last;
    }
    EXPECT_GT(sections, 5);
}

// The I2C data buffer is one array, placed within one bank: the largest
// buffer the check before generation lets through links, one byte more does
// not.
class SdccI2cBuffer : public SdccLinkTest, public testing::WithParamInterface<const char*> {};

TEST_P(SdccI2cBuffer, TheLargestBufferTheCheckAllowsLinksAndOneMoreDoesNot) {
    WizardSettings s;
    ApplyResetValues(s);
    SelectDevice(s, test::DefaultDevice(GetParam()));
    ApplyDeviceChange(s);
    s.deviceSelected = 1;
    s.projectName = "fw";
    FuseControls fuses;
    ShowFuseControls(s, fuses);
    fuses.oscillator = kOscXT;
    ApplyFusesAndClock(s, fuses, 4.0f);
    s.useI2cSoftware = 1;
    s.i2cSclPort = "B";
    s.i2cSclPin = "6";
    s.i2cSdaPort = "B";
    s.i2cSdaPin = "7";
    s.i2cBufferSize = 1;
    ASSERT_THAT(CheckSettings(s), ::testing::IsEmpty());
    std::uint32_t largest = 1;
    for (std::uint32_t size = 1; size <= 255; ++size) {
        s.i2cBufferSize = size;
        if (CheckSettings(s).empty()) largest = size;
    }
    ASSERT_LT(largest, 255u);
    s.i2cBufferSize = largest;
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::string make = "make -C '" + project + "' SDCC='" + sdcc + "'";
    const std::string buildLog = out / "build.log";
    ASSERT_EQ(test::Run(make, buildLog), 0) << largest << " bytes: " << test::ReadFileBytes(buildLog);

    const std::string header = project + "/piccode.h";
    std::string text = test::ReadFileBytes(header);
    const std::string define = "#define I2C_BUFFER_SIZE     " + std::to_string(largest);
    ASSERT_NE(text.find(define), std::string::npos);
    text.replace(text.find(define), define.size(), "#define I2C_BUFFER_SIZE     " + std::to_string(largest + 1));
    std::ofstream(header, std::ios::binary) << text;
    EXPECT_NE(test::Run(make, buildLog), 0) << largest + 1 << " bytes linked";
    EXPECT_THAT(test::ReadFileBytes(buildLog), HasSubstr("No target memory available"));
}

// (On the 2K-word 16F870 an 80-byte buffer fills bank 0, and what is left
// of its 128 bytes no longer holds the rest of the program: there the bank is
// not what stops the link.)
INSTANTIATE_TEST_SUITE_P(Devices, SdccI2cBuffer, testing::Values("16F877", "16F628", "16F873"));

}  // namespace
}  // namespace trelvo
