// Bad input and faults through the real core, one temporary folder each: a
// template folder (entered), a place for projects and a folder of the user's
// own beside them. Each case gives its files, runs the operation a user's
// action runs, and names the result, the words of the message and what must
// be exactly as it was afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/base/file_system.h"
#include "core/generate/generate_project.h"
#include "core/generate/project_generator.h"
#include "core/generate/template_check.h"
#include "templates/default_templates.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

#ifndef TRELVO_WIZARD_EXE
#define TRELVO_WIZARD_EXE ""
#endif

namespace trelvo {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A small tmpfs mounted over a folder for as long as it lives; a full disk
// on demand. Mounting needs the right to mount, which a test run may not
// have.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder) : where(folder) {
        mounted = mount("trelvo-test", where.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0;
    }
    ~SmallDisk() {
        if (mounted) umount2(where.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool Mounted() const { return mounted; }

private:
    std::string where;
    bool mounted = false;
};

// A read-only view of a folder, bind-mounted over it for as long as it
// lives (root may write anywhere else). Needs the right to mount.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder) : where(folder) {
        mounted = mount(where.c_str(), where.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (mounted && mount(nullptr, where.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            umount2(where.c_str(), MNT_DETACH);
            mounted = false;
        }
    }
    ~ReadOnlyFolder() {
        if (mounted) umount2(where.c_str(), MNT_DETACH);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool Mounted() const { return mounted; }

private:
    std::string where;
    bool mounted = false;
};

struct Scene {
    std::string previousFolder = fs::current_path().string();
    test::TempFolder root;
    std::string templates = root / "template";
    std::string projects = root / "projects";
    std::string outside = root / "outside";
    test::ScriptedPrompt prompt;
    WizardSettings settings;
    CProjectGenerator generator{settings};
    std::optional<SmallDisk> disk;
    std::optional<ReadOnlyFolder> readOnly;
    std::string skipped;       // why the case cannot run here
    std::string childMessage;  // the message of an operation run in a child process

    Scene() {
        fs::create_directories(templates);
        fs::create_directories(projects);
        fs::create_directories(outside);
        root.Write("outside/precious.c", "the user's own work\n");
        fs::current_path(templates);
        ApplyResetValues(settings);
        settings.projectName = "demo";
        generator.templateFolder = templates;
        generator.SetProjectPath(projects + "/demo/demo.dsp");
    }
    ~Scene() {
        std::error_code ec;
        fs::current_path(previousFolder, ec);
    }
    void Template(const std::string& name, const std::string& bytes) { root.Write("template/" + name, bytes); }
    std::string Message() const {
        if (!childMessage.empty()) return childMessage;
        if (!generator.LastError().empty()) return generator.LastError();
        return prompt.shown.empty() ? std::string() : prompt.shown.back().text;
    }
};

// OK on the sheet: load, expand, write; 0 at the first failure.
int Finish(Scene& s) {
    return s.generator.LoadManifest() && s.generator.ExpandProject() && s.generator.WriteProjectFiles() ? 1 : 0;
}

// The same in a child process whose files may grow to 64 KB only, with the
// signal that would end it ignored, as a quota or a full disk would refuse
// the write. The child's result and message come back through a pipe.
int FinishUnderAFileSizeLimit(Scene& s) {
    int channel[2];
    if (pipe(channel) != 0) return -1;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
        const std::string result = std::to_string(Finish(s)) + s.generator.LastError();
        const bool sent = write(channel[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
        _exit(sent ? 0 : 4);
    }
    close(channel[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || result.empty()) return -1;
    s.childMessage = result.substr(1);
    return result[0] - '0';
}

// The settings of a whole project the window wrote.
const std::string kSettings = std::string(TRELVO_TEST_DATA) + "/wizard-16f877-demo/expected/demo.trelvo";

// How a child trelvo-wizard runs.
struct Child {
    std::vector<std::string> arguments;
    enum Out { Piped, Full, Closed } out = Piped;
    rlim_t addressSpace = RLIM_INFINITY;  // bytes of memory it may map
    int readFrom = -1;                    // a pipe it waits on before it starts
    int writeEnd = -1;                    // that pipe's other end, closed in the child
};

// Starts trelvo-wizard in the template folder's parent; its standard error
// goes to `errFd`.
pid_t Start(const Child& how, int errFd) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child != 0) return child;
    if (how.writeEnd >= 0) close(how.writeEnd);
    if (how.readFrom >= 0) {
        char byte;
        while (read(how.readFrom, &byte, 1) < 0 && errno == EINTR) {
        }
    }
    if (how.out == Child::Full) {
        const int full = open("/dev/full", O_WRONLY);
        if (full < 0) _exit(97);
        dup2(full, 1);
    } else if (how.out == Child::Closed) {
        close(1);
    } else {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
    }
    dup2(errFd, 2);
    if (how.addressSpace != RLIM_INFINITY) {
        const rlimit limit{how.addressSpace, how.addressSpace};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(98);
    }
    std::vector<char*> argv{const_cast<char*>(TRELVO_WIZARD_EXE)};
    for (const std::string& argument : how.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(TRELVO_WIZARD_EXE, argv.data());
    _exit(99);
}

Child Arguments(std::vector<std::string> arguments) {
    Child how;
    how.arguments = std::move(arguments);
    return how;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Runs generate into projects/demo with the scene's template folder; its
// exit status (-1 when it did not exit) and its error stream.
int Generate(Scene& s, Child how = {}) {
    if (how.arguments.empty())
        how.arguments = {"generate", "--settings", kSettings, "--output", s.projects + "/demo.dsp", "--templates",
                         s.templates};
    int err[2];
    if (pipe(err) != 0) return -1;
    const pid_t child = Start(how, err[1]);
    close(err[1]);
    s.childMessage = ReadAll(err[0]);
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The staging folders below `folder`, with how many files each holds.
std::vector<std::pair<std::string, std::size_t>> StagingFolders(const std::string& folder) {
    std::vector<std::pair<std::string, std::size_t>> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find(".partial-") == std::string::npos) continue;
        std::size_t files = 0;
        for (fs::directory_iterator in(it->path(), ec), none; !ec && in != none; in.increment(ec)) ++files;
        found.emplace_back(name, files);
    }
    return found;
}

// A child generate, stopped as soon as `staged` says a file of it is staged
// and sent `signal` while `staging` says it has not moved anything into
// place: 1 when it ended by that signal, -1 when it could not be caught in
// the middle of the write.
int SignalWhileStaging(Scene& s, int signal, const Child& how, const std::function<bool()>& staged,
                       const std::function<bool()>& staging) {
    int err[2];
    if (pipe(err) != 0) return -1;
    const pid_t child = Start(how, err[1]);
    close(err[1]);
    bool stopped = false;
    for (int wait = 0; wait < 20000 && !stopped; ++wait) {
        if (staged()) {
            kill(child, SIGSTOP);
            int status = 0;
            if (waitpid(child, &status, WUNTRACED) != child || !WIFSTOPPED(status)) break;
            stopped = staging();  // stopped before it moved anything into place?
            if (!stopped) break;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (stopped) {
        kill(child, signal);
        kill(child, SIGCONT);
    } else {
        kill(child, SIGKILL);
        kill(child, SIGCONT);
    }
    s.childMessage = ReadAll(err[0]);
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!stopped) return -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == signal ? 1 : 0;
}

// generate of a large project, sent `signal` once its first file is staged.
int SignalDuringTheWrite(Scene& s, int signal) {
    Child how;
    how.arguments = {"generate", "--settings", kSettings, "--output", s.projects + "/demo.dsp", "--templates",
                     s.templates};
    return SignalWhileStaging(
        s, signal, how,
        [&] {
            const auto staged = StagingFolders(s.projects);
            return !staged.empty() && staged[0].second > 0;
        },
        [&] { return !fs::exists(s.projects + "/demo") && !StagingFolders(s.projects).empty(); });
}

// The update's staging folders in the project projects/demo, and the files
// staged in them so far.
std::vector<std::string> UpdateStagingFolders(const Scene& s) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::directory_iterator it(s.projects + "/demo/.trelvo", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind("update.partial-", 0) == 0) found.push_back(it->path().string());
    return found;
}
std::size_t UpdateFilesStaged(const Scene& s) {
    std::size_t files = 0;
    std::error_code ec;
    for (const std::string& folder : UpdateStagingFolders(s))
        for (fs::directory_iterator it(folder + "/files", ec), end; !ec && it != end; it.increment(ec)) ++files;
    return files;
}

// generate --update of a large project whose templates changed, sent
// `signal` once its first file is staged; the staging folder is gone after.
int SignalDuringTheUpdate(Scene& s, int signal) {
    Child how;
    how.arguments = {"generate", "--update", "--settings", s.projects + "/demo/demo.trelvo", "--templates",
                     s.templates};
    const std::string before = test::ReadFileBytes(s.projects + "/demo/big0.c");
    const int result = SignalWhileStaging(
        s, signal, how, [&] { return UpdateFilesStaged(s) > 0; },
        [&] { return test::ReadFileBytes(s.projects + "/demo/big0.c") == before; });
    EXPECT_THAT(UpdateStagingFolders(s), testing::IsEmpty()) << "the staging folder is removed";
    return result;
}

// A project of 32 files of 2 MB, written from the scene's templates by
// generate; then the templates change every file, so that an update
// replaces them all.
void LargeProjectToUpdate(Scene& s) {
    std::string manifest;
    for (int i = 0; i < 32; ++i) manifest += "big.c big" + std::to_string(i) + ".c\r\n";
    s.Template("wizproj.inf", manifest);
    s.Template("big.c", std::string(2 << 20, 'x'));
    s.Template("wizinfo.inf", "");
    s.Template("wizpic.inf", "PRODUCT 16F877\r\n");
    if (Generate(s) != 0) ADD_FAILURE() << "the project to update could not be written: " << s.childMessage;
    s.childMessage.clear();
    s.Template("big.c", std::string(2 << 20, 'y'));
}

// A template folder whose project is large: 48 files of 4 MB.
void LargeProject(Scene& s) {
    std::string manifest;
    for (int i = 0; i < 48; ++i) manifest += "big.c big" + std::to_string(i) + ".c\r\n";
    s.Template("wizproj.inf", manifest);
    s.Template("big.c", std::string(4 << 20, 'x'));
    s.Template("wizinfo.inf", "");
    s.Template("wizpic.inf", "PRODUCT 16F877\r\n");
}

// check of the scene's template folder with the reset settings: 1 when it
// finds nothing, 0 when it reports; its lines become the message.
int Check(Scene& s) {
    s.generator.BuildSymbols();
    std::vector<TemplateProblem> problems;
    std::string error;
    if (!CheckTemplateFolder(s.generator.symbols, "", problems, error)) {
        s.childMessage = error;
        return 0;
    }
    for (const TemplateProblem& problem : problems) s.childMessage += problem.Text() + "\n";
    return problems.empty() ? 1 : 0;
}

// A template folder of one plain file and the catalogue `catalogue`.
void CatalogueTemplates(Scene& s, const std::string& catalogue) {
    s.Template("wizproj.inf", "a.c a.c\r\n");
    s.Template("a.c", "a");
    s.Template("wizinfo.inf", "");
    s.Template("wizpic.inf", catalogue);
}

// A child check that refuses nothing: its findings go to its output, and
// its error stream stays empty.
int CheckWith(Scene& s, const Child& how) {
    const int code = Generate(s, how);
    EXPECT_EQ(s.childMessage, "");
    return code;
}

// A settings file of the user's, read as generate and the window read it,
// then the project generated from it; 0 when it is refused.
void DeviceNamedTemplates(Scene& s);
// The template folder names its output after the device.
void DeviceNamedTemplates(Scene& s) {
    s.Template("wizproj.inf", "main.c $$MICRO$$.c\r\n");
    s.Template("main.c", "#include \"$$MICRO$$.h\"\r\n");
    s.Template("wizinfo.inf", "");
}

int GenerateFromSettingsFile(Scene& s, const std::string& bytes) {
    s.root.Write("outside/mine.trelvo", bytes);
    WizardSettings record;
    s.childMessage = ReadSettingsFile(s.outside + "/mine.trelvo", record);
    if (!s.childMessage.empty()) return 0;
    record.projectName = "demo";
    GenerateSteps steps;
    steps.checkSettings = false;
    const GenerateReport report = GenerateProject(record, s.templates, s.projects + "/demo/demo.dsp", steps);
    s.childMessage = report.error;
    return report.Written() ? 1 : 0;
}

// The settings file of the reset values with one line replaced.
std::string SettingsWith(const std::string& from, const std::string& to) {
    WizardSettings reset;
    ApplyResetValues(reset);
    std::string text = SettingsFileText(reset);
    return text.replace(text.find(from), from.size(), to);
}

struct Case {
    const char* what;
    std::function<void(Scene&)> arrange;
    std::function<int(Scene&)> act;
    int result;
    std::vector<std::string> message;  // words the message holds (empty: none is looked at)
    std::vector<std::string> unchanged;  // folders of the scene that must be exactly as before
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

const std::string kBig(200 * 1024, 'x');

const Case kCases[] = {
    // --- the settings file ----------------------------------------------------
    {"a NUL written as \\x00 in the device name",
     DeviceNamedTemplates,
     [](Scene& s) { return GenerateFromSettingsFile(s, SettingsWith("micro = \"\"", "micro = \"16F877\\x00\"")); },
     0, {"mine.trelvo:", "micro: the text holds the control byte \\0"}, {"template", "projects"}},
    {"a line feed written as \\n in the device name",
     DeviceNamedTemplates,
     [](Scene& s) { return GenerateFromSettingsFile(s, SettingsWith("micro = \"\"", "micro = \"16F877\\n\"")); },
     0, {"micro: the text holds the control byte \\x0A"}, {"template", "projects"}},
    {"a raw NUL inside the quotes of the fuses",
     DeviceNamedTemplates,
     [](Scene& s) {
         return GenerateFromSettingsFile(s, SettingsWith("configFuses = \"", std::string("configFuses = \"X\0", 17)));
     },
     0, {"configFuses: the text holds the control byte \\0"}, {"template", "projects"}},
    {"a raw NUL in a name is shown, not echoed",
     DeviceNamedTemplates,
     [](Scene& s) {
         const int result = GenerateFromSettingsFile(s, SettingsWith("useRtf =", std::string("use\0Rtf =", 9)));
         EXPECT_EQ(s.childMessage.find('\0'), std::string::npos);
         return result;
     },
     0, {"unknown name \"use\\0Rtf\""}, {"template", "projects"}},
    {"a settings file with CR-only line ends",
     DeviceNamedTemplates,
     [](Scene& s) {
         std::string text = SettingsWith("useRtf = 0", "useRtf = 0");
         std::replace(text.begin(), text.end(), '\n', '\r');
         return GenerateFromSettingsFile(s, text);
     },
     0, {"mine.trelvo:1: the line ends are not LF or CR LF"}, {"template", "projects"}},
    {"a settings file from a newer program",
     DeviceNamedTemplates,
     [](Scene& s) {
         return GenerateFromSettingsFile(s, SettingsWith("trelvo-wizard-settings = 1", "trelvo-wizard-settings = 3"));
     },
     0, {"version 3", "newer", "version 1"}, {"template", "projects"}},
    {"a settings file that starts with a UTF-8 byte-order mark",
     DeviceNamedTemplates,
     [](Scene& s) {
         const int result = GenerateFromSettingsFile(s, "\xEF\xBB\xBF" + SettingsWith("micro = \"\"", "micro = \"16F84A\""));
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/demo/16F84A.c"), "#include \"16F84A.h\"\r\n");
         return result;
     },
     1, {}, {"template"}},

    {"generate: a program given as the settings file",
     [](Scene&) {},
     [](Scene& s) {
         // /bin/ls holds NUL bytes and, somewhere, a CR alone
         const int code = Generate(s, Arguments({"generate", "--settings", "/bin/ls", "--output", s.projects + "/demo.dsp",
                                                 "--templates", s.templates}));
         EXPECT_THAT(s.childMessage, ::testing::Not(HasSubstr("line ends")));
         return code;
     },
     1, {"/bin/ls:1: is not a settings file: it holds NUL bytes"}, {"template", "projects"}},


    // --- the settings' device in the catalogue, read once -------------------
    {"check: the settings' device on the catalogue's last line, without a line end",
     [](Scene& s) { CatalogueTemplates(s, "PRODUCT 16F84A\r\nPROG_MEM_WORDS 1024\r\nPRODUCT 16F877"); },
     [](Scene& s) { return CheckWith(s, Arguments({"check", "--settings", kSettings, "--templates", s.templates})); },
     0, {}, {"template", "projects"}},
    {"generate: the settings' device on the catalogue's last line, without a line end",
     [](Scene& s) { CatalogueTemplates(s, "PRODUCT 16F84A\r\nPROG_MEM_WORDS 1024\r\nPRODUCT 16F877"); },
     [](Scene& s) {
         const int code = Generate(s);
         EXPECT_THAT(s.childMessage, ::testing::Not(HasSubstr("wizpic.inf")));  // only the settings' own notes
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/demo/a.c"), "a");
         return code;
     },
     0, {}, {"template"}},
    {"check: a device the catalogue lacks",
     [](Scene& s) { CatalogueTemplates(s, "PRODUCT 16F84A\r\nPRODUCT 16F877A\r\nPACKAGES 16F877\r\n"); },
     [](Scene& s) { return Generate(s, Arguments({"check", "--settings", kSettings, "--templates", s.templates})); },
     1, {"demo.trelvo: the device 16F877 is not in the catalogue wizpic.inf (", "/template/wizpic.inf): choose a device"},
     {"template", "projects"}},
    {"check: a catalogue with a problem that lists the settings' device",
     [](Scene& s) { CatalogueTemplates(s, "PRODUCT 16F877\r\nPRODUCT 16F877\r\n"); },
     [](Scene& s) { return CheckWith(s, Arguments({"check", "--settings", kSettings, "--templates", s.templates})); },
     4, {}, {"template", "projects"}},
    {"generate: a catalogue with a problem that lists the settings' device",
     [](Scene& s) { CatalogueTemplates(s, "PRODUCT 16F877\r\nPRODUCT 16F877\r\n"); },
     [](Scene& s) { return Generate(s); },
     0, {"warning: ", "/template/wizpic.inf:2: The device 16F877 is listed a second time (first on line 1)."},
     {"template"}},

    // --- the manifest and the templates --------------------------------------
    {"a NUL byte in the manifest",
     [](Scene& s) {
         s.Template("wizproj.inf", std::string("a.c a.c\r\nb.c b\0.c\r\n", 19));
         s.Template("a.c", "a");
         s.Template("b.c", "b");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"wizproj.inf", "line 2 holds a NUL byte"}, {"template", "projects"}},
    {"CR-only line ends in the manifest",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\rb.c b.c\r");
         s.Template("a.c", "a");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"wizproj.inf", "line 1", "\"a.c<0x0D>b.c\"", "control character"}, {"template", "projects"}},
    {"a control character in a template name",
     [](Scene& s) {
         s.Template("wizproj.inf", "a\x01.c x.c\r\n");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"the template name \"a<0x01>.c\" on line 1 holds a control character"}, {"template", "projects"}},
    {"two entries writing the same output name",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c x.c\r\nb.c x.c\r\n");
         s.Template("a.c", "a");
         s.Template("b.c", "b");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"line 2 writes the output name \"x.c\" again (line 1 writes it too)"}, {"template", "projects"}},
    {"two entries expanding to the same output name",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c demo.c\r\nb.c $$PROJNAME$$.c\r\n");
         s.Template("a.c", "a");
         s.Template("b.c", "b");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"entries 1 and 2 of wizproj.inf both write \"demo.c\"", "Nothing was written"},
     {"template", "projects"}},
    {"a template holding NUL bytes is written whole",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\n");
         s.Template("a.c", std::string("one\0$$PROJNAME$$\0two", 20));
         s.Template("wizinfo.inf", "");
     },
     [](Scene& s) {
         const int result = Finish(s);
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/demo/a.c"), std::string("one\0demo\0two", 12));
         return result;
     },
     1, {}, {"template", "outside"}},
    {"a loop that would grow past the limit",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\nb.c b.c\r\n");
         s.Template("a.c", "fine\r\n");
         s.Template("b.c", "$$BEGINLOOP(OSC_FREQ)\r\none more line\r\n$$ENDLOOP\r\n");
         s.Template("wizinfo.inf", "$$PROJNAME$$\r\n");
         s.generator.expansionLimit = std::size_t{1} << 20;
     },
     [](Scene& s) {
         const int result = Finish(s);
         EXPECT_EQ(s.generator.ProjectInfoText(), "") << "nothing to confirm";
         return result;
     },
     0, {"Could not expand the template b.c (entry 2 of wizproj.inf): it grows past the limit of 1 MB. "
         "Nothing was written."},
     {"template", "projects"}},
    {"a template larger than the limit is not read",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\nbig.c big.c\r\n");
         s.Template("a.c", "fine\r\n");
         s.Template("big.c", "");
         s.Template("wizinfo.inf", "");
         fs::resize_file(s.templates + "/big.c", (std::uintmax_t{1} << 20) + 1);  // sparse
         s.generator.expansionLimit = std::size_t{1} << 20;
     },
     Finish, 0, {"Could not read the template big.c (line 2 of wizproj.inf)", "it is larger than the limit of 1 MB."},
     {"template", "projects"}},
    {"an output name leaving the project folder",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c ../../outside/precious.c\r\n");
         s.Template("a.c", "replaced?");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"\"../../outside/precious.c\"", "not a file name inside the project folder"},
     {"template", "projects", "outside"}},

    {"a template name reaching out of the template folder",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\n../../outside/precious.c s.txt\r\n");
         s.Template("a.c", "a");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0,
     {"wizproj.inf", "the template name \"../../outside/precious.c\" on line 2 is not a file name inside the "
                     "template folder"},
     {"template", "projects"}},
    {"an absolute template name",
     [](Scene& s) {
         s.Template("wizproj.inf", "/etc/hostname h.txt\r\n");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"the template name \"/etc/hostname\" on line 1 is not a file name inside the template folder"},
     {"template", "projects"}},
    {"check: template names out of the template folder",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\n../../outside/precious.c s.txt\r\n/etc/hostname h.txt\r\n");
         s.Template("a.c", "a");
         s.Template("wizinfo.inf", "");
     },
     Check, 0,
     {"wizproj.inf:2: the template name \"../../outside/precious.c\" is not a file name inside the template folder\n"
      "wizproj.inf:3: the template name \"/etc/hostname\" is not a file name inside the template folder\n"},
     {"template", "projects"}},
    {"check: a loop that grows past the limit",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\n");
         s.Template("a.c", "$$BEGINLOOP(OSC_FREQ)\r\n" + std::string(100, 'x') + "\r\n$$ENDLOOP\r\n");
         s.Template("wizinfo.inf", "");
     },
     Check, 0, {"a.c:1: expanded with these settings, the template grows past the limit of 256 MB"},
     {"template", "projects"}},
    {"an output name longer than a file name may be",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c " + std::string(300, 'n') + ".c\r\n");
         s.Template("a.c", "a");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"entry 1 of wizproj.inf names \"" + std::string(300, 'n') + ".c\", a file name too long: 302 bytes, "
                 "where a file name may have at most 255."},
     {"template", "projects"}},
    {"check: an output name longer than a file name may be",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c " + std::string(300, 'n') + ".c\r\n");
         s.Template("a.c", "a");
         s.Template("wizinfo.inf", "");
     },
     Check, 0, {"\" is too long: 302 bytes, where a file name may have at most 255"},
     {"template", "projects"}},
    {"check: a template larger than the limit",
     [](Scene& s) {
         s.Template("wizproj.inf", "big.c big.c\r\n");
         s.Template("big.c", "");
         s.Template("wizinfo.inf", "");
         fs::resize_file(s.templates + "/big.c", std::uintmax_t{300} << 20);  // sparse
     },
     Check, 0, {"wizproj.inf:1: the template big.c cannot be read: it is larger than the limit of 256 MB"},
     {"projects"}},
    {"a manifest that is a folder, in a folder without wizinfo.inf",
     [](Scene& s) { fs::create_directory(s.templates + "/wizproj.inf"); },
     [](Scene& s) {
         const int result = Finish(s);
         EXPECT_TRUE(s.prompt.shown.empty()) << "no box claims that a file is missing";
         return result;
     },
     0, {"Could not read the project manifest wizproj.inf", "it is a folder, not a file"}, {"template", "projects"}},

    // --- the command's own faults -----------------------------------------------
    {"generate: a listing that cannot be written",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\n");
         s.Template("a.c", "a");
         s.Template("wizinfo.inf", "");
     },
     [](Scene& s) {
         Child how;
         how.out = Child::Full;
         const int full = Generate(s, how);
         const std::string fullMessage = s.childMessage;
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/demo/a.c"), "a") << "the project itself is written";
         fs::remove_all(s.projects + "/demo");
         how.out = Child::Closed;
         const int closed = Generate(s, how);
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/demo/a.c"), "a");
         fs::remove_all(s.projects + "/demo");
         EXPECT_THAT(fullMessage, HasSubstr("No space left on device"));
         return full == closed ? full : -1;
     },
     3, {"The project " , "/projects/demo was written, but the list of its files could not be written to the "
                         "standard output"},
     {"template", "projects"}},
    {"generate: a template folder beyond the longest path",
     [](Scene&) {},
     [](Scene& s) {
         std::string deep = s.root / "deep";
         for (int i = 0; i < 20; ++i) deep += "/" + std::string(250, 'd');
         return Generate(s, Arguments({"generate", "--settings", kSettings, "--output", s.projects + "/demo.dsp",
                                           "--templates", deep}));
     },
     2, {"has a path too long for the system"}, {"template", "projects"}},
    {"generate: a template folder in a loop of links",
     [](Scene& s) {
         fs::create_symlink(s.root / "loop-b", s.root / "loop-a");
         fs::create_symlink(s.root / "loop-a", s.root / "loop-b");
     },
     [](Scene& s) {
         return Generate(s, Arguments({"generate", "--settings", kSettings, "--output", s.projects + "/demo.dsp",
                                           "--templates", s.root / "loop-a"}));
     },
     2, {"goes through too many levels of symbolic links"}, {"template", "projects"}},
    {"generate: a project folder in a loop of links",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\n");
         s.Template("a.c", "a");
         s.Template("wizinfo.inf", "");
         fs::create_symlink(s.root / "loop-b", s.root / "loop-a");
         fs::create_symlink(s.root / "loop-a", s.root / "loop-b");
     },
     [](Scene& s) {
         return Generate(s, Arguments({"generate", "--settings", kSettings, "--output",
                                           s.root / "loop-a/demo.dsp", "--templates", s.templates}));
     },
     3, {"goes through too many levels of symbolic links"}, {"template", "projects"}},
    {"generate: a signal during the write",
     LargeProject, [](Scene& s) { return SignalDuringTheWrite(s, SIGTERM); }, 1, {}, {"template", "projects"}},
    {"generate: an interrupt during the write",
     LargeProject, [](Scene& s) { return SignalDuringTheWrite(s, SIGINT); }, 1, {}, {"template", "projects"}},
    {"generate: a signal during an update's write",
     LargeProjectToUpdate, [](Scene& s) { return SignalDuringTheUpdate(s, SIGTERM); }, 1, {},
     {"template", "projects"}},
    {"generate: an interrupt during an update's write",
     LargeProjectToUpdate, [](Scene& s) { return SignalDuringTheUpdate(s, SIGINT); }, 1, {},
     {"template", "projects"}},
    {"generate: update staging folders a killed update left behind",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\n");
         s.Template("a.c", "a");
         s.Template("wizinfo.inf", "");
         s.Template("wizpic.inf", "PRODUCT 16F877\r\n");
         if (Generate(s) != 0) ADD_FAILURE() << "the project to update could not be written: " << s.childMessage;
         s.childMessage.clear();
         s.Template("a.c", "b");
         s.root.Write("projects/demo/.trelvo/update.partial-Ab3dE9/files/a.c", "half");  // its update was killed
         s.root.Write("projects/demo/.trelvo/update.partial-Live01/files/a.c", "being written");
     },
     [](Scene& s) {
         // An update still writing holds the lock of its folder.
         const int live = open((s.projects + "/demo/.trelvo/update.partial-Live01").c_str(), O_RDONLY | O_DIRECTORY);
         EXPECT_EQ(flock(live, LOCK_EX), 0);
         const int code = Generate(s, Arguments({"generate", "--update", "--settings", s.projects + "/demo/demo.trelvo",
                                                 "--templates", s.templates}));
         close(live);
         EXPECT_EQ(UpdateStagingFolders(s), std::vector<std::string>{s.projects + "/demo/.trelvo/update.partial-Live01"});
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/demo/a.c"), "b") << "the update went through";
         return code == 0 ? 1 : 0;
     },
     1, {}, {"template", "outside"}},
    {"staging folders a killed run left behind",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\n");
         s.Template("a.c", "a");
         s.Template("wizinfo.inf", "");
         s.root.Write("projects/.demo.partial-Ab3dE9/a.c", "half");   // its run was killed
         s.root.Write("projects/.demo.partial-Live01/a.c", "being written");
         s.root.Write("projects/.other.partial-Zz9yX8/a.c", "another project's");
     },
     [](Scene& s) {
         // A run still writing holds the lock of its folder.
         const int live = open((s.projects + "/.demo.partial-Live01").c_str(), O_RDONLY | O_DIRECTORY);
         EXPECT_EQ(flock(live, LOCK_EX), 0);
         const int result = Finish(s);
         close(live);
         EXPECT_FALSE(fs::exists(s.projects + "/.demo.partial-Ab3dE9"));
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/.demo.partial-Live01/a.c"), "being written");
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/.other.partial-Zz9yX8/a.c"), "another project's");
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/demo/a.c"), "a");
         return result;
     },
     1, {}, {"template", "outside"}},
    {"generate: memory running out",
     [](Scene& s) {
#if defined(__SANITIZE_ADDRESS__)
         s.skipped = "a limit on the address space and the address sanitizer do not mix";
#endif
         s.Template("wizproj.inf", "big.c big.c\r\n");
         s.Template("big.c", std::string(200 << 20, 'x'));
         s.Template("wizinfo.inf", "");
     },
     [](Scene& s) {
         Child how;
         how.addressSpace = rlim_t{300000} * 1024;  // the template and one copy of it, no more
         return Generate(s, how);
     },
     2, {"big.c", "the memory ran out", "Nothing was written."}, {"projects"}},

    // --- the project folder ---------------------------------------------------
    {"an existing project folder",
     [](Scene& s) {
         s.root.Write("projects/demo/demo.c", "the user's own work");
         s.Template("wizproj.inf", "a.c demo.c\r\n");
         s.Template("a.c", "generated");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"demo", "already exists"}, {"template", "projects"}},
    {"an earlier folder carrying the project file's name",
     [](Scene& s) {
         // The file chosen is projects/d.dsp/x/d.dsp; projects/x is the
         // user's and must not receive the project.
         fs::create_directories(s.projects + "/d.dsp/x");
         s.root.Write("projects/x/keep.txt", "mine");
         s.Template("wizproj.inf", "a.c $$PROJNAME$$.c\r\n");
         s.Template("a.c", "generated");
         s.Template("wizinfo.inf", "");
         s.settings.projectName = "d";
         s.generator.SetProjectPath(s.projects + "/d.dsp/x/d/d.dsp");
     },
     [](Scene& s) {
         const int result = Finish(s);
         EXPECT_EQ(test::ReadFileBytes(s.projects + "/d.dsp/x/d/d.c"), "generated");
         return result;
     },
     1, {}, {"template", "projects/x", "outside"}},
    {"a full disk",
     [](Scene& s) {
         s.disk.emplace(s.projects);
         if (!s.disk->Mounted()) s.skipped = "a small tmpfs cannot be mounted here";
         s.Template("wizproj.inf", "a.c a.c\r\nb.c b.c\r\nc.c c.c\r\n");
         s.Template("a.c", "small");
         s.Template("b.c", kBig);
         s.Template("c.c", "never reached");
         s.Template("wizinfo.inf", "");
     },
     Finish, 0, {"Could not write the file b.c", "the disk is full. Nothing was written."}, {"template", "projects"}},
    {"a file size limit",
     [](Scene& s) {
         s.Template("wizproj.inf", "a.c a.c\r\nb.c b.c\r\n");
         s.Template("a.c", "small");
         s.Template("b.c", kBig);
         s.Template("wizinfo.inf", "");
     },
     FinishUnderAFileSizeLimit, 0,
     {"Could not write the file b.c", "larger than the system lets a file grow. Nothing was written."},
     {"template", "projects"}},

    // --- writing the default templates -------------------------------------
    {"default templates over symbolic links out of the template folder",
     [](Scene& s) {
         fs::create_symlink(s.outside + "/precious.c", s.templates + "/MAIN.C");
         fs::create_symlink(s.outside + "/missing.h", s.templates + "/main.h");
         s.Template("wizpic.inf", "PRODUCT 16F84A\r\n");
         s.prompt.AnswerYes();
     },
     [](Scene& s) {
         const int result = s.generator.EnsureTemplates();
         EXPECT_FALSE(fs::is_symlink(s.templates + "/MAIN.C"));
         EXPECT_THAT(test::ReadFileBytes(s.templates + "/MAIN.C"), HasSubstr("on_init"));
         return result;
     },
     1, {}, {"outside", "projects"}},
    {"a read-only template folder without the catalogue",
     [](Scene& s) {
         s.Template("wizproj.inf", "mine\r\n");
         s.disk.reset();
         s.readOnly.emplace(s.templates);
         if (!s.readOnly->Mounted()) s.skipped = "a read-only bind mount cannot be made here";
         fs::current_path(s.templates);  // into the read-only view
         s.prompt.AnswerYes();
         s.prompt.AnswerYes();
     },
     [](Scene& s) {
         const int result = s.generator.EnsureTemplates();
         EXPECT_EQ(s.prompt.shown.size(), 1u) << "one box, and no question whose Yes cannot work";
         if (!s.prompt.shown.empty()) {
             EXPECT_EQ(s.prompt.shown[0].kind, test::ShownBox::Message);
         }
         return result;
     },
     0, {"\"wizpic.inf\" is missing from the template folder", "the folder is not writable",
         "Make the folder writable, or copy wizproj.inf and wizpic.inf into it"},
     {"template", "projects"}},
};

