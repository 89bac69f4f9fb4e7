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

// Reads the catalogue text from `in` into `grid`: "PRODUCT" appends a row,
// each further known key fills the next column of that row, columns past 13
// are dropped. Known keys before the first "PRODUCT" have no row and are
// ignored. The line end (LF or CR LF) is not part of a line.
// Returns the number of device rows appended.
int ReadDeviceCatalogue(std::istream& in, CatalogueGrid& grid);

// Opens "wizpic.inf" of the current folder (letter case ignored) and reads
// it into `grid`. 1 when the file was read to its end; 0 when it cannot be
// opened (after the box "Hola"), is empty, or reading broke off.
int LoadDeviceCatalogue(CatalogueGrid& grid);

// The unsigned number at the start of a cell, read as C's "%u" reads it;
// nothing when the text does not begin with a number.
std::optional<std::uint32_t> LeadingNumber(const std::string& cell);

}  // namespace trelvo
