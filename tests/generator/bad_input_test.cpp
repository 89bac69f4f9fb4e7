// Bad input and faults through the real core, one temporary folder each: a
// template folder (entered), a place for projects and a folder of the user's
// own beside them. Each case gives its files, runs the operation a user's
// action runs, and names the result, the words of the message and what must
// be exactly as it was afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/base/file_system.h"
#include "core/generate/generate_project.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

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
};

class BadInput : public ::testing::TestWithParam<Case> {};

TEST_P(BadInput, GivesAClearMessageAndLeavesEverythingElseAsItWas) {
    const Case& c = GetParam();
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

}  // namespace
}  // namespace trelvo
