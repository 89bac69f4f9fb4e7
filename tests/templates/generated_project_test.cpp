// Projects generated from the default template set: what the sources hold
// for typical settings, and that every one of them compiles and links on the
// host against the stand-in "pic.h".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/device/fuses.h"
#include "core/model/settings_file.h"
#include "project_fixture.h"

namespace trelvo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

WizardSettings StartValues(const std::string& name) {
    WizardSettings s;
    ApplyResetValues(s);
    s.projectName = name;
    return s;
}

// The device part of what the general page stores for a device.
void Device16F877A(WizardSettings& s) {
    s.micro = "16F877A";
    s.configFuses = "UNPROTECT&HS&WDTEN&PWRTEN&BOREN&LVPDIS&DUNPROT&WRTEN&DEBUGDIS";
    s.hasPortA = s.hasPortB = s.hasPortC = s.hasPortD = s.hasPortE = 1;
    s.isFlash = 1;
    s.isARevision = 1;
    s.hasMi2c = 1;
    s.ccpCount = 2;
}

// A 16F877A at 20 MHz with every feature on.
WizardSettings EverythingOn(const std::string& name) {
    WizardSettings s = StartValues(name);
    Device16F877A(s);
    s.oscFrequency = 20000000;
    s.useComments = s.useSleepFunctions = s.useEepromFunctions = s.useDelay = 1;
    s.delayMsCount = DelayMsCount(s.oscFrequency);
    RegisterImage& r = s.registers;
    // converter: three signals, right-justified, with its interrupt
    r.ADCON0 = 0x81;
    r.ADCON1 = 0x82;
    s.adcSignalNames[0] = "TEMP";
    s.adcSignalChannels[0] = "CH0";
    s.adcSignalNames[1] = "LIGHT";
    s.adcSignalChannels[1] = "CH1";
    s.adcSignalNames[3] = "BATTERY";
    s.adcSignalChannels[3] = "CH4";
    r.PIE1 = 0x40 | 0x20 | 0x10 | 0x04 | 0x01;  // ADIE RCIE TXIE CCP1IE TMR1IE
    r.PIE2 = 0x01;                              // CCP2IE
    // RS232 9600 baud, circular buffer
    r.RCSTA = 0x90;
    r.TXSTA = 0x24;
    r.SPBRG = 129;
    r.TRISC = 0xBF;
    s.rs232BaudRate = 9600;
    s.rs232BufferSize = 16;
    s.rs232CircularBuffer = 1;
    // both PWM units
    r.CCP1CON = 0x3C;
    r.CCPR1L = 0x7F;
    r.CCP2CON = 0x2C;
    r.CCPR2L = 0x40;
    r.T2CON = 0x05;
    r.PR2 = 0xFF;
    // timers 0, 1 and 2, external and port B interrupts on the rising edge
    r.INTCON = 0x20 | 0x10 | 0x08;
    r.OPTION = 0xC7;
    r.T1CON = 0x31;
    s.tmr0CountLimit = 76;
    s.tmr0Offset = 6;
    s.tmr1CountLimit = 10;
    s.tmr1Offset = 3036;
    s.useTimer2 = 1;
    s.tmr2CountLimit = 100;
    s.tmr2Offset = 0;
    return s;
}

struct ProjectCase {
    const char* name;
    std::function<WizardSettings()> settings;
};

void PrintTo(const ProjectCase& c, std::ostream* os) { *os << c.name; }

