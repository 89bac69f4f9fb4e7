#include "core/generate/project_generator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/file_system.h"
#include "core/model/settings.h"
#include "core/model/settings_file.h"
#include "core/generate/symbol_clock.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;
using test::ReadFileBytes;
using test::TempFolder;

// Every name in a folder, for "nothing else was left behind" checks.
std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
    return names;
}

// A template folder (entered) and a separate place for projects.
class Generator : public ::testing::Test {
protected:
    Generator() : templates(true) {}
    void SetUp() override {
        ApplyResetValues(settings);
        generator.startFolder = CurrentFolder();
    }

    test::ScriptedPrompt prompt;
    TempFolder templates;
    TempFolder projects;
    WizardSettings settings;
    CProjectGenerator generator{settings};
};

TEST_F(Generator, LoadManifestReadsEntriesInOrderSkippingCommentsAndEmptyLines) {
    templates.Write("WIZPROJ.INF",
                    "\r\n"
                    "$$// main.c x.c\r\n"
                    "main.c, $$PROJNAME$$.c third words ignored\r\n"
                    "   \tmain.h\t\t\t$$PROJNAME$$.h\n"
                    "\n"
                    "piccode.c piccode.c // $$// trailing comment marker\r\n"
                    "MAIN.C,,again.c");
    templates.Write("MAIN.C", "void main(void)\r\n{\r\n}\r\n");
    templates.Write("main.h", "#define X 1\n");
    templates.Write("Wizinfo.Inf", "$$PROJNAME$$ Project Files\r\n");

    ASSERT_EQ(generator.LoadManifest(), 1) << generator.LastError();
    EXPECT_EQ(generator.outputNames, (std::vector<std::string>{"$$PROJNAME$$.c", "$$PROJNAME$$.h", "again.c"}));
    ASSERT_EQ(generator.templateTexts.size(), 3u);
    EXPECT_EQ(generator.templateTexts[0], "void main(void)\r\n{\r\n}\r\n");
    EXPECT_EQ(generator.templateTexts[1], "#define X 1\n");
    EXPECT_EQ(generator.templateTexts[2], generator.templateTexts[0]);
    EXPECT_EQ(generator.projectInfo, "$$PROJNAME$$ Project Files\r\n");
    EXPECT_TRUE(prompt.shown.empty());

    // A second load starts over instead of appending.
    ASSERT_EQ(generator.LoadManifest(), 1);
    EXPECT_EQ(generator.outputNames.size(), 3u);
}

TEST_F(Generator, TemplatesAreHeldWholeWithTheirNulBytes) {
    templates.Write("wizproj.inf", "a.c a.c\r\n");
    templates.Write("a.c", std::string("before\0$$PROJNAME$$\0after", 26));
    templates.Write("wizinfo.inf", std::string("info\0more", 9));
    settings.projectName = "demo";
    ASSERT_EQ(generator.LoadManifest(), 1);
    EXPECT_EQ(generator.templateTexts[0], std::string("before\0$$PROJNAME$$\0after", 26));
    ASSERT_EQ(generator.ExpandProject(), 1);
    EXPECT_EQ(generator.templateTexts[0], std::string("before\0demo\0after", 18));
    EXPECT_EQ(generator.ProjectInfoText(), std::string("info\0more", 9));
}

TEST_F(Generator, MissingManifestShowsTheErrorBoxAndFails) {
    EXPECT_EQ(generator.LoadManifest(), 0);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
    EXPECT_EQ(prompt.shown[0].text, "Error: Project info file was not found.");
    EXPECT_THAT(generator.LastError(), HasSubstr("wizproj.inf"));
    EXPECT_THAT(generator.LastError(), HasSubstr("it is missing"));
}

struct LoadFailure {
    const char* what;
    std::string manifest;
    bool infoPresent;
    std::vector<std::string> reasonParts;
    std::size_t entriesKept;
};

void PrintTo(const LoadFailure& c, std::ostream* os) { *os << c.what; }

