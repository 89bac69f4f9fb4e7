#include "core/device/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>

#include "core/base/file_system.h"
#include "core/base/prompt.h"
#include "core/model/settings.h"

namespace trelvo {

const std::array<const char*, kCatalogueColumns> kCatalogueHeaders = {
    "Product", "OTP/Flash",  "ROM",        "EEPROM Data", "RAM",       "I/O",       "Packages",
    "ADC Channels", "Comparators", "PWM", "Timers/WDT", "Serial I/O", "Max Speed", "CCP/ECCP",
};

const std::array<const char*, kCatalogueColumns> kCatalogueKeys = {
    "PRODUCT",         "PROG_MEM_WORDS",     "PROG_MEM_ROM_WORDS", "EEPROM_DATA_MEM_BYTES",
    "RAM_BYTES",       "IO_PINS",            "PACKAGES",           "ANALOG_CHANNELS",
    "ANALOG_COMPARATORS", "DIGITAL_PWM",     "DIGITAL_TIMERS",     "DIGITAL_SERIAL_IO",
    "MAX_SPEED_MHZ",   "CCP_ECCP",
};

namespace {

// A CR is white space too: a file whose lines end in CR CR LF (a CR LF
// file that went through a conversion once more) reads as the CR LF file.
bool IsSeparator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\n' || c == '\r'; }

// The column of a known key, -1 for any other word. Most lines of a file
// carry a known key, and every line is looked up once: the length decides
// before any byte is compared.
int KeyColumn(std::string_view key) {
    static const auto keys = [] {
        std::array<std::string_view, kCatalogueColumns> views{};
        for (int column = 0; column < kCatalogueColumns; ++column)
            views[static_cast<std::size_t>(column)] = kCatalogueKeys[column];
        return views;
    }();
    for (int column = 0; column < kCatalogueColumns; ++column) {
        const std::string_view known = keys[static_cast<std::size_t>(column)];
        if (known.size() == key.size() && known == key) return column;
    }
    return -1;
}

bool KeepsAllValues(int column) {
    return column == kColPackages || column == kColAdcChannels || column == kColTimers || column == kColSerialIo;
}

}  // namespace

namespace {

// The tokens of a line as views of it, into `tokens` (cleared first).
void SplitLine(std::string_view line, std::vector<std::string_view>& tokens) {
    tokens.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSeparator(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsSeparator(line[i])) ++i;
        if (i > start) tokens.push_back(line.substr(start, i - start));
    }
}

// The cell text of the tokens of a line whose key (tokens[0]) has the
// column `column`, into `cell`.
template <typename Token>
void CellText(int column, const std::vector<Token>& tokens, std::string& cell) {
    cell.clear();
    const std::size_t values = std::min(tokens.size() - 1, kCatalogueMaxValues);
    if (values == 0) return;
    cell.append(tokens[1]);
    if (!KeepsAllValues(column)) return;
    for (std::size_t v = 2; v <= values; ++v) {
        cell += ',';
        cell.append(tokens[v]);
    }
}

}  // namespace

std::vector<std::string> SplitCatalogueLine(const std::string& line) {
    std::vector<std::string_view> views;
    SplitLine(line, views);
    return std::vector<std::string>(views.begin(), views.end());
}

std::optional<std::string> CatalogueCellText(const std::vector<std::string>& tokens) {
    const int column = tokens.empty() ? -1 : KeyColumn(tokens[0]);
    if (column < 0) return std::nullopt;
    std::string cell;
    CellText(column, tokens, cell);
    return cell;
}

namespace {

// How a cell's leading number reads: none (the text does not begin with
// one), in range, or out of range (negative, or beyond 32 bits).
struct NumberReading {
    enum Kind { None, InRange, OutOfRange } kind = None;
    std::uint32_t value = 0;
    std::string_view text;  // the sign and digits as written, in the cell read
    std::size_t end = 0;  // position after the digits
};

// Reads the number at `from` as C's "%u" does: white space skipped, an
// optional sign, then decimal digits.
NumberReading ReadNumber(std::string_view cell, std::size_t from = 0) {
    NumberReading reading;
    std::size_t i = from;
    while (i < cell.size() && std::isspace(static_cast<unsigned char>(cell[i]))) ++i;
    const std::size_t start = i;
    bool negative = false;
    if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) negative = cell[i++] == '-';
    const std::size_t digits = i;
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned>(cell[i] - '0');
        if (value > UINT32_MAX) {
            tooLarge = true;
            value = UINT32_MAX + std::uint64_t{1};
        }
    }
    if (i == digits) return reading;
    reading.text = cell.substr(start, i - start);
    reading.end = i;
    if (tooLarge || (negative && value != 0)) {
        reading.kind = NumberReading::OutOfRange;
        return reading;
    }
    reading.kind = NumberReading::InRange;
    reading.value = static_cast<std::uint32_t>(value);
    return reading;
}

