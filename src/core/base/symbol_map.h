// The symbol map of a project: symbol name to text value, names compared
// exactly. Ordered, so that every run expands in the same order and output
// is reproducible, whatever order the symbols were made in.
#pragma once

#include <map>
#include <string>

namespace trelvo {

using SymbolMap = std::map<std::string, std::string>;

// One integer as a printf pattern with one conversion formats it ("%d",
// "%u", "0x%02X", "%lld"), the argument of the type the conversion takes; a
// pattern without a conversion is taken as it is. At most 63 characters.
std::string FormatSymbolNumber(long long number, const char* pattern);

}  // namespace trelvo
