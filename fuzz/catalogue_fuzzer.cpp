// Fuzz target for the device catalogue reader, on through the device choice
// and the symbols to an expansion of a default template. Input: the text of
// a catalogue file. The reader must keep every cell inside the grid, list
// its problems in file order without changing what it reads, and every
// device it gives must be choosable: the fields take only numbers that fit,
// and the project's symbols expand without passing the limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/device/catalogue.h"
#include "core/device/device_choice.h"
#include "core/device/fuses.h"
#include "core/generate/expander.h"
#include "core/generate/project_generator.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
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

class MemoryGrid : public trelvo::CatalogueGrid {
public:
    MemoryGrid() : rows(1) {}
    int AppendRow() override {
        rows.emplace_back();
        return static_cast<int>(rows.size()) - 1;
    }
    void SetCellText(int row, int column, const std::string& text) override {
        Check(row >= 1 && row < static_cast<int>(rows.size()));
        Check(column >= 0 && column < trelvo::kCatalogueColumns);
        rows[row][column] = text;
    }
    void SizeToContents() override {}
    std::vector<trelvo::DeviceRecord> rows;
};

const std::string& DefaultTemplate(std::string_view name) {
    static std::string none;
    static std::vector<std::pair<std::string, std::string>> files;
    if (files.empty())
        for (const auto& file : trelvo::DefaultTemplateFiles()) files.emplace_back(file.name, file.bytes);
    for (const auto& [fileName, bytes] : files)
        if (fileName == name) return bytes;
    return none;
}

// Whether these symbols were expanded before. The expansion of the default
// templates is the same for the same symbols, and it costs more than all the
// rest of an input; most inputs differ from an earlier one only in what does
// not reach a device's symbols, so each distinct set is expanded once.
bool ExpandedBefore(const trelvo::SymbolMap& symbols) {
    static std::unordered_set<std::size_t> seen;
    std::size_t hash = 0;
    for (const auto& [name, value] : symbols)
        hash = hash * 1000003u ^ std::hash<std::string>()(name) ^ (std::hash<std::string>()(value) << 1);
    if (seen.size() > 100000) seen.clear();
    return !seen.insert(hash).second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace trelvo;
    if (size > 65536) return 0;
    static QuietPrompt quiet;
    SetPrompt(&quiet);
    const std::string text(reinterpret_cast<const char*>(data), size);

    MemoryGrid grid;
    std::vector<CatalogueProblem> problems;
    std::istringstream in(text);
    const int devices = ReadDeviceCatalogue(in, grid, problems);
    Check(devices == static_cast<int>(grid.rows.size()) - 1);

    // The list changes nothing of what is read, and says the same alone.
    MemoryGrid plain;
    std::istringstream again(text);
    Check(ReadDeviceCatalogue(again, plain) == devices);
    Check(plain.rows == grid.rows);
    std::istringstream third(text);
    Check(CheckDeviceCatalogue(third) == problems);

    // Problems come in file order and name lines of the file; only "no
    // device" speaks of the file as a whole.
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (std::size_t i = 0; i < problems.size(); ++i) {
        Check(!problems[i].message.empty());
        Check(problems[i].line <= lines);
        if (i > 0 && problems[i].line != 0) Check(problems[i - 1].line <= problems[i].line);
        Check((problems[i].line == 0) == (devices == 0 && i + 1 == problems.size()));
    }
    Check((devices == 0) == (!problems.empty() && problems.back().line == 0));
    const std::string box = CatalogueProblemsText(problems, 3);
    Check(box.rfind("The device catalogue wizpic.inf has problems:", 0) == 0);

    // The first devices, chosen one after the other as a user would.
    WizardSettings s;
    ApplyResetValues(s);
    for (int row = 1; row <= std::min(devices, 3); ++row) {
        const DeviceRecord& device = grid.rows[row];
        const WizardSettings before = s;
        SelectDevice(s, device);
        const auto words = LeadingNumber(device[kColProgramWords]);
        Check(s.progMemTop == (words && *words >= 1 ? *words - 1 : before.progMemTop));
        const auto pins = LeadingNumber(device[kColIoPins]);
        Check(s.ioPinCount == (pins ? *pins : before.ioPinCount));
        const auto ccp = LeadingNumber(device[kColCcp]);
        Check(s.ccpCount == (ccp ? *ccp : before.ccpCount));
        Check(s.micro.size() <= kMicroMax);

        const ProtectionLists lists = FillProtectionLists(s);
        // a device without flash-write bits offers no flash-write entry
        Check(lists.flashWrite.empty() == !FusesOf(s.micro).flashWrite && !lists.codeProtect.empty());
        FuseControls controls;
        ShowFuseControls(s, controls);
        controls.flashWriteIndex = 0;
        controls.codeProtectIndex = static_cast<int>(lists.codeProtect.size()) - 1;
        ApplyFusesAndClock(s, controls, 4.0f);

        CProjectGenerator generator(s);
        s.projectName = "demo";
        generator.BuildSymbols();
        Check(generator.symbols.at("MICRO") == s.micro);
        if (ExpandedBefore(generator.symbols)) continue;
        std::vector<std::string> names{"$$PROJNAME$$.c", "piccode.h"};
        std::vector<std::string> texts{DefaultTemplate("MAIN.C"), DefaultTemplate("PICCODE.H")};
        std::string info = DefaultTemplate("WIZINFO.INF");
        Check(!ExpandTemplates(generator.symbols, names, texts, info).has_value());
        Check(names[0] == "demo.c");
        // A name of plain text brings no directive in: every block is resolved.
        if (s.micro.find('$') == std::string::npos) Check(texts[0].find("$$IF(") == std::string::npos);
    }
    SetPrompt(nullptr);
    return 0;
}
