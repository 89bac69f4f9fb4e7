// The symbol map of a project: symbol name to text value, names compared
// exactly. Ordered, so that every run expands in the same order and output
// is reproducible.
#pragma once

#include <map>
#include <string>

namespace trelvo {

using SymbolMap = std::map<std::string, std::string>;

}  // namespace trelvo
