#include "core/generate/default_files.h"
#include "templates/default_templates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace trelvo {
namespace {

using ::testing::ElementsAre;

std::string_view DefaultFile(std::string_view name) {
    const std::string_view bytes = DefaultTemplateBytes(name);
    if (bytes.empty()) ADD_FAILURE() << "no default file " << name;
    return bytes;
}

TEST(DefaultTemplates, CarryTheirFilesInAlphabeticalOrder) {
    std::vector<std::string> names;
    for (const auto& file : DefaultTemplateFiles()) names.emplace_back(file.name);
    EXPECT_THAT(names, ElementsAre("COMPILER.H", "DOC.DOXYGEN", "DOC_FOOTER.HTM", "DOC_HEADER.HTM", "DOXYGEN.CSS",
                                   "MAIN.C", "MAIN.H", "MAKE.BAT", "MAKEFILE", "PICCODE.C", "PICCODE.H",
                                   "PICPROJ.DSP", "REGISTERS.H", "TYPEDEFS.H", "WIZINFO.INF", "WIZPIC.INF",
                                   "WIZPROJ.INF"));
}

// REGISTERS.H is what device_facts_writer makes of gputils' include files
// for the catalogue (the build writes it beside the stand-in's facts), with
// a block for every catalogue device.
TEST(DefaultTemplates, RegistersHeaderIsWhatGputilsIncludeFilesGiveForEveryCatalogueDevice) {
    const std::string written = test::ReadFileBytes(std::string(TRELVO_DEVICE_FACTS) + "/registers.h");
    ASSERT_FALSE(written.empty());
    std::string crlf;
    for (const char c : written) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string_view registers = DefaultFile("REGISTERS.H");
    EXPECT_TRUE(registers == crlf)
        << "src/templates/files/REGISTERS.H differs from what gputils' include files give; "
           "cmake --build --preset default --target trelvo_registers_template rewrites it";
    const std::string_view catalogue = DefaultFile("WIZPIC.INF");
    std::size_t devices = 0;
    for (std::size_t at = catalogue.find("PRODUCT "); at != std::string_view::npos;
         at = catalogue.find("PRODUCT ", at + 1)) {
        const std::size_t end = catalogue.find('\r', at);
        const std::string name(catalogue.substr(at + 8, end - at - 8));
        ++devices;
        EXPECT_NE(registers.find(" defined(__SDCC_PIC" + name + ")\r\n#ifndef _" + name + "\r\n"),
                  std::string_view::npos) << name;
        EXPECT_EQ(registers.find("defined(__SDCC_PIC" + name + ")"), registers.rfind("defined(__SDCC_PIC" + name + ")"))
            << name << " has one block";
    }
    EXPECT_EQ(devices, 18u);
}

TEST(DefaultTemplates, EveryLineEndsWithCrLfAndNoBareLineFeedOrCarriageReturn) {
    for (const auto& file : DefaultTemplateFiles()) {
        SCOPED_TRACE(std::string(file.name));
        ASSERT_FALSE(file.bytes.empty());
        for (std::size_t i = 0; i < file.bytes.size(); ++i) {
            if (file.bytes[i] == '\n') {
                ASSERT_TRUE(i > 0 && file.bytes[i - 1] == '\r') << "bare LF at " << i;
            }
            if (file.bytes[i] == '\r') {
                ASSERT_TRUE(i + 1 < file.bytes.size() && file.bytes[i + 1] == '\n') << "bare CR at " << i;
            }
            ASSERT_NE(file.bytes[i], '\0') << "NUL at " << i;
        }
    }
}

TEST(DefaultTemplates, CatalogueIs5668BytesWithoutFinalLineEnd) {
    const std::string_view catalogue = DefaultFile("WIZPIC.INF");
    EXPECT_EQ(catalogue.size(), 5668u);
    EXPECT_TRUE(catalogue.starts_with("// TODO: this is a demo wizard configuration file.\r\n"
                                      "// define your specific configuration file here.\r\n\r\n"
                                      "PRODUCT 16F627\r\nPROG_MEM_WORDS 1024x14\r\n"));
    EXPECT_TRUE(catalogue.ends_with("\r\nMAX_SPEED_MHZ 20\r\nCCP_ECCP 2"));
}

TEST(DefaultTemplates, ManifestHasLeadingEmptyLineFourteenEntriesAndNoFinalLineEnd) {
    const std::string_view manifest = DefaultFile("WIZPROJ.INF");
    EXPECT_TRUE(manifest.starts_with("\r\nmain.c\t\t\t$$PROJNAME$$.c\r\n"));
    EXPECT_TRUE(manifest.ends_with("\r\ndoc.doxygen\t\t$$PROJNAME$$.doxygen\r\n"
                                   "compiler.h\t\tcompiler.h\r\n"
                                   "registers.h\t\tregisters.h\r\n"
                                   "makefile\t\tMakefile\r\n"
                                   "$$// trelvo-wizard-defaults = 4"))
        << "the entries, then the version of the defaults";
    std::size_t lines = 1;
    for (char c : manifest) lines += c == '\n';
    EXPECT_EQ(lines, 16u);
}

TEST(DefaultTemplates, InformationTextEndsEveryLineWithCrLf) {
    const std::string_view info = DefaultFile("WIZINFO.INF");
    EXPECT_TRUE(info.starts_with("$$PROJNAME$$ Project Files\r\n\r\nYour Trelvo project will consist of:\r\n"));
    EXPECT_TRUE(info.ends_with("Please pay attention to \"TODO\" comments found through out the\r\n"
                               "generated code files for more help.\r\n"));
}

TEST(WriteDefaultTemplates, WritesEveryFileByteForByteAndReplacesAnEditedOne) {
    test::TempFolder folder(/*enter=*/true);
    folder.Write("MAIN.C", "edited by the user\n");
    folder.Write("notes.txt", "mine");
    EXPECT_EQ(WriteDefaultTemplates(), 1);
    for (const auto& file : DefaultTemplateFiles())
        EXPECT_EQ(test::ReadFileBytes(folder / std::string(file.name)), file.bytes) << file.name;
    EXPECT_EQ(test::ReadFileBytes(folder / "notes.txt"), "mine");
}

TEST(WriteDefaultTemplates, ReplacesTheUsersFileUnderAnotherLetterCase) {
    test::TempFolder folder(/*enter=*/true);
    folder.Write("main.c", "edited by the user\n");
    EXPECT_EQ(WriteDefaultTemplates(), 1);
    EXPECT_EQ(test::ReadFileBytes(folder / "main.c"), DefaultFile("MAIN.C"));
    EXPECT_FALSE(std::filesystem::exists(folder / "MAIN.C"));
}

TEST(WriteDefaultTemplates, SkipsAFileThatCannotBeCreatedAndWritesTheRest) {
    test::TempFolder folder(/*enter=*/true);
    std::filesystem::create_directory(folder / "MAIN.C");  // a folder in the way
    EXPECT_EQ(WriteDefaultTemplates(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "MAIN.C"));
    EXPECT_EQ(test::ReadFileBytes(folder / "MAIN.H"), DefaultFile("MAIN.H"));
    EXPECT_EQ(test::ReadFileBytes(folder / "WIZPROJ.INF"), DefaultFile("WIZPROJ.INF"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    EXPECT_EQ(entries, DefaultTemplateFiles().size()) << "no half-written file is left behind";
}

TEST(WriteDefaultTemplates, ReplacesSymbolicLinksAndNeverWhatTheyPointTo) {
    namespace fs = std::filesystem;
    test::TempFolder outside;
    outside.Write("precious.c", "the user's own work\n");
    test::TempFolder folder(/*enter=*/true);
    fs::create_symlink(outside / "precious.c", folder / "MAIN.C");
    fs::create_symlink(outside / "missing.h", folder / "main.h");  // dangling
    EXPECT_EQ(WriteDefaultTemplates(), 1);
    EXPECT_EQ(test::ReadFileBytes(outside / "precious.c"), "the user's own work\n");
    EXPECT_FALSE(fs::exists(outside / "missing.h"));
    std::size_t outsideEntries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(outside.path())) ++outsideEntries;
    EXPECT_EQ(outsideEntries, 1u);
    for (const char* name : {"MAIN.C", "main.h"}) {
        EXPECT_FALSE(fs::is_symlink(folder / name)) << name;
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
    }
    EXPECT_EQ(test::ReadFileBytes(folder / "MAIN.C"), DefaultFile("MAIN.C"));
    EXPECT_EQ(test::ReadFileBytes(folder / "main.h"), DefaultFile("MAIN.H"));
}

}  // namespace
}  // namespace trelvo

