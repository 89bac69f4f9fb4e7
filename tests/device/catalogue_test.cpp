#include "core/device/catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/model/settings.h"
#include "default_devices.h"
#include "support/scripted_prompt.h"
#include "support/temp_folder.h"

namespace trelvo {

void PrintTo(const CatalogueProblem& problem, std::ostream* os) {
    *os << "{" << problem.line << ", \"" << problem.message << "\"}";
}

namespace {

// A grid in memory: row 0 is the header, as on the page.
class MemoryGrid : public CatalogueGrid {
public:
    MemoryGrid() : rows(1) {}
    int AppendRow() override {
        rows.emplace_back();
        return static_cast<int>(rows.size()) - 1;
    }
    void SetCellText(int row, int column, const std::string& text) override {
        ASSERT_GE(row, 0);
        ASSERT_LT(row, static_cast<int>(rows.size()));
        ASSERT_GE(column, 0);
        ASSERT_LT(column, kCatalogueColumns);
        rows[row][column] = text;
    }
    void SizeToContents() override { ++sized; }
    int DeviceCount() const { return static_cast<int>(rows.size()) - 1; }

    std::vector<DeviceRecord> rows;
    int sized = 0;
};

std::string DefaultCatalogue() { return test::DefaultCatalogueText(); }

MemoryGrid Read(const std::string& text) {
    MemoryGrid grid;
    std::istringstream in(text);
    ReadDeviceCatalogue(in, grid);
    return grid;
}

// One complete block of the default layout, values as given.
std::string Block(const std::string& product, const std::string& serial = "AUSART") {
    return "PRODUCT " + product + "\r\n"
           "PROG_MEM_WORDS 2048x14\r\nPROG_MEM_ROM_WORDS 0\r\nEEPROM_DATA_MEM_BYTES 64\r\n"
           "RAM_BYTES 128\r\nIO_PINS 22\r\nPACKAGES 28SP, 28SO, 28SS\r\nANALOG_CHANNELS 5 10bit\r\n"
           "ANALOG_COMPARATORS 0\r\nDIGITAL_PWM 1\r\nDIGITAL_TIMERS 1-16bit, 2-8bit, 1-WDT\r\n"
           "DIGITAL_SERIAL_IO " + serial + "\r\nMAX_SPEED_MHZ 20\r\nCCP_ECCP 1\r\n";
}

TEST(CatalogueLineSplit, SeparatorsRunTogetherAndNeverGiveEmptyTokens) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"PACKAGES 18P, 18SO, 18SS", {"PACKAGES", "18P", "18SO", "18SS"}},
        {"IO_PINS,16", {"IO_PINS", "16"}},
        {"IO_PINS\t16", {"IO_PINS", "16"}},
        {"  ,\t IO_PINS ,,\t 16 \n", {"IO_PINS", "16"}},
        {"", {}},
        {" , \t", {}},
        {"// TODO: a comment", {"//", "TODO:", "a", "comment"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCatalogueLine(c.line), c.tokens) << c.line;
}

TEST(CatalogueCellText, JoinedKeysKeepAllValuesOthersTheFirst) {
    struct Case {
        const char* line;
        std::optional<std::string> cell;
    };
    const Case cases[] = {
        {"PACKAGES 18P, 18SO, 18SS", "18P,18SO,18SS"},
        {"ANALOG_CHANNELS 5 10bit", "5,10bit"},
        {"DIGITAL_SERIAL_IO AUSART,MI2C/SPI", "AUSART,MI2C/SPI"},
        {"DIGITAL_SERIAL_IO NONE", "NONE"},
        {"DIGITAL_TIMERS 1-16bit, 2-8bit, 1-WDT", "1-16bit,2-8bit,1-WDT"},
        {"PROG_MEM_WORDS 1024x14 extra", "1024x14"},
        {"PRODUCT 16F877", "16F877"},
        {"IO_PINS", ""},
        // the tenth and later values of a line are dropped
        {"PACKAGES 1 2 3 4 5 6 7 8 9 10 11", "1,2,3,4,5,6,7,8,9"},
        {"product 16F877", std::nullopt},
        {"// PRODUCT 16F877", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CatalogueCellText(SplitCatalogueLine(c.line)), c.cell) << c.line;
}

TEST(DeviceCatalogue, DefaultFileGivesEighteenDevicesInFileOrder) {
    const std::string text = DefaultCatalogue();
    ASSERT_EQ(text.size(), 5668u);
    const MemoryGrid grid = Read(text);
    ASSERT_EQ(grid.DeviceCount(), 18);
    EXPECT_EQ(grid.rows[1][kColProduct], "16F627");
    EXPECT_EQ(grid.rows[18][kColProduct], "16C77");
    const DeviceRecord& f877 = grid.rows[13];
    const DeviceRecord expected = {"16F877", "8192x14", "0",  "256",           "368", "33",
                                   "40P,44L,44PQ,44PT",  "8,10bit", "0", "2", "1-16bit,2-8bit,1-WDT",
                                   "AUSART,MI2C/SPI", "20", "2"};
    EXPECT_EQ(f877, expected);
    EXPECT_EQ(grid.rows[3][kColSerialIo], "NONE");
    EXPECT_EQ(grid.rows[6][kColSerialIo], "MI2C/SPI");
    for (const std::string& header : grid.rows[0]) EXPECT_EQ(header, "");  // the reader never writes row 0
}

TEST(DeviceCatalogue, CommaOrTabBetweenKeyAndValueReadsTheSame) {
    const MemoryGrid spaces = Read("PRODUCT 16F84A\nPROG_MEM_WORDS 1024x14\n");
    const MemoryGrid commas = Read("PRODUCT,16F84A\r\nPROG_MEM_WORDS,1024x14\r\n");
    const MemoryGrid tabs = Read("PRODUCT\t16F84A\nPROG_MEM_WORDS\t1024x14");
    EXPECT_EQ(commas.rows, spaces.rows);
    EXPECT_EQ(tabs.rows, spaces.rows);
    EXPECT_EQ(spaces.rows[1][kColProgramWords], "1024x14");
}

TEST(DeviceCatalogue, LineEndIsNotPartOfTheLastValue) {
    const MemoryGrid grid = Read("PRODUCT 16F877\r\nCCP_ECCP 2\r\n");
    EXPECT_EQ(grid.rows[1][kColProduct], "16F877");
    EXPECT_EQ(grid.rows[1][1], "2");
}

TEST(DeviceCatalogue, LinesEndingInCrCrLfReadAsCrLf) {
    std::string doubled;
    for (const char c : DefaultCatalogue()) {
        if (c == '\n') doubled += '\r';
        doubled += c;
    }
    const MemoryGrid grid = Read(doubled);
    EXPECT_EQ(grid.rows, Read(DefaultCatalogue()).rows) << "no device name or value ends in a CR";
    std::istringstream in(doubled);
    EXPECT_THAT(CheckDeviceCatalogue(in), testing::IsEmpty());
}

TEST(DeviceCatalogue, OnlyCommentsGiveNoRows) {
    const MemoryGrid grid = Read("// first\r\n\r\n// second\r\nNOT_A_KEY 12\r\n");
    EXPECT_EQ(grid.DeviceCount(), 0);
}

TEST(DeviceCatalogue, ColumnFollowsPositionNotKeyName) {
    // A missing key shifts later values left, an unknown one leaves no trace.
    const MemoryGrid grid = Read("PRODUCT X\nRAM_BYTES 68\n// note\nWHATEVER 1\nIO_PINS 13\n");
    EXPECT_EQ(grid.rows[1][1], "68");
    EXPECT_EQ(grid.rows[1][2], "13");
    EXPECT_EQ(grid.rows[1][kColRamBytes], "");
}

TEST(DeviceCatalogue, LowerCaseKeyStartsNoRowAndItsValuesFallOffTheEnd) {
    std::string text = Block("16F870");
    std::string second = Block("16F872", "MI2C/SPI");
    second.replace(0, 7, "product");
    text += "\r\n" + second + "\r\n" + Block("16F873");
    const MemoryGrid grid = Read(text);
    ASSERT_EQ(grid.DeviceCount(), 2);
    EXPECT_EQ(grid.rows[1][kColProduct], "16F870");
    EXPECT_EQ(grid.rows[1][kColSerialIo], "AUSART");  // not overwritten by the lost block
    EXPECT_EQ(grid.rows[1][kColCcp], "1");
    EXPECT_EQ(grid.rows[2][kColProduct], "16F873");
}

TEST(DeviceCatalogue, KnownKeysBeforeTheFirstProductFillNoRow) {
    const MemoryGrid grid = Read("RAM_BYTES 68\nIO_PINS 13\n" + Block("16F870"));
    ASSERT_EQ(grid.DeviceCount(), 1);
    EXPECT_EQ(grid.rows[0], DeviceRecord{});
    EXPECT_EQ(grid.rows[1][1], "2048x14");
}

TEST(DeviceCatalogue, SurplusKeysOfABlockAreDropped) {
    std::string text = Block("16F870");
    text += "CCP_ECCP 7\r\nRAM_BYTES 9\r\n";
    const MemoryGrid grid = Read(text);
    EXPECT_EQ(grid.rows[1][kColCcp], "1");
}

TEST(DeviceCatalogue, LongNamesAndLinesAreKeptWhole) {
    const std::string name(5000, 'N');
    const MemoryGrid grid = Read("PRODUCT " + name + "\n");
    EXPECT_EQ(grid.rows[1][kColProduct], name);
}

// Rows an arbitrary text should give: lines (LF-separated; a CR is white
// space) whose first word is PRODUCT.
int ProductLines(const std::string& text) {
    int products = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" ,\t\r");
        if (first != std::string::npos && line.compare(first, 7, "PRODUCT") == 0 &&
            (first + 7 == line.size() || std::string(" ,\t\r").find(line[first + 7]) != std::string::npos))
            ++products;
        start = end + 1;
    }
    return products;
}

