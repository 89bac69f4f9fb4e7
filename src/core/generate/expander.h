// The template language: placeholders "$$NAME$$", conditional blocks
// "$$IF(NAME)" ... "$$ENDIF" and counted loops "$$BEGINLOOP(NAME)" ...
// "$$ENDLOOP", expanded with the symbol map of the project.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/base/symbol_map.h"

namespace trelvo {

// Largest text the expander lets a loop or a placeholder grow a template
// (or an output name, or the information text) to. Passing it is an error
// that ends the expansion, so a runaway count (a loop over the oscillator
// frequency, say) can neither exhaust memory nor slip through half done.
// Real projects stay far below it.
inline constexpr std::size_t kDefaultExpansionLimit = std::size_t{256} << 20;

// How a template ends its lines, decided once per template by its first line
// end: a line feed without a carriage return before it makes the template
// LF-only. A template without any line end counts as CR LF.
enum class LineEnds { CrLf, LfOnly };
LineEnds LineEndsOf(const std::string& text);

// Which text passed the growth limit.
struct ExpansionLimitHit {
    enum Part { Template, OutputName, Information } part = Template;
    std::size_t entry = 0;  // manifest entry, for Template and OutputName
    bool operator==(const ExpansionLimitHit&) const = default;
};

// Expands one project in place. For each symbol in map order, every template
// first has its conditionals and then its loops resolved, then the
// placeholder of that symbol is filled in its output name and its text; the
// information text gets the placeholder last. Output names and the
// information text get placeholders only.
//
// That is the rule; the work is done in one pass over each text wherever the
// symbol order cannot decide anything in it (directives written at line
// starts, no "$" in any name or value, no two filled placeholders sharing a
// "$$", no value joining the text beside it into a keyword or another
// symbol's name, nothing near the growth limit): directives are decided as
// they are met and placeholders filled as the output is written, into one
// buffer. Any other text is expanded symbol by symbol, with the same result.
//
// A directive goes from its keyword through its ")" (or the end keyword)
// and the two bytes after it, its CR LF. In an LF-only template it takes
// fewer when a line feed comes first, so that bare LF line ends lose nothing
// of the next line; the bytes taken after a ")" never reach into the block's
// end keyword. In mid-line this joins the rest of the line to the next one.
//
// The name of a directive lies between the first "(" and the first ")" at
// or after its keyword, wherever they are (a ")" before the "(" gives the
// empty name). Directives the language cannot pair stay in the text as
// written: an "$$IF" with no "$$ENDIF" after it, a "$$BEGINLOOP" with no
// "$$ENDLOOP" after it, and either of them with no "(" or no ")" anywhere
// after it. A later value that completes one (spells its "$$ENDIF", say)
// gets it resolved before the next symbol, like any directive a value brings
// in. With an empty map the directives are still resolved once (every
// condition false, every loop gone).
//
// Conditionals are matched in one pass over their keywords: the running
// depth of the open blocks (kept in a tree, since a deletion can join bytes
// into a keyword or cut one) gives each "$$IF" its "$$ENDIF" without walking
// the blocks inside it again, so the work stays linear in the size of the
// text (times a logarithm) however deep the blocks nest.
//
// Returns the text that would have grown past the limit, if one did; the
// expansion stops there and the lists are then only partly expanded.
std::optional<ExpansionLimitHit> ExpandTemplates(const SymbolMap& symbols, std::vector<std::string>& outputNames,
                                                 std::vector<std::string>& templateTexts, std::string& projectInfo);

// The same with an explicit growth limit (see kDefaultExpansionLimit).
std::optional<ExpansionLimitHit> ExpandTemplates(const SymbolMap& symbols, std::vector<std::string>& outputNames,
                                                 std::vector<std::string>& templateTexts, std::string& projectInfo,
                                                 std::size_t expansionLimit);

// The same, with every text taken symbol by symbol as the rules are written,
// never in one pass: the result is the same, only slower. For tests that
// hold the one pass against it.
std::optional<ExpansionLimitHit> ExpandTemplatesStepwise(const SymbolMap& symbols,
                                                         std::vector<std::string>& outputNames,
                                                         std::vector<std::string>& templateTexts,
                                                         std::string& projectInfo,
                                                         std::size_t expansionLimit = kDefaultExpansionLimit);

// Whether ExpandTemplates takes this template in one pass with these
// symbols (the usual case), rather than symbol by symbol because the order
// of the symbols could decide something in it.
bool ExpandsInOnePass(const std::string& text, const SymbolMap& symbols);

// The single steps, for tests and tools. Without `ends` the text's own line
// ends decide (LineEndsOf).

// Resolves every conditional block of text, outside in. True when the text
// changed.
bool ResolveConditionals(std::string& text, const SymbolMap& symbols);
bool ResolveConditionals(std::string& text, const SymbolMap& symbols, LineEnds ends);

// Expands every loop of text. A loop that would grow the text past the limit
// stops the expansion and stays as written. True when the text changed.
bool ExpandLoops(std::string& text, const SymbolMap& symbols, std::size_t expansionLimit = kDefaultExpansionLimit);
bool ExpandLoops(std::string& text, const SymbolMap& symbols, std::size_t expansionLimit, LineEnds ends);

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
