#include "app/batch_commands.h"

#include <sys/stat.h>

#include <iostream>
#include <cstdio>
#include <csignal>
#include <clocale>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <ctime>
#include <new>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/device/catalogue.h"
#include "core/modules/settings_check.h"
#include "core/modules/settings_warnings.h"
#include "core/generate/default_files.h"
#include "core/generate/default_versions.h"
#include "core/generate/generate_project.h"
#include "core/base/file_system.h"
#include "core/generate/project_generator.h"
#include "core/generate/project_report.h"
#include "core/generate/project_update.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "core/generate/symbol_clock.h"
#include "core/generate/template_check.h"
#include "core/base/texts.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "trelvo-wizard: ";
constexpr const char* kDefaultTemplateFolder = "template";

// The boxes of the wizard, said on the error stream. A question is answered
// No: nothing that asks first happens without a window.
class StreamPrompt final : public Prompt {
public:
    explicit StreamPrompt(std::ostream& err) : err(err) {}
    void Message(PromptIcon, const std::string& text, const std::string&) override { err << kProgram << text << "\n"; }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        Message(PromptIcon::Question, text, caption);
        return false;
    }
    std::optional<std::string> OpenFile(const FileOpenRequest&) override { return std::nullopt; }

private:
    std::ostream& err;
};

