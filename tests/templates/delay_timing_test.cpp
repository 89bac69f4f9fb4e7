// The generated delay routines wait at least the time asked for, and not
// much longer: their text is run on a small model of the PIC16 instructions
// and of the code SDCC makes for their C lines, the instruction cycles are
// counted, and the counts must be those the core's model of the loops gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/base/delay.h"
#include "core/device/fuses.h"
#include "project_fixture.h"

namespace trelvo {
namespace {

// One step of a routine: an instruction of its assembly, a label, or one of
// its C lines: the store of the argument ("store", the counter's name), a
// call of delay_us() with a constant ("call", the count), the head of the
// endless loop ("loop") and its closing brace ("again").
struct Step {
    std::string op;
    std::string arg1;
    std::string arg2;
};

std::vector<Step> Steps(const std::string& routine) {
    std::vector<Step> steps;
    std::istringstream lines(routine);
    std::string line;
    static const std::regex store(R"(^\s*(ui16_\w+) = \w+;\s*$)");
    static const std::regex call(R"(^\s*delay_us\( (\d+) \);\s*$)");
    static const std::regex loop(R"(^\s*for\( ;; \)\s*$)");
    static const std::regex again(R"(^\t\}\s*$)");
    static const std::regex assembly(R"re(^\s*ASM\( "([^"]*)" \);.*$)re");
    static const std::regex label(R"(^(\w+):$)");
    static const std::regex instruction(R"(^(\w+)(?:\s+([^,;\s]+)(?:,(\w+))?)?$)");
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch m;
        if (std::regex_match(line, m, store)) {
            steps.push_back({"store", "_" + m[1].str(), ""});
        } else if (std::regex_match(line, m, call)) {
            steps.push_back({"call", m[1], ""});
        } else if (std::regex_match(line, m, loop)) {
            steps.push_back({"label", "for", ""});
        } else if (std::regex_match(line, m, again)) {
            steps.push_back({"goto", "for", ""});
        } else if (std::regex_match(line, m, assembly)) {
            const std::string text = m[1];
            if (std::regex_match(text, m, label)) steps.push_back({"label", m[1], ""});
            else if (std::regex_match(text, m, instruction)) steps.push_back({m[1], m[2], m[3]});
            else ADD_FAILURE() << "assembly not understood: " << text;
        }
    }
    return steps;
}

// The code SDCC makes around the C lines: instructions of one bank selection
// and of one page selection.
struct Device {
    unsigned bank;
    unsigned page;
};

struct Routines {
    std::vector<Step> us;
    std::vector<Step> ms;
};

// Runs a routine from its CALL to the cycle after its RETURN with `argument`
// passed; returns the instruction cycles.
std::uint64_t Simulate(const Routines& r, const std::vector<Step>& steps, unsigned argument, Device device) {
    std::map<std::string, std::uint8_t> files;
    std::uint8_t w = 0;
    bool carry = false, zero = false;
    std::uint64_t cycles = 2;  // the CALL
    auto jump = [&](const std::string& target, std::size_t& pc) {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].op == "label" && steps[i].arg1 == target) {
                pc = i;
                return;
            }
        ADD_FAILURE() << "no label " << target;
        pc = steps.size();
    };
    auto skip = [&](std::size_t& pc) {
        ++cycles;
        while (pc < steps.size() && steps[pc].op == "label") ++pc;
        ++pc;
    };
    for (std::size_t pc = 0; pc < steps.size() && cycles < 100000000;) {
        const Step& s = steps[pc++];
        const std::string& f = s.arg1;
        if (s.op == "label") continue;
        if (s.op == "store") {  // BANKSEL, MOVWF, MOVF STK00,W, MOVWF
            files[f + "+0"] = argument & 0xFF;
            files[f + "+1"] = argument >> 8;
            cycles += device.bank + 3;
            continue;
        }
        if (s.op == "call") {  // the argument, the page before and after
            cycles += 3 + 2 * device.page + Simulate(r, r.us, std::stoul(s.arg1), device);
            continue;
        }
        ++cycles;
        if (s.op == "clrwdt" || s.op == "bcf" || s.op == "nop") {
        } else if (s.op == "movlw") {
            w = static_cast<std::uint8_t>(std::stoul(s.arg1, nullptr, 0));
        } else if (s.op == "subwf") {
            carry = files[f] >= w;
            files[f] = static_cast<std::uint8_t>(files[f] - w);
            zero = files[f] == 0;
        } else if (s.op == "decf") {
            files[f] = static_cast<std::uint8_t>(files[f] - 1);
            zero = files[f] == 0;
        } else if (s.op == "incfsz") {
            EXPECT_EQ(s.arg2, "w");
            if (static_cast<std::uint8_t>(files[f] + 1) == 0) skip(pc);
        } else if (s.op == "movf") {
            w = files[f];
            zero = w == 0;
        } else if (s.op == "iorwf") {
            w = static_cast<std::uint8_t>(w | files[f]);
            zero = w == 0;
        } else if (s.op == "btfss" || s.op == "btfsc") {
            EXPECT_EQ(s.arg1, "3") << "only STATUS bits are tested";
            const bool set = s.arg2 == "0" ? carry : zero;
            if (set == (s.op == "btfss")) skip(pc);
        } else if (s.op == "goto") {
            ++cycles;
            jump(s.arg1, pc);
        } else if (s.op == "return") {
            return cycles + 1;
        } else {
            ADD_FAILURE() << "instruction not modelled: " << s.op;
            return 0;
        }
    }
    ADD_FAILURE() << "the routine runs off its end";
    return cycles;
}

