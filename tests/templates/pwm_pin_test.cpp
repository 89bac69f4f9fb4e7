// A PWM reaches its pin only while the pin is an output: the generated set-up
// makes the pin of each unit in PWM mode an output, on the pin that unit has
// on the device (RC2 and RC1 on the 16F87x, RB3 on the 16F62x). Checked by
// running the set-up's pin macro on the host against the stand-in "pic.h".
#include <gtest/gtest.h>

#include <string>

#include "project_fixture.h"

namespace trelvo {
namespace {

struct PinCase {
    const char* name;
    const char* micro;
    int unit;               // the unit in PWM mode
    bool portC;             // the device has ports C to E and two units
    const char* statement;  // the line of on_init that makes the pin an output
    const char* tris;       // TRIS registers after it, all 0xFF before
};

class PwmPin : public testing::TestWithParam<PinCase> {
protected:
    test::TempFolder out;
};

TEST_P(PwmPin, TheSetUpMakesTheUnitsPinAnOutput) {
    const PinCase& c = GetParam();
    const std::string log = out / "build.log";
    if (!test::ToolInstalled("gcc", log)) return;
    WizardSettings s;
    ApplyResetValues(s);
    s.projectName = "pwm";
    s.micro = c.micro;
    s.hasPortA = s.hasPortB = 1;
    const bool large = c.portC;
    s.hasPortC = s.hasPortD = s.hasPortE = large;
    s.ccpCount = large ? 2 : 1;
    s.registers.T2CON = 0x04;
    (c.unit == 1 ? s.registers.CCP1CON : s.registers.CCP2CON) = 0x0C;
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::string main = test::ReadFileBytes(project + "/pwm.c");
    EXPECT_NE(main.find(std::string("\t") + c.statement + "\r\n"), std::string::npos) << c.statement;

    const std::string registers = large ? "TRISB, TRISC" : "TRISB";
    // Every TRIS register of the device at 0xFF, the statement, then the
    // registers printed.
    std::string probe = "#define PIC_HOST_DEFINE\n#include \"pic.h\"\n#include \"typedefs.h\"\n#undef main\n"
                        "#include <stdio.h>\nint main(void)\n{\n\tTRISB = 0xFF;\n";
    if (large) probe += "\tTRISC = 0xFF;\n";
    probe += std::string("\t") + c.statement + "\n";
    probe += large ? "\tprintf(\"TRISB 0x%02X TRISC 0x%02X\", TRISB, TRISC);\n"
                   : "\tprintf(\"TRISB 0x%02X\", TRISB);\n";
    out.Write("probe.c", probe + "\treturn 0;\n}\n");
    const std::string program = out / "probe";
    ASSERT_EQ(test::Run("gcc -std=c89 -Wall -D_" + std::string(c.micro) + " -I'" + project + "' -I'" +
                            test::HostFolder() + "' -I'" + test::DeviceFactsFolder() + "' '" + (out / "probe.c") +
                            "' -o '" + program + "'",
                        log),
              0)
        << test::ReadFileBytes(log);
    ASSERT_EQ(test::Run("'" + program + "'", out / "probe.out"), 0);
    EXPECT_EQ(test::ReadFileBytes(out / "probe.out"), c.tris) << registers;
}

constexpr const char* kPinOutput1 = "CCP1_PWM_PIN_IO_SET(IO_OUTPUT);";
constexpr const char* kPinOutput2 = "CCP2_PWM_PIN_IO_SET(IO_OUTPUT);";

INSTANTIATE_TEST_SUITE_P(Devices, PwmPin,
                         testing::Values(PinCase{"ccp1_16f877", "16F877", 1, true, kPinOutput1,
                                                 "TRISB 0xFF TRISC 0xFB"},
                                         PinCase{"ccp2_16f877", "16F877", 2, true, kPinOutput2,
                                                 "TRISB 0xFF TRISC 0xFD"},
                                         PinCase{"ccp1_16f628", "16F628", 1, false, kPinOutput1, "TRISB 0xF7"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trelvo