// Columns whose cells are read as numbers.
bool IsNumberColumn(int column) {
    switch (column) {
    case kColProgramWords:
    case kColRomWords:
    case kColEepromBytes:
    case kColRamBytes:
    case kColIoPins:
    case kColAdcChannels:
    case kColComparators:
    case kColPwm:
    case kColMaxSpeed:
    case kColCcp: return true;
    default: return false;
    }
}

// The numbers of a cell: its leading number, and for the converter column
// ("%u,%u") the one after the comma as well.
struct CellNumberList {
    std::array<NumberReading, 2> numbers;
    std::size_t count = 0;
    const NumberReading* begin() const { return numbers.data(); }
    const NumberReading* end() const { return numbers.data() + count; }
};

CellNumberList CellNumbers(int column, std::string_view cell) {
    CellNumberList list;
    if (!IsNumberColumn(column)) return list;
    const NumberReading first = ReadNumber(cell);
    if (first.kind == NumberReading::None) return list;
    list.numbers[list.count++] = first;
    if (column == kColAdcChannels && first.end < cell.size() && cell[first.end] == ',') {
        const NumberReading second = ReadNumber(cell, first.end + 1);
        if (second.kind != NumberReading::None) list.numbers[list.count++] = second;
    }
    return list;
}

std::string Quoted(const char* text) { return std::string("\"") + text + "\""; }

// The first line of each device name of a file, kept without the names: a
// catalogue may list millions of devices, and a name is known again by its
// fingerprint, 88 bits of two independent hashes (two different names
// share one with a chance of about 2^-88 a pair, some 10^-15 for a file of
// a million names). An open-addressed table of 16 bytes a slot, at most
// three quarters full.
class FirstLines {
public:
    // The line `name` was first given on; `line` itself when it is new,
    // which it then becomes. Lines past the 40 bits a slot keeps (a file of
    // more than a million million lines) are taken as new.
    std::size_t FirstLine(std::string_view name, std::size_t line) {
        if (line == 0 || line > kLineMask) return line;
        if ((used + 1) * 4 > slots.size() * 3) Grow();
        const std::uint64_t key = std::hash<std::string_view>{}(name);
        const std::uint64_t tag = Fnv1a(name) & ~kLineMask;
        for (std::size_t i = Home(key);; i = (i + 1) & (slots.size() - 1)) {
            Slot& slot = slots[i];
            if (slot.tagAndLine == 0) {
                slot = {key, tag | line};
                ++used;
                return line;
            }
            if (slot.key == key && (slot.tagAndLine & ~kLineMask) == tag) return slot.tagAndLine & kLineMask;
        }
    }

private:
    static constexpr std::uint64_t kLineMask = (std::uint64_t{1} << 40) - 1;
    struct Slot {
        std::uint64_t key = 0;
        std::uint64_t tagAndLine = 0;  // 24 bits of the second hash, then the line; 0 for a free slot
    };
    static std::uint64_t Fnv1a(std::string_view text) {
        std::uint64_t hash = 0xcbf29ce484222325u;
        for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3u;
        return hash;
    }
    // The slot a key starts looking at: the top bits of a Fibonacci product,
    // so that every bit of the key counts.
    std::size_t Home(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9e3779b97f4a7c15u) >> (64 - bits));
    }
    void Grow() {
        const std::vector<Slot> before = std::move(slots);
        slots.assign(std::size_t{1} << ++bits, Slot{});
        for (const Slot& slot : before) {
            if (slot.tagAndLine == 0) continue;
            std::size_t i = Home(slot.key);
            while (slots[i].tagAndLine != 0) i = (i + 1) & (slots.size() - 1);
            slots[i] = slot;
        }
    }
    std::vector<Slot> slots;
    std::size_t used = 0;
    int bits = 4;  // log2 of the number of slots, once there are any (the first growth makes 32)
};

// Collects the problems while the reader goes through the file.
class ProblemLog {
public:
    explicit ProblemLog(std::vector<CatalogueProblem>* out) : out(out) {}

    void Device(std::size_t line, const std::string& name) {
        seen.fill(0);
        misplacedRun = false;
        if (!out) return;
        blockLine = line;
        blockDevice = name;
        if (name.empty()) {
            Add(line, "PRODUCT gives no device name.");
        } else if (const std::size_t first = names.FirstLine(name, line); first != line) {
            Add(line, "The device " + name + " is listed a second time (first on line " + std::to_string(first) +
                          ").");
        }
        ++devices;
    }