class LoadManifestFailure : public Generator, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(LoadManifestFailure, FailsSilentlyWithAReason) {
    templates.Write("wizproj.inf", GetParam().manifest);
    templates.Write("main.c", "x");
    fs::create_directory(templates / "folder.c");
    mkfifo((templates / "pipe.c").c_str(), 0644);
    if (GetParam().infoPresent) templates.Write("wizinfo.inf", "info");
    EXPECT_EQ(generator.LoadManifest(), 0);
    EXPECT_TRUE(prompt.shown.empty());
    for (const std::string& part : GetParam().reasonParts) EXPECT_THAT(generator.LastError(), HasSubstr(part));
    EXPECT_EQ(generator.outputNames.size(), GetParam().entriesKept);
    EXPECT_EQ(generator.templateTexts.size(), GetParam().entriesKept);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadManifestFailure,
    ::testing::Values(
        LoadFailure{"missing template", "main.c a.c\r\nnothere.c b.c\r\n", true,
                    {"template nothere.c", "line 2 of wizproj.inf", "it is missing"}, 1},
        LoadFailure{"template that cannot be read", "folder.c a.c\r\n", true,
                    {"template folder.c", "it is a folder, not a file"}, 0},
        LoadFailure{"template that is a pipe", "main.c a.c\r\npipe.c b.c\r\n", true,
                    {"template pipe.c", "it is not a regular file"}, 1},
        LoadFailure{"template named by a path out of the folder", "/dev/zero a.c\r\n", true,
                    {"the template name \"/dev/zero\" on line 1 is not a file name inside the template folder"}, 0},
        LoadFailure{"line of separators only", "main.c a.c\r\n , \t\r\n", true,
                    {"Line 2 of wizproj.inf names no template"}, 1},
        LoadFailure{"missing information file", "main.c a.c\r\n", false,
                    {"project information file wizinfo.inf", "it is missing"}, 1}));