// What a command changes in the process while it runs, put back afterwards:
// the prompt, the date clock and the time zone.
class Session {
public:
    explicit Session(std::ostream& err) : prompt(err), previousPrompt(SetPrompt(&prompt)) {
        if (const char* tz = std::getenv("TZ")) previousTz = tz;
    }
    ~Session() {
        SetPrompt(previousPrompt);
        if (clockPinned) {
            SetSymbolClock({});
            if (previousTz) setenv("TZ", previousTz->c_str(), 1);
            else unsetenv("TZ");
            tzset();
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The date symbols show `moment` in UTC, as the reproducible-builds
    // convention asks of SOURCE_DATE_EPOCH.
    void PinClock(std::time_t moment) {
        clockPinned = true;
        SetSymbolClock([moment] { return moment; });
        setenv("TZ", "UTC0", 1);
        tzset();
    }

private:
    StreamPrompt prompt;
    Prompt* previousPrompt;
    bool clockPinned = false;
    std::optional<std::string> previousTz;
};

// The template folder as the user named it (for messages and the report)
// and as an absolute path.
struct TemplateFolder {
    std::string shown;
    fs::path path;
    std::string Prefix() const { return shown.back() == '/' ? shown : shown + "/"; }
};

// Why the template folder cannot be used, as the rest of a sentence that
// names it; empty when it is a folder.
std::string TemplateFolderProblem(const TemplateFolder& folder) {
    struct stat info;
    if (stat(folder.path.c_str(), &info) != 0) {
        switch (errno) {
        case ENOENT: return "does not exist.";
        case ENOTDIR: return "does not exist: a part of its path is a file, not a folder.";
        case ENAMETOOLONG:
            return "has a path too long for the system (at most " + std::to_string(PATH_MAX - 1) +
                   " bytes, and " + std::to_string(NAME_MAX) + " for each name in it).";
        case ELOOP: return "cannot be reached: its path goes through too many levels of symbolic links (a link loop?).";
        case EACCES:
        case EPERM: return "cannot be reached: permission denied.";
        default: return std::string("cannot be reached: ") + std::strerror(errno) + ".";
        }
    }
    if (!S_ISDIR(info.st_mode)) return "is not a folder.";
    return {};
}

TemplateFolder TemplateFolderOf(const CommandLine& line) {
    TemplateFolder folder;
    const TemplateLocation where = TemplateLocationOf(line);
    folder.shown = line.templates ? *line.templates : where.inDataHome ? where.folder : kDefaultTemplateFolder;
    std::error_code ec;
    folder.path = fs::absolute(where.folder, ec).lexically_normal();
    return folder;
}

// Reads the settings file; `notes` gets one "note: ..." line per value the
// file lacks (it takes its reset value).
bool ReadSettings(const std::string& path, WizardSettings& record, std::ostream& err,
                  std::vector<std::string>& notes) {
    std::vector<std::string> missing;
    const std::string problem = ReadSettingsFile(path, record, &missing);
    for (const std::string& note : missing) notes.push_back("note: " + note);
    if (problem.empty()) return true;
    err << kProgram << problem << "\n";
    return false;
}

SymbolMap SymbolsOf(const WizardSettings& record) {
    CProjectGenerator generator(record);
    generator.BuildSymbols(record);
    return generator.symbols;
}

// The catalogue file of the template folder `folder` (letter case ignored).
fs::path CatalogueFileOf(const std::string& folder) {
    return ResolveNameIgnoringCase((fs::path(folder) / kCatalogueFileName).string());
}

// The check's lines for the template folder `folder`: the templates'
// problems, then the catalogue's. False, with the reason in `error`, when
// the manifest cannot be read. `loaded`: templates already read;
// `catalogueProblems`: the problems of the folder's catalogue file when it
// was read already.
bool ProblemLines(const SymbolMap& symbols, const std::string& folder, const std::string& prefix,
                  std::vector<std::string>& lines, std::string& error, const LoadedTemplates* loaded = nullptr,
                  const std::vector<CatalogueProblem>* catalogueProblems = nullptr) {
    std::vector<TemplateProblem> problems;
    if (!CheckTemplateFolder(folder, symbols, prefix, problems, error, loaded)) return false;
    for (const TemplateProblem& problem : problems) lines.push_back(problem.Text());
    const fs::path catalogue = CatalogueFileOf(folder);
    const auto line = [&](const CatalogueProblem& problem) {
        lines.push_back(prefix + catalogue.filename().string() + ":" + std::to_string(problem.line ? problem.line : 1) +
                        ": " + problem.message);
    };
    if (catalogueProblems) {
        for (const CatalogueProblem& problem : *catalogueProblems) line(problem);
    } else {
        for (const CatalogueProblem& problem : CheckDeviceCatalogueFile(catalogue.string())) line(problem);
    }
    return true;
}

// A failure the generator reports: its box (said by the prompt) and its
// reason.
void ReportFailure(const GenerateReport& report, std::ostream& err) {
    if (!report.error.empty()) err << kProgram << report.error << "\n";
}

// The catalogue the command works with, read once: whether it lists the
// settings' device and where it came from (for the message), and, when it
// is the template folder's own file, that file's problems, which the
// check's lines then take instead of reading the file again.
struct CatalogueReading {
    bool listsDevice = false;
    std::string where;
    std::optional<std::vector<CatalogueProblem>> problems;
    const std::vector<CatalogueProblem>* Problems() const { return problems ? &*problems : nullptr; }
};

// The template folder's catalogue, or the default one when the folder has
// none yet (generate writes the defaults into a new folder).
CatalogueReading ReadCatalogueFor(const std::string& micro, const TemplateFolder& templates) {
    CatalogueReading reading;
    std::error_code ec;
    const fs::path file = CatalogueFileOf(templates.path.string());
    if (fs::is_directory(templates.path, ec) && fs::is_regular_file(file, ec)) {
        CatalogueCheck check = CheckDeviceCatalogueFile(file.string(), micro);
        reading.listsDevice = check.listsDevice;
        reading.where = templates.Prefix() + file.filename().string();
        reading.problems = std::move(check.problems);
        return reading;
    }
    for (const DefaultTemplateFile& defaults : DefaultTemplateFiles()) {
        if (defaults.name != "WIZPIC.INF") continue;
        std::istringstream in{std::string(defaults.bytes)};
        reading.listsDevice = CheckDeviceCatalogue(in, micro).listsDevice;
        reading.where = "the default catalogue";
        return reading;
    }
    reading.where = "no catalogue";
    return reading;
}

// Settings naming a device the catalogue lacks are refused, as the window
// refuses to open them: false, with the reason said on `err`. `catalogue`
// gets what the one read of the catalogue found.
bool DeviceInCatalogue(const WizardSettings& record, const std::string& file, const TemplateFolder& templates,
                       std::ostream& err, CatalogueReading& catalogue) {
    if (!record.deviceSelected) return true;
    catalogue = ReadCatalogueFor(record.micro, templates);
    if (catalogue.listsDevice) return true;
    err << kProgram << file << ": " << DeviceNotInCatalogueText(record.micro, catalogue.where) << ".\n";
    return false;
}

void PrintNotices(const WizardSettings& record, std::ostream& out) {
    for (const SettingsNotice& notice : SettingsWarnings(record)) out << NoticeLine(notice) << "\n";
}

int Generate(const CommandLine& line, std::ostream& out, std::ostream& err, const PinDrawing& drawing);
int Check(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace

int RunGenerate(const CommandLine& line, std::ostream& out, std::ostream& err, const PinDrawing& drawing) {
    try {
        return Generate(line, out, err, drawing);
    } catch (const CheckOutOfMemory& e) {
        err << kProgram << "Could not generate the project: the memory ran out while the template " << e.File()
            << " was checked. Nothing was written.\n";
        return kExitTemplates;
    } catch (const std::bad_alloc&) {
        // Every write is staged and its staging went with the unwinding.
        err << kProgram << "Could not generate the project from the template folder \""
            << line.templates.value_or(kDefaultTemplateFolder) << "\": the memory ran out. Nothing was written.\n";
        return kExitTemplates;
    }
}

int RunCheck(const CommandLine& line, std::ostream& out, std::ostream& err) {
    try {
        return Check(line, out, err);
    } catch (const CheckOutOfMemory& e) {
        err << kProgram << "Could not check the template " << e.File() << ": the memory ran out.\n";
        return kExitTemplates;
    } catch (const std::bad_alloc&) {
        err << kProgram << "Could not check the template folder \"" << line.templates.value_or(kDefaultTemplateFolder)
            << "\": the memory ran out.\n";
        return kExitTemplates;
    }
}

namespace {

int Generate(const CommandLine& line, std::ostream& out, std::ostream& err, const PinDrawing& drawing) {
    Session session(err);
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        std::string problem;
        const std::optional<std::time_t> moment = ParseSourceDateEpoch(epoch, problem);
        if (!moment) {
            err << kProgram << problem << "\n";
            return kExitBadArguments;
        }
        session.PinClock(*moment);
    }

    WizardSettings record;
    std::vector<std::string> notes;
    if (!ReadSettings(*line.settingsFile, record, err, notes)) return kExitBadArguments;
    for (const std::string& note : notes) err << note << "\n";
    if (!record.deviceSelected) {
        // The window cannot finish before a device is chosen either.
        err << kProgram << *line.settingsFile
            << ": these settings choose no device (deviceSelected = 0); no project is written without one.\n";
        return kExitBadArguments;
    }
    CatalogueReading catalogue;
    if (!DeviceInCatalogue(record, *line.settingsFile, TemplateFolderOf(line), err, catalogue))
        return kExitBadArguments;

    std::error_code ec;
    const fs::path output = fs::absolute(*line.output, ec).lexically_normal();
    const std::string name = output.stem().string();
    if (!IsUsableProjectName(name)) {
        err << kProgram << ProjectNameRefusal(name) << "\n";
        return kExitBadArguments;
    }
    // The check the window's OK runs: settings that do not fit their device
    // give no project.
    record.projectName = name;
    if (const std::vector<SettingsProblem> problems = CheckSettings(record); !problems.empty()) {
        std::string message = texts::kSettingsProblems;
        err << kProgram << message.substr(0, message.find('\n')) << "\n";
        for (const SettingsProblem& problem : problems) err << "  " << problem.page << ": " << problem.text << "\n";
        return kExitBadArguments;
    }
    const std::string shownParent = fs::path(*line.output).parent_path().string();
    const std::string shownProject = shownParent.empty() ? name : shownParent + "/" + name;

    const TemplateFolder templates = TemplateFolderOf(line);
    if (line.templates) {
        if (const std::string problem = TemplateFolderProblem(templates); !problem.empty()) {
            err << kProgram << "The template folder \"" << templates.shown << "\" " << problem << "\n";
            return kExitTemplates;
        }
    } else {
        CProjectGenerator folder;
        folder.startFolder = CurrentFolder();
        folder.templateFolder = templates.path.string();
        fs::create_directories(templates.path.parent_path(), ec);  // the user's data folder may be new
        if (!folder.PrepareTemplateFolder()) {
            err << kProgram << folder.LastError() << "\n";
            return kExitTemplates;
        }
        if (folder.templateFolderCreated) {
            // A folder made now holds nothing of the user's to overwrite: the
            // window makes it with the defaults without asking, and so does
            // this command.
            if (!FileExistsIgnoringCase(InFolder(folder.templateFolder, kCatalogueFileName))) {
                err << kProgram << "The program carries no default templates to write into \""
                    << folder.templateFolder << "\".\n";
                return kExitTemplates;
            }
            err << kProgram << "The template folder \"" << templates.shown
                << "\" did not exist: it was created with the default templates, without a question.\n";
        }
    }

    // The project's pin drawing, made the way the caller can.
    struct DrawingInstalled {
        PinDrawing previous;
        ~DrawingInstalled() { SetPinDrawing(std::move(previous)); }
    } installed{SetPinDrawing(drawing)};
    GenerateSteps steps;
    steps.checkSettings = false;  // checked above, before any folder was made
    std::vector<std::string> reportWarnings;
    steps.reportWarnings = &reportWarnings;
    steps.templatesRead = [&](const std::vector<std::string>& names, const std::vector<std::string>& texts) {
        std::vector<std::string>& warnings = reportWarnings;
        std::string unused;
        // The templates just read are checked as they are, not read again.
        const LoadedTemplates loaded{names, texts};
        ProblemLines(SymbolsOf(record), templates.path.string(), templates.Prefix(), warnings, unused, &loaded,
                     catalogue.Problems());
        for (const std::string& warning : warnings) err << "warning: " << warning << "\n";
    };
    // Without a window the plan is applied as it is; its list is the report.
    if (line.update) steps.update = [](const UpdatePlan&) { return true; };
    const GenerateReport report =
        GenerateProject(record, templates.path.string(), (output.parent_path() / name / (name + ".dsp")).string(), steps);
    switch (report.step) {
    case GenerateReport::Step::Written: break;
    case GenerateReport::Step::Settings:  // checked above already
    case GenerateReport::Step::Declined:  // nothing asks
        return kExitBadArguments;
    case GenerateReport::Step::Templates:
    case GenerateReport::Step::Expansion:
    case GenerateReport::Step::OutputNames:
        ReportFailure(report, err);
        return kExitTemplates;
    case GenerateReport::Step::Writing:
        ReportFailure(report, err);
        if (!line.update &&
            StateOfProjectFolder((output.parent_path() / name).string(), name + kSettingsFileExtension) ==
                ProjectFolderState::Updatable)
            err << kProgram << "It holds a project this wizard wrote: generate --update updates it, keeping your "
                               "changes.\n";
        return kExitNotWritten;
    }
    if (report.updated) {
        for (const PlannedFile& file : report.plan.files) out << UpdateListLine(file, shownProject) << "\n";
        PrintNotices(record, err);
        if (!report.plan.HasConflicts()) return kExitOk;
        const std::size_t conflicts = report.plan.Count(FileFate::Conflict);
        err << kProgram << conflicts << (conflicts == 1 ? " file has" : " files have")
            << " lines both you and the wizard changed, marked between \"<<<<<<< yours\", \"=======\" and "
               "\">>>>>>> wizard\": keep what each should hold and remove the marks.\n";
        return kExitConflicts;
    }
    for (const std::string& file : report.writtenFiles) out << shownProject << "/" << file << "\n";
    errno = 0;
    out.flush();
    if (!out) {
        // The project is whole on the disk; only its list is lost.
        const int error = errno;
        err << kProgram << "The project " << shownProject
            << " was written, but the list of its files could not be written to the standard output"
            << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << ".\n";
        return kExitNotWritten;
    }
    // What the settings may cost on the bench, once the project is there.
    PrintNotices(record, err);
    return kExitOk;
}

int Check(const CommandLine& line, std::ostream& out, std::ostream& err) {
    Session session(err);
    WizardSettings record;
    ApplyResetValues(record);
    std::vector<std::string> notes;
    if (line.settingsFile && !ReadSettings(*line.settingsFile, record, err, notes)) return kExitBadArguments;

    const TemplateFolder templates = TemplateFolderOf(line);
    CatalogueReading catalogue;
    if (line.settingsFile && !DeviceInCatalogue(record, *line.settingsFile, templates, err, catalogue))
        return kExitBadArguments;
    if (line.report) {
        // The report of the settings; the templates' problems, when there
        // is a template folder to check, are its warnings.
        std::vector<std::string> warnings;
        std::string unused;
        if (TemplateFolderProblem(templates).empty())
            ProblemLines(SymbolsOf(record), templates.path.string(), templates.Prefix(), warnings, unused, nullptr,
                         catalogue.Problems());
        out << ProjectReport(record, {}, warnings);
        return kExitOk;
    }
    if (const std::string problem = TemplateFolderProblem(templates); !problem.empty()) {
        err << kProgram << "The template folder \"" << templates.shown << "\" " << problem << "\n";
        return kExitTemplates;
    }
    std::vector<std::string> lines;
    std::string error;
    if (!ProblemLines(SymbolsOf(record), templates.path.string(), templates.Prefix(), lines, error, nullptr,
                      catalogue.Problems())) {
        err << kProgram << error << "\n";
        return kExitTemplates;
    }
    for (const std::string& problem : lines) out << problem << "\n";
    // What generate would refuse in the settings themselves (the check the
    // window's OK runs), one "FILE: page: problem" line each. generate takes
    // the project's name from --output, so none here is no problem.
    std::size_t settingsProblems = 0;
    if (line.settingsFile && record.deviceSelected) {
        WizardSettings named = record;
        if (named.projectName.empty()) named.projectName = "project";
        for (const SettingsProblem& problem : CheckSettings(named)) {
            out << *line.settingsFile << ": " << problem.page << ": " << problem.text << "\n";
            ++settingsProblems;
        }
    }
    // Values the settings file lacks: taken from the reset, no problem.
    for (const std::string& note : notes) out << note << "\n";
    // Default files of newer defaults the folder lacks (the window offers them).
    const DefaultsOffer offer = NewerDefaultsOffer(templates.path.string());
    for (const std::string& file : offer.files)
        out << "note: " << templates.Prefix() << file << ": a default file of version " << offer.version
            << " that the folder lacks; the wizard offers to add it when it starts\n";
    for (const std::string& file : offer.replaced)
        out << "note: " << templates.Prefix() << file << ": a default file as an earlier version wrote it, unchanged;"
            << " version " << offer.version << " improves it, and the wizard offers to put it in its place when it starts\n";
    // What the settings may cost on the bench: said, and no problem of the
    // templates.
    if (line.settingsFile) PrintNotices(record, out);
    return lines.empty() && settingsProblems == 0 ? kExitOk : kExitProblemsFound;
}

}  // namespace
std::optional<int> RunWithoutWindow(int argc, char** argv, CommandLine& line, const PinDrawing& drawing) {
    line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::fprintf(stderr, "trelvo-wizard: %s\nTry 'trelvo-wizard --help'.\n", line.error.c_str());
        return kExitBadArguments;
    }
    std::setlocale(LC_NUMERIC, "C");
    // A file-size limit (a quota, ulimit -f) then fails the write with EFBIG,
    // which the writer reports and cleans up after, instead of ending the
    // program half-way through a project.
    std::signal(SIGXFSZ, SIG_IGN);
    switch (line.command) {
    case Command::Help: std::fputs(UsageText().c_str(), stdout); return kExitOk;
    case Command::Version: std::fputs(VersionText().c_str(), stdout); return kExitOk;
    // Without a window: no display is needed, none is opened.
    case Command::Generate: return RunGenerate(line, std::cout, std::cerr, drawing);
    case Command::Check: return RunCheck(line, std::cout, std::cerr);
    case Command::Window: break;
    }
    return std::nullopt;
}

}  // namespace trelvo
