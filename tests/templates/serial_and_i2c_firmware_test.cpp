// The generated serial and I2C code run on the host: the set-up writes the
// registers the pages chose, reception keeps to its buffer, and the bus
// routines exist for every way that drives the bus bit by bit. Each project
// is compiled with the address sanitizer against the stand-in "pic.h" and
// driven by a small program that plays the hardware.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/modules/i2c.h"
#include "core/modules/rs232.h"
#include "project_fixture.h"

namespace trelvo {
namespace {

using ::testing::HasSubstr;

// Plays the hardware around the generated firmware: with "init" it runs
// on_init() and prints the serial port and SSP registers; with a text it
// receives the text byte by byte through the receive interrupt and prints
// what the buffer then holds.
constexpr const char* kDriver = R"(#define PIC_HOST_DEFINE
#include <stdio.h>
#include <string.h>
#include "pic.h"
#include "demo.h"
#include "piccode.h"

#ifdef RS232_BUFFER_SIZE
extern RS232 rs232;
extern bit b_on_command;
#endif
void isr(void);

#ifdef PIC_HOST_CLRWDT
/* "load:DIGITS|BYTES" plays a line whose frames pass at every second
 * CLRWDT() of putch(): in each frame the next of BYTES arrives (a '.' is a
 * frame in which nothing arrives), then the transmitter takes the next
 * queued byte. main sends DIGITS meanwhile, faster than they go out, so
 * the transmit buffer fills and putch() waits. */
static const char *arriving = "";
static unsigned clrwdt_calls;
static char line_sent[512];
static size_t line_length;

static void line_frame(void)
{
    if (*arriving) {
        if (*arriving != '.') {
            RCREG = (unsigned char)*arriving;
            RCIF = 1;
            isr();
            RCIF = 0;
        }
        ++arriving;
    }
    TXREG = 0xFF;
    TXIF = 1;
    isr();
    if (TXREG != 0xFF) {
        TXIF = 0;
        if (line_length + 6 >= sizeof line_sent)
            return;
        if (TXREG >= 0x20 && TXREG < 0x7F)
            line_sent[line_length++] = (char)TXREG;
        else
            line_length += (size_t)sprintf(line_sent + line_length, "<%u>", TXREG);
    }
}

void pic_host_clrwdt(void)
{
    if (++clrwdt_calls % 2 == 0)
        line_frame();
}
#endif

#undef main
int main(int argc, char **argv)
{
    const char *text = argc > 1 ? argv[1] : "init";
    size_t i;
    if (strcmp(text, "init") == 0) {
        on_init();
        printf("SPBRG=%u TXSTA=0x%02X RCSTA=0x%02X SSPADD=%u SSPSTAT=0x%02X SSPCON=0x%02X TRISC=0x%02X\n", SPBRG,
               TXSTA, RCSTA, SSPADD, SSPSTAT, SSPCON, TRISC);
#ifdef CALL_BUS_ROUTINES
        i2c_stop();
        printf("bus routines\n");
#endif
        return 0;
    }
#ifdef RS232_TX_BUFFER_SIZE
    /* "tx:DIGITS|BYTES": main sends the digits, then the bytes arrive while
     * the transmitter is still busy; then the transmitter takes a byte at
     * each TXIF. Prints what went out on the line. */
    if (strncmp(text, "tx:", 3) == 0) {
        const char *p = text + 3;
        GIE = 1;
        RCIE = 1;
        TXIF = 0;
        while (*p && *p != '|') putch(*p++);
        if (*p == '|') ++p;
        for (; *p; ++p) {
            RCREG = (unsigned char)*p;
            RCIF = 1;
            isr(); /* returns at once: nothing waits for the transmitter */
        }
        RCIF = 0;
        printf("sent=");
        for (i = 0; i < 1000 && TXIE; ++i) {
            TXREG = 0xFF;
            TXIF = 1;
            isr();
            if (TXREG != 0xFF) {
                if (TXREG >= 0x20 && TXREG < 0x7F) putchar(TXREG);
                else printf("<%u>", TXREG);
            }
        }
        printf(" idle=%u\n", !TXIE);
        return 0;
    }
#endif
#ifdef PIC_HOST_CLRWDT
    if (strncmp(text, "load:", 5) == 0) {
        const char *p = text + 5;
        const char *bar = strchr(p, '|');
        GIE = 1;
        RCIE = 1;
        TXIF = 0;
        arriving = bar ? bar + 1 : "";
        for (; *p && *p != '|'; ++p) putch(*p);
        for (i = 0; i < 1000 && (*arriving || TXIE); ++i) line_frame();
        printf("sent=%s idle=%u\n", line_sent, !TXIE);
        return 0;
    }
#endif
#ifdef RS232_BUFFER_SIZE
    RCIE = 1;
    for (i = 0; i < strlen(text); ++i) {
        RCREG = (unsigned char)text[i];
        RCIF = 1;
        TXIF = 1;
        isr();
    }
    printf("index=%u command=%u buffer=", rs232.ui8_Index, b_on_command);
    for (i = 0; i < RS232_BUFFER_SIZE; ++i)
        putchar(rs232.ui8_Buffer[i] == 0x0D ? '|' : rs232.ui8_Buffer[i] ? rs232.ui8_Buffer[i] : '.');
    putchar('\n');
#endif
    return 0;
}
)";

class FirmwareOnTheHost : public testing::Test {
protected:
    void SetUp() override {
        ApplyResetValues(s);
        s.projectName = "demo";
        s.micro = "16F877";
        s.hasPortA = s.hasPortB = s.hasPortC = s.hasPortD = s.hasPortE = 1;
        s.isFlash = 1;
        s.hasMi2c = 1;
        s.ioPinCount = 33;
        s.ccpCount = 2;
        s.oscFrequency = 20000000;
    }