std::vector<ProjectCase> Cases() {
    return {
        {"start", [] { return StartValues("start"); }},
        {"everything", [] { return EverythingOn("everything"); }},
        // The longest name a project is expected to carry: the include
        // guard and every symbol made from it stay valid C.
        {"longest_name", [] { return EverythingOn(std::string(63, 'n')); }},
        {"rs232text",
         [] {
             WizardSettings s = StartValues("rs232text");
             Device16F877A(s);
             s.registers.RCSTA = 0x90;
             s.registers.TXSTA = 0x24;
             s.registers.SPBRG = 25;
             s.registers.PIE1 = 0x20;
             s.rs232BaudRate = 9600;
             s.rs232BufferSize = 32;
             s.rs232CircularBuffer = 0;
             return s;
         }},
        {"i2csoftware",
         [] {
             WizardSettings s = StartValues("i2csoftware");
             Device16F877A(s);
             s.useI2cSoftware = 1;
             s.i2cSclPort = "C";
             s.i2cSclPin = "3";
             s.i2cSdaPort = "D";
             s.i2cSdaPin = "7";
             s.i2cBufferSize = 8;
             return s;
         }},
        {"i2cfirmware",
         [] {
             WizardSettings s = StartValues("i2cfirmware");
             Device16F877A(s);
             s.useI2cFirmware = 1;
             s.registers.SSPCON = 0x3B;
             s.i2cBufferSize = 8;
             return s;
         }},
        {"i2chardware",
         [] {
             WizardSettings s = StartValues("i2chardware");
             Device16F877A(s);
             s.useI2cHardware = 1;
             s.registers.SSPCON = 0x38;
             s.registers.SSPADD = 9;
             s.i2cBufferSize = 16;
             return s;
         }},
        {"pic16f84a",
         [] {
             WizardSettings s = StartValues("pic16f84a");
             s.micro = "16F84A";
             s.configFuses = "UNPROTECT&XT&WDTDIS&PWRTEN";
             s.hasPortA = s.hasPortB = 1;
             s.isFlash = 1;
             s.useEepromFunctions = s.useSleepFunctions = s.useDelay = s.useComments = 1;
             s.delayMsCount = DelayMsCount(s.oscFrequency);
             s.registers.INTCON = 0x20 | 0x10;
             s.registers.OPTION = 0x83;
             s.registers.TRISB = 0x01;
             s.tmr0CountLimit = 125;
             s.tmr0Offset = 6;
             return s;
         }},
        {"pic16f628",
         [] {
             // no port C: the USART is on RB1/RB2 and CCP1 on RB3
             WizardSettings s = StartValues("pic16f628");
             s.micro = "16F628";
             s.configFuses = "UNPROTECT&HS&WDTEN&PWRTEN&BOREN&LVPDIS&DUNPROT";
             s.oscFrequency = 20000000;
             s.hasPortA = s.hasPortB = 1;
             s.isFlash = 1;
             s.ccpCount = 1;
             s.useEepromFunctions = s.useSleepFunctions = s.useDelay = s.useComments = 1;
             s.delayMsCount = DelayMsCount(s.oscFrequency);
             s.registers.RCSTA = 0x90;
             s.registers.TXSTA = 0x24;
             s.registers.SPBRG = 129;
             s.registers.PIE1 = 0x20 | 0x10 | 0x04 | 0x01;  // RCIE TXIE CCP1IE TMR1IE
             s.rs232BaudRate = 9600;
             s.rs232BufferSize = 16;
             s.registers.CCP1CON = 0x0C;
             s.registers.CCPR1L = 0x40;
             s.registers.T2CON = 0x04;
             s.registers.PR2 = 0x7F;
             s.registers.T1CON = 0x01;
             s.tmr1CountLimit = 10;
             s.tmr1Offset = 3036;
             return s;
         }},
        {"interruptswithouttheirperipheral",
         [] {
             // the interrupt boxes keep their state when the converter or
             // RS232 is switched off again
             WizardSettings s = StartValues("interruptswithouttheirperipheral");
             Device16F877A(s);
             s.registers.PIE1 = 0x40 | 0x20;  // ADIE RCIE
             s.rs232BufferSize = 16;
             return s;
         }},
        {"adcwithoutsignals",
         [] {
             WizardSettings s = StartValues("adcwithoutsignals");
             Device16F877A(s);
             s.registers.ADCON0 = 0x81;
             s.registers.ADCON1 = 0x80;
             return s;
         }},
        {"pic16c77",
         [] {
             WizardSettings s = StartValues("pic16c77");
             s.micro = "16C77";
             s.configFuses = "PROTECT&HS&WDTEN&PWRTEN&BOREN";
             s.oscFrequency = 8000000;
             s.hasPortA = s.hasPortB = s.hasPortC = s.hasPortD = s.hasPortE = 1;
             s.registers.ADCON0 = 0x41;
             s.registers.ADCON1 = 0x04;
             s.adcSignalNames[0] = "POT";
             s.adcSignalChannels[0] = "CH0";
             s.adcSignalNames[1] = "SUPPLY";
             s.adcSignalChannels[1] = "CH3";
             s.registers.CCP1CON = 0x0C;
             s.registers.CCPR1L = 0x20;
             s.registers.T2CON = 0x04;
             s.registers.PIE1 = 0x01;
             s.registers.T1CON = 0x01;
             s.tmr1CountLimit = 4;
             s.tmr1Offset = 15536;
             return s;
         }},
    };
}

std::string Read(const std::string& folder, const std::string& name) {
    return test::ReadFileBytes(folder + "/" + name);
}

// The body of a function definition "<head>\r\n{\r\n ... \r\n}\r\n".
std::string Body(const std::string& source, const std::string& head) {
    const std::size_t at = source.find(head + "\r\n{\r\n");
    if (at == std::string::npos) return "<no " + head + ">";
    const std::size_t begin = at + head.size() + 5;
    const std::size_t end = source.find("\r\n}\r\n", begin - 2);
    return source.substr(begin, end + 2 - begin);
}

// Lines of a text with CR LF line ends.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Names of the functions a C source defines (a line "type name( ... )" at
// the left margin followed by a line "{").
std::vector<std::string> DefinedFunctions(const std::string& source) {
    static const std::regex head(R"(^[A-Za-z_][A-Za-z0-9_ ]*[ *]([A-Za-z_][A-Za-z0-9_]*)\(.*\)$)");
    static const std::regex interrupt(R"(^INTERRUPT_FUNCTION\( ([A-Za-z_][A-Za-z0-9_]*) \)$)");
    std::vector<std::string> names;
    const std::vector<std::string> lines = Lines(source);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::smatch match;
        if (lines[i + 1] == "{" && (std::regex_match(lines[i], match, interrupt) || std::regex_match(lines[i], match, head)))
            names.push_back(match[1]);
    }
    return names;
}

// The value of "#define name value" in a generated source, or "<none>".
std::string Define(const std::string& source, const std::string& name) {
    const std::regex line("(^|\r\n)#define " + name + "[ \t]+([^\r]*)\r\n");
    std::smatch match;
    return std::regex_search(source, match, line) ? match[2].str() : "<none>";
}

class GeneratedProject : public ::testing::TestWithParam<ProjectCase> {
protected:
    test::TempFolder out;
};

TEST_P(GeneratedProject, CompilesAndLinksOnTheHostWithoutWarnings) {
    if (!test::ToolInstalled("gcc", out / "gcc.log")) return;
    const WizardSettings settings = GetParam().settings();
    const std::string project = test::GenerateProject(settings, out.path());
    ASSERT_FALSE(project.empty());
    EXPECT_EQ(test::CompileOnHost(project, settings.projectName, out, settings.micro), "");
}

