// A PWM or a compare output reaches its pin only while the pin is an
// output, and a capture reads its pin only while it is an input: the
// generated set-up gives the pin of each unit in use the direction its mode
// needs, on the pin that unit has on the device (RC2 and RC1 on the 16F87x,
// RB3 on the 16F62x), whatever the port pages stored. Checked by running the
// set-up's pin macro on the host against the stand-in "pic.h".
#include <gtest/gtest.h>

#include <string>

#include "project_fixture.h"

namespace trelvo {
namespace {

struct PinCase {
    const char* name;
    const char* micro;
    int unit;               // the unit in use
    unsigned mode;          // its CCPxCON
    bool portC;             // the device has ports C to E and two units
    const char* statement;  // the line of on_init that sets the pin's direction
    unsigned before;        // every TRIS register before it
    const char* tris;       // TRIS registers after it
};

class CcpPin : public testing::TestWithParam<PinCase> {
protected:
    test::TempFolder out;
};

TEST_P(CcpPin, TheSetUpGivesTheUnitsPinTheDirectionItsModeNeeds) {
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
    s.registers.TRISB = s.registers.TRISC = static_cast<std::uint8_t>(c.before);
    (c.unit == 1 ? s.registers.CCP1CON : s.registers.CCP2CON) = static_cast<std::uint8_t>(c.mode);
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::string main = test::ReadFileBytes(project + "/pwm.c");
    EXPECT_NE(main.find(std::string("\t") + c.statement + "\r\n"), std::string::npos) << c.statement;

    const std::string registers = large ? "TRISB, TRISC" : "TRISB";
    // Every TRIS register of the device as before, the statement, then the
    // registers printed.
    const std::string before = std::to_string(c.before);
    std::string probe = "#define PIC_HOST_DEFINE\n#include \"pic.h\"\n#include \"typedefs.h\"\n#undef main\n"
                        "#include <stdio.h>\nint main(void)\n{\n\tTRISB = " + before + ";\n";
    if (large) probe += "\tTRISC = " + before + ";\n";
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
constexpr const char* kPinInput1 = "CCP1_PWM_PIN_IO_SET(IO_INPUT);";
constexpr const char* kPinInput2 = "CCP2_PWM_PIN_IO_SET(IO_INPUT);";

INSTANTIATE_TEST_SUITE_P(
    Devices, CcpPin,
    testing::Values(PinCase{"pwm1_16f877", "16F877", 1, 0x0C, true, kPinOutput1, 0xFF, "TRISB 0xFF TRISC 0xFB"},
                    PinCase{"pwm2_16f877", "16F877", 2, 0x0C, true, kPinOutput2, 0xFF, "TRISB 0xFF TRISC 0xFD"},
                    PinCase{"pwm1_16f628", "16F628", 1, 0x0C, false, kPinOutput1, 0xFF, "TRISB 0xF7"},
                    PinCase{"compare_set_16f877", "16F877", 1, 0x08, true, kPinOutput1, 0xFF,
                            "TRISB 0xFF TRISC 0xFB"},
                    PinCase{"compare_clear_16f877", "16F877", 2, 0x09, true, kPinOutput2, 0xFF,
                            "TRISB 0xFF TRISC 0xFD"},
                    PinCase{"compare_set_16f628", "16F628", 1, 0x08, false, kPinOutput1, 0xFF, "TRISB 0xF7"},
                    PinCase{"capture_16f877", "16F877", 1, 0x05, true, kPinInput1, 0x00, "TRISB 0x00 TRISC 0x04"},
                    PinCase{"capture_16f628", "16F628", 1, 0x04, false, kPinInput1, 0x00, "TRISB 0x08"},
                    PinCase{"software_compare_16f877", "16F877", 2, 0x0A, true, kPinInput2, 0x00,
                            "TRISB 0x00 TRISC 0x02"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trelvo