// Runs `body` under the file permissions of an ordinary user and returns
// what it returns. File permissions do not stop the superuser, so when the
// tests run as root (as in CI) the body runs in a child process that has
// given up root for the user "nobody", owning `folders`. Empty optional when
// root cannot be given up here.
std::optional<std::string> AsOrdinaryUser(const std::vector<std::string>& folders,
                                          const std::function<std::string()>& body) {
    if (geteuid() != 0) return body();
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNoGroup = 65534;
    for (const std::string& folder : folders) {
        if (chown(folder.c_str(), kNobody, kNoGroup) != 0) return std::nullopt;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (lchown(entry.path().c_str(), kNobody, kNoGroup) != 0) return std::nullopt;
    }
    int channel[2];
    if (pipe(channel) != 0) return std::nullopt;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return std::nullopt;
    if (child == 0) {
        close(channel[0]);
        if (setgroups(0, nullptr) != 0 || setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(3);
        struct stat info;
        for (const std::string& folder : folders)
            if (stat(folder.c_str(), &info) != 0) _exit(5);  // a folder above is closed to that user
        const std::string result = body();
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return result;
}

TEST_F(Generator, UnreadableTemplateNamesTheReason) {
    templates.Write("wizproj.inf", "main.c a.c\r\n");
    templates.Write("main.c", "x");
    templates.Write("wizinfo.inf", "");
    chmod((templates / "main.c").c_str(), 0);
    const auto error = AsOrdinaryUser({templates.path()}, [this] {
        return std::to_string(generator.LoadManifest()) + " " + generator.LastError();
    });
    if (!error) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_THAT(*error, ::testing::StartsWith("0 Could not read the template main.c"));
    EXPECT_THAT(*error, HasSubstr("it is not readable"));
}

TEST_F(Generator, SetProjectPathDropsTheProjectFileName) {
    settings.projectName = "demo";
    generator.SetProjectPath("/work/demo/demo.dsp");
    EXPECT_EQ(generator.projectFilePath, "/work/demo/demo.dsp");
    EXPECT_EQ(generator.projectFolder, "/work/demo");

    // Only the trailing file name goes: an earlier folder of that name stays,
    // so the project cannot land in an existing folder further up.
    generator.SetProjectPath("/P/demo.dsp/x/demo.dsp");
    EXPECT_EQ(generator.projectFolder, "/P/demo.dsp/x");

    generator.SetProjectPath("/x/demo/demo.d/demo.dspsp");
    EXPECT_EQ(generator.projectFolder, "/x/demo/demo.d/demo.dspsp");

    generator.SetProjectPath("/demo/demo.dsp");  // a file chosen in the root folder
    EXPECT_EQ(generator.projectFolder, "/demo");

    generator.SetProjectPath("/work/Demo/Demo.dsp");
    EXPECT_EQ(generator.projectFolder, "/work/Demo/Demo.dsp");  // exact, case-sensitive

    settings.projectName.clear();
    generator.SetProjectPath("/work/demo/demo.dsp");
    EXPECT_EQ(generator.projectFolder, "");
}

TEST_F(Generator, WritesEveryFileByteForByteIntoANewFolder) {
    generator.projectFolder = projects / "demo";
    generator.outputNames = {"demo.c", "demo.h", "make-demo.bat"};
    generator.templateTexts = {"line 1\r\nline 2\r\n", "#pragma once\r\n\r\n", "picc\r\n"};
    ASSERT_EQ(generator.WriteProjectFiles(), 1) << generator.LastError();
    EXPECT_EQ(Entries(projects.path()), std::set<std::string>{"demo"});
    EXPECT_EQ(Entries(projects / "demo"),
              (std::set<std::string>{"demo.c", "demo.h", "make-demo.bat", "demo.trelvo", ".trelvo"}));
    EXPECT_EQ(Entries(projects / "demo/.trelvo/base"), (std::set<std::string>{"demo.c", "demo.h", "make-demo.bat"}));
    EXPECT_EQ(ReadFileBytes(projects / "demo/demo.c"), "line 1\r\nline 2\r\n");
    EXPECT_EQ(ReadFileBytes(projects / "demo/demo.h"), "#pragma once\r\n\r\n");
    EXPECT_EQ(fs::canonical(CurrentFolder()), fs::canonical(templates.path())) << "the current folder stays";

    struct stat info;
    ASSERT_EQ(stat((projects / "demo").c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0777 & ~mask);
}

TEST_F(Generator, ProjectFolderNameAsLongAsTheFileSystemAllows) {
    const std::string leaf(255, 'p');
    settings.projectName = "demo";
    generator.projectFolder = projects / leaf;
    generator.outputNames = {"demo.c"};
    generator.templateTexts = {"text"};
    ASSERT_EQ(generator.WriteProjectFiles(), 1) << generator.LastError();
    EXPECT_EQ(Entries(projects.path()), std::set<std::string>{leaf});
    EXPECT_EQ(ReadFileBytes(projects / (leaf + "/demo.c")), "text");
    EXPECT_TRUE(fs::is_regular_file(projects / (leaf + "/demo.trelvo")));
}

TEST_F(Generator, EmptyManifestWritesOnlyTheSettingsFile) {
    generator.projectFolder = projects / "empty";
    ASSERT_EQ(generator.WriteProjectFiles(), 1) << generator.LastError();
    EXPECT_EQ(Entries(projects / "empty"), (std::set<std::string>{"empty.trelvo", ".trelvo"}));
    EXPECT_EQ(Entries(projects / "empty/.trelvo/base"), std::set<std::string>{});
    EXPECT_EQ(generator.writtenFiles, std::vector<std::string>{"empty.trelvo"});
}

TEST_F(Generator, NeverWritesIntoAnExistingFolder) {
    projects.Write("demo/demo.c", "the user's own work");
    generator.projectFolder = projects / "demo";
    generator.outputNames = {"demo.c", "other.c"};
    generator.templateTexts = {"generated", "generated"};
    EXPECT_EQ(generator.WriteProjectFiles(), 0);
    EXPECT_EQ(generator.LastError(), "Could not create the project folder " + projects / "demo" + ": it already exists.");
    EXPECT_EQ(ReadFileBytes(projects / "demo/demo.c"), "the user's own work");
    EXPECT_EQ(Entries(projects / "demo"), std::set<std::string>{"demo.c"});
    EXPECT_EQ(Entries(projects.path()), std::set<std::string>{"demo"});
}

TEST_F(Generator, ExistingFileInThePlaceOfTheFolderIsKept) {
    projects.Write("demo", "a file");
    generator.projectFolder = projects / "demo";
    EXPECT_EQ(generator.WriteProjectFiles(), 0);
    EXPECT_THAT(generator.LastError(), HasSubstr("it already exists"));
    EXPECT_EQ(ReadFileBytes(projects / "demo"), "a file");
}

struct WriteFailure {
    const char* what;
    std::vector<std::string> names;
    std::string reasonPart;
};

void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.what; }

class FailedWrite : public Generator, public ::testing::WithParamInterface<WriteFailure> {};

TEST_P(FailedWrite, LeavesNothingBehind) {
    generator.projectFolder = projects / "demo";
    generator.outputNames = GetParam().names;
    generator.templateTexts.assign(GetParam().names.size(), "text\r\n");
    const std::string before = CurrentFolder();
    EXPECT_EQ(generator.WriteProjectFiles(), 0);
    EXPECT_THAT(generator.LastError(), HasSubstr(GetParam().reasonPart));
    EXPECT_TRUE(Entries(projects.path()).empty()) << "left behind: " << *Entries(projects.path()).begin();
    EXPECT_EQ(CurrentFolder(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedWrite,
    ::testing::Values(
        WriteFailure{"entry without output name", {"a.c", "b.c", ""}, "entry 3 of wizproj.inf gives no output file name"},
        WriteFailure{"name outside the folder", {"a.c", "../escape.c"}, "which is not a file name inside the project folder"},
        WriteFailure{"entry named like the settings file", {"a.c", "demo.trelvo"},
                     "entry 2 of wizproj.inf names \"demo.trelvo\", the file that keeps the project's settings."},
        WriteFailure{"name too long half-way", {"a.c", "b.c", std::string(300, 'x') + ".c", "d.c"},
                     "a file name too long: 302 bytes, where a file name may have at most 255."},
        WriteFailure{"two entries expanded to the same name", {"demo.c", "demo.h", "demo.c"},
                     "entries 1 and 3 of wizproj.inf both write \"demo.c\". Nothing was written."}));

TEST_F(Generator, MissingParentOrNoFolderChosenWritesNothing) {
    EXPECT_EQ(generator.WriteProjectFiles(), 0);
    EXPECT_THAT(generator.LastError(), HasSubstr("No project folder"));

    generator.projectFolder = projects / "missing/demo";
    EXPECT_EQ(generator.WriteProjectFiles(), 0);
    EXPECT_EQ(generator.LastError(), "Could not create the project folder " + projects / "missing/demo" +
                                         ": the folder " + projects / "missing" + " does not exist.");
    EXPECT_TRUE(Entries(projects.path()).empty());
}

TEST_F(Generator, UnwritableParentNamesTheReason) {
    chmod(projects.path().c_str(), 0555);
    generator.projectFolder = projects / "demo";
    generator.outputNames = {"demo.c"};
    generator.templateTexts = {"text"};
    const auto error = AsOrdinaryUser({projects.path()}, [this] {
        return std::to_string(generator.WriteProjectFiles()) + " " + generator.LastError();
    });
    if (!error) GTEST_SKIP() << "cannot run as an ordinary user here";
    EXPECT_EQ(*error, "0 Could not create the project folder " + projects / "demo" + ": the folder " +
                          projects.path() + " is not writable.");
    EXPECT_TRUE(Entries(projects.path()).empty());
}

TEST_F(Generator, ParentThatIsAFileWritesNothing) {
    projects.Write("plain", "a file");
    generator.projectFolder = projects / "plain/demo";
    generator.outputNames = {"demo.c"};
    generator.templateTexts = {"text"};
    EXPECT_EQ(generator.WriteProjectFiles(), 0);
    EXPECT_EQ(generator.LastError(), "Could not create the project folder " + projects / "plain/demo" + ": " +
                                         projects / "plain" + " is a file, not a folder.");
    EXPECT_EQ(Entries(projects.path()), std::set<std::string>{"plain"});
    EXPECT_EQ(ReadFileBytes(projects / "plain"), "a file");
}

TEST_F(Generator, WholeRunFromTemplatesToProjectFolder) {
    templates.Write("WIZPROJ.INF", "\r\nmain.c\t\t\t$$PROJNAME$$.c\r\nmain.h\t\t\t$$PROJNAME$$.h");
    templates.Write("MAIN.C",
                    "#include \"$$PROJNAME$$.h\"\r\n$$IF(USE_TMR0)\r\nUINT16 ui16_Timer0Counter;\r\n$$ENDIF\r\n"
                    "$$IF(USE_ADC)\r\nadc;\r\n$$ENDIF\r\nvoid on_init(void)\r\n{\r\n\tREG_OPTION_SET($$OPTION$$);\r\n}\r\n");
    templates.Write("MAIN.H", "#define OSC_FREQUENCY $$OSC_FREQ$$\r\n");
    templates.Write("WIZINFO.INF", "$$PROJNAME$$ Project Files\r\n");
    settings.projectName = "demo";
    settings.registers.INTCON = 0x20;
    generator.SetProjectPath(projects / "demo/demo.dsp");

    ASSERT_EQ(generator.LoadManifest(), 1) << generator.LastError();
    generator.ExpandProject();
    EXPECT_EQ(generator.ProjectInfoText(), "demo Project Files\r\n");
    ASSERT_EQ(generator.WriteProjectFiles(), 1) << generator.LastError();
    EXPECT_EQ(ReadFileBytes(projects / "demo/demo.c"),
              "#include \"demo.h\"\r\nUINT16 ui16_Timer0Counter;\r\nvoid on_init(void)\r\n{\r\n"
              "\tREG_OPTION_SET(0xFF);\r\n}\r\n");
    EXPECT_EQ(ReadFileBytes(projects / "demo/demo.h"), "#define OSC_FREQUENCY 4000000\r\n");
    EXPECT_EQ(generator.writtenFiles, (std::vector<std::string>{"demo.c", "demo.h", "demo_report.md", "demo.trelvo"}));
    // What the wizard wrote, byte for byte, in the base for a later update.
    EXPECT_EQ(test::Snapshot(projects / "demo/.trelvo"),
              (test::FolderSnapshot{{"base", "folder"},
                                    {"created", "file " + std::to_string(generator.symbolsMoment) + "\n"},
                                    {"base/demo.c", "file " + ReadFileBytes(projects / "demo/demo.c")},
                                    {"base/demo.h", "file " + ReadFileBytes(projects / "demo/demo.h")},
                                    {"base/demo_report.md", "file " + ReadFileBytes(projects / "demo/demo_report.md")}}));
    const std::string settingsFile = ReadFileBytes(projects / "demo/demo.trelvo");
    EXPECT_EQ(settingsFile, SettingsFileText(settings));

    // A second run at the same place writes nothing.
    ASSERT_EQ(generator.LoadManifest(), 1);
    generator.ExpandProject();
    EXPECT_EQ(generator.WriteProjectFiles(), 0);
    EXPECT_THAT(generator.LastError(), HasSubstr("it already exists"));

    // The same choices saved another day: the same settings file.
    SetSymbolClock([] { return std::time_t{86400 * 400}; });
    generator.SetProjectPath(projects / "again/demo.dsp");
    ASSERT_EQ(generator.LoadManifest(), 1);
    generator.ExpandProject();
    SetSymbolClock({});
    ASSERT_EQ(generator.WriteProjectFiles(), 1) << generator.LastError();
    EXPECT_EQ(ReadFileBytes(projects / "again/demo.trelvo"), settingsFile);
    EXPECT_NE(ReadFileBytes(projects / "again/demo.c"), "");
}

}  // namespace
}  // namespace trelvo