std::string Routine(const std::string& source, const std::string& head) {
    const std::size_t begin = source.find(head);
    if (begin == std::string::npos) return {};
    return source.substr(begin, source.find("\r\n}\r\n", begin) - begin);
}

class DelayTiming : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(DelayTiming, EachRoutineWaitsAtLeastTheTimeAskedAndLittleMore) {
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
    Routines r{Steps(Routine(piccode, "void delay_us( UINT16 us )")), Steps(Routine(piccode, "void delay_ms( UINT16 ms )"))};
    ASSERT_FALSE(r.us.empty());
    ASSERT_FALSE(r.ms.empty());
    const double perUs = hz / 4000000.0;  // instruction cycles a microsecond
    const bool inRange = hz >= 3686399 && hz <= 20000000;
    const DelayUsLoop us = DelayUsLoopFor(hz);
    const DelayMsLoop ms = DelayMsLoopFor(hz, us);
    // the cheapest code for the calls, and the dearest (4 banks, 8K words)
    const Device small{1, 0}, large{2, 2};

    for (unsigned n : {0u, 1u, 2u, 3u, 7u, 10u, 15u, 16u, 17u, 37u, 100u, 255u, 256u, 257u, 1000u, 4097u, 65535u}) {
        SCOPED_TRACE("delay_us(" + std::to_string(n) + ")");
        const std::uint64_t least = Simulate(r, r.us, n, small), most = Simulate(r, r.us, n, large);
        EXPECT_EQ(least, us.Cycles(n, 1));
        EXPECT_EQ(most, us.Cycles(n, 2));
        EXPECT_GE(static_cast<double>(least), n * perUs);
        if (hz >= 4000000 && hz <= 20000000) {
            EXPECT_LE(static_cast<double>(most), 1.1 * n * perUs + 20);
        }
    }
    for (unsigned n : {0u, 1u, 2u, 7u}) {
        SCOPED_TRACE("delay_ms(" + std::to_string(n) + ")");
        const std::uint64_t least = Simulate(r, r.ms, n, small), most = Simulate(r, r.ms, n, large);
        EXPECT_EQ(least, ms.Cycles(us, n, 1, 0));
        EXPECT_EQ(most, ms.Cycles(us, n, 2, 2));
        EXPECT_GE(static_cast<double>(least), n * 1000 * perUs);
        if (inRange && n > 0) {
            EXPECT_LE(static_cast<double>(most), 1.01 * n * 1000 * perUs);
        }
    }
}

// 4 and 20 MHz; 1 MHz; 3.6864 MHz as the general page takes it; the common
// crystals between; 48 MHz, where a pass needs NOPs.
INSTANTIATE_TEST_SUITE_P(Clocks, DelayTiming,
                         ::testing::Values(4000000u, 20000000u, 1000000u, 3686399u, 4100000u, 7372800u, 8000000u,
                                           11059200u, 16000000u, 17000000u, 18432000u, 48000000u));

// The counts of the loops where they come out whole: a pass as long as the
// microseconds it counts, and the call's 15 cycles made up to the next
// whole microsecond.
TEST(DelayUsLoop, CountsThePassesOfWholeMicroseconds) {
    struct Case {
        std::uint32_t hz, first, step, nops;
    };
    for (const Case& c : {Case{4000000, 16, 8, 0},     // a cycle a microsecond, 8 the shortest pass
                          Case{8000000, 8, 4, 0},      // 2 cycles a microsecond
                          Case{12000000, 6, 3, 1},     // 3: 9 cycles, one NOP
                          Case{20000000, 4, 2, 2}}) {  // 5: 10 cycles, two NOPs
        SCOPED_TRACE(c.hz);
        const DelayUsLoop loop = DelayUsLoopFor(c.hz);
        EXPECT_EQ(loop.first, c.first);
        EXPECT_EQ(loop.step, c.step);
        EXPECT_EQ(loop.nops, c.nops);
        EXPECT_EQ(loop.pass() * 4000000ull, static_cast<std::uint64_t>(c.hz) * c.step);
    }
}

// A millisecond of delay_ms() is the oscillator's millisecond to the cycle
// with the cheapest calls, the first one with the call of delay_ms().
TEST(DelayMsLoop, FillsEachMillisecondToTheCycle) {
    for (std::uint32_t hz : {3686399u, 4000000u, 10000000u, 20000000u}) {
        SCOPED_TRACE(hz);
        const DelayUsLoop us = DelayUsLoopFor(hz);
        const DelayMsLoop ms = DelayMsLoopFor(hz, us);
        const std::uint64_t millisecond = (1000ull * hz + 3999999) / 4000000;
        EXPECT_EQ(ms.Cycles(us, 1), millisecond);
        EXPECT_EQ(ms.Cycles(us, 3) - ms.Cycles(us, 2), millisecond);
        EXPECT_LE(ms.firstNops + ms.passNops, 2 * (us.pass() + 3));
    }
}

}  // namespace
}  // namespace trelvo
