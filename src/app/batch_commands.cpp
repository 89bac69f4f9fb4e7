#include "app/batch_commands.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <memory>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/device/catalogue.h"
#include "core/modules/settings_check.h"
#include "core/generate/default_files.h"
#include "core/base/file_system.h"
#include "core/generate/project_generator.h"
#include "core/generate/project_report.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "core/generate/symbol_clock.h"
#include "core/generate/template_check.h"
#include "core/base/texts.h"
#include "ui/drawing/pin_map_drawing.h"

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
// the prompt, the current folder, the date clock and the time zone.
class Session {
public:
    explicit Session(std::ostream& err) : prompt(err), previousPrompt(SetPrompt(&prompt)), folder(CurrentFolder()) {
        if (const char* tz = std::getenv("TZ")) previousTz = tz;
    }
    ~Session() {
        SetPrompt(previousPrompt);
        ChangeFolder(folder);
        theGenerator = nullptr;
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
    std::string folder;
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

TemplateFolder TemplateFolderOf(const CommandLine& line) {
    TemplateFolder folder;
    folder.shown = line.templates.value_or(kDefaultTemplateFolder);
    std::error_code ec;
    folder.path = fs::absolute(folder.shown, ec).lexically_normal();
    return folder;
}

bool ReadSettings(const std::string& path, WizardSettings& record, std::ostream& err) {
    const std::string problem = ReadSettingsFile(path, record);
    if (problem.empty()) return true;
    err << kProgram << problem << "\n";
    return false;
}

SymbolMap SymbolsOf(const WizardSettings& record) {
    CProjectGenerator generator;
    generator.BuildSymbols(record);
    return generator.symbols;
}

// The check's lines for the template folder that is the current folder:
// the templates' problems, then the catalogue's. False, with the reason in
// `error`, when the manifest cannot be read.
bool ProblemLines(const SymbolMap& symbols, const std::string& prefix, std::vector<std::string>& lines,
                  std::string& error) {
    std::vector<TemplateProblem> problems;
    if (!CheckTemplateFolder(symbols, prefix, problems, error)) return false;
    for (const TemplateProblem& problem : problems) lines.push_back(problem.Text());
    const std::string catalogue = ResolveNameIgnoringCase(kCatalogueFileName);
    for (const CatalogueProblem& problem : CheckDeviceCatalogueFile(catalogue))
        lines.push_back(prefix + catalogue + ":" + std::to_string(problem.line ? problem.line : 1) + ": " +
                        problem.message);
    return true;
}

// A failure the generator reports: its box (said by the prompt) and its
// reason, when the box did not say it already.
void ReportFailure(const CProjectGenerator& generator, std::ostream& err) {
    if (!generator.LastError().empty()) err << kProgram << generator.LastError() << "\n";
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

int RunGenerate(const CommandLine& line, std::ostream& out, std::ostream& err) {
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
    if (!ReadSettings(*line.settingsFile, record, err)) return kExitBadArguments;
    if (!record.deviceSelected) {
        // The window cannot finish before a device is chosen either.
        err << kProgram << *line.settingsFile
            << ": these settings choose no device (deviceSelected = 0); no project is written without one.\n";
        return kExitBadArguments;
    }

    std::error_code ec;
    const fs::path output = fs::absolute(*line.output, ec).lexically_normal();
    const std::string name = output.stem().string();
    if (!IsUsableProjectName(name)) {
        err << kProgram << Replaced(texts::kBadProjectName, "%1", name) << "\n";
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

    CProjectGenerator generator;
    generator.ResetSettings();
    const TemplateFolder templates = TemplateFolderOf(line);
    if (line.templates) {
        if (!fs::is_directory(templates.path, ec)) {
            err << kProgram << "The template folder \"" << templates.shown << "\" "
                << (fs::exists(templates.path, ec) ? "is not a folder." : "does not exist.") << "\n";
            return kExitTemplates;
        }
        generator.templateFolder = templates.path.string();
        if (!ChangeFolder(generator.templateFolder)) {
            err << kProgram << "The template folder \"" << templates.shown << "\" cannot be opened.\n";
            return kExitTemplates;
        }
    } else {
        if (!generator.PrepareTemplateFolder()) {
            err << kProgram << generator.LastError() << "\n";
            return kExitTemplates;
        }
        if (generator.templateFolderCreated) {
            // A folder made now holds nothing of the user's to overwrite: the
            // window writes the defaults into it without asking, and so does
            // this command.
            if (!WriteDefaultTemplates()) {
                err << kProgram << "The program carries no default templates to write into \""
                    << generator.templateFolder << "\".\n";
                return kExitTemplates;
            }
            err << kProgram << "The template folder \"" << templates.shown
                << "\" did not exist: it was created with the default templates, without a question.\n";
        }
    }

    // The pin drawing needs Qt's fonts: without an application of its own
    // the command makes one on the offscreen platform when it first draws,
    // so no display is needed. What Qt says while it starts there (no
    // runtime folder, say) is of no use on this command's streams.
    std::unique_ptr<QGuiApplication> drawingApplication;
    QtMessageHandler previousHandler = nullptr;
    bool handlerInstalled = false;
    const auto draw = [&](const WizardSettings& settings) {
        if (!QCoreApplication::instance()) {
            static int argc = 3;
            static char program[] = "trelvo-wizard", option[] = "-platform", platform[] = "offscreen";
            static char* argv[] = {program, option, platform, nullptr};
            previousHandler =
                qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
                    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
                });
            handlerInstalled = true;
            drawingApplication = std::make_unique<QGuiApplication>(argc, argv);
            std::setlocale(LC_NUMERIC, "C");
        }
        return ProjectPinMapSvg(settings);
    };
    struct DrawingInstalled {
        PinDrawing previous;
        ~DrawingInstalled() { SetPinDrawing(std::move(previous)); }
    } drawing{SetPinDrawing(draw)};
    struct HandlerRestored {
        bool& installed;
        QtMessageHandler& previous;
        std::unique_ptr<QGuiApplication>& application;
        ~HandlerRestored() {
            application.reset();
            if (installed) qInstallMessageHandler(previous);
        }
    } restored{handlerInstalled, previousHandler, drawingApplication};

    theSettings = record;
    theSettings.projectName = name;
    if (!generator.LoadManifest()) {
        ReportFailure(generator, err);
        return kExitTemplates;
    }
    std::vector<std::string> warnings;
    std::string unused;
    ProblemLines(SymbolsOf(theSettings), templates.Prefix(), warnings, unused);
    for (const std::string& warning : warnings) err << "warning: " << warning << "\n";
    generator.reportWarnings = warnings;

    generator.SetProjectPath((output.parent_path() / name / (name + ".dsp")).string());
    if (!generator.ExpandProject()) {  // a text would grow past the limit
        ReportFailure(generator, err);
        return kExitTemplates;
    }
    if (const std::string problem = generator.OutputNamesProblem(); !problem.empty()) {
        err << kProgram << problem << "\n";
        return kExitTemplates;
    }
    if (!generator.WriteProjectFiles()) {
        ReportFailure(generator, err);
        return kExitNotWritten;
    }
    for (const std::string& file : generator.writtenFiles) out << shownProject << "/" << file << "\n";
    return kExitOk;
}

int RunCheck(const CommandLine& line, std::ostream& out, std::ostream& err) {
    Session session(err);
    WizardSettings record;
    ApplyResetValues(record);
    if (line.settingsFile && !ReadSettings(*line.settingsFile, record, err)) return kExitBadArguments;

    const TemplateFolder templates = TemplateFolderOf(line);
    std::error_code ec;
    if (line.report) {
        // The report of the settings; the templates' problems, when there
        // is a template folder to check, are its warnings.
        std::vector<std::string> warnings;
        std::string unused;
        if (fs::is_directory(templates.path, ec) && ChangeFolder(templates.path.string()))
            ProblemLines(SymbolsOf(record), templates.Prefix(), warnings, unused);
        out << ProjectReport(record, {}, warnings);
        return kExitOk;
    }
    if (!fs::is_directory(templates.path, ec)) {
        err << kProgram << "The template folder \"" << templates.shown << "\" "
            << (fs::exists(templates.path, ec) ? "is not a folder." : "does not exist.") << "\n";
        return kExitTemplates;
    }
    if (!ChangeFolder(templates.path.string())) {
        err << kProgram << "The template folder \"" << templates.shown << "\" cannot be opened.\n";
        return kExitTemplates;
    }
    std::vector<std::string> lines;
    std::string error;
    if (!ProblemLines(SymbolsOf(record), templates.Prefix(), lines, error)) {
        err << kProgram << error << "\n";
        return kExitTemplates;
    }
    for (const std::string& problem : lines) out << problem << "\n";
    return lines.empty() ? kExitOk : kExitProblemsFound;
}

}  // namespace trelvo