    void BeforeFirstDevice(std::size_t line, std::string_view key) {
        if (!out || earlyRun) return;
        earlyRun = true;
        Add(line, std::string(key) + " comes before the first PRODUCT line and belongs to no device: it and the known "
                        "keys after it up to the first device are ignored.");
    }

    // A known key of a device block landing in `column` (possibly past the
    // last one).
    void Value(std::size_t line, int own, int column, const std::string& cell) {
        if (!out) return;
        const char* const key = kCatalogueKeys[own];
        if (seen[own] != 0) {
            Add(line, std::string(key) + " appears a second time in " + BlockName() + " (first on line " +
                          std::to_string(seen[own]) + "): " + Landing(column) +
                          (column < kCatalogueColumns ? ", and the values after it move with it." : "."));
            misplacedRun = true;
        } else {
            seen[own] = line;
            if (column == own) {
                misplacedRun = false;
            } else if (!misplacedRun) {
                misplacedRun = true;
                Add(line, std::string(key) + " is out of its place in " + BlockName() + ": " + Landing(column) +
                              (column < kCatalogueColumns ? std::string(", where ") + kCatalogueKeys[column] +
                                                                " belongs; a line before it is missing or extra, "
                                                                "and the values after it move with it."
                                                          : std::string(".")));
            }
        }
        if (column >= kCatalogueColumns) return;
        for (const NumberReading& number : CellNumbers(column, cell)) {
            if (number.kind != NumberReading::OutOfRange &&
                number.value >= CatalogueColumnMinimum(column))
                continue;
            Add(line, std::string("The number ") + std::string(number.text) + " of " + key + " is out of range for " +
                          Quoted(kCatalogueHeaders[column]) + " (" +
                          std::to_string(CatalogueColumnMinimum(column)) +
                          " to 4294967295): choosing the device leaves that value as it was.");
        }
    }

    void End() {
        if (out && devices == 0) Add(0, "The file lists no device: it has no PRODUCT line.");
    }

private:
    static std::string Landing(int column) {
        if (column >= kCatalogueColumns) return "the block has no column left for it, so its value is dropped";
        return "its value fills the column " + Quoted(kCatalogueHeaders[column]);
    }
    void Add(std::size_t line, std::string message) { out->push_back({line, std::move(message)}); }

    std::vector<CatalogueProblem>* out;
    // The block being read: where it starts and its device's name.
    // A name longer than a project takes is not repeated in every message
    // of its block (a block of thousands of lines under a name of thousands
    // of characters would give a list of their product): its line names it.
    std::string BlockName() const {
        return blockDevice.empty() || blockDevice.size() > kMicroMax
                   ? "the block that starts on line " + std::to_string(blockLine)
                   : "the block of " + blockDevice;
    }
    std::size_t blockLine = 0;
    std::string blockDevice;
    std::array<std::size_t, kCatalogueColumns> seen{};  // line of each key in this block, 0 when not yet
    bool misplacedRun = false;
    bool earlyRun = false;
    int devices = 0;
    FirstLines names;  // of each device name
};

int ReadCatalogue(std::istream& in, CatalogueGrid* grid, std::vector<CatalogueProblem>* problems) {
    ProblemLog log(problems);
    int row = 0;  // no device yet: lines before the first PRODUCT have no row
    int column = 0;
    int devices = 0;
    std::size_t lineNumber = 0;
    std::string line;
    std::vector<std::string_view> tokens;  // views of `line`, kept from line to line
    std::string cell;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comments and unknown keys leave no trace: only the first word is
        // looked at before the line is split.
        std::size_t first = 0;
        while (first < line.size() && IsSeparator(line[first])) ++first;
        if (first == line.size()) continue;
        std::size_t firstEnd = first;
        while (firstEnd < line.size() && !IsSeparator(line[firstEnd])) ++firstEnd;
        const int key = KeyColumn(std::string_view(line).substr(first, firstEnd - first));
        if (key < 0) continue;
        SplitLine(line, tokens);
        CellText(key, tokens, cell);
        if (key == kColProduct) {
            row = grid ? grid->AppendRow() : devices + 1;
            ++devices;
            column = 0;
            if (grid) grid->SetCellText(row, column, cell);
            log.Device(lineNumber, cell);
            continue;
        }
        ++column;
        if (row <= 0) {
            log.BeforeFirstDevice(lineNumber, tokens[0]);
            continue;
        }
        log.Value(lineNumber, key, column, cell);
        if (grid && column < kCatalogueColumns) grid->SetCellText(row, column, cell);
    }
    log.End();
    return devices;
}

