// Fuzz target for the settings-file reader, on through the symbols to an
// expansion of a default template. Input: the text of a settings file. A
// refused file must be named with its line and leave the record exactly as
// it was; a file of a newer version is refused as such; a value the file
// lacks is noted; a file taken must write back to a complete text that reads
// to the same record, and any record it gives must turn into symbols and an
// expansion.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "core/generate/expander.h"
#include "core/generate/project_generator.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "templates/default_templates.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

class QuietPrompt : public trelvo::Prompt {
public:
    void Message(trelvo::PromptIcon, const std::string&, const std::string&) override {}
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    std::optional<std::string> OpenFile(const trelvo::FileOpenRequest&) override { return std::nullopt; }
};

std::string DefaultTemplate(std::string_view name) { return std::string(trelvo::DefaultTemplateBytes(name)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelvo;
    if (size > 65536) return 0;
    static QuietPrompt quiet;
    SetPrompt(&quiet);
    const std::string text(reinterpret_cast<const char*>(data), size);

    WizardSettings record;
    ApplyResetValues(record);
    const std::string before = SettingsFileText(record);
    std::vector<std::string> notes;
    const std::string error = ReadSettingsText(text, "fuzz.trelvo", record, &notes);
    // A version line of a higher number is a file of a newer program.
    const std::string versionKey = "trelvo-wizard-settings = ";
    if (text.rfind(versionKey, 0) == 0) {
        std::size_t end = versionKey.size();
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        const std::string number = text.substr(versionKey.size(), end - versionKey.size());
        const bool lineEnds = end < text.size() && (text[end] == '\n' || text.compare(end, 2, "\r\n") == 0);
        if (lineEnds && !number.empty() && number[0] != '0' && number != "1")
            Check(error.rfind("fuzz.trelvo:1: version " + number + " of the settings file is newer", 0) == 0);
    }
    if (!error.empty()) {
        // "fuzz.trelvo:<line>: <reason>", and nothing half-applied.
        Check(error.rfind("fuzz.trelvo:", 0) == 0);
        const std::size_t colon = error.find(':', 12);
        Check(colon != std::string::npos && colon > 12 && colon + 2 < error.size());
        for (std::size_t i = 12; i < colon; ++i) Check(error[i] >= '0' && error[i] <= '9');
        Check(SettingsFileText(record) == before);
        SetPrompt(nullptr);
        return 0;
    }

    // A value the file lacks takes its reset value, one note each: a file
    // of the record's fields alone lacks none.
    for (const std::string& note : notes) {
        Check(note.rfind("fuzz.trelvo: ", 0) == 0);
        Check(note.find(" is not in the file: it takes its reset value") != std::string::npos);
    }

    // Taken: the record writes back to a file that reads to the same record.
    const std::string written = SettingsFileText(record);
    WizardSettings again;
    ApplyResetValues(again);
    std::vector<std::string> againNotes;
    Check(ReadSettingsText(written, "again.trelvo", again, &againNotes).empty());
    Check(againNotes.empty());
    Check(SettingsFileText(again) == written);

    // And the project's symbols expand.
    CProjectGenerator generator(record);
    generator.BuildSymbols();
    std::vector<std::string> names{"$$PROJNAME$$.c"};
    std::vector<std::string> texts{DefaultTemplate("MAIN.C")};
    std::string info = DefaultTemplate("WIZINFO.INF");
    ExpandTemplates(generator.symbols, names, texts, info, std::size_t{1} << 22);
    SetPrompt(nullptr);
    return 0;
}
