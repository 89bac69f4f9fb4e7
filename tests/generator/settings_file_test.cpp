#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/model/settings.h"
#include "core/model/settings_fields.h"
#include "core/model/settings_file.h"
#include "support/settings_file.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;

WizardSettings ResetRecord() {
    WizardSettings s;
    ApplyResetValues(s);
    return s;
}

// Every value of the two records, as the file writes them, side by side.
void ExpectSameRecord(const WizardSettings& a, const WizardSettings& b, const std::string& what) {
    for (const SettingsField& field : SettingsFields())
        EXPECT_EQ(FieldValueText(field, a), FieldValueText(field, b)) << what << ": " << field.name;
}

// The line a value has in a written file: the version line comes first.
std::size_t LineOf(const char* name) { return static_cast<std::size_t>(FindSettingsField(name) - SettingsFields().data()) + 2; }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The text with every line ending in a CR alone, as an old Mac editor saves.
std::string CrOnly(std::string text) {
    std::replace(text.begin(), text.end(), '\n', '\r');
    return text;
}

TEST(SettingsFile, WritesTheVersionLineThenOneLinePerValueInRecordOrder) {
    WizardSettings s = ResetRecord();
    s.micro = "16F877";
    s.registers.ADCON0 = 0x41;
    const std::string text = SettingsFileText(s);
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), SettingsFields().size() + 1);
    EXPECT_EQ(lines[0], "trelvo-wizard-settings = 1");
    for (std::size_t i = 0; i < SettingsFields().size(); ++i)
        EXPECT_EQ(lines[i + 1].substr(0, lines[i + 1].find(" = ")), SettingsFields()[i].name);
    EXPECT_NE(text.find("\nmicro = \"16F877\"\n"), std::string::npos);
    EXPECT_NE(text.find("\nregisters.ADCON0 = 0x41\n"), std::string::npos);
    EXPECT_NE(text.find("\nregisters.CONFIG = 0x3FFF\n"), std::string::npos);
    EXPECT_NE(text.find("\npageValues.tmr0ExtClockFrequency = 32768\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(SettingsFile, RoundTripIsTheIdentityForTheResetValuesAndEveryGoldenCase) {
    std::vector<std::pair<std::string, WizardSettings>> records{{"reset values", ResetRecord()}};
    for (const auto& entry : fs::directory_iterator(TRELVO_TEST_DATA)) {
        const fs::path settings = entry.path() / "settings.txt";
        if (!fs::is_regular_file(settings)) continue;
        WizardSettings s = ResetRecord();
        ASSERT_EQ(test::ApplySettingsFile(settings.string(), s), "") << settings;
        records.emplace_back(entry.path().filename().string(), s);
    }
    ASSERT_GT(records.size(), 1u) << "no golden case found";
    for (const auto& [name, record] : records) {
        const std::string text = SettingsFileText(record);
        WizardSettings back;
        ASSERT_EQ(ReadSettingsText(text, "case.trelvo", back), "") << name;
        ExpectSameRecord(record, back, name);
        EXPECT_EQ(SettingsFileText(back), text) << name;
    }
}

// An oscillator of 0 Hz (the general page takes it) gives an endless cycle
// time, and a period typed then is endless too: the file keeps them as
// "inf" and reads them back.
TEST(SettingsFile, EndlessTimesOfAStoppedOscillatorComeBack) {
    WizardSettings record = ResetRecord();
    record.oscFrequency = 0;
    record.cycleTime = std::numeric_limits<float>::infinity();
    record.pageValues.tmr0PeriodMs = std::numeric_limits<double>::infinity();
    const std::string text = SettingsFileText(record);
    EXPECT_NE(text.find("\ncycleTime = inf\n"), std::string::npos);
    WizardSettings back;
    ASSERT_EQ(ReadSettingsText(text, "stopped.trelvo", back), "");
    ExpectSameRecord(record, back, "stopped oscillator");
    EXPECT_EQ(SettingsFileText(back), text);
}

TEST(SettingsFile, ReadsAFileWrittenByTheWizard) {
    const std::string path = std::string(TRELVO_TEST_DATA) + "/wizard-16f877-demo/expected/demo.trelvo";
    WizardSettings s;
    ASSERT_EQ(ReadSettingsFile(path, s), "");
    EXPECT_EQ(s.micro, "16F877");
    EXPECT_EQ(s.deviceSelected, 1);
    EXPECT_EQ(SettingsFileText(s), test::ReadFileBytes(path));
}

TEST(SettingsFile, TakesCrLfCommentsBlankLinesAndAnyOrder) {
    std::string text = SettingsFileText(ResetRecord());
    text = Replaced(text, "\nmicro = \"\"\n", "\n");
    text += "\n# chosen by hand\n  micro   =   \"16F84A\"  \n";
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    WizardSettings s;
    ASSERT_EQ(ReadSettingsText(crlf, "hand.trelvo", s), "");
    EXPECT_EQ(s.micro, "16F84A");
}

TEST(SettingsFile, RefusesABadFileNamingTheLineAndTheReasonAndAppliesNothing) {
    const std::string good = SettingsFileText(ResetRecord());
    const std::size_t lines = SettingsFields().size() + 1;
    const std::string adconLine = std::to_string(LineOf("registers.ADCON0"));
    const std::string adcon = "f.trelvo:" + adconLine + ": registers.ADCON0: ";
    const struct {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"unknown name", Replaced(good, "registers.ADCON0 =", "registers.ADCON9 ="),
         "f.trelvo:" + adconLine + ": unknown name \"registers.ADCON9\""},
        {"bad hex", Replaced(good, "registers.ADCON0 = 0x00", "registers.ADCON0 = 0x4G"),
         adcon + "\"0x4G\" is not a hexadecimal number (0x00 to 0xFF)"},
        {"decimal register", Replaced(good, "registers.ADCON0 = 0x00", "registers.ADCON0 = 65"),
         adcon + "\"65\" is not a hexadecimal number (0x00 to 0xFF)"},
        {"out of range", Replaced(good, "registers.ADCON0 = 0x00", "registers.ADCON0 = 0x100"),
         adcon + "0x100 is out of range (0x00 to 0xFF)"},
        {"text too long", Replaced(good, "adcSignalChannels[3] = \"\"", "adcSignalChannels[3] = \"CH100\""),
         "f.trelvo:" + std::to_string(LineOf("adcSignalChannels[3]")) + ": adcSignalChannels[3]: the text is longer than 4 characters"},
        {"repeated name", good + "oscFrequency = 20000000\n",
         "f.trelvo:" + std::to_string(lines + 1) + ": oscFrequency is repeated (first on line " +
             std::to_string(LineOf("oscFrequency")) + ")"},
        {"no equals sign", good + "useHtml\n", "f.trelvo:" + std::to_string(lines + 1) + ": expected \"name = value\""},
        {"missing version line", good.substr(good.find('\n') + 1),
         "f.trelvo:1: the file does not start with \"trelvo-wizard-settings = 1\", so it is not a settings file "
         "of this program"},
        {"newer version", Replaced(good, "trelvo-wizard-settings = 1", "trelvo-wizard-settings = 2"),
         "f.trelvo:1: version 2 of the settings file is newer than this program reads (version 1): it was written "
         "by a newer Trelvo Wizard"},
        {"newer version past the largest number",
         Replaced(good, "trelvo-wizard-settings = 1", "trelvo-wizard-settings = 99999999999999999999"),
         "f.trelvo:1: version 99999999999999999999 of the settings file is newer than this program reads (version "
         "1): it was written by a newer Trelvo Wizard"},
        {"newer version with line ends this program refuses",
         CrOnly(Replaced(good, "trelvo-wizard-settings = 1", "trelvo-wizard-settings = 3")),
         "f.trelvo:1: version 3 of the settings file is newer than this program reads (version 1): it was written "
         "by a newer Trelvo Wizard"},
        {"other version", Replaced(good, "trelvo-wizard-settings = 1", "trelvo-wizard-settings = 0"),
         "f.trelvo:1: version 0 of the settings file is not one this program reads (1)"},
        {"version that is no number", Replaced(good, "trelvo-wizard-settings = 1", "trelvo-wizard-settings = 1b"),
         "f.trelvo:1: version 1b of the settings file is not one this program reads (1)"},
        {"CR-only line ends", CrOnly(good),
         "f.trelvo:1: the line ends are not LF or CR LF: a CR alone ends this line"},
        {"a CR alone inside a line", Replaced(good, "micro = \"\"", "micro = \"\"\rx"),
         "f.trelvo:" + std::to_string(LineOf("micro")) + ": the line ends are not LF or CR LF: a CR alone ends this line"},
        {"raw NUL in a name", Replaced(good, "registers.ADCON0 =", std::string("registers.AD\0CON0 =", 19)),
         "f.trelvo:" + adconLine + ": unknown name \"registers.AD\\0CON0\""},
        {"raw NUL inside the quotes", Replaced(good, "micro = \"\"", std::string("micro = \"16F877\0\"", 17)),
         "f.trelvo:" + std::to_string(LineOf("micro")) +
             ": micro: the text holds the control byte \\0, which no text of the settings may hold"},
        {"escaped NUL", Replaced(good, "micro = \"\"", "micro = \"16F877\\x00\""),
         "f.trelvo:" + std::to_string(LineOf("micro")) +
             ": micro: the text holds the control byte \\0, which no text of the settings may hold"},
        {"escaped line feed", Replaced(good, "micro = \"\"", "micro = \"16F877\\n\""),
         "f.trelvo:" + std::to_string(LineOf("micro")) +
             ": micro: the text holds the control byte \\x0A, which no text of the settings may hold"},
        {"tab in a signal name", Replaced(good, "adcSignalNames[0] = \"\"", "adcSignalNames[0] = \"A\\tB\""),
         "f.trelvo:" + std::to_string(LineOf("adcSignalNames[0]")) +
             ": adcSignalNames[0]: the text holds the control byte \\x09, which no text of the settings may hold"},
        {"DEL in the project name", Replaced(good, "projectName = \"\"", "projectName = \"a\\x7F\""),
         "f.trelvo:" + std::to_string(LineOf("projectName")) +
             ": projectName: the text holds the control byte \\x7F, which no text of the settings may hold"},
        {"empty file", "", "f.trelvo:1: the file is empty, and a settings file starts with \"trelvo-wizard-settings = 1\""},
        {"cut in a line", good.substr(0, good.size() - 3),
         "f.trelvo:" + std::to_string(lines) + ": the last line has no line end: the file was cut short"},
    };
    for (const auto& c : cases) {
        WizardSettings s = ResetRecord();
        s.micro = "kept";
        s.registers.PORTB = 0x5A;
        EXPECT_EQ(ReadSettingsText(c.text, "f.trelvo", s), c.message) << c.what;
        EXPECT_EQ(s.micro, "kept") << c.what;
        EXPECT_EQ(s.registers.PORTB, 0x5A) << c.what;
        EXPECT_EQ(s.oscFrequency, 4000000u) << c.what;
    }
}

