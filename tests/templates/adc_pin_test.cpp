// A converter input reads its pin only while the pin is an input: the
// generated set-up makes every pin the converter's configuration holds an
// input when the converter is used, whatever the port pages stored for it
// earlier. Checked by running the set-up's lines on the host against the
// stand-in "pic.h".
#include <gtest/gtest.h>

#include <string>

#include "project_fixture.h"

namespace trelvo {
namespace {

struct AdcPinCase {
    const char* name;
    const char* micro;
    unsigned adcon1;     // the configuration chosen
    bool portE;          // the device has port E
    const char* tris;    // TRISA (and TRISE) after the set-up's lines, all outputs before
};

class AdcPin : public testing::TestWithParam<AdcPinCase> {
protected:
    test::TempFolder out;
};

TEST_P(AdcPin, TheSetUpMakesTheConvertersPinsInputs) {
    const AdcPinCase& c = GetParam();
    const std::string log = out / "build.log";
    if (!test::ToolInstalled("gcc", log)) return;
    WizardSettings s;
    ApplyResetValues(s);
    s.projectName = "adc";
    s.micro = c.micro;
    s.hasPortA = s.hasPortB = s.hasPortC = 1;
    s.hasPortD = s.hasPortE = c.portE;
    s.ccpCount = 2;
    s.registers.TRISA = 0x00;  // made outputs while the converter was off
    s.registers.TRISE = 0x00;
    s.registers.ADCON0 = 0x41;
    s.registers.ADCON1 = static_cast<std::uint8_t>(c.adcon1);
    s.adcSignalNames[0] = "TEMP";
    s.adcSignalChannels[0] = "CH0";
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::string main = test::ReadFileBytes(project + "/adc.c");
    const std::size_t from = main.find("\tPORT_A_IO_SET(0x00);\r\n");
    const std::size_t to = main.find("\tREG_ADCON0_SET(", from);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    // The set-up from the ports to the converter, run on the host; the
    // printed registers are what the converter then finds.
    std::string lines = main.substr(from, to - from);
    for (std::size_t p; (p = lines.find("\r")) != std::string::npos;) lines.erase(p, 1);
    const std::string probe = std::string("#define PIC_HOST_DEFINE\n#include \"pic.h\"\n#include \"typedefs.h\"\n") +
                              "#undef main\n#include <stdio.h>\nint main(void)\n{\n" + lines +
                              (c.portE ? "\tprintf(\"TRISA 0x%02X TRISE 0x%02X\", TRISA, TRISE);\n"
                                       : "\tprintf(\"TRISA 0x%02X\", TRISA);\n") +
                              "\treturn 0;\n}\n";
    out.Write("probe.c", probe);
    const std::string program = out / "probe";
    ASSERT_EQ(test::Run("gcc -std=c89 -Wall -D_" + std::string(c.micro) + " -I'" + project + "' -I'" +
                            test::HostFolder() + "' -I'" + test::DeviceFactsFolder() + "' '" + (out / "probe.c") +
                            "' -o '" + program + "'",
                        log),
              0)
        << test::ReadFileBytes(log) << probe;
    ASSERT_EQ(test::Run("'" + program + "'", out / "probe.out"), 0);
    EXPECT_EQ(test::ReadFileBytes(out / "probe.out"), c.tris);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AdcPin,
    testing::Values(
        // eight channels: RA0-RA3, RA5 and RE0-RE2
        AdcPinCase{"all_analog_16f877", "16F877", 0x80, true, "TRISA 0x2F TRISE 0x07"},
        // AN0, AN1 and AN3 (Vref+ on RA3)
        AdcPinCase{"three_with_vref_16f877", "16F877", 0x85, true, "TRISA 0x0B TRISE 0x00"},
        // a 28-pin device: five channels, no port E
        AdcPinCase{"all_analog_16f876", "16F876", 0x80, false, "TRISA 0x2F"},
        // one channel only
        AdcPinCase{"an0_only_16f877", "16F877", 0x8E, true, "TRISA 0x01 TRISE 0x00"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trelvo