TEST(DeviceCatalogue, ArbitraryBytesStayInsideTheGrid) {
    // Pieces of real lines, separators, line ends, NUL and high bytes in any
    // order: every cell written lies inside the grid (MemoryGrid checks it)
    // and every line that starts with PRODUCT gives one row.
    const std::vector<std::string> pieces = {
        "PRODUCT", "product", "IO_PINS", "PACKAGES", "CCP_ECCP", "RAM_BYTES", "16F877", " ", ",", "\t",
        "\n",      "\r\n",     "\r",       "//",       std::string(1, '\0'), "\xff\xfe", "1024x14"};
    std::uint32_t state = 12345;
    auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 500; ++round) {
        std::string text;
        const std::uint32_t count = next() % 200;
        for (std::uint32_t i = 0; i < count; ++i) text += pieces[next() % pieces.size()];
        std::istringstream in(text);
        MemoryGrid grid;
        const int devices = ReadDeviceCatalogue(in, grid);
        ASSERT_FALSE(testing::Test::HasFatalFailure()) << round;
        EXPECT_EQ(devices, grid.DeviceCount()) << round;
        EXPECT_EQ(devices, ProductLines(text)) << round;
    }
}

// --- the file of the current folder --------------------------------------

TEST(LoadDeviceCatalogue, FindsTheFileIgnoringLetterCase) {
    test::TempFolder folder(true);
    folder.Write("WIZPIC.INF", DefaultCatalogue());
    test::ScriptedPrompt prompt;
    MemoryGrid grid;
    EXPECT_EQ(LoadDeviceCatalogue(grid), 1);
    EXPECT_EQ(grid.DeviceCount(), 18);
    EXPECT_GE(grid.sized, 1);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(LoadDeviceCatalogue, MissingFileSaysHolaWithOkOnly) {
    test::TempFolder folder(true);
    test::ScriptedPrompt prompt;
    MemoryGrid grid;
    EXPECT_EQ(LoadDeviceCatalogue(grid), 0);
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].kind, test::ShownBox::Message);
    EXPECT_EQ(prompt.shown[0].text, "Hola");
    EXPECT_EQ(grid.DeviceCount(), 0);
}

