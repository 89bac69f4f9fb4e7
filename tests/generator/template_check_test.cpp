#include "core/generate/template_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/generate/default_files.h"
#include "core/generate/project_generator.h"
#include "core/model/settings.h"
#include "support/temp_folder.h"

namespace trelvo {
namespace {

std::vector<std::string> Lines(const std::vector<TemplateProblem>& problems) {
    std::vector<std::string> lines;
    for (const TemplateProblem& p : problems) lines.push_back(p.Text());
    return lines;
}

// The symbols of the reset values.
SymbolMap ResetSymbols() {
    WizardSettings s;
    ApplyResetValues(s);
    CProjectGenerator generator;
    generator.BuildSymbols(s);
    return generator.symbols;
}

TEST(TemplateCheck, ReportsEachProblemOnItsLine) {
    const SymbolMap reset = ResetSymbols();
    SymbolMap adc = reset;
    adc["USE_ADC"] = "YES";
    adc["ADC_I"] = "2";
    const struct {
        const char* what;
        std::string text;
        const SymbolMap& symbols;
        std::vector<std::string> lines;
    } cases[] = {
        {"placeholder without value", "a\r\nint $$PROJNAM$$;\r\n", reset,
         {"T.C:2: placeholder $$PROJNAM$$ has no value: no symbol is named PROJNAM"}},
        {"placeholders with values", "$$PROJNAME$$ $$OPTION_REG$$ $$DATE$$\r\n", reset, {}},
        {"placeholder in a block left out", "$$IF(USE_ADC)\r\n$$TYPO$$\r\n$$ENDIF\r\n", reset, {}},
        {"placeholder in a block kept", "$$IF(USE_ADC)\r\n$$TYPO$$\r\n$$ENDIF\r\n", adc,
         {"T.C:2: placeholder $$TYPO$$ has no value: no symbol is named TYPO"}},
        {"loop body renames its placeholders",
         "$$BEGINLOOP(ADC_I)\r\n$$ADC_CHANNELS$$ $$PROJNAME$$\r\n$$ENDLOOP\r\n", adc,
         {"T.C:2: placeholder $$PROJNAME$$ has no value: no symbol is named PROJNAME_0"}},
        {"help compiler path left on purpose", "HHC_LOCATION = $$HHC_PATH$$\r\n", reset, {}},
        {"plain dollars", "$$ alone, $-7, $+1, $(CFG), 100$\r\n", reset, {}},
        {"unknown condition name", "x\r\n$$IF(USE_ADX)\r\ny\r\n$$ENDIF\r\n", reset,
         {"T.C:2: $$IF(USE_ADX): no symbol is named USE_ADX, so the block is always left out"}},
        {"blanks inside the parentheses", "$$IF( USE_ADC )\r\ny\r\n$$ENDIF\r\n", reset,
         {"T.C:1: $$IF( USE_ADC ): no symbol is named  USE_ADC , so the block is always left out"}},
        {"unknown loop name", "$$BEGINLOOP(ADC_J)\r\ny\r\n$$ENDLOOP\r\n", reset,
         {"T.C:1: $$BEGINLOOP(ADC_J): no symbol is named ADC_J, so the loop is always left out"}},
        {"no ) on the directive's line", "$$IF(USE_ADC\r\nint x;\r\n$$ENDIF\r\nmain();\r\n", reset,
         {"T.C:1: malformed $$IF(: no \")\" on its line"}},
        {"no ( after the keyword", "int $$IFACE$$;\r\n", reset, {"T.C:1: malformed $$IF: \"(\" must follow the keyword"}},
        {"loop without (", "$$BEGINLOOP ADC_I\r\n$$ENDLOOP\r\n", reset,
         {"T.C:1: malformed $$BEGINLOOP: \"(\" must follow the keyword",
          "T.C:2: $$ENDLOOP has no $$BEGINLOOP before it"}},
        {"block without end", "$$IF(USE_ADC)\r\n$$IF(USE_TMR0)\r\nx\r\n$$ENDIF\r\n", reset,
         {"T.C:1: $$IF(USE_ADC) has no $$ENDIF after it"}},
        {"end without block", "x\r\n$$ENDIF\r\n", reset, {"T.C:2: $$ENDIF has no $$IF before it"}},
        {"loop without end", "$$BEGINLOOP(ADC_I)\r\nx\r\n", reset, {"T.C:1: $$BEGINLOOP(ADC_I) has no $$ENDLOOP after it"}},
        {"loop inside a loop", "$$BEGINLOOP(ADC_I)\r\n$$BEGINLOOP(ADC_I)\r\n$$ENDLOOP\r\n$$ENDLOOP\r\n", reset,
         {"T.C:2: $$BEGINLOOP inside the loop of line 1: loops do not nest",
          "T.C:4: $$ENDLOOP has no $$BEGINLOOP before it"}},
        {"several, by line", "$$TYPO1$$\r\n$$IF(NOPE)\r\n$$ENDIF\r\n$$ENDIF\r\n$$TYPO2$$\r\n", reset,
         {"T.C:1: placeholder $$TYPO1$$ has no value: no symbol is named TYPO1",
          "T.C:2: $$IF(NOPE): no symbol is named NOPE, so the block is always left out",
          "T.C:4: $$ENDIF has no $$IF before it",
          "T.C:5: placeholder $$TYPO2$$ has no value: no symbol is named TYPO2"}},
        {"LF line ends", "a\n\n$$TYPO$$\n", reset, {"T.C:3: placeholder $$TYPO$$ has no value: no symbol is named TYPO"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Lines(CheckTemplateText("T.C", c.text, c.symbols)), c.lines) << c.what;
}

class TemplateFolderCheck : public ::testing::Test {
protected:
    TemplateFolderCheck() : folder(true) {}
    test::TempFolder folder;
};

TEST_F(TemplateFolderCheck, DefaultTemplatesHaveNothingToReport) {
    ASSERT_EQ(WriteDefaultTemplates(), 1);
    WizardSettings everything;
    ApplyResetValues(everything);
    everything.useHtmlHelp = everything.useI2cSoftware = everything.useTimer2 = 1;
    everything.registers.ADCON0 = 0x41;
    everything.registers.PIE1 = 0xFF;
    everything.adcSignalNames[0] = "TEMP";
    everything.adcSignalChannels[0] = "CH0";
    CProjectGenerator generator;
    generator.BuildSymbols(everything);
    for (const SymbolMap& symbols : {ResetSymbols(), generator.symbols}) {
        std::vector<TemplateProblem> problems;
        std::string error;
        ASSERT_TRUE(CheckTemplateFolder(symbols, "template/", problems, error)) << error;
        EXPECT_EQ(Lines(problems), std::vector<std::string>{});
    }
}

TEST_F(TemplateFolderCheck, ReportsManifestLinesTemplatesAndTheInformationText) {
    folder.Write("WIZPROJ.INF",
                 "\r\n$$// a comment naming nothing.c\r\nmain.c\t$$PROJNAME$$.c\r\nnothing.c\tx.c\r\n"
                 "main.c\t$$PROJNAM$$.h\r\nlonely.c\r\n , \r\n");
    folder.Write("MAIN.C", "$$IF(USE_ADX)\r\n$$ENDIF\r\n");
    folder.Write("lonely.c", "$$TYPO$$\r\n");
    folder.Write("wizinfo.inf", "$$PROJNAME$$ Project Files\r\n$$IF(A)\r\n$$NAME$$\r\n");
    std::vector<TemplateProblem> problems;
    std::string error;
    ASSERT_TRUE(CheckTemplateFolder(ResetSymbols(), "t/", problems, error)) << error;
    EXPECT_EQ(Lines(problems),
              (std::vector<std::string>{
                  "t/MAIN.C:1: $$IF(USE_ADX): no symbol is named USE_ADX, so the block is always left out",
                  "t/WIZPROJ.INF:4: the template nothing.c cannot be read: it is missing",
                  "t/WIZPROJ.INF:5: placeholder $$PROJNAM$$ has no value: no symbol is named PROJNAM",
                  "t/WIZPROJ.INF:6: the line names no output file",
                  "t/lonely.c:1: placeholder $$TYPO$$ has no value: no symbol is named TYPO",
                  "t/WIZPROJ.INF:7: the line names no template",
                  "t/wizinfo.inf:3: placeholder $$NAME$$ has no value: no symbol is named NAME",
              }));
}

// Templates the generator has read already are checked as read, not read
// from the folder again; the others are read.
TEST_F(TemplateFolderCheck, ChecksTheTemplatesAlreadyReadWithoutReadingThemAgain) {
    folder.Write("wizproj.inf", "main.c\t$$PROJNAME$$.c\r\nother.c\tother.c\r\n");
    folder.Write("main.c", "on disk\r\n");
    folder.Write("other.c", "$$ON_DISK$$\r\n");
    folder.Write("wizinfo.inf", "info\r\n");
    const std::vector<std::string> names{"main.c"};
    const std::vector<std::string> texts{"$$AS_READ$$\r\n"};
    const LoadedTemplates loaded{names, texts};
    std::vector<TemplateProblem> problems;
    std::string error;
    ASSERT_TRUE(CheckTemplateFolder(std::string(), ResetSymbols(), "t/", problems, error, &loaded)) << error;
    EXPECT_EQ(Lines(problems), (std::vector<std::string>{
                                   "t/main.c:1: placeholder $$AS_READ$$ has no value: no symbol is named AS_READ",
                                   "t/other.c:1: placeholder $$ON_DISK$$ has no value: no symbol is named ON_DISK",
                               }));
}

// What the project writer would refuse in a manifest is reported by the
// check too, on the manifest's line, so that a clean check means a manifest
// the generation takes.
TEST_F(TemplateFolderCheck, ReportsTheManifestLinesTheProjectWriterRefuses) {
    const struct {
        const char* what;
        std::string manifest;
        std::vector<std::string> lines;
    } cases[] = {
        {"an output name written twice", "a.c x.c\r\nb.c x.c\r\n",
         {"t/wizproj.inf:2: the output name \"x.c\" is written again (line 1 writes it too)"}},
        {"two output names expanding to the same", "a.c demo.c\r\nb.c $$PROJNAME$$.c\r\n",
         {"t/wizproj.inf:2: the output name \"demo.c\" is written again (line 1 writes it too)"}},
        {"an output name leaving the project folder", "a.c ../x.c\r\nb.c sub/$$PROJNAME$$.c\r\n",
         {"t/wizproj.inf:1: the output name \"../x.c\" is not a file name inside the project folder",
          "t/wizproj.inf:2: the output name \"sub/demo.c\" is not a file name inside the project folder"}},
        {"the settings file's name", "a.c $$PROJNAME$$.trelvo\r\n",
         {"t/wizproj.inf:1: the output name \"demo.trelvo\" is the file that keeps the project's settings"}},
        {"CR-only line ends", "a.c a.c\rb.c b.c\r",
         {"t/wizproj.inf:1: the output name \"a.c<0x0D>b.c\" holds a control character"}},
        {"a NUL byte", std::string("a.c a.c\r\nb.c b\0.c\r\n", 19), {"t/wizproj.inf:2: the line holds a NUL byte"}},
        {"a manifest the writer takes", "a.c $$PROJNAME$$.c\r\nb.c $$PROJNAME$$.h\r\n", {}},
    };
    folder.Write("a.c", "a\r\n");
    folder.Write("b.c", "b\r\n");
    folder.Write("wizinfo.inf", "$$PROJNAME$$\r\n");
    WizardSettings s;
    ApplyResetValues(s);
    s.projectName = "demo";
    CProjectGenerator generator;
    generator.BuildSymbols(s);
    for (const auto& c : cases) {
        folder.Write("wizproj.inf", c.manifest);
        std::vector<TemplateProblem> problems;
        std::string error;
        ASSERT_TRUE(CheckTemplateFolder(generator.symbols, "t/", problems, error)) << c.what << ": " << error;
        EXPECT_EQ(Lines(problems), c.lines) << c.what;
    }
}

TEST_F(TemplateFolderCheck, MissingManifestOrInformationText) {
    std::vector<TemplateProblem> problems;
    std::string error;
    EXPECT_FALSE(CheckTemplateFolder(ResetSymbols(), "t/", problems, error));
    EXPECT_EQ(error, "Could not read the project manifest t/wizproj.inf: it is missing.");

    folder.Write("wizproj.inf", "\r\n");
    ASSERT_TRUE(CheckTemplateFolder(ResetSymbols(), "t/", problems, error));
    EXPECT_EQ(Lines(problems),
              std::vector<std::string>{"t/wizinfo.inf:1: the project information file cannot be read: it is missing"});
}

}  // namespace
}  // namespace trelvo
