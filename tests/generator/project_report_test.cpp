// The report's pins table: every pin of the package with its holder, the
// pins of no port (supply, reset, oscillator, not connected) as what they
// are.
#include "core/generate/project_report.h"

#include <gtest/gtest.h>

#include <string>

#include "core/model/settings.h"
#include "support/settings_file.h"

namespace trelvo {
namespace {

TEST(ProjectReportPins, EveryKindOfPinOfTheTqfpHasItsOwnRow) {
    WizardSettings s;
    ApplyResetValues(s);
    ASSERT_EQ(test::ApplySettingsText(
                  "micro = 16F877A\ndeviceSelected = 1\nhasPortA = 1\nhasPortB = 1\nhasPortC = 1\nhasPortD = 1\n"
                  "hasPortE = 1\nioPinCount = 33\nccpCount = 2\nisARevision = 1\noscFrequency = 20000000\n"
                  "registers.TRISB = 0xFE\nregisters.CONFIG = 0x3F72\n",
                  s),
              "");
    const std::string report = ProjectReport(s, "44PT");
    const char* rows[] = {
        "| 12 | NC | - | - | - | not connected |\n",  // the TQFP's unconnected pins hold nothing
        "| 13 | NC | - | - | - | not connected |\n",
        "| 33 | NC | - | - | - | not connected |\n",
        "| 34 | NC | - | - | - | not connected |\n",
        "| 8 | RB0 | output | 0 | I/O | output low |\n",  // a port pin no module takes
        "| 7 | VDD | - | - | supply | supply |\n",
        "| 18 | MCLR | - | - | reset | reset |\n",
        "| 30 | OSC1 | - | - | oscillator | oscillator in |\n",
    };
    for (const char* row : rows) EXPECT_NE(report.find(row), std::string::npos) << row << report;
}

}  // namespace
}  // namespace trelvo