TEST(LoadDeviceCatalogue, AFolderOfThatNameCannotBeOpened) {
    test::TempFolder folder(true);
    folder.Write("wizpic.inf/inside", "x");
    test::ScriptedPrompt prompt;
    MemoryGrid grid;
    EXPECT_EQ(LoadDeviceCatalogue(grid), 0);
    EXPECT_EQ(prompt.Texts(), std::vector<std::string>{"Hola"});
}

TEST(LoadDeviceCatalogue, EmptyFileFailsWithoutAMessage) {
    test::TempFolder folder(true);
    folder.Write("wizpic.inf", "");
    test::ScriptedPrompt prompt;
    MemoryGrid grid;
    EXPECT_EQ(LoadDeviceCatalogue(grid), 0);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(LoadDeviceCatalogue, OnlyCommentsSucceedWithNoRows) {
    test::TempFolder folder(true);
    folder.Write("wizpic.inf", "// nothing here\r\n// yet");
    test::ScriptedPrompt prompt;
    MemoryGrid grid;
    EXPECT_EQ(LoadDeviceCatalogue(grid), 1);
    EXPECT_EQ(grid.DeviceCount(), 0);
    EXPECT_TRUE(prompt.shown.empty());
}

TEST(LeadingNumber, ReadsTheNumberAtTheStartLikePercentUAndRefusesWhatDoesNotFit) {
    EXPECT_EQ(LeadingNumber("1024x14"), 1024u);
    EXPECT_EQ(LeadingNumber("8,10bit"), 8u);
    EXPECT_EQ(LeadingNumber("0"), 0u);
    EXPECT_EQ(LeadingNumber("+7"), 7u);
    EXPECT_EQ(LeadingNumber("-0"), 0u);
    EXPECT_EQ(LeadingNumber("4294967295"), 4294967295u);
    EXPECT_EQ(LeadingNumber("NONE"), std::nullopt);
    EXPECT_EQ(LeadingNumber(""), std::nullopt);
    EXPECT_EQ(LeadingNumber("-5"), std::nullopt);
    EXPECT_EQ(LeadingNumber("4294967296"), std::nullopt);
    EXPECT_EQ(LeadingNumber("99999999999999999999999"), std::nullopt);
}

// --- problems ---------------------------------------------------------------

// The default 16F877A block without its PROG_MEM_ROM_WORDS line.
std::string F877aWithoutRomLine() {
    std::string text = DefaultCatalogue();
    const std::size_t block = text.find("PRODUCT 16F877A");
    const std::size_t rom = text.find("PROG_MEM_ROM_WORDS", block);
    text.erase(rom, text.find('\n', rom) + 1 - rom);
    return text;
}

std::size_t LineOf(const std::string& text, const std::string& what) {
    const std::size_t at = text.find(what);
    return static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n')) + 1;
}

TEST(CatalogueProblems, TheDefaultFileHasNone) {
    std::istringstream in(DefaultCatalogue());
    EXPECT_EQ(CheckDeviceCatalogue(in), std::vector<CatalogueProblem>{});
}

TEST(CatalogueProblems, EachKindIsReportedWithItsLine) {
    const std::string twoBlocks = Block("16F870") + Block("16F871");
    std::string missing = Block("16F870");
    missing.erase(missing.find("PROG_MEM_ROM_WORDS"), std::string("PROG_MEM_ROM_WORDS 0\r\n").size());
    std::string repeated = Block("16F870");
    repeated.insert(repeated.find("IO_PINS"), "RAM_BYTES 128\r\n");
    std::string swapped = Block("16F870");
    swapped.replace(swapped.find("RAM_BYTES 128"), 13, "IO_PINS 22\r\nRAM_BYTES 128");
    swapped.erase(swapped.find("IO_PINS 22\r\nPACKAGES"), 12);
    std::string numbers = Block("16F870");
    numbers.replace(numbers.find("IO_PINS 22"), 10, "IO_PINS 99999999999");
    numbers.replace(numbers.find("2048x14"), 7, "-5");
    numbers.replace(numbers.find("5 10bit"), 7, "5 4294967296bit");
    std::string zero = Block("16F870");
    zero.replace(zero.find("2048x14"), 7, "0x14");

    struct Case {
        const char* what;
        std::string text;
        std::vector<CatalogueProblem> problems;
    };
    const Case cases[] = {
        {"a missing line: one problem where the shift starts", missing,
         {{3, "EEPROM_DATA_MEM_BYTES is out of its place in the block of 16F870: its value fills the column "
              "\"ROM\", where PROG_MEM_ROM_WORDS belongs; a line before it is missing or extra, and the values "
              "after it move with it."}}},
        {"a repeated key", repeated,
         {{6, "RAM_BYTES appears a second time in the block of 16F870 (first on line 5): its value fills the "
              "column \"I/O\", and the values after it move with it."}}},
        {"surplus keys of a block", Block("16F870") + "CCP_ECCP 7\r\nRAM_BYTES 9\r\n",
         {{15, "CCP_ECCP appears a second time in the block of 16F870 (first on line 14): the block has no column "
               "left for it, so its value is dropped."},
          {16, "RAM_BYTES appears a second time in the block of 16F870 (first on line 5): the block has no column "
               "left for it, so its value is dropped."}}},
        {"two keys swapped: one problem for the run", swapped,
         {{5, "IO_PINS is out of its place in the block of 16F870: its value fills the column \"RAM\", where "
              "RAM_BYTES belongs; a line before it is missing or extra, and the values after it move with it."}}},
        {"keys before the first device: one problem for the run", "IO_PINS 13\r\nRAM_BYTES 68\r\n" + Block("16F84A"),
         {{1, "IO_PINS comes before the first PRODUCT line and belongs to no device: it and the known keys after "
              "it up to the first device are ignored."}}},
        {"numbers that do not fit", numbers,
         {{2, "The number -5 of PROG_MEM_WORDS is out of range for \"OTP/Flash\" (1 to 4294967295): choosing "
              "the device leaves that value as it was."},
          {6, "The number 99999999999 of IO_PINS is out of range for \"I/O\" (0 to 4294967295): choosing the "
              "device leaves that value as it was."},
          {8, "The number 4294967296 of ANALOG_CHANNELS is out of range for \"ADC Channels\" (0 to 4294967295): "
              "choosing the device leaves that value as it was."}}},
        {"a program memory of no words", zero,
         {{2, "The number 0 of PROG_MEM_WORDS is out of range for \"OTP/Flash\" (1 to 4294967295): choosing "
              "the device leaves that value as it was."}}},
        {"a device without a name", "PRODUCT\r\n", {{1, "PRODUCT gives no device name."}}},
        {"the same name twice", Block("16F870") + "\r\n" + Block("16F870"),
         {{16, "The device 16F870 is listed a second time (first on line 1)."}}},
        {"no device", "// only a comment\r\nNOT_A_KEY 1\r\n",
         {{0, "The file lists no device: it has no PRODUCT line."}}},
        {"blocks in order", twoBlocks, {}},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(CheckDeviceCatalogue(in), c.problems) << c.what;
    }
}

TEST(CatalogueProblems, AMissingLineIsReportedAndTheRowsReadAsBefore) {
    // The 16F877A without its ROM line shows 40 pins and no CCP unit, exactly
    // as the format places the values; the problem list says why.
    const std::string text = F877aWithoutRomLine();
    MemoryGrid grid;
    std::vector<CatalogueProblem> problems;
    std::istringstream in(text);
    ReadDeviceCatalogue(in, grid, problems);
    EXPECT_EQ(grid.rows, Read(text).rows);
    EXPECT_EQ(grid.rows[14][kColIoPins], "40P,44ML,44L,44PT");
    EXPECT_EQ(grid.rows[14][kColCcp], "");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, LineOf(text, "PRODUCT 16F877A") + 2);
    EXPECT_THAT(problems[0].message, testing::StartsWith("EEPROM_DATA_MEM_BYTES is out of its place in the block "
                                                         "of 16F877A"));
}

