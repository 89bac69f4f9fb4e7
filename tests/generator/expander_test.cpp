#include "core/generate/expander.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "templates/default_templates.h"

namespace trelvo {
namespace {

std::string ExpandOne(const std::string& text, const SymbolMap& symbols) {
    std::vector<std::string> names{"out"};
    std::vector<std::string> texts{text};
    std::string info;
    ExpandTemplates(symbols, names, texts, info);
    return texts[0];
}

// The same, symbol by symbol as the rules are written, never in one pass.
std::string ExpandOneStepwise(const std::string& text, const SymbolMap& symbols) {
    std::vector<std::string> names{"out"};
    std::vector<std::string> texts{text};
    std::string info;
    ExpandTemplatesStepwise(symbols, names, texts, info);
    return texts[0];
}

struct Case {
    const char* what;
    std::string text;
    SymbolMap symbols;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class ExpandTemplate : public ::testing::TestWithParam<Case> {};

TEST_P(ExpandTemplate, GivesTheExpectedText) {
    const Case& c = GetParam();
    EXPECT_EQ(ExpandOne(c.text, c.symbols), c.expected) << c.what;
    EXPECT_EQ(ExpandOneStepwise(c.text, c.symbols), c.expected) << c.what << " (step by step)";
}

const std::string kNestedAdc =
    "$$IF(USE_ADC)\r\n\tREG_ADCON0_SET($$ADCON0$$);\r\n$$IF(USE_ADC_INT)\r\n\tADC_EVENT_ENABLE();\r\n"
    "$$ENDIF\r\n$$ENDIF\r\n";
const std::string kAdcLoop =
    "$$BEGINLOOP(ADC_I)\r\n\tadc.ui8_Channel[$$ADC_SIGNALS_DEF$$] = $$ADC_CHANNELS$$;\r\n$$ENDLOOP\r\n";
const SymbolMap kAdcSymbols{{"ADC_I", "2"},
                            {"ADC_SIGNALS_DEF_0", "ADC_CH0_TEMP"},
                            {"ADC_CHANNELS_0", "ADC_CH0"},
                            {"ADC_SIGNALS_DEF_1", "ADC_CH2_LIGHT"},
                            {"ADC_CHANNELS_1", "ADC_CH2"}};
const std::string kLoopN = "$$BEGINLOOP(N)\r\nx$$V$$\r\n$$ENDLOOP\r\nend\r\n";

INSTANTIATE_TEST_SUITE_P(
    Language, ExpandTemplate,
    ::testing::Values(
        Case{"outer kept, inner removed", kNestedAdc, {{"USE_ADC", "YES"}, {"ADCON0", "0x41"}},
             "\tREG_ADCON0_SET(0x41);\r\n"},
        Case{"outer removed takes the inner along", kNestedAdc, {{"USE_ADC_INT", "YES"}}, ""},
        Case{"both kept", kNestedAdc, {{"USE_ADC", "YES"}, {"USE_ADC_INT", "YES"}, {"ADCON0", "0x41"}},
             "\tREG_ADCON0_SET(0x41);\r\n\tADC_EVENT_ENABLE();\r\n"},
        Case{"a condition tests presence, not the value", "$$IF(USE_RTF)\r\nrtf\r\n$$ENDIF\r\n",
             {{"USE_RTF", "NO"}}, "rtf\r\n"},
        Case{"blanks inside the parentheses belong to the name", "$$IF( USE_ADC )\r\nadc\r\n$$ENDIF\r\nrest\r\n",
             {{"USE_ADC", "YES"}}, "rest\r\n"},
        Case{"consecutive blocks", "$$IF(A)\r\na\r\n$$ENDIF\r\n$$IF(B)\r\nb\r\n$$ENDIF\r\n$$IF(A)\r\nc\r\n$$ENDIF\r\n",
             {{"A", ""}}, "a\r\nc\r\n"},
        Case{"directive in mid-line joins the line to the next", "int a; $$IF(A)\r\nint b;\r\n$$ENDIF\r\nint c;\r\n",
             {{"A", "1"}}, "int a; int b;\r\nint c;\r\n"},
        Case{"removed mid-line block", "int a; $$IF(A)\r\nint b;\r\n$$ENDIF\r\nint c;\r\n", {{"B", "1"}},
             "int a; int c;\r\n"},
        Case{"the two bytes after a mid-line keyword go", "x $$IF(A)yz rest\r\n$$ENDIF\r\n", {{"A", "1"}},
             "x  rest\r\n"},
        Case{"end keyword at the very end of the text", "$$IF(A)\r\nx\r\n$$ENDIF", {{"A", "1"}}, "x\r\n"},
        Case{"empty block keeps what follows its end keyword", "$$IF(A)$$ENDIF\r\nxyz", {{"A", "1"}}, "xyz"},
        Case{"bare LF line ends lose no byte of the next line", "$$IF(A)\nx\n$$ENDIF\nnext\n", {{"A", "1"}},
             "x\nnext\n"},
        Case{"bare LF line ends, block removed", "$$IF(A)\nx\n$$ENDIF\nnext\n", {{"B", "1"}}, "next\n"},
        Case{"a CR LF template takes two bytes even where a bare LF comes first",
             "$$IF(A)\r\n$$IF(B)\r\nb\r\n$$ENDIF$$ENDIF.\r\nnext\r\n", {{"A", "1"}}, "ext\r\n"},
        Case{"the first line end decides: CR LF", "$$IF(A)\r\nx\r\n$$ENDIF\nnext", {{"A", "1"}}, "x\r\next"},
        Case{"the first line end decides: LF only", "$$IF(A)\nx\r\n$$ENDIF\r\nnext", {{"A", "1"}}, "x\r\nnext"},
        Case{"a template without line end takes two bytes", "a$$IF(A)bc$$ENDIFde", {{"A", "1"}}, "a"},
        Case{"a keyword joined by a removal is resolved too",
             "$$$IF(X)\r\n$$ENDIF\r\n$IF(A)\r\nb\r\n$$ENDIF\r\n", {{"A", "1"}}, "b\r\n"},
        Case{"a loop keyword joined by a removal before an earlier one is expanded too",
             "$$BEGINLO$$BEGINLO$$BEGINLOOP$$ENDLOOP$$OP$$ENDLOOP$$OP()$$ENDLOOP", {{"A", "1"}}, ""},

        Case{"loop renames its local names per copy", kAdcLoop, kAdcSymbols,
             "\tadc.ui8_Channel[ADC_CH0_TEMP] = ADC_CH0;\r\n\tadc.ui8_Channel[ADC_CH2_LIGHT] = ADC_CH2;\r\n"},
        Case{"loop count 0", kLoopN, {{"N", "0"}}, "end\r\n"},
        Case{"negative loop count", kLoopN, {{"N", "-3"}}, "end\r\n"},
        Case{"non-numeric loop count", kLoopN, {{"N", "many"}}, "end\r\n"},
        Case{"loop count with blanks and trailing text", kLoopN, {{"N", "  2 copies"}, {"V_0", "0"}, {"V_1", "1"}},
             "x0\r\nx1\r\nend\r\n"},
        Case{"undefined loop count removes the loop", kLoopN, {{"V_0", "0"}}, "end\r\n"},
        Case{"conditional inside a loop is decided once for all copies",
             "$$BEGINLOOP(N)\r\n$$IF(C)\r\nc\r\n$$ENDIF\r\nb\r\n$$ENDLOOP\r\n", {{"N", "2"}, {"C", ""}},
             "c\r\nb\r\nc\r\nb\r\n"},
        Case{"bare loop-local name is renamed outside the markers too", "$$BEGINLOOP(N)\r\n$$V$$ V\r\n$$ENDLOOP\r\n",
             {{"N", "1"}, {"V_0", "v"}}, "v V_0\r\n"},
        Case{"a repeated local name is renamed once", "$$BEGINLOOP(N)\r\n$$X$$+$$X$$\r\n$$ENDLOOP\r\n",
             {{"N", "2"}, {"X_0", "a"}, {"X_1", "b"}}, "a+a\r\nb+b\r\n"},
        Case{"a local name that begins another is not renamed inside it",
             "$$BEGINLOOP(N)\r\n$$A$$ $$AB$$\r\n$$ENDLOOP\r\n", {{"N", "1"}, {"A_0", "x"}, {"AB_0", "y"}}, "x y\r\n"},
        Case{"bare LF loop", "$$BEGINLOOP(N)\nv$$I$$\n$$ENDLOOP\nend\n", {{"N", "2"}, {"I_0", "0"}, {"I_1", "1"}},
             "v0\nv1\nend\n"},
        Case{"mid-line loop", "a $$BEGINLOOP(N)\r\n[$$I$$]$$ENDLOOP\r\nb\r\n", {{"N", "3"}, {"I_0", "0"}, {"I_1", "1"}, {"I_2", "2"}},
             "a [0][1][2]b\r\n"},

        Case{"undefined placeholder stays", "OUT = $$HHC_PATH$$\r\n", {{"USE_HTML", "YES"}}, "OUT = $$HHC_PATH$$\r\n"},
        Case{"dollar signs that are not keywords are plain text", "$$ lone, $-7, $+1, $(CFG) $IF \\ \t\r\n",
             {{"CFG", "x"}}, "$$ lone, $-7, $+1, $(CFG) $IF \\ \t\r\n"},
        Case{"names are case-sensitive", "$$projname$$ $$PROJNAME$$", {{"PROJNAME", "demo"}}, "$$projname$$ demo"},
        Case{"a value may hold a placeholder filled by a later symbol", "$$A$$", {{"A", "$$B$$"}, {"B", "x"}}, "x"},
        Case{"an earlier symbol is not filled into a later value", "$$Z$$", {{"Z", "$$B$$"}, {"B", "x"}}, "$$B$$"},
        Case{"a value may open a block resolved for the next symbol", "$$A$$x\r\n$$ENDIF\r\n",
             {{"A", "$$IF(B)\r\n"}, {"B", "1"}}, "x\r\n"},
        Case{"a value joins the markers around it into a new placeholder", "$$Z$$A$$Q$$",
             {{"A", "v"}, {"ZvQ", "joined"}}, "joined"},
        Case{"an empty value joins dollar signs into a placeholder", "$$$A$$$B$$", {{"A", ""}, {"B", "b"}}, "b"},
        Case{"a value spells a keyword with the text around it", "$$$$A$$(C)\r\nx\r\n$$ENDIF\r\n",
             {{"A", "IF"}, {"C", "1"}}, "x\r\n"},
        Case{"a ) before the ( gives the empty name", "$$IF)A(\r\nx\r\n$$ENDIF\r\nrest", {{"A", "1"}}, "rest"},
        Case{"a ( and ) after the end keyword still name the block",
             "$$IF(USE_ADC\r\nint x;\r\n$$ENDIF\r\nmain();\r\n", {{"USE_HTML", "YES"}}, "main();\r\n"},
        Case{"the first ( and ) after the keyword, though they belong to a later block",
             "a $$IF b\r\n$$ENDIF\r\n$$IF(A)\r\nc\r\n$$ENDIF\r\n", {{"A", "1"}}, "a F\r\n"},
        Case{"a kept block whose ) follows its end keyword counts the bytes through the )",
             "$$IF(A$$ENDIF)abcdefghijklmnopqrst", {{"A$$ENDIF", "1"}}, "lmnopqrst"},
        Case{"a loop whose ( and ) follow its end keyword has an empty body",
             "$$BEGINLOOP\r\n$$ENDLOOP\r\n$$BEGINLOOP(N)\r\nv\r\n$$ENDLOOP\r\n", {{"N", "2"}}, "v\r\nv\r\n"},
        Case{"the empty name can be defined", "$$IF)A(\r\nx\r\n$$ENDIF\r\nrest", {{"", "1"}}, "\r\nx\r\nrest"},
        Case{"a loop over the empty name", "$$BEGINLOOP)N(\r\nv\r\n$$ENDLOOP\r\nrest", {{"", "2"}, {"N", "2"}},
             "\r\nv\r\n\r\nv\r\nrest"},
        Case{"no symbol at all still resolves the directives", "$$IF(A)\r\nx\r\n$$ENDIF\r\ny\r\n$$BEGINLOOP(N)\r\nz\r\n$$ENDLOOP\r\n",
             {}, "y\r\n"}));

// Malformed directives: the directive and everything it would have taken
// stay as written, and expansion goes on after them.
INSTANTIATE_TEST_SUITE_P(
    Malformed, ExpandTemplate,
    ::testing::Values(
        Case{"IF without ENDIF", "$$IF(A)\r\nkeep\r\n$$P$$\r\n", {{"A", "1"}, {"P", "p"}}, "$$IF(A)\r\nkeep\r\np\r\n"},
        Case{"IF without parentheses", "$$IF A\r\nkeep\r\n$$ENDIF\r\n", {{"A", "1"}}, "$$IF A\r\nkeep\r\n$$ENDIF\r\n"},
        Case{"IF with a ( but no ) anywhere after it", "$$IF(A\r\nx\r\n$$ENDIF\r\n$$IF(B\r\n$$ENDIF\r\n",
             {{"A", "1"}}, "$$IF(A\r\nx\r\n$$ENDIF\r\n$$IF(B\r\n$$ENDIF\r\n"},
        Case{"stray end keywords stay", "$$ENDIF\r\n$$ENDLOOP\r\n", {{"A", "1"}}, "$$ENDIF\r\n$$ENDLOOP\r\n"},
        Case{"IF at the very end", "x$$IF", {{"A", "1"}}, "x$$IF"},
        Case{"BEGINLOOP without ENDLOOP", "$$BEGINLOOP(N)\r\n$$V$$\r\n", {{"N", "2"}}, "$$BEGINLOOP(N)\r\n$$V$$\r\n"},
        Case{"BEGINLOOP without parentheses", "$$BEGINLOOP N\r\nv\r\n$$ENDLOOP\r\n", {{"N", "2"}},
             "$$BEGINLOOP N\r\nv\r\n$$ENDLOOP\r\n"},
        Case{"BEGINLOOP with a ) but no ( anywhere after it", "$$BEGINLOOP N)\r\nv\r\n$$ENDLOOP\r\n", {{"N", "2"}},
             "$$BEGINLOOP N)\r\nv\r\n$$ENDLOOP\r\n"},
        Case{"BEGINLOOP at the very end", "x$$BEGINLOOP(", {{"N", "2"}}, "x$$BEGINLOOP("},
        Case{"a later value completes an IF left as written", "$$IF(B)\r\nkeep this line\r\n$$$$A$$\r\ny\r\n",
             {{"A", "ENDIF"}, {"B", "1"}}, "keep this line\r\ny\r\n"},
        Case{"a later value completes a loop left as written",
             "$$BEGINLOOP(N)\r\nthe body of the loop\r\n$$$$A$$\r\ny\r\n", {{"A", "ENDLOOP"}, {"N", "2"}},
             "the body of the loop\r\nthe body of the loop\r\ny\r\n"}));

// The templates the program carries take the one pass, with the reset
// values and with most features on; a template where the symbol order could
// decide something does not.
TEST(ExpandTemplates, TheCarriedTemplatesTakeTheOnePass) {
    WizardSettings reset;
    ApplyResetValues(reset);
    WizardSettings everything = reset;
    everything.useHtmlHelp = everything.useI2cSoftware = everything.useTimer2 = everything.useComments = 1;
    everything.registers.ADCON0 = 0x41;
    everything.registers.PIE1 = 0xFF;
    everything.registers.RCSTA = 0x90;
    everything.adcSignalNames[0] = "TEMP";
    everything.adcSignalChannels[0] = "CH0";
    std::size_t templates = 0;
    for (const WizardSettings* settings : {&reset, &everything}) {
        CProjectGenerator generator;
        generator.BuildSymbols(*settings);
        for (const auto& file : DefaultTemplateFiles()) {
            if (file.name.find(".INF") != std::string_view::npos) continue;
            ++templates;
            EXPECT_TRUE(ExpandsInOnePass(std::string(file.bytes), generator.symbols)) << file.name;
        }
    }
    EXPECT_GT(templates, 0u);
    const SymbolMap plain{{"A", "v"}, {"B", "w"}};
    EXPECT_TRUE(ExpandsInOnePass("$$IF(A)\r\n$$A$$ and $$B$$\r\n$$ENDIF\r\n", plain));
    EXPECT_FALSE(ExpandsInOnePass("$$A$$B$$", plain)) << "two filled placeholders share a $$";
    EXPECT_FALSE(ExpandsInOnePass("x $$IF(A)\r\n$$ENDIF\r\n", plain)) << "a directive in mid-line";
    EXPECT_FALSE(ExpandsInOnePass("$$A$$", {{"A", "$$B$$"}})) << "a value with a $";
    EXPECT_FALSE(ExpandsInOnePass("$$Z$$A$$Q$$", {{"A", "v"}, {"ZvQ", "joined"}})) << "a value joins a name";
}

TEST(ExpandTemplates, FillsOutputNamesAndInformationWithPlaceholdersOnly) {
    std::vector<std::string> names{"$$PROJNAME$$.c", "$$IF(A)x"};
    std::vector<std::string> texts{"$$PROJNAME$$\r\n", ""};
    std::string info = "$$IF(A)\r\n$$PROJNAME$$ Project Files\r\n$$ENDIF\r\n$$UNKNOWN$$";
    ExpandTemplates({{"A", "YES"}, {"PROJNAME", "demo"}}, names, texts, info);
    EXPECT_EQ(names, (std::vector<std::string>{"demo.c", "$$IF(A)x"}));
    EXPECT_EQ(texts[0], "demo\r\n");
    EXPECT_EQ(info, "$$IF(A)\r\ndemo Project Files\r\n$$ENDIF\r\n$$UNKNOWN$$");
}

TEST(ExpandTemplates, PassingTheGrowthLimitIsAnErrorNamingTheText) {
    using Hit = ExpansionLimitHit;
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> texts;
        std::string info;
        SymbolMap symbols;
        std::optional<Hit> hit;
    };
    const std::string loop = "$$BEGINLOOP(N)\r\nabcdefgh\r\n$$ENDLOOP\r\n";
    const std::string big(3000, 'x');
    const Case cases[] = {
        {"a loop with a runaway count", {"a", "b"}, {"ok", loop}, "", {{"N", "2147483647"}}, Hit{Hit::Template, 1}},
        {"a loop within the limit", {"a"}, {loop}, "", {{"N", "3"}}, std::nullopt},
        {"a placeholder within the limit", {"a"}, {"$$V$$"}, "", {{"V", big}}, std::nullopt},
        {"a placeholder in a template", {"a"}, {"$$V$$ $$V$$"}, "", {{"V", big}}, Hit{Hit::Template, 0}},
        {"a placeholder in an output name", {"$$V$$$$V$$"}, {""}, "", {{"V", big}}, Hit{Hit::OutputName, 0}},
        {"a placeholder in the information text", {"a"}, {""}, "$$V$$ $$V$$", {{"V", big}}, Hit{Hit::Information, 0}},
    };
    for (Case c : cases) {
        EXPECT_EQ(ExpandTemplates(c.symbols, c.names, c.texts, c.info, 4096), c.hit) << c.what;
    }
    std::vector<std::string> names{"a"};
    std::vector<std::string> texts{loop};
    std::string info;
    ASSERT_EQ(ExpandTemplates({{"N", "3"}}, names, texts, info, 4096), std::nullopt);
    EXPECT_EQ(texts[0], "abcdefgh\r\nabcdefgh\r\nabcdefgh\r\n");
}

TEST(ReplaceAll, ReplacesLeftToRightWithoutRescanningInsertedText) {
    std::string text = "$$A$$$$A$$ $$A$A$$";
    EXPECT_EQ(ReplaceAll(text, "$$A$$", "$$A$$$$A$$"), 2u);
    EXPECT_EQ(text, "$$A$$$$A$$$$A$$$$A$$ $$A$A$$");

    std::string shared = "$$A$$B$$";
    EXPECT_EQ(ReplaceAll(shared, "$$B$$", "b"), 1u);
    EXPECT_EQ(shared, "$$Ab");

    std::string limited = "$$A$$";
    EXPECT_EQ(ReplaceAll(limited, "$$A$$", std::string(100, 'x'), 50), 0u);
    EXPECT_EQ(limited, "$$A$$");
}

TEST(LoopCount, ReadsTheLeadingDecimalInteger) {
    EXPECT_EQ(LoopCount("16"), 16);
    EXPECT_EQ(LoopCount(" \t+7x"), 7);
    EXPECT_EQ(LoopCount("-2"), -2);
    EXPECT_EQ(LoopCount("x7"), 0);
    EXPECT_EQ(LoopCount(""), 0);
    EXPECT_EQ(LoopCount("99999999999999999999"), 2147483647);
    EXPECT_EQ(LoopCount("-99999999999999999999"), -2147483648LL);
}

// ---------------------------------------------------------------------------
// The expander rewrites in place and resumes scanning near the last change
// rather than from the start. On well-formed CR LF templates it must give
// exactly what the plain restart-from-the-start algorithm gives; this is that
// algorithm, written as directly as possible.

std::string Between(const std::string& s, std::size_t a, std::size_t b) {
    return b > a ? s.substr(a, b - a) : std::string();
}

void ReferenceConditionals(std::string& t, const SymbolMap& symbols) {
    while (t.find("$$IF") != std::string::npos) {
        const std::size_t p = t.find("$$IF");
        std::size_t e = p, q = p;
        for (;;) {
            const std::size_t l = t.find("$$ENDIF", e + 3);
            q = t.find("$$IF", q + 3);
            if (l != std::string::npos) e = l;
            if (l != std::string::npos && q != std::string::npos && q < l) continue;
            break;
        }
        const std::size_t o = t.find('(', p), c = t.find(')', p);
        if (symbols.count(Between(t, o + 1, c))) {
            t.erase(e, 9);
            t.erase(p, c - p + 3);
        } else {
            t.erase(p, e - p + 9);
        }
    }
}

void ReferenceLoops(std::string& t, const SymbolMap& symbols) {
    while (t.find("$$BEGINLOOP") != std::string::npos) {
        const std::size_t p = t.find("$$BEGINLOOP");
        const std::size_t e = t.find("$$ENDLOOP", p + 9);
        const std::size_t o = t.find('(', p), c = t.find(')', p);
        const auto symbol = symbols.find(Between(t, o + 1, c));
        if (symbol == symbols.end()) {
            t.erase(p, e - p + 11);
            continue;
        }
        const std::string body = Between(t, c + 3, e);
        t.erase(p, e - p + 11);
        std::vector<std::string> names;
        for (std::size_t u = 0;;) {
            u = body.find("$$", u);
            if (u == std::string::npos) break;
            const std::size_t v = body.find("$$", u + 1);
            if (v == std::string::npos) break;
            // Each name once: repeated names are renamed once by design.
            const std::string name = Between(body, u + 2, v);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
            u = v + 1;
        }
        std::string result;
        for (long long w = 0; w < LoopCount(symbol->second); ++w) {
            std::string copy = body;
            for (const std::string& x : names) ReplaceAll(copy, x, x + "_" + std::to_string(w));
            result += copy;
        }
        t.insert(p, result);
    }
}

std::string ReferenceExpand(std::string t, const SymbolMap& symbols) {
    for (const auto& [name, value] : symbols) {
        ReferenceConditionals(t, symbols);
        ReferenceLoops(t, symbols);
        ReplaceAll(t, "$$" + name + "$$", value);
    }
    return t;
}

// Random well-formed templates: nested conditionals, loops whose bodies
// name distinct placeholders, directives at line starts and in mid-line.
class TemplateMaker {
public:
    explicit TemplateMaker(unsigned seed) : rng(seed) {}