TEST_P(GeneratedProject, LeavesNoPlaceholderButTheHelpCompilerPathAndNoGapsOfLeftOutBlocks) {
    const WizardSettings settings = GetParam().settings();
    const std::string project = test::GenerateProject(settings, out.path());
    ASSERT_FALSE(project.empty());
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(project)) {
        if (entry.path().extension() == ".trelvo") continue;  // the settings, not a template's output
        if (entry.is_directory()) continue;                   // .trelvo, the base copy
        ++files;
        const std::string text = test::ReadFileBytes(entry.path().string());
        std::string rest = text;
        if (entry.path().filename() == settings.projectName + ".doxygen") {
            const std::size_t at = rest.find("$$HHC_PATH$$");
            if (at != std::string::npos) rest.erase(at, 12);
        }
        EXPECT_EQ(rest.find("$$"), std::string::npos)
            << entry.path().filename() << ": " << rest.substr(rest.find("$$"), 60);
        EXPECT_EQ(text.find("$$IF"), std::string::npos) << entry.path().filename();
        // blocks that are left out take their own spacing with them
        const std::string extension = entry.path().extension().string();
        if (extension == ".c" || extension == ".h") {
            const std::size_t gap = text.find("\r\n\r\n\r\n");
            EXPECT_EQ(gap, std::string::npos)
                << entry.path().filename() << ": two empty lines after "
                << text.substr(gap == std::string::npos ? 0 : text.rfind("\r\n", gap - 1) + 2, 60);
        }
    }
    EXPECT_EQ(files, 15u);  // the manifest's fourteen and the report
}

