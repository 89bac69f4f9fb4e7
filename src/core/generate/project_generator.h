// The generator carries one project from the template folder to a new
// project folder: manifest, templates and information text in, symbols
// built from the settings record, expanded files out.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/generate/expander.h"
#include "core/base/symbol_map.h"

namespace trelvo {

struct WizardSettings;

// The tokens of a manifest line, separated by runs of blank, comma, tab and
// line feed: the template name, the output name, and whatever follows.
std::vector<std::string> SplitManifestLine(const std::string& line);

// Names of a manifest: a name as a message shows it (control bytes as
// <0x0D>); whether it holds a control byte (C0 or DEL), which no file name
// should; whether the project folder can hold it directly (not empty, not
// "." or "..", no folder part).
std::string ShownName(const std::string& name);
bool HasControlCharacter(const std::string& name);
bool IsPlainFileName(const std::string& name);

// What keeps an expanded output name from being written into the project
// folder beside the settings file `settingsName`: empty, no plain file name,
// the settings file's, or longer than a file name may be (NAME_MAX bytes).
enum class OutputNameFault { None, Empty, NotPlain, SettingsFile, TooLong };
OutputNameFault FaultOfOutputName(const std::string& name, const std::string& settingsName);

// Draws the pin map of a settings record as an SVG document. The core cannot
// draw: the program sets the drawing it has (SetPinDrawing); without one a
// project gets no drawing.
using PinDrawing = std::function<std::string(const WizardSettings&)>;
// Sets the drawing every generator uses; returns the one set before.
PinDrawing SetPinDrawing(PinDrawing drawing);
// Whether a drawing is set: the symbol PIN_DRAWING names its file then.
bool HasPinDrawing();

class CProjectGenerator {
public:
    // A generator of the template folder only: what needs a settings record
    // (symbols, the project) throws std::logic_error.
    CProjectGenerator() = default;
    // A generator of the project of `settings`, which must outlive it.
    explicit CProjectGenerator(const WizardSettings& settings) : record(&settings) {}
    CProjectGenerator(const CProjectGenerator&) = delete;
    CProjectGenerator& operator=(const CProjectGenerator&) = delete;

    // The record the project is generated from.
    const WizardSettings& Settings() const;

    // --- Template folder -------------------------------------------------
    // templateFolder (startFolder + "/template" unless chosen before); creates
    // it (one level), remembering whether it was new. The current folder of
    // the process does not change. False when the folder cannot be read.
    bool PrepareTemplateFolder();

    // 1 when "wizproj.inf" and "wizpic.inf" are in templateFolder, possibly
    // after writing the defaults with the user's consent.
    int EnsureTemplates();
    // 1 when the default templates may be written (asks unless the
    // template folder is new), 0 when the user declines.
    int AskCreateDefaults();

    // --- One project -----------------------------------------------------
    // Reads a whole file, every byte of it (a NUL byte too); null when it
    // cannot be opened.
    static std::unique_ptr<std::string> ReadWholeFile(const std::string& name);

    // Reads "wizproj.inf", every template it names and "wizinfo.inf" from
    // templateFolder (the current folder while it is empty). Starts from empty lists, so a second call does
    // not append twice. The manifest is refused as a whole, with its line
    // and the reason, when it holds a NUL byte, a control character in a
    // template or output name, or the same output name twice. 1 on success,
    // 0 on failure (see LastError()).
    int LoadManifest();
    // BuildSymbols() from the record, then expands templates, output
    // names and the information text in place. 0 when a text would grow
    // past expansionLimit (see LastError()); WriteProjectFiles then writes
    // nothing and ProjectInfoText() is empty, as there is nothing to confirm.
    int ExpandProject();
    void BuildSymbols() { BuildSymbols(Settings()); }
    // The same from another record. The record is not changed: what the
    // project needs beyond the user's choices (the delay routines of the
    // converter, say) goes into the symbols only, so the settings saved
    // with the project stay the ones chosen.
    void BuildSymbols(const WizardSettings& settings);
    // Every name BuildSymbols defines for some settings: what a template's
    // conditions and placeholders can ever refer to.
    static const std::set<std::string>& DictionaryNames();
    std::string ProjectInfoText() const { return expansionFailed ? std::string() : projectInfo; }
    // The project folder is the path without its trailing "/<project
    // name>.dsp" (the record's project name).
    void SetProjectPath(const std::string& path);
    // Writes the expanded project into projectFolder, which must not exist
    // yet: the file of each manifest entry, the report and the pin drawing
    // (ProjectFiles()), then the settings file
    // SettingsFileName() with the whole record, and a copy of each
    // output in .trelvo/base (what a later update merges from). Everything is written
    // into a staging folder beside it first and moved into place whole, so a
    // failure leaves the parent folder as it was. Two entries with the same
    // expanded output name are refused. 1 on success, 0 on failure (see
    // LastError()); on success writtenFiles names the project's files (the
    // outputs and the settings file, not the base) in that order.
    int WriteProjectFiles();
    // "<projectName>.trelvo" (the project folder's name when no project name
    // is set).
    std::string SettingsFileName() const;

