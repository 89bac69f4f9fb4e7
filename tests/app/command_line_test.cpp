#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trelvo {
namespace {

TEST(CommandLine, ReadsEachCommandWithItsOptions) {
    const struct {
        std::vector<std::string> arguments;
        Command command;
        std::optional<std::string> settings, output, templates;
    } cases[] = {
        {{}, Command::Window, {}, {}, {}},
        {{"--settings", "a.trelvo"}, Command::Window, "a.trelvo", {}, {}},
        {{"--settings=a b.trelvo"}, Command::Window, "a b.trelvo", {}, {}},
        {{"generate", "--output", "out/demo.dsp", "--settings", "s", "--templates=t"}, Command::Generate, "s",
         "out/demo.dsp", "t"},
        {{"generate", "--settings", "s", "--output", "demo.dsp"}, Command::Generate, "s", "demo.dsp", {}},
        {{"check"}, Command::Check, {}, {}, {}},
        {{"check", "--templates", "t", "--settings", "s"}, Command::Check, "s", {}, "t"},
        {{"--templates", "t", "--settings", "s"}, Command::Window, "s", {}, "t"},
        // the menu entry started without a file: "--settings %f" with %f left out
        {{"--settings"}, Command::Window, {}, {}, {}},
        {{"generate", "--bogus", "--help"}, Command::Help, {}, {}, {}},
        {{"-h"}, Command::Help, {}, {}, {}},
        {{"check", "--version"}, Command::Version, {}, {}, {}},
    };
    for (const auto& c : cases) {
        const CommandLine line = ParseCommandLine(c.arguments);
        const std::string what = c.arguments.empty() ? "(none)" : c.arguments[0] + "...";
        EXPECT_EQ(line.error, "") << what;
        EXPECT_EQ(line.command, c.command) << what;
        EXPECT_EQ(line.settingsFile, c.settings) << what;
        EXPECT_EQ(line.output, c.output) << what;
        EXPECT_EQ(line.templates, c.templates) << what;
    }
}

TEST(CommandLine, NamesWhatIsWrongWithTheArguments) {
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{"generate"}, "generate needs --settings FILE"},
        {{"generate", "--settings", "s"}, "generate needs --output DIR/NAME.dsp"},
        {{"generate", "--settings", "s", "--output", "out/demo"}, "--output must name the project file, as DIR/NAME.dsp"},
        {{"generate", "--settings", "s", "--output", "out/.dsp"}, "--output must name the project file, as DIR/NAME.dsp"},
        {{"generate", "--settings"}, "--settings needs FILE"},
        {{"generate", "--settings="}, "--settings needs FILE"},
        {{"check", "--settings", "a", "--settings", "b"}, "--settings is given twice"},
        {{"check", "--output", "x.dsp"}, "--output is not an option of check"},
        {{"--output", "x.dsp"}, "--output is not an option of the wizard"},
        {{"--settings="}, "--settings needs FILE"},
        {{"--bogus"}, "unknown option --bogus"},
        {{"make"}, "unexpected argument \"make\""},
        {{"check", "template"}, "unexpected argument \"template\""},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCommandLine(c.arguments).error, c.error) << c.arguments[0];
}

TEST(CommandLine, SourceDateEpochIsACountOfSeconds) {
    std::string error;
    EXPECT_EQ(ParseSourceDateEpoch("1797940800", error), std::time_t{1797940800});
    EXPECT_EQ(ParseSourceDateEpoch("0", error), std::time_t{0});
    for (const char* bad : {"", "-1", "12.5", "1e9", " 5", "yesterday", "99999999999999999999999"}) {
        error.clear();
        EXPECT_EQ(ParseSourceDateEpoch(bad, error), std::nullopt) << bad;
        EXPECT_EQ(error, "SOURCE_DATE_EPOCH is not a count of seconds since 1970: \"" + std::string(bad) + "\"");
    }
}

TEST(CommandLine, SourceDateEpochPastTheLastDateACalendarCanShowIsRefused) {
    std::string error;
    // The last second of the year 9999 and one far later, both still dates.
    EXPECT_EQ(ParseSourceDateEpoch("253402300799", error), std::time_t{253402300799});
    EXPECT_EQ(ParseSourceDateEpoch("99999999999999", error), std::time_t{99999999999999});
    EXPECT_EQ(error, "");
    // Seconds whose year does not fit the calendar: the project would carry
    // an empty date.
    for (const char* bad : {"9223372036854775807", "67768036191676800"}) {
        error.clear();
        EXPECT_EQ(ParseSourceDateEpoch(bad, error), std::nullopt) << bad;
        EXPECT_EQ(error, "SOURCE_DATE_EPOCH is past the last date a project can carry: \"" + std::string(bad) + "\"");
    }
}

}  // namespace
}  // namespace trelvo
