// The commands without a window, through the real executable, in an
// environment without a display.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/generate/default_versions.h"
#include "core/model/settings.h"
#include "support/temp_folder.h"
#include "support/project_files.h"

namespace trelvo {
namespace {
using test::FileNames;

namespace fs = std::filesystem;

// Tuesday, December 22, 2026, 12:00 UTC: the date of the expected projects.
constexpr const char* kGoldenEpoch = "1797940800";
const fs::path kWindowCase = fs::path(TRELVO_TEST_DATA) / "wizard-16f877-demo/expected";

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
};

// How a run is made: environment changes, and whether it runs as the
// ordinary user "nobody" (file permissions do not stop root).
struct How {
    std::vector<std::pair<QString, QString>> environment;
    bool asNobody = false;
    rlim_t fileSizeLimit = RLIM_INFINITY;  // bytes a file may grow to, as a quota would allow
};

Outcome RunProgram(const std::vector<std::string>& arguments, const std::string& folder, const How& how = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SOURCE_DATE_EPOCH"})
        environment.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : how.environment) environment.insert(name, value);
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(folder));
    const bool asNobody = how.asNobody;
    const rlim_t fileSizeLimit = how.fileSizeLimit;
    process.setChildProcessModifier([asNobody, fileSizeLimit] {
        if (fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(98);
        }
        if (asNobody &&
            (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
            _exit(99);
    });
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    process.start(QStringLiteral(TRELVO_WIZARD_EXE), list);
    Outcome run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "trelvo-wizard did not end";
        return run;
    }
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// What the window's 16F877 case says of its fuses: it keeps the erased
// configuration word a device choice starts from.
const std::string kDemoWarnings =
    "warning: Micro::General Settings: Low Voltage Programming is on: RB3 is the PGM input, not I/O, and must not "
    "float: tie it to ground through a resistor (a high level enters programming mode), or turn it off.\n"
    "warning: Micro::General Settings: Brown Out Reset is on with the Power Up Timer off: the data sheet recommends "
    "the Power Up Timer with Brown Out Reset, so that the supply settles before the program starts again.\n"
    "warning: Micro::General Settings: The watchdog is on: the generated main loop clears it in on_idle(); a task "
    "that keeps the loop longer than its time-out of 2304 ms (nominal, set on the Timer 0 page) resets the device.\n";

// The device a settings file names.
std::string MicroOf(const std::string& settingsText) {
    const std::string key = "\nmicro = \"";
    const std::size_t at = settingsText.find(key);
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    return settingsText.substr(from, settingsText.find('"', from) - from);
}

// The listing of a project "demo" of the default manifest below `folder`.
std::string DemoListing(const std::string& folder) {
    std::string listing;
    for (const char* name : {"demo.c", "demo.h", "demo.dsp", "make-demo.bat", "piccode.c", "piccode.h", "typedefs.h",
                             "demo_doc_header.htm", "demo_doc_footer.htm", "demo.css", "demo.doxygen", "compiler.h",
                             "registers.h", "Makefile", "demo_report.md",
                             "demo_pins.svg", "demo.trelvo"})
        listing += folder + "/demo/" + name + "\n";
    return listing;
}

class GenerateCommand : public ::testing::Test {
protected:
    std::string Settings() const { return (kWindowCase / "demo.trelvo").string(); }
    // A template folder with the defaults, written by a first generate.
    std::string DefaultTemplates() {
        fs::create_directory(start / "first");
        const Outcome run = RunProgram({"generate", "--settings", Settings(), "--output", "first/demo.dsp"}, start.path());
        EXPECT_EQ(run.code, 0) << run.err;
        return start / "template";
    }
    test::TempFolder start;
};

TEST_F(GenerateCommand, WritesTheSameProjectAsTheWindowAndListsItsFiles) {
    fs::create_directory(start / "out");
    const Outcome run = RunProgram({"generate", "--settings", Settings(), "--output", "out/demo.dsp"}, start.path(),
                                   {{{QStringLiteral("SOURCE_DATE_EPOCH"), QString::fromLatin1(kGoldenEpoch)}}});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, DemoListing("out"));
    EXPECT_EQ(run.err,
              "trelvo-wizard: The template folder \"template\" did not exist: it was created with the default "
              "templates, without a question.\n" + kDemoWarnings);
    EXPECT_EQ(FileNames(start.path()), (std::set<std::string>{"out", "template"})) << "no staging left behind";
}

// The longest project name the command takes writes every file of the
// default set: none of their names grows past what a file name may have.
TEST_F(GenerateCommand, TheLongestProjectNameWritesEveryFile) {
    const std::string name(kProjectNameUsableMax, 'n');
    const Outcome run = RunProgram({"generate", "--settings", Settings(), "--output", name + ".dsp"}, start.path());
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(fs::exists(start / (name + "/" + name + "_doc_header.htm")));
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 17) << run.out;
}

