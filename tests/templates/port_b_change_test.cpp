// The generated port B change interrupt run on the host against a port that
// behaves like the chip's: a level on RB7:RB4 that differs from the one
// last read or written sets RBIF, and it sets it again after every clear
// until PORTB is read or written. A handler that serves the change must end
// that mismatch, or it is entered again and again.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "project_fixture.h"

namespace trelvo {
namespace {

// Every read or write of PORTB goes through pic_portb(), which notes it.
constexpr const char* kPortHeader = R"(#ifndef PORT_B_CHANGE_PIC_H
#define PORT_B_CHANGE_PIC_H
#include "@HOST@/pic.h"
extern int pic_portb_accesses;
volatile unsigned char *pic_portb(void);
#undef PORTB
#define PORTB (*pic_portb())
#endif
)";

// Changes RB4 once and serves the interrupt as the chip would raise it:
// prints how often the handler ran and how many tasks it left.
constexpr const char* kDriver = R"(#define PIC_HOST_DEFINE
#include <stdio.h>
#include "pic.h"
#include "demo.h"
#include "piccode.h"

extern TASKS tasks;
void isr(void);

int pic_portb_accesses;
volatile unsigned char *pic_portb(void)
{
    ++pic_portb_accesses;
    return &pic_PORTB.byte;
}

#undef main
int main(void)
{
    int entries = 0;
    int mismatch = 1;               /* RB4 changed */
    on_init();
    RBIF = 1;
    while (RBIF && GIE && RBIE && entries < 20) {
        pic_portb_accesses = 0;
        isr();
        ++entries;
        if (pic_portb_accesses != 0)
            mismatch = 0;
        if (mismatch)
            RBIF = 1;
    }
    printf("handler entries=%d tasks=%u\n", entries, tasks.ui8_Counter);
    return 0;
}
)";

struct PortBDevice {
    const char* micro;
    int pins;
    bool portA, portC, portD, portE, flash;
};

void PrintTo(const PortBDevice& device, std::ostream* os) { *os << device.micro; }

class PortBChange : public testing::TestWithParam<PortBDevice> {};

TEST_P(PortBChange, HandlerEndsTheMismatchSoOneChangeIsServedOnce) {
    const PortBDevice& device = GetParam();
    test::TempFolder out;
    if (!test::ToolInstalled("gcc", out / "gcc.log")) GTEST_SKIP() << "no gcc";
    WizardSettings s;
    ApplyResetValues(s);
    s.projectName = "demo";
    s.micro = device.micro;
    s.ioPinCount = device.pins;
    s.hasPortA = device.portA;
    s.hasPortB = 1;
    s.hasPortC = device.portC;
    s.hasPortD = device.portD;
    s.hasPortE = device.portE;
    s.isFlash = device.flash;
    s.oscFrequency = 4000000;
    s.registers.INTCON |= 0x08;  // RBIE
    const std::string parent = out / "generated";
    std::filesystem::create_directories(parent);
    const std::string project = test::GenerateProject(s, parent);
    ASSERT_FALSE(project.empty());

    std::string header = kPortHeader;
    header.replace(header.find("@HOST@"), 6, test::HostFolder());
    out.Write("pic.h", header);
    out.Write("driver.c", kDriver);
    std::string objects;
    for (const std::string source : {"demo.c", "piccode.c"}) {
        out.Write("host_" + source, test::WithoutAsmBlocks(test::ReadFileBytes(project + "/" + source)));
        objects += " '" + (out / ("host_" + source)) + "'";
    }
    const std::string log = out / "build.log";
    const std::string flags = "-std=c89 -D_" + std::string(device.micro) + " -I'" + std::string(out / "") + "' -I'" +
                              project + "' -I'" + test::DeviceFactsFolder() + "'";
    ASSERT_EQ(test::Run("gcc " + flags + " '" + (out / "driver.c") + "'" + objects + " -o '" + (out / "firmware") + "'",
                        log),
              0)
        << test::ReadFileBytes(log);
    ASSERT_EQ(test::Run("'" + (out / "firmware") + "'", log), 0) << test::ReadFileBytes(log);
    EXPECT_EQ(test::ReadFileBytes(log), "handler entries=1 tasks=1\n");
}

INSTANTIATE_TEST_SUITE_P(Devices, PortBChange,
                         testing::Values(PortBDevice{"16F877", 33, true, true, true, true, true},
                                         PortBDevice{"16F876", 22, true, true, false, false, true},
                                         PortBDevice{"16F628", 16, true, false, false, false, true},
                                         PortBDevice{"16F84A", 13, true, false, false, false, true}),
                         [](const testing::TestParamInfo<PortBDevice>& info) { return std::string(info.param.micro); });

}  // namespace
}  // namespace trelvo
