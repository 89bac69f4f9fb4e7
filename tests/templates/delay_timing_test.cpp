// The generated delay routines wait at least the time asked for: their
// assembly is run on a small model of the PIC16 instructions they use, and
// the instruction cycles are counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/device/fuses.h"
#include "core/base/delay.h"
#include "project_fixture.h"

namespace trelvo {
namespace {

// One step of a delay routine: an instruction of its assembly, a label, or
// the C statement that loads the inner count ("ui16_DelayCount = N;",
// counted as free).
struct Step {
    std::string op;    // mnemonic, "label" or "load"
    std::string arg1;  // file register, label or literal
    std::string arg2;  // bit number or destination
};

// Splits the routine's text (from "void name(" to its closing brace) into
// steps; each ASM( "..." ) statement is one line of assembly, and of the C
// lines only the counter load counts.
std::vector<Step> Steps(const std::string& routine, std::string& loadValue) {
    std::vector<Step> steps;
    std::istringstream lines(routine);
    std::string line;
    static const std::regex load(R"(^\s*ui16_DelayCount = (\d+);\s*$)");
    static const std::regex assembly(R"re(^\s*ASM\( "([^"]*)" \);.*$)re");
    static const std::regex label(R"(^(\w+):$)");
    static const std::regex instruction(R"(^(\w+)(?:\s+([^,;\s]+)(?:,(\w+))?)?$)");
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (!std::regex_match(line, m, assembly)) {
            if (std::regex_match(line, m, load)) {
                loadValue = m[1];
                steps.push_back({"load", m[1], ""});
            }
            continue;
        }
        const std::string text = m[1];
        if (std::regex_match(text, m, label)) {
            steps.push_back({"label", m[1], ""});
        } else if (std::regex_match(text, m, instruction)) {
            steps.push_back({m[1], m[2], m[3]});
        } else {
            ADD_FAILURE() << "assembly not understood: " << text;
        }
    }
    return steps;
}

// Runs the steps from the first one until they run off the end, with the
// passes left (_ui16_DelayLeft, low byte at +0, high byte at +1) at the
// routine's argument; returns the instruction cycles.
std::uint64_t Cycles(const std::vector<Step>& steps, unsigned argument) {
    std::map<std::string, std::uint8_t> files;
    files["_ui16_DelayLeft+0"] = argument & 0xFF;
    files["_ui16_DelayLeft+1"] = argument >> 8;
    std::uint8_t w = 0;
    bool carry = false, zero = false;
    std::uint64_t cycles = 0;
    auto jump = [&](const std::string& target, std::size_t& pc) {
        if (target == "$+1") return;  // the next instruction
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].op == "label" && steps[i].arg1 == target) {
                pc = i;
                return;
            }
        ADD_FAILURE() << "no label " << target;
        pc = steps.size();
    };
    for (std::size_t pc = 0; pc < steps.size() && cycles < 100000000;) {
        const Step& s = steps[pc++];
        if (s.op == "label") continue;
        if (s.op == "load") {
            const unsigned value = std::stoul(s.arg1);
            files["_ui16_DelayCount+0"] = value & 0xFF;
            files["_ui16_DelayCount+1"] = value >> 8;
            continue;
        }
        const std::string& f = s.arg1;
        ++cycles;
        if (s.op == "clrwdt" || s.op == "bcf") {
        } else if (s.op == "movlw") {
            w = static_cast<std::uint8_t>(std::stoul(s.arg1, nullptr, 0));
        } else if (s.op == "subwf") {
            carry = files[f] >= w;
            files[f] = static_cast<std::uint8_t>(files[f] - w);
            zero = files[f] == 0;
        } else if (s.op == "decf") {
            files[f] = static_cast<std::uint8_t>(files[f] - 1);
            zero = files[f] == 0;
        } else if (s.op == "movf") {
            w = files[f];
            zero = w == 0;
        } else if (s.op == "iorwf") {
            w = static_cast<std::uint8_t>(w | files[f]);
            zero = w == 0;
        } else if (s.op == "btfss" || s.op == "btfsc") {
            EXPECT_EQ(s.arg1, "3") << "only STATUS bits are tested";
            const bool set = s.arg2 == "0" ? carry : zero;
            if (set == (s.op == "btfss")) {  // skip the next instruction
                ++cycles;
                while (pc < steps.size() && steps[pc].op == "label") ++pc;
                ++pc;
            }
        } else if (s.op == "goto") {
            ++cycles;
            jump(s.arg1, pc);
        } else {
            ADD_FAILURE() << "instruction not modelled: " << s.op;
            return 0;
        }
    }
    return cycles;
}

std::string Routine(const std::string& source, const std::string& head) {
    const std::size_t begin = source.find(head);
    if (begin == std::string::npos) return {};
    return source.substr(begin, source.find("\r\n}\r\n", begin) - begin);
}

class DelayTiming : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(DelayTiming, EachRoutineWaitsAtLeastTheTimeAskedFor) {
    const std::uint32_t hz = GetParam();
    WizardSettings s;
    ApplyResetValues(s);
    s.projectName = "timing";
    s.oscFrequency = hz;
    s.useDelay = 1;
    s.delayMsCount = DelayMsCount(hz);
    test::TempFolder out;
    const std::string project = test::GenerateProject(s, out.path());
    ASSERT_FALSE(project.empty());
    const std::string piccode = test::ReadFileBytes(project + "/piccode.c");
    const double cyclesPerSecond = hz / 4.0;

    struct Case {
        const char* head;
        double unit;  // seconds per unit of the argument
        std::uint32_t count;
    };
    for (const Case& c : {Case{"void delay_ms( UINT16 ms )", 1e-3, s.delayMsCount},
                          Case{"void delay_us( UINT16 us )", 1e-6, DelayUsCount(hz)}}) {
        SCOPED_TRACE(c.head);
        std::string load;
        const std::vector<Step> steps = Steps(Routine(piccode, c.head), load);
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(load, std::to_string(c.count));
        for (unsigned units : {1u, 2u, 7u, 100u}) {
            const std::uint64_t cycles = Cycles(steps, units);
            EXPECT_GE(cycles / cyclesPerSecond, units * c.unit) << units << " units: " << cycles << " cycles";
            // one pass: 33 cycles of its own and 9 for each inner count
            EXPECT_GE(cycles, units * (33ull + 9ull * c.count) - 1) << units << " units";
        }
    }
}

// 4 and 20 MHz; 1 MHz; 3.6864 MHz; and 48 MHz, where a microsecond pass needs
// more than one inner count.
INSTANTIATE_TEST_SUITE_P(Clocks, DelayTiming, ::testing::Values(4000000u, 20000000u, 1000000u, 3686399u, 48000000u));

}  // namespace
}  // namespace trelvo