// Settings naming a device the catalogue lacks are refused by both commands,
// and nothing is written.
TEST_F(GenerateCommand, ADeviceTheCatalogueLacksIsRefused) {
    const std::string templates = DefaultTemplates();
    std::string settings = test::ReadFileBytes(Settings());
    const std::string micro = "micro = \"16F877\"";
    settings.replace(settings.find(micro), micro.size(), "micro = \"16F999\"");
    start.Write("unknown.trelvo", settings);
    fs::create_directory(start / "out");
    const std::string refusal = "trelvo-wizard: unknown.trelvo: the device 16F999 is not in the catalogue wizpic.inf "
                                "(template/WIZPIC.INF): choose a device it lists, or add this one to it.\n";
    Outcome run = RunProgram({"generate", "--settings", "unknown.trelvo", "--output", "out/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, refusal);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(FileNames(start / "out").empty());
    run = RunProgram({"check", "--settings", "unknown.trelvo"}, start.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, refusal);
    EXPECT_EQ(run.out, "");
    // Before any template folder exists, the default catalogue decides.
    fs::remove_all(templates);
    run = RunProgram({"generate", "--settings", "unknown.trelvo", "--output", "out/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("(the default catalogue)"), std::string::npos) << run.err;
    EXPECT_EQ(FileNames(start.path()), (std::set<std::string>{"first", "out", "unknown.trelvo"}));
}

// Settings that choose a device and name none are refused by the same rule,
// saying so; a settings file of an older program that lacks a value is taken
// with the value's reset, and check notes it.
TEST_F(GenerateCommand, AnEmptyDeviceIsRefusedAndAMissingValueIsNoted) {
    DefaultTemplates();
    const std::string settings = test::ReadFileBytes(Settings());
    std::string empty = settings;
    const std::string micro = "micro = \"16F877\"";
    empty.replace(empty.find(micro), micro.size(), "micro = \"\"");
    start.Write("empty.trelvo", empty);
    fs::create_directory(start / "out");
    Outcome run = RunProgram({"generate", "--settings", "empty.trelvo", "--output", "out/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err, "trelvo-wizard: empty.trelvo: the settings choose a device but name none (micro = \"\"): "
                       "choose one the catalogue wizpic.inf (template/WIZPIC.INF) lists.\n");
    EXPECT_TRUE(FileNames(start / "out").empty());

    std::string older = settings;
    const std::size_t rtf = older.find("useRtf = ");
    older.erase(rtf, older.find('\n', rtf) + 1 - rtf);
    start.Write("older.trelvo", older);
    run = RunProgram({"check", "--settings", "older.trelvo"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("note: older.trelvo: useRtf is not in the file: it takes its reset value 0\n"),
              std::string::npos)
        << run.out;
}

// check says what the settings may cost on the bench, without counting it
// as a problem of the templates.
TEST_F(GenerateCommand, CheckPrintsTheSettingsWarningsAndSuggestions) {
    DefaultTemplates();
    std::string settings = test::ReadFileBytes(Settings());
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"oscFrequency = 4000000", "oscFrequency = 20000000"},
             {"rs232BaudRate = 0", "rs232BaudRate = 9600"},
             {"registers.RCSTA = 0x00", "registers.RCSTA = 0x90"},
             {"registers.TXSTA = 0x02", "registers.TXSTA = 0x20"},
             {"registers.SPBRG = 0x00", "registers.SPBRG = 0x20"},
             {"rs232BufferSize = 0", "rs232BufferSize = 16"},
         }) {
        const std::size_t at = settings.find(from + "\n");
        ASSERT_NE(at, std::string::npos) << from;
        settings.replace(at, from.size(), to);
    }
    start.Write("serial.trelvo", settings);
    const Outcome run = RunProgram({"check", "--settings", "serial.trelvo"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, "warning: Micro::General Settings: The RC oscillator runs up to 4 MHz only: 20 MHz needs a "
                       "crystal (HS).\n" + kDemoWarnings +
                           "warning: Communications::RS232 (Asynchronous): 9600 bit/s comes out at 9470 bit/s "
                           "(-1.36 %): beyond 1 % the link loses bytes when the other end is off as well.\n"
                           "suggestion: Communications::RS232 (Asynchronous): High Speed gives 9615 bit/s (+0.16 %)\n");
    EXPECT_EQ(run.err, "");
}

// A pin map package the device does not come in is said by both commands,
// naming the device's packages; the project is written with the first.
TEST_F(GenerateCommand, APackageTheDeviceLacksIsAWarningOfBothCommands) {
    DefaultTemplates();
    std::string settings = test::ReadFileBytes(Settings());
    const std::string package = "pageValues.pinMapPackage = \"\"";
    ASSERT_NE(settings.find(package), std::string::npos);
    settings.replace(settings.find(package), package.size(), "pageValues.pinMapPackage = \"28SP\"");
    start.Write("package.trelvo", settings);
    const std::string warning = "warning: Micro::Pin Map: The settings name the package 28SP, which the 16F877 does "
                                "not come in (40P, 44L, 44PQ, 44PT): the pin map and the project's drawing show the "
                                "40P.\n";
    Outcome run = RunProgram({"check", "--settings", "package.trelvo"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.out, kDemoWarnings + warning);
    fs::create_directory(start / "out");
    run = RunProgram({"generate", "--settings", "package.trelvo", "--output", "out/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, kDemoWarnings + warning);
    EXPECT_NE(test::ReadFileBytes(start / "out/demo/demo_pins.svg").find("40-pin PDIP"), std::string::npos);
}

// Every project written through the pages, generated again from the
// settings file it saved: the same bytes.
TEST_F(GenerateCommand, EveryWindowCaseComesOutByteForByte) {
    std::size_t cases = 0;
    const std::string defaults = DefaultTemplates();
    for (const auto& entry : fs::directory_iterator(TRELVO_TEST_DATA)) {
        if (entry.path().filename().string().rfind("wizard-", 0) != 0) continue;
        const fs::path expected = entry.path() / "expected";
        std::string settings;
        for (const std::string& name : FileNames(expected))
            if (fs::path(name).extension() == ".trelvo") settings = (expected / name).string();
        ASSERT_NE(settings, "") << entry.path();
        const std::string project = fs::path(settings).stem();
        const std::string out = "out-" + entry.path().filename().string();
        fs::create_directory(start / out);
        std::vector<std::string> arguments = {"generate", "--settings", settings, "--output", out + "/" + project + ".dsp"};
        const std::string micro = MicroOf(test::ReadFileBytes(settings));
        if (test::ReadFileBytes(defaults + "/WIZPIC.INF").find("PRODUCT " + micro + "\r") ==
            std::string::npos) {
            // A case run with a catalogue of its own: a copy of the defaults
            // that lists its device.
            const std::string own = start / ("template-" + micro);
            fs::copy(defaults, own);
            start.Write("template-" + micro + "/WIZPIC.INF",
                        test::ReadFileBytes(own + "/WIZPIC.INF") + "\r\nPRODUCT " + micro + "\r\n");
            arguments.insert(arguments.end(), {"--templates", own});
        }
        const Outcome run = RunProgram(arguments, start.path(),
                                       {{{QStringLiteral("SOURCE_DATE_EPOCH"), QString::fromLatin1(kGoldenEpoch)}}});
        ASSERT_EQ(run.code, 0) << entry.path() << ": " << run.err;
        const fs::path written = start / (out + "/" + project);
        EXPECT_EQ(FileNames(written), FileNames(expected)) << entry.path();
        for (const std::string& name : FileNames(expected))
            EXPECT_EQ(test::ReadFileBytes((written / name).string()), test::ReadFileBytes((expected / name).string()))
                << entry.path().filename() << ": " << name;
        ++cases;
    }
    EXPECT_GE(cases, 1u);
}

TEST_F(GenerateCommand, WithoutSourceDateEpochTheDateIsToday) {
    const Outcome run = RunProgram({"generate", "--settings", Settings(), "--output", "demo.dsp"}, start.path());
    ASSERT_EQ(run.code, 0) << run.err;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char year[8];
    std::strftime(year, sizeof year, "%Y", &local);
    EXPECT_NE(test::ReadFileBytes(start / "demo/piccode.c").find(std::string("Copyright (c) ") + year + "."),
              std::string::npos);
}

TEST_F(GenerateCommand, EachFailureHasItsExitCodeAndReason) {
    const std::string templates = DefaultTemplates();
    start.Write("bad.trelvo", "trelvo-wizard-settings = 1\nregisters.ADCON0 = 0x100\n");
    std::string noDevice = test::ReadFileBytes(Settings());
    noDevice.replace(noDevice.find("deviceSelected = 1"), 18, "deviceSelected = 0");
    start.Write("no-device.trelvo", noDevice);
    start.Write("empty-templates/.keep", "");
    start.Write("no-template/wizproj.inf", "main.c\t$$PROJNAME$$.c\r\nmissing.c\tx.c\r\n");
    start.Write("no-template/main.c", "x\r\n");
    start.Write("no-template/wizinfo.inf", "");
    start.Write("taken/demo/mine.c", "the user's own work");
    start.Write("runaway/wizproj.inf", "main.c\t$$PROJNAME$$.c\r\n");
    start.Write("runaway/main.c", "$$BEGINLOOP(OSC_FREQ)\r\n" + std::string(100, 'x') + "\r\n$$ENDLOOP\r\n");
    start.Write("runaway/wizinfo.inf", "");
    start.Write("runaway/wizpic.inf", "PRODUCT 16F877\r\n");
    const std::string settings = Settings();
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::pair<QString, QString>> environment;
        int code;
        std::string err;
    } cases[] = {
        {"no settings", {"generate", "--output", "x/demo.dsp"}, {}, 1,
         "trelvo-wizard: generate needs --settings FILE\nTry 'trelvo-wizard --help'.\n"},
        {"unknown option", {"generate", "--setting", settings}, {}, 1,
         "trelvo-wizard: unknown option --setting\nTry 'trelvo-wizard --help'.\n"},
        {"bad settings file", {"generate", "--settings", "bad.trelvo", "--output", "x/demo.dsp"}, {}, 1,
         "trelvo-wizard: bad.trelvo:2: registers.ADCON0: 0x100 is out of range (0x00 to 0xFF)\n"},
        {"missing settings file", {"generate", "--settings", "none.trelvo", "--output", "x/demo.dsp"}, {}, 1,
         "trelvo-wizard: none.trelvo: cannot be read: it is missing\n"},
        {"settings without a device", {"generate", "--settings", "no-device.trelvo", "--output", "x/demo.dsp"}, {}, 1,
         "trelvo-wizard: no-device.trelvo: these settings choose no device (deviceSelected = 0); no project is "
         "written without one.\n"},
        {"project name that does not build", {"generate", "--settings", settings, "--output", "x/my-demo.dsp"}, {}, 1,
         "trelvo-wizard: The project name \"my-demo\" cannot be used: it becomes the name of C files and symbols. "
         "Use only letters (A-Z, a-z), digits (0-9) and underscores (_), beginning with a letter or an underscore.\n"},
        {"project name too long", {"generate", "--settings", settings, "--output", "x/" + std::string(300, 'n') + ".dsp"},
         {}, 1,
         "trelvo-wizard: The project name cannot be used: it is 300 characters long, and a project name may have at "
         "most 240, so that the project's longest file name (<name>_doc_header.htm, 15 more) stays within the 255 "
         "bytes a file name may have.\n"},
        {"project name one too long", {"generate", "--settings", settings, "--output", std::string(241, 'n') + ".dsp"},
         {}, 1,
         "trelvo-wizard: The project name cannot be used: it is 241 characters long, and a project name may have at "
         "most 240, so that the project's longest file name (<name>_doc_header.htm, 15 more) stays within the 255 "
         "bytes a file name may have.\n"},
        {"bad SOURCE_DATE_EPOCH", {"generate", "--settings", settings, "--output", "x/demo.dsp"},
         {{QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("yesterday")}}, 1,
         "trelvo-wizard: SOURCE_DATE_EPOCH is not a count of seconds since 1970: \"yesterday\"\n"},
        {"SOURCE_DATE_EPOCH past any date", {"generate", "--settings", settings, "--output", "x/demo.dsp"},
         {{QStringLiteral("SOURCE_DATE_EPOCH"), QStringLiteral("9223372036854775807")}}, 1,
         "trelvo-wizard: SOURCE_DATE_EPOCH is past the last date a project can carry: \"9223372036854775807\"\n"},
        {"template folder missing",
         {"generate", "--settings", settings, "--output", "x/demo.dsp", "--templates", "nowhere"}, {}, 2,
         "trelvo-wizard: The template folder \"nowhere\" does not exist.\n"},
        {"manifest missing",
         {"generate", "--settings", settings, "--output", "x/demo.dsp", "--templates", "empty-templates"}, {}, 2,
         "trelvo-wizard: Error: Project info file was not found.\ntrelvo-wizard: Could not read the project "
         "manifest wizproj.inf in the folder " + start / "empty-templates" + ": it is missing.\n"},
        {"template missing",
         {"generate", "--settings", settings, "--output", "x/demo.dsp", "--templates", "no-template"}, {}, 2,
         "trelvo-wizard: Could not read the template missing.c (line 2 of wizproj.inf) in the folder " +
             start / "no-template" + ": it is missing.\n"},
        {"a loop that would grow past the limit",
         {"generate", "--settings", settings, "--output", "x/demo.dsp", "--templates", "runaway"}, {}, 2,
         "warning: runaway/main.c:1: expanded with these settings, the template grows past the limit of 256 MB, so "
         "no project can be written from it\n"
         "trelvo-wizard: Could not expand the template main.c (entry 1 of wizproj.inf): it grows past the limit of "
         "256 MB. Nothing was written.\n"},
        {"output folder exists", {"generate", "--settings", settings, "--output", "taken/demo.dsp"}, {}, 3,
         "trelvo-wizard: Could not create the project folder " + start / "taken/demo" + ": it already exists.\n"},
        {"parent folder missing", {"generate", "--settings", settings, "--output", "x/demo.dsp"}, {}, 3,
         "trelvo-wizard: Could not create the project folder " + start / "x/demo" + ": the folder " + start / "x" +
             " does not exist.\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = RunProgram(c.arguments, start.path(), {c.environment});
        EXPECT_EQ(run.code, c.code) << c.what;
        EXPECT_EQ(run.err, c.err) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
    }
    EXPECT_EQ(FileNames(start / "taken/demo"), std::set<std::string>{"mine.c"});
    EXPECT_EQ(test::ReadFileBytes(start / "taken/demo/mine.c"), "the user's own work");
    EXPECT_FALSE(fs::exists(start / "x"));
}

TEST_F(GenerateCommand, SettingsThatDoNotFitTheirDeviceAreRefusedWithEveryProblem) {
    // The window's 16F877 case moved to a 16F870, with hardware I2C and
    // RS232 left from the 16F877 and the RS232 buffer of 0 a device choice
    // leaves.
    std::string settings = test::ReadFileBytes(Settings());
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"micro = \"16F877\"", "micro = \"16F870\""},
             {"ioPinCount = 33", "ioPinCount = 22"},
             {"ccpCount = 2", "ccpCount = 1"},
             {"hasPortD = 1", "hasPortD = 0"},
             {"hasPortE = 1", "hasPortE = 0"},
             {"useI2cHardware = 0", "useI2cHardware = 1"},
             {"i2cBufferSize = 0", "i2cBufferSize = 8"},
             {"rs232BaudRate = 0", "rs232BaudRate = 9600"},
             {"registers.RCSTA = 0x00", "registers.RCSTA = 0x90"},
             {"registers.TXSTA = 0x02", "registers.TXSTA = 0x24"},
             {"registers.SPBRG = 0x00", "registers.SPBRG = 0x19"},
         }) {
        const std::size_t at = settings.find(from + "\n");
        ASSERT_NE(at, std::string::npos) << from;
        settings.replace(at, from.size(), to);
    }
    start.Write("misfit.trelvo", settings);
    fs::create_directory(start / "out");
    const Outcome run =
        RunProgram({"generate", "--settings", "misfit.trelvo", "--output", "out/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err,
              "trelvo-wizard: The project cannot be generated until these are put right:\n"
              "  Communications::I2C: The 16F870 has no I2C module.\n"
              "  Communications::RS232 (Asynchronous): The RS232 buffer size must be from 1 to 255 bytes (it is 0).\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FileNames(start / "out"), std::set<std::string>{});

    // check says the same of them: what generate refuses is a problem found
    DefaultTemplates();
    const Outcome checked = RunProgram({"check", "--settings", "misfit.trelvo"}, start.path());
    EXPECT_EQ(checked.code, 4) << checked.err;
    EXPECT_NE(checked.out.find("misfit.trelvo: Communications::I2C: The 16F870 has no I2C module.\n"
                               "misfit.trelvo: Communications::RS232 (Asynchronous): The RS232 buffer size "
                               "must be from 1 to 255 bytes (it is 0).\n"),
              std::string::npos)
        << checked.out;
}

TEST_F(GenerateCommand, AFolderThatIsNotWritableGetsNothing) {
    const std::string templates = DefaultTemplates();
    fs::create_directory(start / "locked");
    chmod((start / "locked").c_str(), 0555);
    chmod(start.path().c_str(), 0755);
    const How nobody{{}, geteuid() == 0};
    const Outcome run = RunProgram({"generate", "--settings", Settings(), "--output", start / "locked/demo.dsp",
                                "--templates", templates},
                               start.path(), nobody);
    if (run.code == 1 && run.err.find("cannot be read: it is not readable") != std::string::npos)
        GTEST_SKIP() << "the ordinary user cannot reach the test data here";
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.err, "trelvo-wizard: Could not create the project folder " + start / "locked/demo" +
                           ": the folder " + start / "locked" + " is not writable.\n");
    EXPECT_TRUE(FileNames(start / "locked").empty());
}

// A file-size limit (a quota) stops a write half-way: the program is not
// killed by the signal the limit sends, it reports the failure and leaves
// the folder as it was.
TEST_F(GenerateCommand, AFileSizeLimitReachedHalfWayIsReportedAndLeavesNothing) {
    const std::string templates = DefaultTemplates();
    fs::create_directory(start / "small");
    How limited;
    limited.fileSizeLimit = 8 * 1024;
    const Outcome run = RunProgram({"generate", "--settings", Settings(), "--output", "small/demo.dsp",
                                    "--templates", templates},
                                   start.path(), limited);
    EXPECT_EQ(run.code, 3) << run.err;
    EXPECT_NE(run.err.find("the file is larger than the system lets a file grow"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(FileNames(start / "small").empty());
}

// The update cases of tests/data/update-*/ through the executable: the
// project written by generate from a wizard case's settings, changed as the
// case says, then generate --update with the case's new settings.
TEST_F(GenerateCommand, UpdateListsEachFilesFateKeepsTheUsersCodeAndExitsFiveOnConflicts) {
    const std::pair<QString, QString> epoch{QStringLiteral("SOURCE_DATE_EPOCH"), QString::fromLatin1(kGoldenEpoch)};
    std::size_t cases = 0;
    for (const auto& entry : fs::directory_iterator(TRELVO_TEST_DATA)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("update-", 0) != 0) continue;
        ++cases;
        const fs::path data = entry.path();
        std::string startCase = test::ReadFileBytes((data / "start.txt").string());
        startCase.erase(startCase.find_last_not_of("\r\n") + 1);
        std::string startSettings;
        for (const std::string& file : FileNames(fs::path(TRELVO_TEST_DATA) / startCase / "expected"))
            if (fs::path(file).extension() == ".trelvo")
                startSettings = (fs::path(TRELVO_TEST_DATA) / startCase / "expected" / file).string();
        const std::string project = fs::path(startSettings).stem();
        const fs::path folder = start / name;
        fs::create_directory(folder);
        Outcome run = RunProgram({"generate", "--settings", startSettings, "--output", project + ".dsp"},
                                 folder.string(), {{epoch}});
        ASSERT_EQ(run.code, 0) << name << ": " << run.err;
        for (const std::string& file : FileNames(data / "yours"))
            fs::copy_file(data / "yours" / file, folder / project / file, fs::copy_options::overwrite_existing);
        std::istringstream deleted(test::ReadFileBytes((data / "deleted.txt").string()));
        for (std::string file; std::getline(deleted, file);)
            if (!file.empty()) fs::remove(folder / project / file);

        run = RunProgram({"generate", "--update", "--settings", (data / "settings.trelvo").string(), "--output",
                          project + ".dsp"},
                         folder.string(), {{epoch}});
        const std::string list = test::ReadFileBytes((data / "list.txt").string());
        EXPECT_EQ(run.out, list) << name;
        const bool conflicts = list.find("\nconflict ") != std::string::npos || list.rfind("conflict ", 0) == 0;
        EXPECT_EQ(run.code, conflicts ? 5 : 0) << name << ": " << run.err;
        if (conflicts) {
            EXPECT_NE(run.err.find("<<<<<<< yours"), std::string::npos) << run.err;
        }
        for (const std::string& file : FileNames(data / "after"))
            EXPECT_EQ(test::ReadFileBytes(folder / project / file), test::ReadFileBytes((data / "after" / file).string()))
                << name << ": " << file;
        EXPECT_EQ(FileNames(folder / project / ".trelvo"), (std::set<std::string>{"base", "created"}))
            << "no staging left behind";
    }
    EXPECT_GE(cases, 3u);
}

// Settings changed in the project's own settings file, then
// generate --update --settings DIR/NAME/NAME.trelvo: the project is the
// folder that holds the file.
TEST_F(GenerateCommand, UpdateWithoutOutputUpdatesTheProjectThatHoldsTheSettingsFile) {
    fs::create_directory(start / "out");
    ASSERT_EQ(RunProgram({"generate", "--settings", Settings(), "--output", "out/demo.dsp"}, start.path()).code, 0);
    std::string settings = test::ReadFileBytes(start / "out/demo/demo.trelvo");
    const std::string from = "hhcPath = \"";
    ASSERT_NE(settings.find(from), std::string::npos);
    settings.insert(settings.find(from) + from.size(), "/opt/hhc");
    settings.replace(settings.find("useHtmlHelp = 0"), 15, "useHtmlHelp = 1");
    start.Write("out/demo/demo.trelvo", settings);
    start.Write("out/demo/demo.c", test::ReadFileBytes(start / "out/demo/demo.c") + "/* mine */\r\n");

    const Outcome run = RunProgram({"generate", "--update", "--settings", "out/demo/demo.trelvo"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("unchanged out/demo/demo.trelvo\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("replaced  out/demo/demo.doxygen\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("unchanged out/demo/demo.c\n"), std::string::npos) << run.out;
    EXPECT_NE(test::ReadFileBytes(start / "out/demo/demo.c").find("/* mine */"), std::string::npos);
    EXPECT_EQ(test::ReadFileBytes(start / "out/demo/demo.trelvo"), settings);

    const Outcome elsewhere = RunProgram({"generate", "--update", "--settings", Settings()}, start.path());
    EXPECT_EQ(elsewhere.code, 1);
    EXPECT_NE(elsewhere.err.find("DIR/NAME/NAME.trelvo"), std::string::npos) << elsewhere.err;

    // the same from inside the project folder, the settings file named
    // with and without its folder
    for (const char* named : {"demo.trelvo", "./demo.trelvo"}) {
        const Outcome inside = RunProgram(
            {"generate", "--update", "--templates", start / "template", "--settings", named}, start / "out/demo");
        EXPECT_EQ(inside.code, 0) << named << ": " << inside.err;
        EXPECT_NE(inside.out.find("unchanged ../demo/demo.c\n"), std::string::npos) << named << ": " << inside.out;
        EXPECT_FALSE(fs::exists(start / "out/demo/template")) << named;
    }
    EXPECT_NE(test::ReadFileBytes(start / "out/demo/demo.c").find("/* mine */"), std::string::npos);
}

// An update shows the date the project was first written ("Created:" of
// piccode.c), not the day of the update; a project of an older version,
// which does not hold that date, takes the day's.
TEST_F(GenerateCommand, UpdateKeepsTheDateTheProjectWasCreatedWith) {
    fs::create_directory(start / "out");
    const QString first = QString::fromLatin1(kGoldenEpoch);
    const QString later = QString::number(QString::fromLatin1(kGoldenEpoch).toLongLong() + 400LL * 86400);
    ASSERT_EQ(RunProgram({"generate", "--settings", Settings(), "--output", "out/demo.dsp"}, start.path(),
                         {{{QStringLiteral("SOURCE_DATE_EPOCH"), first}}})
                  .code,
              0);
    const std::string created = test::ReadFileBytes(start / "out/demo/piccode.c");
    ASSERT_NE(created.find(" * Created: "), std::string::npos);

    Outcome run = RunProgram({"generate", "--update", "--settings", "out/demo/demo.trelvo"}, start.path(),
                             {{{QStringLiteral("SOURCE_DATE_EPOCH"), later}}});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("unchanged out/demo/piccode.c\n"), std::string::npos) << run.out;
    EXPECT_EQ(test::ReadFileBytes(start / "out/demo/piccode.c"), created);

    fs::remove(start / "out/demo/.trelvo/created");
    run = RunProgram({"generate", "--update", "--settings", "out/demo/demo.trelvo"}, start.path(),
                     {{{QStringLiteral("SOURCE_DATE_EPOCH"), later}}});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("replaced  out/demo/piccode.c\n"), std::string::npos) << run.out;
    EXPECT_NE(test::ReadFileBytes(start / "out/demo/piccode.c"), created);
}

// The report and the pin drawing follow the settings through an update, and
// a project that lacks them gets them.
TEST_F(GenerateCommand, UpdateRewritesTheReportAndTheDrawingAndAddsThemWhereMissing) {
    fs::create_directory(start / "out");
    ASSERT_EQ(RunProgram({"generate", "--settings", Settings(), "--output", "out/demo.dsp"}, start.path()).code, 0);
    std::string settings = test::ReadFileBytes(start / "out/demo/demo.trelvo");
    ASSERT_NE(settings.find("registers.PORTB = 0x00"), std::string::npos);
    settings.replace(settings.find("registers.PORTB = 0x00"), 22, "registers.PORTB = 0x01");
    start.Write("out/demo/demo.trelvo", settings);

    Outcome run = RunProgram({"generate", "--update", "--settings", "out/demo/demo.trelvo"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("replaced  out/demo/demo_report.md\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("unchanged out/demo/demo_pins.svg\n"), std::string::npos) << run.out;
    const std::string report = test::ReadFileBytes(start / "out/demo/demo_report.md");
    EXPECT_NE(report.find("| PORTB | 0x01 |"), std::string::npos) << report;
    EXPECT_EQ(test::ReadFileBytes(start / "out/demo/.trelvo/base/demo_report.md"), report);

    for (const char* file : {"demo_report.md", "demo_pins.svg"}) {
        fs::remove(fs::path(start / "out/demo") / file);
        fs::remove(fs::path(start / "out/demo/.trelvo/base") / file);
    }
    run = RunProgram({"generate", "--update", "--settings", "out/demo/demo.trelvo"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("added     out/demo/demo_report.md\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("added     out/demo/demo_pins.svg\n"), std::string::npos) << run.out;
    EXPECT_EQ(test::ReadFileBytes(start / "out/demo/demo_report.md"), report);
    EXPECT_NE(test::ReadFileBytes(start / "out/demo/demo_pins.svg").find("<svg"), std::string::npos);
}

TEST_F(GenerateCommand, UpdateRefusesAFolderWithoutABaseAndSaysWhyAndWhatToDo) {
    fs::create_directory(start / "out");
    ASSERT_EQ(RunProgram({"generate", "--settings", Settings(), "--output", "out/demo.dsp"}, start.path()).code, 0);
    // Without --update a project of the wizard is refused, with the way to update it.
    Outcome run = RunProgram({"generate", "--settings", Settings(), "--output", "out/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 3);
    EXPECT_NE(run.err.find("generate --update updates it"), std::string::npos) << run.err;

    fs::remove_all(start / "out/demo/.trelvo");  // as an older version wrote it
    const test::FolderSnapshot before = test::Snapshot(start.path());
    run = RunProgram({"generate", "--update", "--settings", Settings(), "--output", "out/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "trelvo-wizard: The project folder " + start / "out/demo" +
                           " already exists and cannot be updated: it holds no copy of what the wizard wrote there "
                           "(the folder .trelvo/base), as it was written by an older version or by hand, so your "
                           "changes cannot be told from the wizard's. Nothing was written. Generate the project "
                           "under another name or in another folder, then copy your code across into it.\n");
    EXPECT_EQ(test::Snapshot(start.path()), before);
}

// A read-only file of the project stops the whole update before anything
// changes.
TEST_F(GenerateCommand, UpdateWithAReadOnlyFileChangesNothing) {
    fs::create_directory(start / "out");
    ASSERT_EQ(RunProgram({"generate", "--settings", Settings(), "--output", "out/demo.dsp"}, start.path()).code, 0);
    std::string settings = test::ReadFileBytes(Settings());
    settings.insert(settings.find("hhcPath = \"") + 11, "/opt/hhc");
    settings.replace(settings.find("useHtmlHelp = 0"), 15, "useHtmlHelp = 1");
    start.Write("help.trelvo", settings);
    ASSERT_EQ(chmod((start / "out/demo/demo.doxygen").c_str(), 0444), 0);
    const test::FolderSnapshot before = test::Snapshot(start / "out");
    const Outcome run =
        RunProgram({"generate", "--update", "--settings", "help.trelvo", "--output", "out/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 3) << run.out;
    EXPECT_NE(run.err.find("demo.doxygen is read-only. Nothing was changed."), std::string::npos) << run.err;
    EXPECT_EQ(test::Snapshot(start / "out"), before);
}

TEST_F(GenerateCommand, HelpAndVersion) {
    Outcome run = RunProgram({"--help"}, start.path());
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out.rfind("Usage:\n  trelvo-wizard [--settings FILE] [--templates DIR]\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("trelvo-wizard generate --settings FILE --output DIR/NAME.dsp [--templates DIR]"),
              std::string::npos);
    EXPECT_NE(run.out.find("  3  the project could not be written\n"), std::string::npos);
    run = RunProgram({"--version"}, start.path());
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, std::string("trelvo-wizard ") + TRELVO_PROJECT_VERSION + "\n");
    EXPECT_TRUE(FileNames(start.path()).empty()) << "neither writes anything";
}

// The shared objects a run's own process loads, as the dynamic loader names
// them (each trace line starts with the process id; the first line is the
// program's own). generate has the window program draw the pin map in a
// process of its own, which the loader traces too.
std::set<std::string> LoadedObjects(const Outcome& run) {
    std::set<std::string> objects;
    std::string own;
    std::size_t start = 0;
    while (start < run.err.size()) {
        std::size_t end = run.err.find('\n', start);
        if (end == std::string::npos) end = run.err.size();
        const std::string line = run.err.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string pid = line.substr(line.find_first_not_of(' '), colon - line.find_first_not_of(' '));
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        if (own.empty()) own = pid;
        if (pid != own) continue;
        const std::size_t at = line.find("file=");
        if (at == std::string::npos) continue;
        const std::size_t stop = line.find_first_of(" \t[", at + 5);
        objects.insert(line.substr(at + 5, stop == std::string::npos ? std::string::npos : stop - at - 5));
    }
    return objects;
}

bool HasGuiLibrary(const std::set<std::string>& objects) {
    for (const std::string& object : objects)
        if (object.find("libQt6Gui") != std::string::npos || object.find("libQt6Widgets") != std::string::npos)
            return true;
    return false;
}

TEST_F(GenerateCommand, CommandsWithoutAWindowLoadNoGuiLibrary) {
    const How traced{{{QStringLiteral("LD_DEBUG"), QStringLiteral("files")}}};
    const std::string settings = Settings();
    fs::create_directory(start / "out");
    const std::vector<std::vector<std::string>> commands = {
        {"generate", "--settings", settings, "--output", "out/demo.dsp"}, {"check"}, {"--help"}, {"--version"}};
    for (const std::vector<std::string>& command : commands) {
        const Outcome run = RunProgram(command, start.path(), traced);
        const std::set<std::string> objects = LoadedObjects(run);
        EXPECT_TRUE(objects.count("libc.so.6")) << command[0] << ": the loader's trace is not there\n" << run.err;
        EXPECT_FALSE(HasGuiLibrary(objects)) << command[0] << "\n" << run.err;
        // libgit2 is opened by an update's first merge only
        for (const std::string& object : objects)
            EXPECT_EQ(object.find("libgit2"), std::string::npos) << command[0] << "\n" << run.err;
    }
    // The window program loads them, and the trace shows it.
    const std::string window = (fs::path(TRELVO_WIZARD_EXE).parent_path() / "trelvo-wizard-window").string();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(window), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(20000));
    Outcome run;
    run.err = process.readAllStandardError().toStdString();
    EXPECT_TRUE(HasGuiLibrary(LoadedObjects(run))) << run.err;
}

// A template folder of older defaults: check names the default files it
// lacks, generate neither asks nor changes it.
TEST_F(GenerateCommand, CheckNamesTheDefaultFilesAnOlderFolderLacksAndGenerateLeavesItAlone) {
    const std::string templates = DefaultTemplates();
    std::string manifest = test::ReadFileBytes(templates + "/WIZPROJ.INF");
    for (const std::string& part : std::vector<std::string>{"\r\n" + DefaultsVersionLine(CurrentDefaultsVersion()), "compiler.h\t\tcompiler.h\r\n",
                                   "registers.h\t\tregisters.h\r\n", "\r\nmakefile\t\tMakefile"}) {
        const std::size_t at = manifest.find(part);
        ASSERT_NE(at, std::string::npos) << part;
        manifest.erase(at, part.size());
    }
    start.Write("template/WIZPROJ.INF", manifest);
    for (const char* name : {"COMPILER.H", "REGISTERS.H", "MAKEFILE"}) fs::remove(templates + "/" + name);
    const test::FolderSnapshot before = test::Snapshot(templates);

    Outcome run = RunProgram({"check"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    std::string notes;
    for (const char* name : {"COMPILER.H", "REGISTERS.H", "MAKEFILE"})
        notes += std::string("note: template/") + name +
                 ": a default file of version " + std::to_string(CurrentDefaultsVersion()) +
                 " that the folder lacks; the wizard offers to add it when it starts\n";
    EXPECT_EQ(run.out, notes);

    fs::create_directory(start / "second");
    run = RunProgram({"generate", "--settings", Settings(), "--output", "second/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(test::Snapshot(templates), before) << "generate never changes the template folder";
    EXPECT_FALSE(fs::exists(start / "second/demo/Makefile")) << "the folder's own manifest decides";
}

TEST_F(GenerateCommand, CheckReportsTemplateProblemsAndGenerateWarnsOfThem) {
    const std::string templates = DefaultTemplates();
    Outcome run = RunProgram({"check"}, start.path());
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");

    std::string main = test::ReadFileBytes(templates + "/MAIN.C");
    main.insert(0, "/* $$PROJNAM$$ */\r\n$$IF(USE_TMRO)\r\n$$ENDIF\r\n");
    start.Write("template/MAIN.C", main);
    start.Write("template/WIZPROJ.INF", test::ReadFileBytes(templates + "/WIZPROJ.INF") + "\r\ngone.c\tgone.c\r\n");
    const std::string lines =
        "template/MAIN.C:1: placeholder $$PROJNAM$$ has no value: no symbol is named PROJNAM\n"
        "template/MAIN.C:2: $$IF(USE_TMRO): no symbol is named USE_TMRO, so the block is always left out\n"
        "template/WIZPROJ.INF:17: the template gone.c cannot be read: it is missing\n";
    run = RunProgram({"check"}, start.path());
    EXPECT_EQ(run.code, 4);
    EXPECT_EQ(run.out, lines);
    EXPECT_EQ(run.err, "");

    // Generate reads the same folder: the missing template stops it, after
    // the warnings.
    run = RunProgram({"generate", "--settings", Settings(), "--output", "second/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 2);
    start.Write("template/WIZPROJ.INF", "main.c\t$$PROJNAME$$.c\r\n");
    fs::create_directory(start / "second");
    run = RunProgram({"generate", "--settings", Settings(), "--output", "second/demo.dsp"}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "warning: template/MAIN.C:1: placeholder $$PROJNAM$$ has no value: no symbol is named PROJNAM\n"
                       "warning: template/MAIN.C:2: $$IF(USE_TMRO): no symbol is named USE_TMRO, so the block is "
                       "always left out\n" + kDemoWarnings);
    EXPECT_EQ(run.out, "second/demo/demo.c\nsecond/demo/demo_report.md\nsecond/demo/demo_pins.svg\n"
                       "second/demo/demo.trelvo\n");

    // check --report prints the report the project got, with the
    // templates' problems among its warnings, and writes nothing.
    const std::set<std::string> before = FileNames(start.path());
    run = RunProgram({"check", "--report", "--settings", Settings()}, start.path());
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string written = test::ReadFileBytes(start / "second/demo/demo_report.md");
    const std::string withoutWarnings = written.substr(0, written.rfind("## Check before generation"));
    EXPECT_EQ(run.out.substr(0, withoutWarnings.size()), withoutWarnings);
    EXPECT_NE(run.out.find("- warning: template/MAIN.C:1: placeholder $$PROJNAM$$ has no value"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("| 1 | MCLR | - | - | reset | reset |"), std::string::npos) << run.out;
    EXPECT_EQ(FileNames(start.path()), before);

    run = RunProgram({"check", "--templates", "nowhere"}, start.path());
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(run.err, "trelvo-wizard: The template folder \"nowhere\" does not exist.\n");
    start.Write("odd.trelvo", "trelvo-wizard-settings = 2\n");
    run = RunProgram({"check", "--settings", "odd.trelvo"}, start.path());
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.err.rfind("trelvo-wizard: odd.trelvo:1: version 2 of the settings file is newer than this program "
                            "reads (version 1)", 0), 0u)
        << run.err;
}

}  // namespace
}  // namespace trelvo