    std::string Make() {
        std::string out;
        Block(out, 0, false);
        return out;
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::string Flag() { return "F" + std::to_string(Pick(5)); }

    void Line(std::string& out, bool inLoop) {
        static const char* words[] = {"int a;", "\tcall();", "$$P0$$", "x = $$P1$$;", "$$MISSING$$", "$ $-1 $(X)", ""};
        out += words[Pick(7)];
        if (inLoop && Pick(2)) out += " [$$L" + std::to_string(Pick(3)) + "$$]";  // a loop-local name
        out += "\r\n";
    }

    void Block(std::string& out, int depth, bool inLoop) {
        const int items = 1 + Pick(5);
        for (int i = 0; i < items; ++i) {
            const int kind = Pick(depth < 3 ? 6 : 2);
            if (kind <= 1) {
                Line(out, inLoop);
            } else if (kind <= 3) {
                if (Pick(4) == 0) out += "mid ";
                out += "$$IF(" + Flag() + ")\r\n";
                Block(out, depth + 1, inLoop);
                out += "$$ENDIF\r\n";
            } else if (!inLoop) {
                out += "$$BEGINLOOP(N" + std::to_string(Pick(3)) + ")\r\n";
                Block(out, depth + 1, true);
                out += "$$ENDLOOP\r\n";
            }
        }
    }

    std::mt19937 rng;
};

TEST(ExpandTemplates, MatchesTheRestartingAlgorithmOnWellFormedTemplates) {
    // A value that names a placeholder makes the symbol order matter and
    // takes the expansion step by step; without one it runs in one pass.
    for (unsigned seed = 1; seed <= 800; ++seed) {
        std::mt19937 rng(seed);
        SymbolMap symbols{{"P0", "zero"}, {"P1", seed % 2 ? "$$P0$$" : "one"}};
        for (int f = 0; f < 5; ++f)
            if (rng() % 2) symbols["F" + std::to_string(f)] = "YES";
        for (int n = 0; n < 3; ++n) symbols["N" + std::to_string(n)] = std::to_string(static_cast<int>(rng() % 4) - 1);
        // The loop-local names are distinct and none begins another, so the
        // renaming rules agree.
        for (int l = 0; l < 3; ++l) symbols["L" + std::to_string(l) + "_1"] = "one";
        const std::string text = TemplateMaker(seed).Make();
        ASSERT_EQ(ExpandOne(text, symbols), ReferenceExpand(text, symbols)) << "seed " << seed << "\n" << text;
    }
}

}  // namespace
}  // namespace trelvo