    // Generates and builds the project; empty on success, else why not.
    std::string Build(const std::string& defines = {}) {
        if (!test::ToolInstalled("gcc", out / "gcc.log")) return "no gcc";
        const std::string parent = out / ("build" + std::to_string(++builds));
        std::filesystem::create_directories(parent);
        project = test::GenerateProject(s, parent);
        if (project.empty()) return "not generated";
        const std::string log = out / "build.log";
        const std::string flags = "-std=c89 -g -fsanitize=address -D_16F877 " + defines + " -I'" + project + "' -I'" +
                                  test::HostFolder() + "' -I'" + test::DeviceFactsFolder() + "'";
        std::string objects;
        for (const std::string& source : {std::string("demo.c"), std::string("piccode.c")}) {
            out.Write("host_" + source, test::WithoutAsmBlocks(test::ReadFileBytes(project + "/" + source)));
            objects += " '" + (out / ("host_" + source)) + "'";
        }
        out.Write("driver.c", kDriver);
        if (test::Run("gcc " + flags + " '" + (out / "driver.c") + "'" + objects + " -o '" + (out / "firmware") + "'",
                      log) != 0)
            return test::ReadFileBytes(log);
        return {};
    }

    // What the firmware prints for the argument; "failed: ..." when it fails.
    std::string Run(const std::string& argument) {
        const std::string log = out / "run.log";
        const int status = test::Run("'" + (out / "firmware") + "' '" + argument + "'", log);
        const std::string text = test::ReadFileBytes(log);
        return status == 0 ? text : "failed: " + text;
    }