class BadInput : public ::testing::TestWithParam<Case> {};

TEST_P(BadInput, GivesAClearMessageAndLeavesEverythingElseAsItWas) {
    const Case& c = GetParam();
    if (std::string(TRELVO_WIZARD_EXE).empty() &&
        (std::string(c.what).rfind("generate:", 0) == 0 || std::string(c.what).rfind("check:", 0) == 0))
        GTEST_SKIP() << "built without the executable";
    Scene scene;
    c.arrange(scene);
    if (!scene.skipped.empty()) GTEST_SKIP() << scene.skipped;
    std::vector<test::FolderSnapshot> before;
    for (const std::string& folder : c.unchanged) before.push_back(test::Snapshot(scene.root / folder));

    const int result = c.act(scene);
    ASSERT_NE(result, -1) << "the operation could not be run here";
    EXPECT_EQ(result, c.result);
    const std::string message = scene.Message();
    for (const std::string& words : c.message) EXPECT_THAT(message, HasSubstr(words));

    for (std::size_t i = 0; i < c.unchanged.size(); ++i)
        EXPECT_EQ(test::Snapshot(scene.root / c.unchanged[i]), before[i]) << c.unchanged[i] << " changed";
    EXPECT_EQ(test::ReadFileBytes(scene.outside + "/precious.c"), "the user's own work\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// Runs started at the same moment in a folder without a template folder:
// one makes it with the defaults, the others use it, and every run writes
// its project.
TEST(BadInputRace, ConcurrentRunsShareTheTemplateFolderOneOfThemMakes) {
    if (std::string(TRELVO_WIZARD_EXE).empty()) GTEST_SKIP() << "built without the executable";
    test::TempFolder start;
    constexpr int kRuns = 8;
    int barrier[2];
    ASSERT_EQ(pipe(barrier), 0);
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const std::string previous = fs::current_path().string();
    fs::current_path(start.path());
    std::vector<pid_t> children;
    for (int i = 0; i < kRuns; ++i) {
        Child how;
        how.arguments = {"generate", "--settings", kSettings, "--output", start / ("p" + std::to_string(i) + ".dsp")};
        how.readFrom = barrier[0];
        how.writeEnd = barrier[1];
        children.push_back(Start(how, err[1]));
    }
    fs::current_path(previous);
    close(barrier[0]);
    close(err[1]);
    close(barrier[1]);  // all of them go
    const std::string messages = ReadAll(err[0]);
    close(err[0]);
    int succeeded = 0;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++succeeded;
    }
    EXPECT_EQ(succeeded, kRuns) << messages;
    std::size_t made = 0;
    for (std::size_t at = 0; (at = messages.find("it was created with the default templates", at)) != std::string::npos;
         ++at)
        ++made;
    EXPECT_EQ(made, 1u) << messages;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(start / "template")) files += entry.is_regular_file();
    EXPECT_EQ(files, DefaultTemplateFiles().size());
    for (const auto& entry : fs::directory_iterator(start.path()))
        EXPECT_EQ(entry.path().filename().string().find(".template.new-"), std::string::npos)
            << "a side folder was left: " << entry.path();
    for (int i = 0; i < kRuns; ++i) EXPECT_TRUE(fs::exists(start / ("p" + std::to_string(i) + "/p" + std::to_string(i) + ".c")));
}

}  // namespace
}  // namespace trelvo