// A file written before some field existed: each value it lacks takes its
// reset value, with a note naming it; what it holds is taken as ever.
TEST(SettingsFile, TakesAFileThatLacksValuesWithTheirResetValuesAndNotesEach) {
    WizardSettings chosen = ResetRecord();
    chosen.micro = "16F877";
    chosen.oscFrequency = 20000000;
    chosen.useRtf = 1;
    chosen.registers.TMR0 = 0x12;
    const std::string good = SettingsFileText(chosen);
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> notes;
        std::uint32_t oscFrequency;  // as read
        std::int32_t useRtf;
    } cases[] = {
        {"complete", good, {}, 20000000, 1},
        {"one value left out", Replaced(good, "useRtf = 1\n", ""),
         {"f.trelvo: useRtf is not in the file: it takes its reset value 0"}, 20000000, 0},
        {"two left out", Replaced(Replaced(good, "useRtf = 1\n", ""), "oscFrequency = 20000000\n", ""),
         {"f.trelvo: oscFrequency is not in the file: it takes its reset value 4000000",
          "f.trelvo: useRtf is not in the file: it takes its reset value 0"},
         4000000, 0},
        {"cut after a line", good.substr(0, good.find("registers.TMR0 =")), {}, 20000000, 0},
        {"version line only", "trelvo-wizard-settings = 1\n", {}, 4000000, 0},
        {"byte-order mark", "\xEF\xBB\xBF" + good, {}, 20000000, 1},
    };
    for (const auto& c : cases) {
        WizardSettings s;
        s.micro = "before";
        std::vector<std::string> notes;
        ASSERT_EQ(ReadSettingsText(c.text, "f.trelvo", s, &notes), "") << c.what;
        EXPECT_EQ(s.oscFrequency, c.oscFrequency) << c.what;
        EXPECT_EQ(s.useRtf, c.useRtf) << c.what;
        const bool cut = std::string(c.what) == "cut after a line" || std::string(c.what) == "version line only";
        if (cut) {
            // every value from registers.TMR0 on (from the first, for the
            // version line only) is noted, in record order
            const std::string first = c.text.size() < 40 ? SettingsFields().front().name : "registers.TMR0";
            ASSERT_FALSE(notes.empty()) << c.what;
            EXPECT_EQ(notes.front().rfind("f.trelvo: " + first + " is not in the file: it takes its reset value ", 0), 0u)
                << c.what << ": " << notes.front();
            EXPECT_EQ(notes.size(), SettingsFields().size() + 2 - LineOf(first.c_str())) << c.what;
            EXPECT_EQ(s.registers.TMR0, 0x00) << c.what;
        } else {
            EXPECT_EQ(notes, c.notes) << c.what;
            EXPECT_EQ(s.micro, "16F877") << c.what;
        }
    }
    // Without a place for notes the file reads the same.
    WizardSettings s;
    EXPECT_EQ(ReadSettingsText(Replaced(good, "useRtf = 1\n", ""), "f.trelvo", s), "");
    EXPECT_EQ(s.useRtf, 0);
}

TEST(SettingsFile, NamesAFileThatCannotBeRead) {
    test::TempFolder folder;
    WizardSettings s;
    EXPECT_EQ(ReadSettingsFile(folder / "none.trelvo", s), folder / "none.trelvo" + ": cannot be read: it is missing");
    EXPECT_EQ(ReadSettingsFile(folder.path(), s), folder.path() + ": cannot be read: it is a folder, not a file");
}

}  // namespace
}  // namespace trelvo
