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
#include <ostream>
#include <string>

#include "core/model/settings.h"
#include "core/model/settings_file.h"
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

}  // namespace
}  // namespace trelvo
