#include <gtest/gtest.h>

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
        {"other version", Replaced(good, "trelvo-wizard-settings = 1", "trelvo-wizard-settings = 2"),
         "f.trelvo:1: version 2 of the settings file is not one this program reads (1)"},
        {"empty file", "", "f.trelvo:1: the file is empty, and a settings file starts with \"trelvo-wizard-settings = 1\""},
        {"cut in a line", good.substr(0, good.size() - 3),
         "f.trelvo:" + std::to_string(lines) + ": the last line has no line end: the file was cut short"},
        {"cut after a line", good.substr(0, good.find("registers.TMR0 =")),
         "f.trelvo:" + std::to_string(LineOf("registers.TMR0") - 1) +
             ": the file ends without a value for registers.TMR0 and " +
             std::to_string(lines - LineOf("registers.TMR0")) + " more: it is incomplete or was cut short"},
        {"one value left out", Replaced(good, "useRtf = 0\n", ""),
         "f.trelvo:" + std::to_string(lines - 1) + ": the file ends without a value for useRtf: it is incomplete or "
                                                   "was cut short"},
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

TEST(SettingsFile, NamesAFileThatCannotBeRead) {
    test::TempFolder folder;
    WizardSettings s;
    EXPECT_EQ(ReadSettingsFile(folder / "none.trelvo", s), folder / "none.trelvo" + ": cannot be read: it is missing");
    EXPECT_EQ(ReadSettingsFile(folder.path(), s), folder.path() + ": cannot be read: it is a folder, not a file");
}

}  // namespace
}  // namespace trelvo
