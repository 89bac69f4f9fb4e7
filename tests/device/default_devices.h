// The devices of the default catalogue, read by the catalogue reader, for
// tests that need real device rows.
#pragma once

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/device/catalogue.h"
#include "templates/default_templates.h"

namespace trelvo::test {

// The catalogue exactly as the program writes it.
inline std::string DefaultCatalogueText() {
    const std::string_view bytes = DefaultTemplateBytes("WIZPIC.INF");
    if (bytes.empty()) throw std::out_of_range("the program carries no WIZPIC.INF");
    return std::string(bytes);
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