// Names are told apart among many: every name given again is found with
// the line it was first given on, however many the reader has seen since,
// and a name one byte from another is a name of its own.
TEST(CatalogueProblems, EveryDeviceNameGivenAgainIsFoundAmongManyWithItsFirstLine) {
    const int devices = 30000;
    std::string text;
    std::vector<CatalogueProblem> expected;
    for (int i = 0; i < devices; ++i) text += "PRODUCT D" + std::to_string(i) + "\n";
    std::size_t line = devices;
    for (int i = devices - 1; i >= 0; i -= 3) {
        const std::string name = "D" + std::to_string(i);
        text += "PRODUCT " + name + "\nPRODUCT " + name + "x\nPRODUCT d" + std::to_string(i) + "\n";
        expected.push_back({line + 1, "The device " + name + " is listed a second time (first on line " +
                                          std::to_string(i + 1) + ")."});
        line += 3;
    }
    // the last name with an "x", given on the line before the last "d" one
    text += "PRODUCT D2x\n";
    expected.push_back({line + 1, "The device D2x is listed a second time (first on line " + std::to_string(line - 1) +
                                      ")."});
    std::istringstream in(text);
    EXPECT_EQ(CheckDeviceCatalogue(in), expected);
}

// A block is named by its device in its messages, up to the longest name a
// project takes; a longer name is named by its line, so that the problems
// of a file grow with the file, not with its longest name times its lines.
TEST(CatalogueProblems, ABlockWhoseNameIsLongerThanAProjectTakesIsNamedByItsLine) {
    const auto problems = [](const std::string& name, int repeats) {
        std::string text = "PRODUCT " + name + "\nPROG_MEM_WORDS 1024\n";
        for (int i = 0; i < repeats; ++i) text += "PROG_MEM_WORDS 1024\n";
        std::istringstream in(text);
        return CheckDeviceCatalogue(in);
    };
    const std::string longest(kMicroMax, 'A');
    ASSERT_EQ(problems(longest, 1).size(), 1u);
    EXPECT_THAT(problems(longest, 1)[0].message,
                testing::StartsWith("PROG_MEM_WORDS appears a second time in the block of " + longest + " (first on line 2)"));
    ASSERT_EQ(problems(longest + "B", 1).size(), 1u);
    EXPECT_THAT(problems(longest + "B", 1)[0].message,
                testing::StartsWith("PROG_MEM_WORDS appears a second time in the block that starts on line 1 (first "
                                    "on line 2)"));

    // 60 KB: a name of 30 000 characters over 1 500 repeated lines.
    const std::vector<CatalogueProblem> many = problems(std::string(30000, 'A'), 1500);
    ASSERT_EQ(many.size(), 1500u);
    std::size_t bytes = 0;
    for (const CatalogueProblem& problem : many) bytes += problem.message.size();
    EXPECT_LT(bytes, 1500u * 200) << "each message stays short";
}