namespace trelvo {
namespace {

// The build step that embeds the set: run on a folder of its own, it writes
// CR LF whatever line ends a checkout holds, and adds none at the end.
TEST(EmbedTemplatesStep, WritesCrLfLineEndsWhateverTheCheckoutHolds) {
    test::TempFolder folder;
    folder.Write("in/B.TXT", "lf\nonly\n");
    folder.Write("in/A.TXT", "cr lf\r\nand\r\nnone at the end");
    folder.Write("in/.hidden", "not a template");
    const std::string script = std::string(TRELVO_TEST_DATA) + "/../../src/templates/embed_templates.cmake";
    const std::string command = "cmake -DINPUT_DIR='" + (folder / "in") + "' -DOUTPUT='" + (folder / "out.cpp") +
                                "' -P '" + script + "' >'" + (folder / "log") + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << test::ReadFileBytes(folder / "log");
    const std::string generated = test::ReadFileBytes(folder / "out.cpp");

    // The bytes of each array, as the text between its braces.
    auto bytes = [&](const std::string& name) {
        const std::size_t comment = generated.find("// " + name + "\n");
        if (comment == std::string::npos) return std::string("<missing>");
        const std::size_t open = generated.find('{', comment);
        std::string text = generated.substr(open + 1, generated.find('}', open) - open - 1);
        std::string compact;
        for (char c : text)
            if (c != ' ' && c != '\n') compact += c;
        return compact;
    };
    // "cr lf\r\nand\r\nnone at the end"
    EXPECT_EQ(bytes("A.TXT"), "0x63,0x72,0x20,0x6c,0x66,0x0d,0x0a,0x61,0x6e,0x64,0x0d,0x0a,0x6e,0x6f,0x6e,0x65,"
                              "0x20,0x61,0x74,0x20,0x74,0x68,0x65,0x20,0x65,0x6e,0x64,");
    // "lf\nonly\n"
    EXPECT_EQ(bytes("B.TXT"), "0x6c,0x66,0x0d,0x0a,0x6f,0x6e,0x6c,0x79,0x0d,0x0a,");
    EXPECT_EQ(bytes(".hidden"), "<missing>");
    EXPECT_LT(generated.find("\"A.TXT\""), generated.find("\"B.TXT\""));
}

}  // namespace
}  // namespace trelvo
