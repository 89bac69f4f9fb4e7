// The device catalogue: the plain-text file "wizpic.inf" of the template
// folder, read into the grid of the general settings page, one row per
// device. The reader only appends rows and sets cell texts, through the small
// grid interface below, so it runs (and is tested) without any window.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace trelvo {

inline constexpr int kCatalogueColumns = 14;
// Values after the key that a line may carry; later ones are dropped.
inline constexpr std::size_t kCatalogueMaxValues = 9;
inline constexpr const char* kCatalogueFileName = "wizpic.inf";

// Column numbers of a device row.
enum CatalogueColumn : int {
    kColProduct = 0,
    kColProgramWords = 1,
    kColRomWords = 2,
    kColEepromBytes = 3,
    kColRamBytes = 4,
    kColIoPins = 5,
    kColPackages = 6,
    kColAdcChannels = 7,
    kColComparators = 8,
    kColPwm = 9,
    kColTimers = 10,
    kColSerialIo = 11,
    kColMaxSpeed = 12,
    kColCcp = 13,
};

// Header texts of row 0, by column.
extern const std::array<const char*, kCatalogueColumns> kCatalogueHeaders;
// The keys of a device block, in the order a block lists them (by column).
extern const std::array<const char*, kCatalogueColumns> kCatalogueKeys;

// One device: the 14 cell texts of its grid row, by column.
using DeviceRecord = std::array<std::string, kCatalogueColumns>;

// What the reader needs of a grid.
class CatalogueGrid {
public:
    virtual ~CatalogueGrid() = default;
    // Appends a row at the end and returns its index.
    virtual int AppendRow() = 0;
    virtual void SetCellText(int row, int column, const std::string& text) = 0;
    virtual void SizeToContents() = 0;
};

// One line of the file split into tokens at space, comma, tab and line
// feed; runs of separators count as one, so no token is empty.
std::vector<std::string> SplitCatalogueLine(const std::string& line);

// The cell text a line gives its column: the values joined by "," for the
// keys that keep them all (PACKAGES, ANALOG_CHANNELS, DIGITAL_TIMERS,
// DIGITAL_SERIAL_IO), else the first value. Nothing for an unknown key.
// `tokens` holds the key first.
std::optional<std::string> CatalogueCellText(const std::vector<std::string>& tokens);

// Something in the catalogue file that does not read as its writer meant:
// the format places a value by its position in the block, not by its key,
// so a missing or extra line quietly moves the later values of the block.
struct CatalogueProblem {
    std::size_t line = 0;  // 1-based line of the file; 0 for the file as a whole
    std::string message;   // plain words, without the line number
    bool operator==(const CatalogueProblem&) const = default;
};

// Reads the catalogue text from `in` into `grid`: "PRODUCT" appends a row,
// each further known key fills the next column of that row, columns past 13
// are dropped. Known keys before the first "PRODUCT" have no row and are
// ignored. The line end (LF or CR LF) is not part of a line.
// Returns the number of device rows appended.
int ReadDeviceCatalogue(std::istream& in, CatalogueGrid& grid);
// The same, also appending to `problems` every line that does not read as
// meant, in file order: a known key out of its place in the block (reported
// where the misplaced run starts), a key repeated in a block, a key before
// the first device, a number out of its field's range, a device without a
// name, a device name given twice, and a file with no device at all. The
// rows are read exactly as without the list.
int ReadDeviceCatalogue(std::istream& in, CatalogueGrid& grid, std::vector<CatalogueProblem>& problems);

// The problems of a catalogue text, read without a grid.
std::vector<CatalogueProblem> CheckDeviceCatalogue(std::istream& in);

// The problems of the catalogue file at `path`. A file that cannot be read,
// is not a regular file or is empty gives the one problem of line 0.
std::vector<CatalogueProblem> CheckDeviceCatalogueFile(const std::string& path);

// What one read of a catalogue gives a command without a window: the
// problems CheckDeviceCatalogue lists, and whether a "PRODUCT" line names
// the device asked for exactly (as the general page finds an opened device
// by its name in the grid). No row and no list of names is kept.
struct CatalogueCheck {
    std::vector<CatalogueProblem> problems;
    bool listsDevice = false;
};

// The problems of a catalogue text and whether it lists `device`, in one
// read.
CatalogueCheck CheckDeviceCatalogue(std::istream& in, const std::string& device);

// The same for the file at `path`; a file that cannot be read, is not a
// regular file or is empty gives the one problem of line 0 and lists no
// device.
CatalogueCheck CheckDeviceCatalogueFile(const std::string& path, const std::string& device);

// The refusal of settings whose device the catalogue lacks: "the device
// 16F999 is not in the catalogue wizpic.inf (<where>): ..."; `where` names
// the file read.
std::string DeviceNotInCatalogueText(const std::string& micro, const std::string& where);

// How many problem lines the start-up box lists before it gives the count of
// the rest: a screenful.
inline constexpr std::size_t kCatalogueProblemsShown = 20;

// The text of the start-up box: "The device catalogue wizpic.inf has
// problems:" and one line per problem ("line 12: ..."), at most `shown` of
// them, then how many more there are.
std::string CatalogueProblemsText(const std::vector<CatalogueProblem>& problems,
                                  std::size_t shown = kCatalogueProblemsShown);

// The box after start-up: when `problems` (what the one read of the file
// found) is not empty, shows them in one message box. True when a box was
// shown.
bool ReportCatalogueProblems(const std::vector<CatalogueProblem>& problems);

// Opens "wizpic.inf" of the template folder `folder` (the current folder
// when empty; letter case ignored) and reads it into `grid`, appending to
// `problems`, when given, what the file does not read as meant. 1 when the
// file was read to its end; 0 when it cannot be opened (after the box
// "Hola"), is empty, or reading broke off. A file that cannot be read or is
// empty adds no problem: its reader says so itself.
int LoadDeviceCatalogue(CatalogueGrid& grid, const std::string& folder = {},
                        std::vector<CatalogueProblem>* problems = nullptr);

// The unsigned number at the start of a cell, read as C's "%u" reads it
// (leading white space skipped, an optional "+"); nothing when the text does
// not begin with a number, or when the number is negative or does not fit
// in 32 bits, so that a field never takes a wrapped-around value.
std::optional<std::uint32_t> LeadingNumber(const std::string& cell);

// The smallest number a column's field takes: 1 for the program memory
// (its top is the word count minus 1), else 0. Every field holds at most
// 4294967295.
std::uint32_t CatalogueColumnMinimum(int column);

}  // namespace trelvo