TEST(CatalogueProblems, UnreadableFilesGiveOneProblemOfTheWholeFile) {
    test::TempFolder folder(true);
    folder.Write("empty.inf", "");
    folder.Write("folder.inf/inside", "x");
    EXPECT_EQ(CheckDeviceCatalogueFile(folder / "missing.inf"),
              (std::vector<CatalogueProblem>{{0, "The device catalogue cannot be read: it is missing."}}));
    EXPECT_EQ(CheckDeviceCatalogueFile(folder / "empty.inf"),
              (std::vector<CatalogueProblem>{{0, "The device catalogue cannot be read: it is empty."}}));
    EXPECT_EQ(CheckDeviceCatalogueFile(folder / "folder.inf"),
              (std::vector<CatalogueProblem>{{0, "The device catalogue cannot be read: it is a folder, not a file."}}));
}

// The command line's one read: the problems are those of the check alone,
// and the device is listed exactly when the grid the window fills from the
// same text has a row of that name.
TEST(CatalogueDeviceLookup, OneReadGivesTheProblemsAndWhetherTheGridWouldListTheDevice) {
    struct Case {
        const char* what;
        std::string text;
        bool listed;
    };
    const std::string before = "PRODUCT 16F84A\r\nPROG_MEM_WORDS 1024\r\n";
    const Case cases[] = {
        {"on the last line, without a line end", before + "PRODUCT 16F877", true},
        {"on the last line, with CR LF", before + "PRODUCT 16F877\r\n", true},
        {"first of several values, between separators", before + " PRODUCT\t16F877 , 16F877A\n", true},
        {"in the default catalogue", DefaultCatalogue(), true},
        {"listed twice: a problem, and listed", "PRODUCT 16F877\nPRODUCT 16F877\n", true},
        {"a longer name only", before + "PRODUCT 16F877A\r\n", false},
        {"a shorter name only", before + "PRODUCT 16F87\r\n", false},
        {"another letter case", before + "PRODUCT 16f877\r\n", false},
        {"as the second value of PRODUCT", before + "PRODUCT 16F876 16F877\r\n", false},
        {"as a value of another key", before + "PACKAGES 16F877\r\n", false},
        {"in a line of an unknown key", before + "16F877\r\nNOTE 16F877\r\n", false},
        {"no device at all", "PACKAGES 16F877\r\n", false},
        {"an empty text", "", false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text), alone(c.text);
        const CatalogueCheck check = CheckDeviceCatalogue(in, "16F877");
        EXPECT_EQ(check.listsDevice, c.listed) << c.what;
        EXPECT_EQ(check.problems, CheckDeviceCatalogue(alone)) << c.what;
        const MemoryGrid grid = Read(c.text);
        const bool inGrid = std::any_of(grid.rows.begin() + 1, grid.rows.end(),
                                        [](const DeviceRecord& row) { return row[kColProduct] == "16F877"; });
        EXPECT_EQ(inGrid, c.listed) << c.what;
    }
    // An empty name is looked up as a name: listed only by a PRODUCT line
    // without a value.
    std::istringstream nameless("PRODUCT 16F84A\nPRODUCT\n"), named("PRODUCT 16F84A\n");
    EXPECT_TRUE(CheckDeviceCatalogue(nameless, "").listsDevice);
    EXPECT_FALSE(CheckDeviceCatalogue(named, "").listsDevice);
}

