// The Makefile's linker script for SDCC (LKR_AWK of the default Makefile),
// run by awk on small scripts shaped like gputils' and on the lines of
// SDCC's assembly it reads. On a device whose banks share no RAM, SDCC keeps
// its own 16 bytes (the interrupt's saved W, STATUS, PCLATH and the argument
// stack) at the start of bank 0: the runtime library's variables must go to
// that bank, since its routines reach the argument stack in their own bank,
// and the same places of the other banks must stay free, since the
// interrupt saves W there before it selects a bank.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "project_fixture.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The awk program between "define LKR_AWK" and "endef" of the default
// Makefile.
std::string LinkerScriptProgram() {
    const std::string makefile =
        test::ReadFileBytes(std::string(TRELVO_TEST_DATA) + "/../../src/templates/files/MAKEFILE");
    const std::size_t start = makefile.find("define LKR_AWK\n");
    if (start == std::string::npos) return {};
    const std::size_t body = start + std::string("define LKR_AWK\n").size();
    const std::size_t end = makefile.find("\nendef", body);
    return end == std::string::npos ? std::string() : makefile.substr(body, end - body + 1);
}

// A script with gputils' layout of a 16F87x: four banks of general RAM and
// 16 bytes shared by all.
constexpr const char* kFourBanks =
    "DATABANK   NAME=sfr0       START=0x0               END=0x1F           PROTECTED\n"
    "DATABANK   NAME=gpr0       START=0x20              END=0x6F\n"
    "DATABANK   NAME=gpr1       START=0xA0              END=0xEF\n"
    "DATABANK   NAME=gpr2       START=0x110             END=0x16F\n"
    "DATABANK   NAME=gpr3       START=0x190             END=0x1EF\n"
    "SHAREBANK  NAME=gprnobnk   START=0x70            END=0x7F\n"
    "SHAREBANK  NAME=gprnobnk   START=0xF0            END=0xFF           PROTECTED\n";
// The 16C74B's: two banks, nothing shared.
constexpr const char* kTwoBanks =
    "DATABANK   NAME=gpr0       START=0x20              END=0x7F\n"
    "DATABANK   NAME=gpr1       START=0xA0              END=0xFF\n";
// The 16F84A's: one bank seen from both.
constexpr const char* kOneBank =
    "SHAREBANK  NAME=gprnobank  START=0xC             END=0x4F\n"
    "SHAREBANK  NAME=gprnobank  START=0x8C            END=0xCF           PROTECTED\n";

// The include files' RAM that is not there: none, and the 16F873's (banks 2
// and 3 are banks 0 and 1 again).
constexpr const char* kAllThere = "\t__MAXRAM  H'01FF'\n";
constexpr const char* kBanksTwoAndThreeMapped =
    "\t__MAXRAM  H'01FF'\n\t__BADRAM  H'0110'-H'011F'\n\t__BADRAM  H'0190'-H'019F'\n";

struct Case {
    const char* name;
    const char* include;
    const char* script;
    const char* sharebank;  // where SDCC's assembly keeps its own 16 bytes
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LinkerScript : public testing::TestWithParam<Case> {};

TEST_P(LinkerScript, KeepsTheLibraryBesideSdccsRegistersAndTheInterruptsSavePlacesFree) {
    const std::string program = LinkerScriptProgram();
    ASSERT_FALSE(program.empty()) << "no LKR_AWK in the default Makefile";
    const Case& c = GetParam();
    test::TempFolder folder;
    folder.Write("lkr.awk", program);
    folder.Write("main.asm", std::string("\tglobal STK00\nsharebank udata_ovr ") + c.sharebank +
                                 "\nPSAVE\tres 1\nUD_main_0\tudata\n_flag\tres 1\n");
    folder.Write("piccode.asm", "UD_piccode_1\tudata\n_ui16_DelayLeft\tres 2\n_ui16_DelayMs\tres 2\n");
    folder.Write("library.sections", "UDL__muluchar_0\nUDL__mulint_0\n");
    folder.Write("device.lkr", c.script);
    folder.Write("device.inc", c.include);
    const std::string command = "awk -f '" + (folder / "lkr.awk") + "' '" + (folder / "device.inc") + "' '" +
                                (folder / "piccode.asm") + "' '" +
                                (folder / "main.asm") + "' '" + (folder / "library.sections") + "' '" +
                                (folder / "device.lkr") + "' >'" + (folder / "out.lkr") + "' 2>'" +
                                (folder / "log") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::ReadFileBytes(folder / "log");
    const std::string out = test::ReadFileBytes(folder / "out.lkr");
    // the delay counters stay in bank 0 on every device
    EXPECT_THAT(out, HasSubstr("SECTION NAME=UD_piccode_1 RAM=gpr0\n"));
    for (const std::string& line : c.present) EXPECT_THAT(out, HasSubstr(line)) << out;
    for (const std::string& line : c.absent) EXPECT_THAT(out, Not(HasSubstr(line))) << out;
}

INSTANTIATE_TEST_SUITE_P(
    Devices, LinkerScript,
    testing::Values(
        // the 16F873 and 16F874: SDCC's registers at 0x20, the script
        // written as for the 16F877
        Case{"banks_share_nothing",
             kBanksTwoAndThreeMapped,
             kFourBanks,
             "0x0020",
             {"NAME=gpr0 START=0x20 END=0x7F\n", "NAME=gpr1 START=0xB0 END=0xFF\n",
              "SECTION NAME=UDL__muluchar_0 RAM=gpr0\n", "SECTION NAME=UDL__mulint_0 RAM=gpr0\n"},
             {"START=0xA0 ", "NAME=gpr2", "NAME=gpr3"}},
        // the same script where banks 2 and 3 are there: their places of
        // SDCC's registers stay free too
        Case{"four_banks_share_nothing",
             kAllThere,
             kFourBanks,
             "0x0020",
             {"NAME=gpr1 START=0xB0 END=0xEF\n", "NAME=gpr2 START=0x130 END=0x16F\n",
              "NAME=gpr3 START=0x1B0 END=0x1EF\n", "SECTION NAME=UDL__mulint_0 RAM=gpr0\n"},
             {"START=0xA0 ", "START=0x110 "}},
        Case{"two_banks_share_nothing",
             kAllThere,
             kTwoBanks,
             "0x0020",
             {"NAME=gpr0       START=0x20 ", "NAME=gpr1 START=0xB0 END=0xFF\n",
              "SECTION NAME=UDL__mulint_0 RAM=gpr0\n"},
             {"START=0xA0 "}},
        // the 16F877: SDCC's registers in the shared RAM, the banks as the
        // script has them
        Case{"shared_ram",
             kAllThere,
             kFourBanks,
             "0x0070",
             {"NAME=gpr1       START=0xA0 ", "NAME=gpr2       START=0x110 ", "NAME=gpr3       START=0x190 "},
             {"UDL_", "START=0xB0"}},
        // the 16F84A: its one bank is shared; SDCC keeps the first 16 bytes
        Case{"one_bank",
             kAllThere,
             kOneBank,
             "0x000C",
             {"SHAREBANK NAME=gprnobank START=0xC END=0x1B\n", "DATABANK NAME=gpr0 START=0x1C END=0x4F\n"},
             {"UDL_"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace trelvo
