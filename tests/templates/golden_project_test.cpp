// Whole-project cases: every folder of tests/data with a "settings.txt"
// (settings in, applied on top of the reset values) and an "expected" folder
// (the project out, byte for byte). The date symbols are pinned.
//
// After a deliberate change of the templates, run the test with
// TRELVO_UPDATE_GOLDEN=1 to write the new output into "expected", and review
// the difference before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/device/fuses.h"
#include "project_fixture.h"
#include "support/settings_file.h"
#include "support/project_files.h"

namespace trelvo {
namespace {
using test::FileNames;

namespace fs = std::filesystem;

std::vector<std::string> GoldenCases() {
    std::vector<std::string> cases;
    for (const auto& entry : fs::directory_iterator(TRELVO_TEST_DATA))
        if (fs::is_regular_file(entry.path() / "settings.txt")) cases.push_back(entry.path().filename().string());
    std::sort(cases.begin(), cases.end());
    return cases;
}

class GoldenProject : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenProject, GeneratesTheExpectedFilesByteForByte) {
    const fs::path folder = fs::path(TRELVO_TEST_DATA) / GetParam();
    WizardSettings settings;
    ApplyResetValues(settings);
    const std::string problem = test::ApplySettingsFile((folder / "settings.txt").string(), settings);
    ASSERT_EQ(problem, "");
    ASSERT_FALSE(settings.projectName.empty()) << "settings.txt names no projectName";

    test::TempFolder out;
    const std::string project = test::GenerateProject(settings, out.path());
    ASSERT_FALSE(project.empty());
    const fs::path expected = folder / "expected";

    if (std::getenv("TRELVO_UPDATE_GOLDEN")) {
        fs::remove_all(expected);
        fs::create_directories(expected);
        for (const auto& entry : fs::directory_iterator(project))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), expected / entry.path().filename());
        // never a pass: the new output is reviewed, then the test runs again without the switch
        FAIL() << "wrote " << expected << ": review it, then run again without TRELVO_UPDATE_GOLDEN";
    }

    EXPECT_EQ(FileNames(project), FileNames(expected));
    for (const std::string& name : FileNames(expected)) {
        const std::string want = test::ReadFileBytes((expected / name).string());
        const std::string got = test::ReadFileBytes(project + "/" + name);
        if (want == got) continue;
        std::size_t at = 0;
        while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
        const std::size_t lineStart = want.rfind('\n', at) == std::string::npos ? 0 : want.rfind('\n', at) + 1;
        ADD_FAILURE() << name << " differs from byte " << at << ":\n  expected: "
                      << want.substr(lineStart, want.find('\n', at) - lineStart) << "\n  got:      "
                      << got.substr(lineStart, got.find('\n', at) - lineStart);
    }
}

// A case's settings are what the general page leaves: the fuse text says
// what the configuration word holds, and the clock values follow from the
// frequency.
TEST_P(GoldenProject, SettingsAgreeWithThemselves) {
    WizardSettings s;
    ApplyResetValues(s);
    ASSERT_EQ(test::ApplySettingsFile((fs::path(TRELVO_TEST_DATA) / GetParam() / "settings.txt").string(), s), "");
    EXPECT_EQ(s.configFuses, BuildFuseText(s, -1)) << "registers.CONFIG = " << s.registers.CONFIG;
    EXPECT_EQ(s.cycleTime, CycleTime(s.oscFrequency));
    if (s.useDelay) {
        EXPECT_EQ(s.delayMsCount, DelayMsCount(s.oscFrequency));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenProject, ::testing::ValuesIn(GoldenCases()),
                         [](const auto& info) { return info.param; });

TEST(SettingsFile, AppliesFieldsRegistersAndTableEntries) {
    WizardSettings s;
    ApplyResetValues(s);
    EXPECT_EQ(test::ApplySettingsText("# comment\n\nprojectName = my demo \r\noscFrequency = 20000000\n"
                                      "registers.ADCON0 = 0x81\nregisters.CONFIG = 0x3F71\n"
                                      "adcSignalNames[15] = LAST\ntmr0Offset = -5\n",
                                      s),
              "");
    EXPECT_EQ(s.projectName, "my demo");
    EXPECT_EQ(s.oscFrequency, 20000000u);
    EXPECT_EQ(s.registers.ADCON0, 0x81);
    EXPECT_EQ(s.registers.CONFIG, 0x3F71);
    EXPECT_EQ(s.adcSignalNames[15], "LAST");
    EXPECT_EQ(s.tmr0Offset, -5);
    EXPECT_EQ(s.registers.OPTION, 0xFF);  // untouched fields keep the reset value
}

TEST(SettingsFile, NamesTheFirstBadLine) {
    WizardSettings s;
    EXPECT_EQ(test::ApplySettingsText("micro = 16F877\nregisters.ADCON9 = 1\n", s),
              "line 2 \"registers.ADCON9 = 1\": unknown field");
    EXPECT_EQ(test::ApplySettingsText("oscFrequency = fast\n", s), "line 1 \"oscFrequency = fast\": not a number");
    EXPECT_EQ(test::ApplySettingsText("useHtml\n", s), "line 1 \"useHtml\": no \"=\"");
}

}  // namespace
}  // namespace trelvo
