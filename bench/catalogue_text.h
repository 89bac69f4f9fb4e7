// A generated device catalogue of repeated blocks, the same for every
// benchmark that reads one: each block a 40-pin device of 14 lines with
// CR LF ends, about 300 bytes, named 16F100000, 16F100001 and so on.
#pragma once

#include <ostream>
#include <string>

namespace trelvo::bench {

inline std::string CatalogueBlock(const std::string& name) {
    return "PRODUCT " + name +
           "\r\nPROG_MEM_WORDS 8192x14\r\nPROG_MEM_ROM_WORDS 0\r\nEEPROM_DATA_MEM_BYTES 256\r\n"
           "RAM_BYTES 368\r\nIO_PINS 33\r\nPACKAGES 40P, 44L, 44PQ, 44PT\r\nANALOG_CHANNELS 8 10bit\r\n"
           "ANALOG_COMPARATORS 0\r\nDIGITAL_PWM 2\r\nDIGITAL_TIMERS 1-16bit, 2-8bit, 1-WDT\r\n"
           "DIGITAL_SERIAL_IO USART, MSSP\r\nMAX_SPEED_MHZ 20\r\nCCP_ECCP 2\r\n\r\n";
}

// The name of the `index`th device.
inline std::string CatalogueDeviceName(int index) { return "16F" + std::to_string(100000 + index); }

// `devices` blocks into `out`; the last one named `lastName` when given.
inline void WriteCatalogue(std::ostream& out, int devices, const std::string& lastName = {}) {
    for (int i = 0; i < devices; ++i)
        out << CatalogueBlock(i + 1 == devices && !lastName.empty() ? lastName : CatalogueDeviceName(i));
}

}  // namespace trelvo::bench
