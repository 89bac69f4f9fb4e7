#include "core/base/symbol_map.h"

#include <cstdio>

namespace trelvo {

std::string FormatSymbolNumber(long long number, const char* pattern) {
    // The argument must match the conversion: signed for d and i, unsigned
    // for the others, long long when the pattern says so.
    const std::string p(pattern ? pattern : "");
    const std::size_t percent = p.find('%');
    const std::size_t conversion = p.find_first_of("diouxXc", percent == std::string::npos ? 0 : percent);
    const bool isLong = p.find("ll") != std::string::npos;
    const bool isSigned = conversion != std::string::npos && (p[conversion] == 'd' || p[conversion] == 'i');
    char buffer[64];
    int length = 0;
    if (conversion == std::string::npos) {
        length = std::snprintf(buffer, sizeof buffer, "%s", p.c_str());
    } else if (isLong) {
        length = isSigned ? std::snprintf(buffer, sizeof buffer, pattern, number)
                          : std::snprintf(buffer, sizeof buffer, pattern, static_cast<unsigned long long>(number));
    } else {
        length = isSigned ? std::snprintf(buffer, sizeof buffer, pattern, static_cast<int>(number))
                          : std::snprintf(buffer, sizeof buffer, pattern, static_cast<unsigned>(number));
    }
    if (length < 0) length = 0;
    if (static_cast<std::size_t>(length) >= sizeof buffer) length = sizeof buffer - 1;
    return std::string(buffer, static_cast<std::size_t>(length));
}

}  // namespace trelvo
