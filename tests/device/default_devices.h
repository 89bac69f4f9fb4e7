// The devices of the default catalogue, read by the catalogue reader, for
// tests that need real device rows.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/catalogue.h"
#include "support/temp_folder.h"

namespace trelvo::test {

inline std::string DefaultCatalogueText() {
    return ReadFileBytes(std::string(TRELVO_TEST_DATA) + "/device/wizpic_default.inf");
}

inline const std::vector<DeviceRecord>& DefaultDevices() {
    struct Collect : CatalogueGrid {
        std::vector<DeviceRecord> rows;
        int AppendRow() override {
            rows.emplace_back();
            return static_cast<int>(rows.size());
        }
        void SetCellText(int row, int column, const std::string& text) override { rows[row - 1][column] = text; }
        void SizeToContents() override {}
    };
    static const std::vector<DeviceRecord> devices = [] {
        Collect grid;
        std::istringstream in(DefaultCatalogueText());
        ReadDeviceCatalogue(in, grid);
        return grid.rows;
    }();
    return devices;
}

inline const DeviceRecord& DefaultDevice(const std::string& name) {
    for (const DeviceRecord& d : DefaultDevices())
        if (d[kColProduct] == name) return d;
    throw std::out_of_range("no device " + name + " in the default catalogue");
}

}  // namespace trelvo::test
