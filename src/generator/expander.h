// The template language: placeholders "$$NAME$$", conditional blocks
// "$$IF(NAME)" ... "$$ENDIF" and counted loops "$$BEGINLOOP(NAME)" ...
// "$$ENDLOOP", expanded with the symbol map of the project.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "generator/symbol_map.h"

namespace trelvo {

// Largest text the expander lets a loop or a placeholder grow a template to.
// A loop or a substitution that would pass it is left as written, so a
// runaway count (a loop over the oscillator frequency, say) cannot exhaust
// memory. Real projects stay far below it.
inline constexpr std::size_t kDefaultExpansionLimit = std::size_t{256} << 20;

// Expands one project in place. For each symbol in map order, every template
// first has its conditionals and then its loops resolved, then the
// placeholder of that symbol is filled in its output name and its text; the
// information text gets the placeholder last. Output names and the
// information text get placeholders only.
//
// A directive goes from its keyword through its ")" (or the end keyword)
// and the two bytes after it, its CR LF; fewer when a line feed comes first,
// so bare LF line ends lose nothing of the next line. In mid-line this joins
// the rest of the line to the next one.
//
// Directives the language cannot pair stay in the text as written: an
// "$$IF" with no "$$ENDIF" after it, a "$$BEGINLOOP" with no "$$ENDLOOP"
// after it, and either of them without a "(" or without a ")" before its
// end keyword. (A ")" before the "(" gives the empty name.) Expansion goes
// on after them, so every input ends and no text is lost; a later value
// that completes one (spells its "$$ENDIF", say) gets it resolved before the
// next symbol, like any directive a value brings in. With an empty map the
// directives are still resolved once (every condition false, every loop
// gone).
void ExpandTemplates(const SymbolMap& symbols, std::vector<std::string>& outputNames,
                     std::vector<std::string>& templateTexts, std::string& projectInfo);

// The same with an explicit growth limit (see kDefaultExpansionLimit).
void ExpandTemplates(const SymbolMap& symbols, std::vector<std::string>& outputNames,
                     std::vector<std::string>& templateTexts, std::string& projectInfo,
                     std::size_t expansionLimit);

// The single steps, for tests and tools.

// Resolves every conditional block of text, outside in. True when the text
// changed.
bool ResolveConditionals(std::string& text, const SymbolMap& symbols);

// Expands every loop of text. True when the text changed.
bool ExpandLoops(std::string& text, const SymbolMap& symbols,
                 std::size_t expansionLimit = kDefaultExpansionLimit);

// Replaces every non-overlapping occurrence of key by value, left to right,
// in one pass (inserted text is not searched again). Returns the number of
// replacements; none are made when the result would pass limit.
std::size_t ReplaceAll(std::string& text, const std::string& key, const std::string& value,
                       std::size_t limit = kDefaultExpansionLimit);

// The count of a loop: the leading decimal integer of value (leading white
// space skipped, optional sign), 0 when there is none; clamped to the range
// of int.
long long LoopCount(const std::string& value);

}  // namespace trelvo