    WizardSettings s;
    test::TempFolder out;
    std::string project;  // the folder of the last project built
    int builds = 0;
};

TEST_F(FirmwareOnTheHost, TextReceptionCutsALongLineToItsBufferAndTheReturnStillEndsIt) {
    ApplyUseRs232(s, true);
    SetRs232HighSpeed(s, true);
    ChooseBaudRate(s, 9600);
    s.registers.PIE1 |= 0x20;
    s.rs232BufferSize = 4;
    s.rs232CircularBuffer = 0;
    ASSERT_EQ(Build(), "");
    EXPECT_EQ(Run("init"), "SPBRG=129 TXSTA=0x26 RCSTA=0x90 SSPADD=0 SSPSTAT=0x00 SSPCON=0x00 TRISC=0xFF\n");
    EXPECT_EQ(Run("AB\r"), "index=3 command=1 buffer=AB|.\n");
    EXPECT_EQ(Run("ABC"), "index=3 command=0 buffer=ABC.\n");
    EXPECT_EQ(Run("ABCDEFGHIJ\r"), "index=3 command=1 buffer=ABC|\n");
}

// Bytes that arrive while main is sending are echoed behind what is on its
// way, through the transmit buffer and its interrupt: none replaces another
// and the receive interrupt never waits for the transmitter.
TEST_F(FirmwareOnTheHost, EchoQueuesBehindWhatMainSendsAndNothingIsLost) {
    struct Case {
        bool circular;
        bool txInterrupt;
        const char* run;
        const char* sent;
    };
    const Case cases[] = {
        {false, false, "tx:0123|AB", "sent=0123AB idle=1\n"},
        {false, true, "tx:0123|AB", "sent=0123AB idle=1\n"},
        {false, true, "tx:5678|Z", "sent=5678Z idle=1\n"},
        {true, false, "tx:01|XY", "sent=01<0><1> idle=1\n"},  // the circular buffer acknowledges with its index
        {false, true, "tx:|", "sent= idle=1\n"},
        // a buffer of 6: the seventh byte finds it full and is not echoed
        {false, false, "tx:0123|ABC", "sent=0123AB idle=1\n"},
    };
    ApplyUseRs232(s, true);
    ChooseBaudRate(s, 9600);
    s.rs232BufferSize = 8;
    s.rs232TxBufferSize = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        s.registers.PIE1 = static_cast<std::uint8_t>(0x20 | (c.txInterrupt ? 0x10 : 0));
        s.rs232CircularBuffer = c.circular;
        ASSERT_EQ(Build(), "");
        EXPECT_EQ(Run(c.run), c.sent);
    }
}

// main sends a line faster than the transmitter takes it, so putch() waits
// with the transmit buffer as full as it may be; bytes arrive meanwhile, one
// a frame. Each echo must still find room: the line carries all of main's
// digits in order and every echo in order.
TEST_F(FirmwareOnTheHost, EchoFindsRoomWhileMainKeepsTheTransmitBufferFull) {
    struct Case {
        bool circular;
        bool txInterrupt;
        unsigned txBuffer;
        const char* run;
        const char* echoes;
    };
    const Case cases[] = {
        {false, false, 6, "load:01234567890123456789|......ABC", "ABC"},
        {false, true, 6, "load:01234567890123456789|......A.B..C", "ABC"},
        {true, false, 6, "load:01234567890123456789|......ABC", "<0><1><2>"},
        {false, false, 16, "load:0123456789012345678901234567890123456789|................ABCDEFGH", "ABCDEFGH"},
        {false, false, 3, "load:01234567890123456789|....ABCD", "ABCD"},
        {false, false, 2, "load:01234567890123456789|....ABCD", "ABCD"},
    };
    ApplyUseRs232(s, true);
    ChooseBaudRate(s, 9600);
    s.rs232BufferSize = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        s.registers.PIE1 = static_cast<std::uint8_t>(0x20 | (c.txInterrupt ? 0x10 : 0));
        s.rs232CircularBuffer = c.circular;
        s.rs232TxBufferSize = c.txBuffer;
        ASSERT_EQ(Build("-DPIC_HOST_CLRWDT"), "");
        const std::string out = Run(c.run);
        ASSERT_THAT(out, ::testing::StartsWith("sent="));
        ASSERT_THAT(out, ::testing::EndsWith(" idle=1\n"));
        // main's digits and the echoes ("<n>" a byte outside the printable)
        const std::string line = out.substr(5, out.size() - 5 - 8);
        std::string digits, echoes;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '<') {
                const std::size_t end = line.find('>', i);
                ASSERT_NE(end, std::string::npos) << line;
                echoes += line.substr(i, end - i + 1);
                i = end;
            } else if (line[i] >= '0' && line[i] <= '9') {
                digits += line[i];
            } else {
                echoes += line[i];
            }
        }
        EXPECT_EQ(digits, std::string(c.run + 5, std::strchr(c.run, '|'))) << line;
        EXPECT_EQ(echoes, c.echoes) << line;
    }
}

