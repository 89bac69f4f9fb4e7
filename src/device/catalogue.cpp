/*
 * Turns the text of the device catalogue into grid rows. LoadDeviceCatalogue opens the file and
 * hands the stream to ReadDeviceCatalogue, which splits each line into tokens, turns them into one
 * cell text and writes that to the grid. The current row and column live only in that reading
 * loop, so the meaning of a line depends on the lines before it.
 */
#include "device/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "generator/file_system.h"
#include "generator/prompt.h"

namespace trelvo {

const std::array<const char*, kCatalogueColumns> kCatalogueHeaders = {
    "Product", "OTP/Flash",  "ROM",        "EEPROM Data", "RAM",       "I/O",       "Packages",
    "ADC Channels", "Comparators", "PWM", "Timers/WDT", "Serial I/O", "Max Speed", "CCP/ECCP",
};

// Lookups only test membership, with exact letter case; the position of a key here does not choose
// its column.
const std::array<const char*, kCatalogueColumns> kCatalogueKeys = {
    "PRODUCT",         "PROG_MEM_WORDS",     "PROG_MEM_ROM_WORDS", "EEPROM_DATA_MEM_BYTES",
    "RAM_BYTES",       "IO_PINS",            "PACKAGES",           "ANALOG_CHANNELS",
    "ANALOG_COMPARATORS", "DIGITAL_PWM",     "DIGITAL_TIMERS",     "DIGITAL_SERIAL_IO",
    "MAX_SPEED_MHZ",   "CCP_ECCP",
};

namespace {

bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n'; }

bool KeepsAllValues(const std::string& key) {
    return key == "PACKAGES" || key == "ANALOG_CHANNELS" || key == "DIGITAL_TIMERS" ||
           key == "DIGITAL_SERIAL_IO";
}

bool IsKnownKey(const std::string& key) {
    for (const char* known : kCatalogueKeys)
        if (key == known) return true;
    return false;
}

}  // namespace

std::vector<std::string> SplitCatalogueLine(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSeparator(line[i])) ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

std::optional<std::string> CatalogueCellText(const std::vector<std::string>& tokens) {
    if (tokens.empty() || !IsKnownKey(tokens[0])) return std::nullopt;
    // The empty check above keeps this subtraction from wrapping around.
    const std::size_t values = std::min(tokens.size() - 1, kCatalogueMaxValues);
    // A key without values yields an empty text, not nullopt, so it still takes up its column.
    if (values == 0) return std::string();
    if (!KeepsAllValues(tokens[0])) return tokens[1];
    std::string joined = tokens[1];
    // Values start at index 1, so the bound is inclusive: PACKAGES with A and B has values == 2
    // and gives "A,B".
    for (std::size_t v = 2; v <= values; ++v) joined += "," + tokens[v];
    return joined;
}

int ReadDeviceCatalogue(std::istream& in, CatalogueGrid& grid) {
    int row = 0;  // no device yet: lines before the first PRODUCT have no row
    int column = 0;
    int devices = 0;
    std::string line;
    while (std::getline(in, line)) {
        // Carriage return is no separator, so it would otherwise stick to the last token.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> tokens = SplitCatalogueLine(line);
        const std::optional<std::string> cell = CatalogueCellText(tokens);
        if (!cell) continue;  // comment, blank line or unknown key: no trace
        if (tokens[0] == "PRODUCT") {
            row = grid.AppendRow();
            ++devices;
            column = 0;
            grid.SetCellText(row, column, *cell);
            continue;
        }
        // Columns go by order alone: the second known key after PRODUCT lands in column 2,
        // whichever key it is.
        ++column;
        if (row > 0 && column < kCatalogueColumns) grid.SetCellText(row, column, *cell);
    }
    return devices;
}

int LoadDeviceCatalogue(CatalogueGrid& grid) {
    const std::string name = ResolveNameIgnoringCase(kCatalogueFileName);
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(name, ec)) in.open(name, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        CurrentPrompt().Message(PromptIcon::None, "Hola");
        return 0;
    }
    // Peeking tells an empty file apart before the grid is touched or resized.
    if (in.peek() == std::char_traits<char>::eof()) return 0;
    ReadDeviceCatalogue(in, grid);
    // The reading loop also stops on a stream error, so its end alone does not prove that the
    // whole file was read.
    const bool readToEnd = in.eof() && !in.bad();
    grid.SizeToContents();
    return readToEnd ? 1 : 0;
}

// Scanning stops at the first non-digit, so "20,40" gives 20.
std::optional<std::uint32_t> LeadingNumber(const std::string& cell) {
    unsigned int value = 0;
    if (std::sscanf(cell.c_str(), "%u", &value) != 1) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

}  // namespace trelvo