TEST(CatalogueDeviceLookup, AFileThatCannotBeReadListsNoDeviceAndSaysWhy) {
    test::TempFolder folder(true);
    folder.Write("empty.inf", "");
    folder.Write("folder.inf/inside", "x");
    folder.Write("last.inf", "PRODUCT 16F84A\r\nPRODUCT 16F877");
    const auto check = [&](const char* name) { return CheckDeviceCatalogueFile(folder / name, "16F877"); };
    EXPECT_TRUE(check("last.inf").listsDevice);
    EXPECT_THAT(check("last.inf").problems, testing::IsEmpty());
    for (const char* name : {"missing.inf", "empty.inf", "folder.inf"}) {
        const CatalogueCheck unreadable = check(name);
        EXPECT_FALSE(unreadable.listsDevice) << name;
        EXPECT_EQ(unreadable.problems, CheckDeviceCatalogueFile(folder / name)) << name;
        ASSERT_EQ(unreadable.problems.size(), 1u) << name;
        EXPECT_EQ(unreadable.problems[0].line, 0u) << name;
    }
}

TEST(CatalogueProblems, TheStartUpBoxListsAScreenfulAndCountsTheRest) {
    std::vector<CatalogueProblem> problems;
    for (std::size_t line = 1; line <= 23; ++line) problems.push_back({line, "problem " + std::to_string(line)});
    problems.push_back({0, "The file lists no device: it has no PRODUCT line."});
    const std::string text = CatalogueProblemsText(problems, 20);
    EXPECT_THAT(text, testing::StartsWith("The device catalogue wizpic.inf has problems:\n\nline 1: problem 1\n"
                                          "line 2: problem 2\n"));
    EXPECT_THAT(text, testing::HasSubstr("\nline 20: problem 20\n\n... and 4 more problems."));
    EXPECT_THAT(text, testing::Not(testing::HasSubstr("line 21")));
    EXPECT_EQ(CatalogueProblemsText({{0, "The file lists no device: it has no PRODUCT line."}}),
              "The device catalogue wizpic.inf has problems:\n\nThe file lists no device: it has no PRODUCT line.");
}