INSTANTIATE_TEST_SUITE_P(Settings, GeneratedProject, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected projects of the whole-project cases (some written by a run
// through the pages) build on the host as well.
TEST(ExpectedProjects, CompileAndLinkOnTheHost) {
    test::TempFolder out;
    if (!test::ToolInstalled("gcc", out / "gcc.log")) return;
    std::size_t projects = 0;
    for (const auto& entry : fs::directory_iterator(TRELVO_TEST_DATA)) {
        const fs::path expected = entry.path() / "expected";
        if (!fs::is_directory(expected)) continue;
        std::string name;
        for (const auto& file : fs::directory_iterator(expected))
            if (file.path().extension() == ".c" && file.path().filename() != "piccode.c")
                name = file.path().stem().string();
        ASSERT_FALSE(name.empty()) << expected;
        ++projects;
        // the device the batch file compiles for: "picc -16F877 demo.c piccode.c"
        const std::string batch = test::ReadFileBytes((expected / ("make-" + name + ".bat")).string());
        const std::size_t at = batch.find("picc -");
        ASSERT_NE(at, std::string::npos) << expected;
        const std::string micro = batch.substr(at + 6, batch.find(' ', at + 6) - (at + 6));
        EXPECT_EQ(test::CompileOnHost(expected.string(), name, out, micro), "") << expected;
    }
    EXPECT_GE(projects, 1u);
}

class ProjectContents : public ::testing::Test {
protected:
    test::TempFolder out;
};

TEST_F(ProjectContents, StartValuesGiveTheBareScheduler) {
    const std::string project = test::GenerateProject(StartValues("demo"), out.path());
    ASSERT_FALSE(project.empty());
    const std::string main = Read(project, "demo.c");
    EXPECT_EQ(Body(main, "void on_init( void )"), "\tREG_OPTION_SET(0xFF);\r\n");
    EXPECT_EQ(Body(main, "INTERRUPT_FUNCTION( isr )"), "");
    EXPECT_EQ(Body(main, "void on_command( void )"), "");
    EXPECT_THAT(DefinedFunctions(main), ElementsAre("on_command", "on_idle", "on_init", "isr", "main"));
    EXPECT_THAT(main, Not(HasSubstr("case ")));
    EXPECT_THAT(main, HasSubstr("CONFIG_WORD();\r\n"));
    EXPECT_THAT(DefinedFunctions(Read(project, "piccode.c")), ElementsAre());
    EXPECT_THAT(Read(project, "typedefs.h"), Not(HasSubstr("ADRESH")));
}

TEST_F(ProjectContents, SerialPortAndPwmAreSetUpOnTheDevicesOwnPins) {
    struct Case {
        const char* micro;
        const char* tx;
        const char* rx;
        const char* ccp1;
    };
    for (const Case& k : {Case{"16F628", "TRISB2", "TRISB1", "TRISB3"}, Case{"16F877", "TRISC6", "TRISC7", "TRISC2"}}) {
        WizardSettings s = StartValues("demo");
        s.micro = k.micro;
        s.registers.RCSTA = 0x90;
        s.rs232BufferSize = 8;
        s.registers.CCP1CON = 0x0C;
        const std::string project = test::GenerateProject(s, out.path());
        ASSERT_FALSE(project.empty());
        const std::string init = Body(Read(project, "demo.c"), "void on_init( void )");
        EXPECT_THAT(init, HasSubstr("\tRS232_PINS_SET();\r\n")) << k.micro;
        EXPECT_THAT(init, HasSubstr("\tCCP1_PWM_PIN_IO_SET(IO_OUTPUT);\r\n")) << k.micro;
        EXPECT_THAT(init, Not(HasSubstr("PORT_C"))) << k.micro;
        const std::string typedefs = Read(project, "typedefs.h");
        EXPECT_EQ(Define(typedefs, "RS232_TX_PIN_IO"), k.tx);
        EXPECT_EQ(Define(typedefs, "RS232_RX_PIN_IO"), k.rx);
        EXPECT_EQ(Define(typedefs, "CCP1_PWM_PIN_IO"), k.ccp1);
        EXPECT_EQ(Define(typedefs, "CCP2_PWM_PIN_IO"), "<none>");
        std::filesystem::remove_all(project);
    }
}

// The reboot command's comment in the main header says what on_command()
// does with the fuses chosen: with the watchdog on it waits for the
// watchdog's reset, with it off it jumps to the reset vector.
TEST_F(ProjectContents, RebootCommandIsDescribedAsTheFusesMakeIt) {
    struct Case {
        unsigned config;
        const char* handler;   // in on_command()
        const char* comment;   // of RS232_CMD_REBOOT in the main header
        const char* notSaid;
    };
    for (const Case& k : {Case{0x3FFF, "the watchdog resets the device", "stop until the watchdog resets the device",
                               "reset vector"},
                          Case{0x3FFB, "RESET_VECTOR_JUMP();", "jump to the reset vector", "watchdog"}}) {
        WizardSettings s = StartValues("demo");
        s.micro = "16F877";
        s.registers.CONFIG = static_cast<std::uint16_t>(k.config);
        s.registers.RCSTA = 0x90;
        s.rs232BufferSize = 8;
        const std::string project = test::GenerateProject(s, out.path());
        ASSERT_FALSE(project.empty());
        EXPECT_THAT(Body(Read(project, "demo.c"), "void on_command( void )"), HasSubstr(k.handler));
        const std::string header = Read(project, "demo.h");
        const std::size_t at = header.find("RS232_CMD_REBOOT = 1,");
        ASSERT_NE(at, std::string::npos);
        const std::string line = header.substr(at, header.find('\n', at) - at);
        EXPECT_THAT(line, HasSubstr(k.comment)) << std::hex << k.config;
        EXPECT_THAT(line, Not(HasSubstr(k.notSaid))) << std::hex << k.config;
        std::filesystem::remove_all(project);
    }
}

TEST_F(ProjectContents, AdcSignalsBecomeEnumerationMembersAndChannelSlots) {
    WizardSettings s = StartValues("demo");
    Device16F877A(s);
    s.registers.ADCON0 = 0x81;
    s.adcSignalNames[0] = "TEMP";
    s.adcSignalChannels[0] = "CH0";
    s.adcSignalNames[1] = "LIGHT";
    s.adcSignalChannels[1] = "CH1";
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    EXPECT_THAT(Read(project, "piccode.h"),
                HasSubstr("typedef enum ADCSIGNALS\r\n{\r\n\tADC_CH0_TEMP,\r\n\tADC_CH1_LIGHT,\r\n\tADC_SIGNAL_COUNT"));
    EXPECT_EQ(Define(Read(project, "piccode.h"), "ADC_SIGNALS"), "2");
    const std::string piccode = Read(project, "piccode.c");
    EXPECT_EQ(Body(piccode, "void adc_init_channels( void )"),
              "\tadc.ui8_Channel[ADC_CH0_TEMP] = ADC_CH0;\r\n\tadc.ui8_Channel[ADC_CH1_LIGHT] = ADC_CH1;\r\n");
    // adc has one definition, the one in bank 1 of the main source
    EXPECT_THAT(Read(project, "demo.c"), HasSubstr("\r\nBANK1 ADC adc;\r\n"));
    EXPECT_THAT(piccode, Not(HasSubstr("ADC adc;")));
    // the acquisition wait brings the delay routines, though the option is off
    EXPECT_THAT(Body(piccode, "void adc_start( UBYTE channel )"), HasSubstr("\tdelay_us( 100 );\r\n"));
    EXPECT_THAT(DefinedFunctions(piccode), ::testing::IsSupersetOf({"delay_ms", "delay_us", "adc_start"}));
}

// The delay routines a converter interrupt brings along are the project's,
// not a choice of the user's: the saved settings keep "Use Delays Functions"
// as it was chosen, so that reopening them and pressing OK saves the same.
TEST_F(ProjectContents, ConverterInterruptBringsTheDelayRoutinesWithoutChangingTheSavedSettings) {
    WizardSettings s = StartValues("demo");
    Device16F877A(s);
    s.registers.ADCON0 = 0x81;
    s.registers.PIE1 = 0x40;  // ADIE
    s.adcSignalNames[0] = "TEMP";
    s.adcSignalChannels[0] = "CH0";
    ASSERT_EQ(s.useDelay, 0);
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    EXPECT_THAT(DefinedFunctions(Read(project, "piccode.c")), ::testing::IsSupersetOf({"delay_ms", "delay_us"}));
    EXPECT_EQ(Read(project, "demo.trelvo"), SettingsFileText(s)) << "the delay routines reach the symbols only";
}

TEST_F(ProjectContents, BufferSizesTheDeviceCannotIndexStopTheBuildWithAClearMessage) {
    if (!test::ToolInstalled("gcc", out / "gcc.log")) return;
    struct Case {
        const char* name;
        std::function<void(WizardSettings&)> set;
        const char* message;
    };
    for (const Case& c : std::vector<Case>{
             {"rs232empty", [](WizardSettings& s) { s.registers.RCSTA = 0x90; s.rs232BufferSize = 0; },
              "RS232_BUFFER_SIZE must be 1 to 255"},
             {"rs232huge", [](WizardSettings& s) { s.registers.RCSTA = 0x90; s.rs232BufferSize = 300; },
              "RS232_BUFFER_SIZE must be 1 to 255"},
             {"i2cempty", [](WizardSettings& s) { s.useI2cSoftware = 1; s.i2cBufferSize = 0; },
              "I2C_BUFFER_SIZE must be 1 or more"}}) {
        SCOPED_TRACE(c.name);
        WizardSettings s = StartValues(c.name);
        Device16F877A(s);
        c.set(s);
        const std::string project = test::GenerateProject(s, out.path());
        ASSERT_FALSE(project.empty());
        EXPECT_THAT(test::CompileOnHost(project, c.name, out, s.micro), HasSubstr(c.message));
    }
}

TEST_F(ProjectContents, BatchFileCompilesForTheDeviceAndSkipsDocumentationOnNodoc) {
    WizardSettings s = StartValues("demo");
    s.micro = "16F877";
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::vector<std::string> lines = Lines(Read(project, "make-demo.bat"));
    EXPECT_THAT(lines, ::testing::Contains("picc -16F877 demo.c piccode.c"));
    EXPECT_THAT(lines, ::testing::Contains("doxygen demo.doxygen"));
    EXPECT_THAT(lines, ::testing::Contains("if \"%1\" == \"NODOC\" goto end"));
    EXPECT_THAT(lines, ::testing::Contains("echo Build failed due to errors"));
    EXPECT_EQ(lines.front(), "@echo off");
    EXPECT_EQ(lines.back(), ":end");
}

TEST_F(ProjectContents, MakefileBuildsForTheDeviceWithSdccAndGplink) {
    WizardSettings s = StartValues("demo");
    s.micro = "16F84A";
    s.oscFrequency = 10000000;
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::vector<std::string> lines = Lines(Read(project, "Makefile"));
    for (const char* line : {"SDCC ?= sdcc", "GPLINK ?= gplink", "GPSIM ?= gpsim", "DOXYGEN ?= doxygen", "SDCCFLAGS ?=",
                             "PROJECT := demo", "DEVICE := $(shell echo '16F84A' | tr A-Z a-z)",
                             "OSC_FREQ := 10000000", "SOURCES := $(PROJECT).c piccode.c",
                             "$(BUILD)/$(PROJECT).o: DEFINES := -DPIC_DEFINE_REGISTERS",
                             "all: $(PROJECT).hex", ".PHONY: all sim docs clean"})
        EXPECT_THAT(lines, ::testing::Contains(line));
    // every variable a user sets has its comment on the line above
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(" ?= ") != std::string::npos) {
            ASSERT_GT(i, 0u);
            EXPECT_EQ(lines[i - 1].rfind("# ", 0), 0u) << lines[i];
        }
}

// A tool that is not there stops make with "command not found" and the
// variable that names it; an sdcc without the pic14 port is named as such.
TEST_F(ProjectContents, MakefileNamesTheVariableOfAMissingTool) {
    if (!test::ToolInstalled("make", out / "make.log")) return;
    const std::string project = test::GenerateProject(StartValues("demo"), out.path());
    ASSERT_FALSE(project.empty());
    struct Case {
        const char* arguments;
        const char* message;
    };
    for (const Case& c : {Case{"SDCC=/nonexistent/sdcc",
                               "/nonexistent/sdcc: command not found; set SDCC to an sdcc with the pic14 port"},
                          Case{"SDCC=true", "true has no pic14 port; set SDCC to an sdcc with the pic14 port"},
                          Case{"docs DOXYGEN=/nonexistent/doxygen",
                               "/nonexistent/doxygen: command not found; set DOXYGEN to doxygen"}}) {
        SCOPED_TRACE(c.arguments);
        const std::string log = out / "make.log";
        EXPECT_EQ(test::Run("make -C '" + project + "' " + c.arguments, log), 2);
        EXPECT_THAT(test::ReadFileBytes(log), HasSubstr(c.message));
        EXPECT_FALSE(fs::exists(project + "/demo.hex"));
    }
}

TEST_F(ProjectContents, DoxygenFileNamesTheFilesTheManifestWritesAndKeepsTheHelpCompilerUnfilled) {
    const std::string project = test::GenerateProject(StartValues("Demo"), out.path());
    ASSERT_FALSE(project.empty());
    const std::vector<std::string> lines = Lines(Read(project, "Demo.doxygen"));
    EXPECT_THAT(lines, ::testing::Contains("HHC_LOCATION           = $$HHC_PATH$$"));
    EXPECT_THAT(lines, ::testing::Contains("PROJECT_NAME           = \"Demo Software Documentation\""));
    EXPECT_THAT(lines, ::testing::Contains("GENERATE_HTML          = YES"));
    EXPECT_THAT(lines, ::testing::Contains("GENERATE_HTMLHELP      = NO"));
    EXPECT_THAT(lines, ::testing::Contains("CHM_FILE               = Demo.CHM"));
    for (const char* fixed : {"OUTPUT_LANGUAGE        = English", "EXTRACT_ALL            = YES",
                              "JAVADOC_AUTOBRIEF      = YES", "OPTIMIZE_OUTPUT_FOR_C  = YES",
                              "RECURSIVE              = YES", "SOURCE_BROWSER         = YES",
                              "HTML_OUTPUT            = doxydoc", "LATEX_OUTPUT           = latex",
                              "RTF_OUTPUT             = rtf", "TAB_SIZE               = 4",
                              "GENERATE_MAN           = NO", "GENERATE_XML           = NO",
                              "HAVE_DOT               = NO", "SEARCHENGINE           = NO",
                              "GENERATE_LATEX         = NO", "GENERATE_RTF           = NO"})
        EXPECT_THAT(lines, ::testing::Contains(fixed));
    EXPECT_THAT(lines, ::testing::Contains("INPUT                  = Demo.c \\"));
    // the header, footer and style sheet it names exist under exactly these names
    for (const char* key : {"HTML_HEADER            = ", "HTML_FOOTER            = ", "HTML_STYLESHEET        = "}) {
        const auto line = std::find_if(lines.begin(), lines.end(),
                                       [&](const std::string& l) { return l.rfind(key, 0) == 0; });
        ASSERT_NE(line, lines.end()) << key;
        const std::string file = line->substr(std::string(key).size());
        EXPECT_TRUE(fs::is_regular_file(project + "/" + file)) << file;
    }
}

TEST_F(ProjectContents, IdeProjectListsEveryFileExcludedFromBothBuildsAndTheHeaderLinksTheStyleSheet) {
    const std::string project = test::GenerateProject(StartValues("demo"), out.path());
    ASSERT_FALSE(project.empty());
    const std::string dsp = Read(project, "demo.dsp");
    EXPECT_THAT(dsp, HasSubstr("Format Version 6.00\r\n"));
    EXPECT_THAT(dsp, HasSubstr("# Name \"demo - Win32 Release\"\r\n# Name \"demo - Win32 Debug\"\r\n"));
    // each group and the batch file, with the files in order and each one
    // excluded in the release and in the debug configuration
    std::vector<std::string> listing;
    for (const std::string& line : Lines(dsp)) {
        if (line.rfind("# Begin Group ", 0) == 0 || line.rfind("SOURCE=", 0) == 0) listing.push_back(line);
        if (line == "!IF  \"$(CFG)\" == \"demo - Win32 Release\"" && !listing.empty() &&
            listing.back().rfind("SOURCE=", 0) == 0)
            listing.back() += " release";
        if (line == "!ELSEIF  \"$(CFG)\" == \"demo - Win32 Debug\"" && !listing.empty() &&
            listing.back().rfind("SOURCE=", 0) == 0)
            listing.back() += " debug";
        if (line == "# PROP Exclude_From_Build 1" && !listing.empty()) listing.back() += "-excluded";
    }
    EXPECT_THAT(listing, ElementsAre("# Begin Group \"pic files\"", "SOURCE=.\\demo.c release-excluded debug-excluded",
                                     "SOURCE=.\\demo.h release-excluded debug-excluded",
                                     "SOURCE=.\\piccode.c release-excluded debug-excluded",
                                     "SOURCE=.\\piccode.h release-excluded debug-excluded",
                                     "SOURCE=.\\typedefs.h release-excluded debug-excluded",
                                     "# Begin Group \"doxygen files\"",
                                     "SOURCE=.\\demo.doxygen release-excluded debug-excluded",
                                     "SOURCE=.\\demo.css release-excluded debug-excluded",
                                     "SOURCE=.\\demo_doc_header.htm release-excluded debug-excluded",
                                     "SOURCE=.\\demo_doc_footer.htm release-excluded debug-excluded",
                                     "SOURCE=\".\\make-demo.bat\" release-excluded debug-excluded"));

    const std::string header = Read(project, "demo_doc_header.htm");
    EXPECT_THAT(header, HasSubstr("<title>demo</title>"));
    EXPECT_THAT(header, HasSubstr("<link href=\"demo.css\" rel=\"stylesheet\" type=\"text/css\">"));
    EXPECT_THAT(header, HasSubstr("<body>\r\n<font face=\"Verdana\" size=\"2\" style=\"font-size: 10pt\">"));
    EXPECT_THAT(Read(project, "demo_doc_footer.htm"), HasSubstr("</body>\r\n</html>"));
    EXPECT_EQ(Read(project, "demo.css").find("$$"), std::string::npos);
}

TEST_F(ProjectContents, EverythingOnSetsTheRegistersUpInOrder) {
    const std::string project = test::GenerateProject(EverythingOn("demo"), out.path());
    ASSERT_FALSE(project.empty());
    const std::string main = Read(project, "demo.c");
    std::vector<std::string> statements;
    for (const std::string& line : Lines(Body(main, "void on_init( void )")))
        if (line.rfind("\t/*", 0) != 0 && line.rfind("\t *", 0) != 0) statements.push_back(line);
    EXPECT_THAT(statements, ElementsAreArray(std::vector<std::string>{
                                "\tREG_OPTION_SET(0xC7);", "\tREG_ADCON1_SET(0x06);",
                                "\tPORT_A_IO_SET(0xFF);", "\tPORT_A_SET(0x00);",
                                "\tPORT_B_IO_SET(0xFF);", "\tPORT_B_SET(0x00);",
                                "\tPORT_C_IO_SET(0xBF);", "\tPORT_C_SET(0x00);",
                                "\tPORT_D_IO_SET(0xFF);", "\tPORT_D_SET(0x00);",
                                "\tPORT_E_IO_SET(0x07);", "\tPORT_E_SET(0x00);",
                                "\tPORT_A_IO_SET(PORT_A_IO | 0x2F);", "\tPORT_E_IO_SET(PORT_E_IO | 0x00);",
                                "\tREG_ADCON0_SET(0x81);", "\tREG_ADCON1_SET(0x82);", "\tadc_init_channels();",
                                "\tADC_EVENT_FLAG_CLEAR();", "\tADC_EVENT_ENABLE();",
                                "\tRS232_PINS_SET();",
                                "\tREG_SPBRG_SET(0x81);", "\tREG_TXSTA_SET(0x24);", "\tREG_RCSTA_SET(0x90);",
                                "\tRS232_RX_EVENT_ENABLE();",
                                "\tREG_PR2_SET(0xFF);", "\tREG_T2CON_SET(0x05);",
                                "\tpwm1_dc_setup( 511 );", "\tpwm2_dc_setup( 258 );",
                                "\tCCP1_PWM_PIN_IO_SET(IO_OUTPUT);", "\tREG_CCP1CON_SET(0x3C);",
                                "\tCCP1_EVENT_ENABLE();",
                                "\tCCP2_PWM_PIN_IO_SET(IO_OUTPUT);", "\tREG_CCP2CON_SET(0x2C);",
                                "\tCCP2_EVENT_ENABLE();",
                                "\tTIMER0_SET(6);", "\tTIMER0_EVENT_ENABLE();",
                                "\ttimer1_clone = 3036;", "\tREG_T1CON_SET(0x31);", "\tTIMER1_EVENT_ENABLE();",
                                "\tREG_PR2_SET(0xFF);", "\tREG_T2CON_SET(0x05);", "\tTIMER2_EVENT_ENABLE();",
                                "\tINTERRUPT_EXTERNAL_EVENT_ENABLE();",
                                "\tINTERRUPT_EXTERNAL_EDGE_SET(INT_EXT_EDGE_ON_RISING);",
                                "\tINTERRUPT_PORTB_EVENT_ENABLE();",
                                "\tINTERRUPT_PERIPHERAL_ENABLE();", "\tINTERRUPT_GLOBAL_ENABLE();"}));

    // the interrupt sources are tested in their order, and every task has its case
    std::vector<std::string> sources;
    static const std::regex test(R"(^\tif\( (\w+)_ENABLED && \w+_FLAG \)$)");
    for (const std::string& line : Lines(Body(main, "INTERRUPT_FUNCTION( isr )"))) {
        std::smatch match;
        if (std::regex_match(line, match, test)) sources.push_back(match[1]);
    }
    EXPECT_THAT(sources, ElementsAre("TIMER0_EVENT", "TIMER1_EVENT", "TIMER2_EVENT", "INTERRUPT_EXTERNAL_EVENT",
                                     "ADC_EVENT", "RS232_TX_EVENT", "RS232_RX_EVENT", "INTERRUPT_PORTB_EVENT",
                                     "CCP1_EVENT", "CCP2_EVENT"));
    std::vector<std::string> cases;
    for (const std::string& line : Lines(Body(main, "void main( void )")))
        if (line.find("case TASK_") != std::string::npos) cases.push_back(line.substr(line.find("TASK_")));
    EXPECT_THAT(cases, ElementsAre("TASK_TIMER0:", "TASK_TIMER1:", "TASK_TIMER2:", "TASK_INT_EXT:", "TASK_ADC:",
                                   "TASK_COMMAND:", "TASK_INT_PORTB:", "TASK_INT_CCP1:", "TASK_INT_CCP2:",
                                   "TASK_INT_TX:"));
    EXPECT_THAT(DefinedFunctions(main),
                ElementsAre("on_command", "rs232_tx_queue", "rs232_tx_next", "on_adc", "on_interrupt_portb",
                            "on_interrupt_ext", "on_ccp1", "on_ccp2", "on_tx", "on_timer0", "on_timer1", "on_timer2", "on_idle", "on_init", "isr", "main"));
    EXPECT_THAT(DefinedFunctions(Read(project, "piccode.c")),
                ElementsAre("on_sleep_mode", "on_wake_up", "sleep_mode", "_EEPROMRead", "_EEPROMWrite",
                            "EEPROMRead", "EEPROMWrite", "adc_init_channels", "adc_continue", "adc_get_adres",
                            "adc_start", "adc_read", "pwm1_dc_setup", "pwm2_dc_setup", "delay_us", "delay_ms",
                            "putch"));
}

// The timer interrupts keep the counts since the overflow: Timer 0 and 1 add
// their offset to the running count, Timer 2 runs on PR2 and is never written.
TEST_F(ProjectContents, TimerInterruptsAddTheirOffsetAndLeaveTimer2ToItsPeriodRegister) {
    const std::string project = test::GenerateProject(EverythingOn("demo"), out.path());
    ASSERT_FALSE(project.empty());
    const std::string main = Read(project, "demo.c");
    const std::string isr = Body(main, "INTERRUPT_FUNCTION( isr )");
    EXPECT_THAT(isr, HasSubstr("\t\tTIMER0_RELOAD( TIMER0_OFFSET );\r\n\t\tTIMER0_EVENT_FLAG_CLEAR();"));
    EXPECT_THAT(isr, HasSubstr("\t\tTIMER1_RELOAD( TIMER1_OFFSET );\r\n\t\tTIMER1_EVENT_FLAG_CLEAR();"));
    EXPECT_THAT(isr, Not(HasSubstr("TIMER0_SET")));
    EXPECT_THAT(isr, Not(HasSubstr("TIMER1_SET")));
    EXPECT_THAT(main, Not(HasSubstr("TIMER2_SET")));
    EXPECT_THAT(main, Not(HasSubstr("TMR2 =")));
}

// Timer 2 alone (no PWM) still gets its period register at start.
TEST_F(ProjectContents, Timer2WithoutPwmWritesItsPeriodRegister) {
    WizardSettings s = StartValues("demo");
    Device16F877A(s);
    s.useTimer2 = 1;
    s.registers.PIE1 = 0x02;
    s.registers.T2CON = 0x4D;  // 1:4, 1:10, on
    s.registers.PR2 = 0xF9;
    s.tmr2CountLimit = 10;
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::string init = Body(Read(project, "demo.c"), "void on_init( void )");
    EXPECT_THAT(init, HasSubstr("\tREG_PR2_SET(0xF9);\r\n\tREG_T2CON_SET(0x4D);\r\n\tTIMER2_EVENT_ENABLE();"));
    EXPECT_EQ(Define(Read(project, "typedefs.h"), "TIMER2_COUNTER_LIMIT"), "10");
}

// The reload macros run on the host against the stand-in registers: the
// offset and the write delay go onto the running count, with the carry
// between the bytes of Timer 1, and an offset of 0 leaves the timer alone.
TEST_F(ProjectContents, TimerReloadsAddTheOffsetAndTheWriteDelayToTheRunningCount) {
    if (!test::ToolInstalled("gcc", out / "gcc.log")) return;
    struct Reload {
        std::uint8_t option, t1con;
        int tmr0, delay0;  // counts since the overflow, delay in counts
        int tmr1, delay1;
    };
    // Timer 0 delay: the 2 cycles of the write and what the prescaler holds
    // 20 cycles after the overflow, in counts (1:1 2, 1:2 1); with the
    // prescaler from 1:4 the pause brings the write 2 cycles before its next
    // count, which the 2 cycles make (1:4 and 1:256 1); Timer 1: 42 cycles standing still and what the prescaler holds 30
    // cycles after the overflow (1:1 42, 1:2 21, 1:4 11, 1:8 6).
    for (const Reload& c : {Reload{0xC8, 0x01, 3, 2, 0x0120, 42}, Reload{0xC0, 0x11, 3, 1, 0x00F0, 21},
                            Reload{0xC1, 0x21, 9, 1, 0x0102, 11}, Reload{0xC7, 0x31, 1, 1, 0x0001, 6}}) {
        WizardSettings s = EverythingOn("reload" + std::to_string(c.option));
        s.registers.OPTION = c.option;
        s.registers.T1CON = c.t1con;
        s.tmr1Offset = 0x0BFE;  // low byte 0xFE: the add carries into the high byte
        const std::string project = test::GenerateProject(s, out.path());
        ASSERT_FALSE(project.empty());
        char program[1024];
        std::snprintf(program, sizeof program,
                      "#define PIC_HOST_DEFINE\n#include \"pic.h\"\n#include \"compiler.h\"\n#include \"typedefs.h\"\n"
                      "UINT16 timer1_clone;\n#undef main\n"
                      "int main(void)\n{\n"
                      "\tTMR0 = %d; TIMER0_RELOAD( TIMER0_OFFSET );\n"
                      "\tif( TMR0 != %d ) return 1;\n"
                      "\tTMR0 = 7; TIMER0_RELOAD( 0 );\n"
                      "\tif( TMR0 != 7 ) return 2;\n"
                      "\tTMR1ON = 1; TMR1H = %d; TMR1L = %d; TIMER1_RELOAD( TIMER1_OFFSET );\n"
                      "\tif( TMR1H != %d || TMR1L != %d || !TMR1ON ) return 3;\n"
                      "\treturn 0;\n}\n",
                      c.tmr0, (c.tmr0 + 6 + c.delay0) & 0xFF, c.tmr1 >> 8, c.tmr1 & 0xFF,
                      ((c.tmr1 + 0x0BFE + c.delay1) >> 8) & 0xFF, (c.tmr1 + 0x0BFE + c.delay1) & 0xFF);
        const std::string source = out / "reload.c";
        out.Write("reload.c", program);
        const std::string log = out / "reload.log";
        ASSERT_EQ(test::Run("gcc -std=c89 -pedantic -Wall -Werror -I'" + project + "' -I'" + test::HostFolder() +
                                "' -I'" + test::DeviceFactsFolder() + "' '" + source + "' -o '" + (out / "reload") + "'",
                            log),
                  0)
            << test::ReadFileBytes(log);
        EXPECT_EQ(test::Run("'" + (out / "reload") + "'", log), 0) << "OPTION " << int(c.option);
    }
}

// The converter devices power up with port A (and E) analog: the ports are
// made digital before they are set, and the converter's configuration, when
// it is used, comes after them.
TEST_F(ProjectContents, ConverterPinsAreDigitalBeforeThePortsAreSet) {
    struct Case {
        const char* name;
        std::function<WizardSettings()> settings;
        std::vector<std::string> adcon1;  // the ADCON1 writes of on_init, in order
    };
    const Case cases[] = {
        {"adcoff",
         [] {
             WizardSettings s = StartValues("adcoff");
             Device16F877A(s);
             s.registers.ADCON1 = 0x80;  // a configuration chosen, converter off
             return s;
         },
         {"\tREG_ADCON1_SET(0x06);"}},
        {"adcon", [] { return EverythingOn("adcon"); }, {"\tREG_ADCON1_SET(0x06);", "\tREG_ADCON1_SET(0x82);"}},
        {"noconverter",
         [] {
             WizardSettings s = StartValues("noconverter");
             s.micro = "16F628";
             s.hasPortA = s.hasPortB = 1;
             return s;
         },
         {}},
    };
    for (const Case& c : cases) {
        const std::string project = test::GenerateProject(c.settings(), out.path());
        ASSERT_FALSE(project.empty());
        const std::vector<std::string> lines = Lines(Body(Read(project, std::string(c.name) + ".c"), "void on_init( void )"));
        std::vector<std::string> writes;
        for (const std::string& line : lines)
            if (line.find("REG_ADCON1_SET") != std::string::npos) writes.push_back(line);
        EXPECT_EQ(writes, c.adcon1) << c.name;
        if (writes.empty()) continue;
        const auto first = std::find(lines.begin(), lines.end(), writes.front());
        const auto portA = std::find(lines.begin(), lines.end(), "\tPORT_A_IO_SET(0xFF);");
        EXPECT_LT(first, portA) << c.name;
    }
}

TEST_F(ProjectContents, SoftwareI2cDrivesTheChosenPins) {
    WizardSettings s = StartValues("demo");
    Device16F877A(s);
    s.useI2cSoftware = 1;
    s.i2cSclPort = "C";
    s.i2cSclPin = "3";
    s.i2cSdaPort = "C";
    s.i2cSdaPin = "4";
    s.i2cBufferSize = 12;
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::string header = Read(project, "piccode.h");
    EXPECT_EQ(Define(header, "I2C_SCL"), "RC3");
    EXPECT_EQ(Define(header, "I2C_SCL_DIR"), "TRISC3");
    EXPECT_EQ(Define(header, "I2C_SDA"), "RC4");
    EXPECT_EQ(Define(header, "I2C_SDA_DIR"), "TRISC4");
    EXPECT_EQ(Define(header, "I2C_BUFFER_SIZE"), "12");
    EXPECT_THAT(DefinedFunctions(Read(project, "piccode.c")),
                ElementsAre("i2c_stop", "i2c_wait_for_scl", "i2c_read_acknowledge", "i2c_send_acknowledge",
                            "i2c_send_byte", "i2c_read_byte", "i2c_open"));
}

TEST_F(ProjectContents, DoxygenBuildsTheDocumentationInTheProjectFolder) {
    const std::string log = out / "doxygen.log";
    if (!test::ToolInstalled("doxygen", log)) return;
    const std::string project = test::GenerateProject(EverythingOn("demo"), out.path());
    ASSERT_FALSE(project.empty());
    const int status = test::Run("cd '" + project + "' && doxygen demo.doxygen", log);
    const std::string output = test::ReadFileBytes(log);
    EXPECT_EQ(status, 0) << output;
    EXPECT_THAT(output, Not(HasSubstr("error"))) << output;
    EXPECT_THAT(output, Not(HasSubstr("warning"))) << output;
    EXPECT_TRUE(fs::is_regular_file(project + "/doxydoc/index.html"));
    const std::string index = test::ReadFileBytes(project + "/doxydoc/index.html");
    EXPECT_THAT(index, HasSubstr("<title>demo</title>"));
    EXPECT_THAT(index, HasSubstr("demo Software Project"));
    EXPECT_TRUE(fs::is_regular_file(project + "/doxydoc/demo.css"));
}

}  // namespace
}  // namespace trelvo