// Where a catalogue file cannot be read from, in plain words; empty when it
// can.
std::string Unreadable(const std::string& path, std::ifstream& in) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "it is missing";
    if (std::filesystem::is_directory(status)) return "it is a folder, not a file";
    if (!std::filesystem::is_regular_file(status)) return "it is not a regular file";
    in.open(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) return "it is not readable";
    if (in.peek() == std::char_traits<char>::eof()) return "it is empty";
    return {};
}

}  // namespace

int ReadDeviceCatalogue(std::istream& in, CatalogueGrid& grid) { return ReadCatalogue(in, &grid, nullptr); }

int ReadDeviceCatalogue(std::istream& in, CatalogueGrid& grid, std::vector<CatalogueProblem>& problems) {
    return ReadCatalogue(in, &grid, &problems);
}

std::vector<CatalogueProblem> CheckDeviceCatalogue(std::istream& in) {
    std::vector<CatalogueProblem> problems;
    ReadCatalogue(in, nullptr, &problems);
    return problems;
}

std::vector<CatalogueProblem> CheckDeviceCatalogueFile(const std::string& path) {
    std::ifstream in;
    const std::string why = Unreadable(path, in);
    if (!why.empty()) return {{0, "The device catalogue cannot be read: " + why + "."}};
    return CheckDeviceCatalogue(in);
}

namespace {

// A grid that keeps no cell: it only looks whether a row's name is the one
// asked for.
class DeviceFinder final : public CatalogueGrid {
public:
    explicit DeviceFinder(const std::string& device) : device(device) {}
    int AppendRow() override { return ++rows; }
    void SetCellText(int, int column, const std::string& text) override {
        if (column == kColProduct && !found) found = text == device;
    }
    void SizeToContents() override {}
    bool Found() const { return found; }

private:
    const std::string& device;
    int rows = 0;
    bool found = false;
};

}  // namespace

CatalogueCheck CheckDeviceCatalogue(std::istream& in, const std::string& device) {
    CatalogueCheck check;
    DeviceFinder finder(device);
    ReadCatalogue(in, &finder, &check.problems);
    check.listsDevice = finder.Found();
    return check;
}

CatalogueCheck CheckDeviceCatalogueFile(const std::string& path, const std::string& device) {
    std::ifstream in;
    if (const std::string why = Unreadable(path, in); !why.empty())
        return {{{0, "The device catalogue cannot be read: " + why + "."}}, false};
    return CheckDeviceCatalogue(in, device);
}

std::string DeviceNotInCatalogueText(const std::string& micro, const std::string& where) {
    if (micro.empty())
        return "the settings choose a device but name none (micro = \"\"): choose one the catalogue " +
               std::string(kCatalogueFileName) + " (" + where + ") lists";
    return "the device " + micro + " is not in the catalogue " + kCatalogueFileName + " (" + where +
           "): choose a device it lists, or add this one to it";
}

std::string CatalogueProblemsText(const std::vector<CatalogueProblem>& problems, std::size_t shown) {
    std::string text = std::string("The device catalogue ") + kCatalogueFileName + " has problems:\n";
    const std::size_t listed = std::min(shown, problems.size());
    for (std::size_t i = 0; i < listed; ++i) {
        const CatalogueProblem& problem = problems[i];
        text += "\n";
        if (problem.line > 0) text += "line " + std::to_string(problem.line) + ": ";
        text += problem.message;
    }
    if (problems.size() > listed) {
        const std::size_t rest = problems.size() - listed;
        text += "\n\n... and " + std::to_string(rest) + (rest == 1 ? " more problem." : " more problems.");
    }
    return text;
}

bool ReportCatalogueProblems(const std::vector<CatalogueProblem>& problems) {
    if (problems.empty()) return false;
    CurrentPrompt().Message(PromptIcon::Error, CatalogueProblemsText(problems));
    return true;
}

int LoadDeviceCatalogue(CatalogueGrid& grid, const std::string& folder, std::vector<CatalogueProblem>* problems) {
    const std::string name = ResolveNameIgnoringCase(InFolder(folder, kCatalogueFileName));
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(name, ec)) in.open(name, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        CurrentPrompt().Message(PromptIcon::None, "Hola");
        return 0;
    }
    if (in.peek() == std::char_traits<char>::eof()) return 0;
    ReadCatalogue(in, &grid, problems);
    const bool readToEnd = in.eof() && !in.bad();
    grid.SizeToContents();
    return readToEnd ? 1 : 0;
}

std::optional<std::uint32_t> LeadingNumber(const std::string& cell) {
    const NumberReading number = ReadNumber(cell);
    if (number.kind != NumberReading::InRange) return std::nullopt;
    return number.value;
}

std::uint32_t CatalogueColumnMinimum(int column) { return column == kColProgramWords ? 1 : 0; }

}  // namespace trelvo