    // Every file the project will hold once written, in the order they are
    // written: the manifest's outputs, the report "<project>_report.md", the
    // pin drawing "<project>_pins.svg" (when a drawing is set) and the
    // settings file. Valid after ExpandProject.
    std::vector<std::string> ProjectFiles() const;
    // The text of one of ProjectFiles(), built when first asked for (the
    // report and the drawing are made only then); empty for another name.
    const std::string& ProjectFileText(const std::string& name) const;
    // Names the report and the drawing for the record as it is now
    // (ExpandProject does it; a caller that expands by hand calls it
    // before WriteProjectFiles).
    void PrepareGeneratedFiles();
    // Why the expanded output names cannot be written into the project
    // folder (an empty name, a name with a folder part, the settings file's
    // name); empty when they can.
    std::string OutputNamesProblem() const;

    // Formats one integer with a printf pattern and stores it as a symbol.
    void SetSymbol(const std::string& name, long long number, const char* pattern);

    // Plain-language reason of the last failure of LoadManifest,
    // WriteProjectFiles or EnsureTemplates: which file or folder, and why.
    const std::string& LastError() const { return lastError; }
    // True when the last failure has already been shown to the user in a
    // message box of its own, so the caller adds no second one.
    bool LastErrorShown() const { return lastErrorShown; }

    // --- State (read by pages and tests) -----------------------------------
    int templateFolderCreated = 0;
    std::string startFolder;
    std::string templateFolder;
    std::string projectFolder;
    // projectFolder without the slashes it ends with: the folder's own path.
    std::string ProjectFolderPath() const;
    std::string projectFilePath;
    std::string projectInfo;
    std::vector<std::string> templateNames;  // as the manifest names them, parallel to the lists below
    std::vector<std::string> outputNames;
    std::vector<std::string> templateTexts;
    SymbolMap symbols;
    // The most an expanded text may grow to.
    std::size_t expansionLimit = kDefaultExpansionLimit;
    std::vector<std::string> writtenFiles;
    // Lines the report lists under the check's findings besides the
    // settings' own problems (the templates' warnings, say).
    std::vector<std::string> reportWarnings;
    // The moment the date symbols show: the clock's now, or, set before
    // the expansion, the moment the project was first written (an update
    // keeps its "Created" date). symbolsMoment is the one BuildSymbols took,
    // kept with the project (kCreatedFileName) when it is written.
    std::optional<std::time_t> createdAt;
    std::time_t symbolsMoment = static_cast<std::time_t>(-1);

private:
    int WriteStaged();
    int ReadManifestAndTemplates();
    int ExpandLoaded();

    // The files the writer makes itself, beside the manifest's outputs.
    struct GeneratedFile {
        std::string name;
        std::function<std::string()> make;
        mutable std::optional<std::string> text;
    };
    std::vector<GeneratedFile> generatedFiles;
    mutable std::string previewSettingsText;
    const WizardSettings* record = nullptr;
    bool expansionFailed = false;
    std::vector<std::size_t> templateSizes;  // before the expansion, for a message when the memory runs out
    std::string reading;  // what LoadManifest reads now, for a message when the memory runs out
    std::string lastError;
    bool lastErrorShown = false;
};

}  // namespace trelvo