TEST(CatalogueProblems, OneReadFillsTheGridAndGivesTheStartUpBoxOnlyForAReadableFileWithProblems) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        bool box;
    };
    const Case cases[] = {
        {"problems", F877aWithoutRomLine(), true},
        {"none", DefaultCatalogue(), false},
        {"empty file: the general page says so", std::string(), false},
        {"missing file: the general page says so", std::nullopt, false},
    };
    for (const Case& c : cases) {
        test::TempFolder folder(true);
        if (c.file) folder.Write("WIZPIC.INF", *c.file);
        test::ScriptedPrompt prompt;
        MemoryGrid grid;
        std::vector<CatalogueProblem> problems;
        LoadDeviceCatalogue(grid, {}, &problems);
        prompt.shown.clear();  // the reader's own "Hola" of a missing file
        if (c.file && !c.file->empty()) {
            // one read gives the rows and the problems, as reading twice did
            std::istringstream in(*c.file);
            EXPECT_EQ(problems, CheckDeviceCatalogue(in)) << c.what;
            EXPECT_EQ(grid.rows, Read(*c.file).rows) << c.what;
        } else {
            EXPECT_TRUE(problems.empty()) << c.what;
        }
        EXPECT_EQ(ReportCatalogueProblems(problems), c.box) << c.what;
        ASSERT_EQ(prompt.shown.size(), c.box ? 1u : 0u) << c.what;
        if (c.box) {
            EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
            EXPECT_THAT(prompt.shown[0].text, testing::StartsWith("The device catalogue wizpic.inf has problems:\n\nline "));
        }
    }
}

}  // namespace
}  // namespace trelvo