TEST_F(FirmwareOnTheHost, CircularReceptionWrapsAroundItsBuffer) {
    ApplyUseRs232(s, true);
    ChooseBaudRate(s, 2400);
    s.registers.PIE1 |= 0x20;
    s.rs232BufferSize = 3;
    s.rs232CircularBuffer = 1;
    ASSERT_EQ(Build(), "");
    EXPECT_EQ(Run("AB"), "index=2 command=0 buffer=AB.\n");
    EXPECT_EQ(Run("ABC"), "index=0 command=1 buffer=ABC\n");
}

// on_command() never runs in the driver: the bytes after a complete
// command arrive while it waits, and must leave it as it was received.
TEST_F(FirmwareOnTheHost, BytesArrivingWhileACommandWaitsLeaveTheCommandAlone) {
    struct Case {
        bool circular;
        unsigned size;
        const char* received;
        const char* buffer;
    };
    const Case cases[] = {
        {true, 3, "ABCD", "index=0 command=1 buffer=ABC\n"},
        {true, 3, "ABCDEFG", "index=0 command=1 buffer=ABC\n"},
        {false, 4, "AB\rX", "index=3 command=1 buffer=AB|.\n"},
        {false, 4, "ABC\rX", "index=3 command=1 buffer=ABC|\n"},
    };
    ApplyUseRs232(s, true);
    ChooseBaudRate(s, 9600);
    s.registers.PIE1 |= 0x20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        s.rs232BufferSize = c.size;
        s.rs232CircularBuffer = c.circular;
        ASSERT_EQ(Build(), "");
        EXPECT_EQ(Run(c.received), c.buffer);
    }
}

TEST_F(FirmwareOnTheHost, HardwareMasterSetsItsBusClockAndReleasesItsLines) {
    s.useI2cHardware = 1;
    s.i2cBufferSize = 16;
    s.registers.TRISC = 0x00;
    ApplyI2cRegisters(s);
    ASSERT_EQ(Build(), "");
    // 100 kHz: slew-rate control off (SMP set)
    EXPECT_EQ(Run("init"), "SPBRG=0 TXSTA=0x00 RCSTA=0x00 SSPADD=49 SSPSTAT=0x80 SSPCON=0x38 TRISC=0x18\n");
    const std::string main = test::ReadFileBytes(project + "/demo.c");
    EXPECT_THAT(main, HasSubstr("\tREG_SSPADD_SET(0x31);\r\n\tREG_SSPSTAT_SET(0x80);\r\n\tREG_SSPCON_SET(0x38);\r\n"));
    // 400 kHz: slew-rate control on
    s.pageValues.i2cBusClockKHz = 400;
    ApplyI2cRegisters(s);
    ASSERT_EQ(Build(), "");
    EXPECT_EQ(Run("init"), "SPBRG=0 TXSTA=0x00 RCSTA=0x00 SSPADD=12 SSPSTAT=0x00 SSPCON=0x38 TRISC=0x18\n");
}

TEST_F(FirmwareOnTheHost, FirmwareAndSoftwareWaysHaveTheBusRoutinesAndTheBuffer) {
    for (const bool firmware : {true, false}) {
        SCOPED_TRACE(firmware ? "firmware" : "software");
        s.useI2cFirmware = firmware;
        s.useI2cSoftware = !firmware;
        s.hasMi2c = 0;
        s.hasI2c = firmware;
        s.i2cBufferSize = 8;
        ApplyI2cRegisters(s);
        ASSERT_EQ(Build("-DCALL_BUS_ROUTINES"), "");
        EXPECT_THAT(Run("init"), HasSubstr(firmware ? "SSPCON=0x3B TRISC=0xFF\nbus routines\n" : "bus routines\n"));
        EXPECT_THAT(test::ReadFileBytes(project + "/piccode.c"), HasSubstr("UBYTE i8_I2CData[ I2C_BUFFER_SIZE ];"));
    }
}

}  // namespace
}  // namespace trelvo
