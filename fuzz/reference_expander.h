// The expansion written as plainly as possible, for the fuzz target to hold
// the real expander against: every directive restarts the scan from the
// start of the text and rebuilds it, and the directive steps run again
// before every symbol. Same rules as the real one: the first directive that
// cannot be paired (no end keyword after it, no "(" or no ")" anywhere after
// it) ends the pass, as every later one cannot be paired either; the name
// lies between the first "(" and ")" after the keyword, wherever they are; a
// directive takes the two bytes after its keyword or ")", fewer when its end
// keyword comes first or, in an LF-only template (by its first line end),
// a line feed; a block kept whose ")" follows its end keyword loses the
// bytes counted from its keyword through the ")" and two more; a loop
// renames each of its local names once per copy, the longest name at each
// position.
//
// Quadratic, so it gives up (returns false) once any text passes `maxSize`
// or one pass of loops makes more than that.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "core/generate/expander.h"

namespace trelvo::reference {

constexpr std::size_t npos = std::string::npos;

inline std::string Between(const std::string& s, std::size_t a, std::size_t b) {
    return b > a ? s.substr(a, b - a) : std::string();
}

inline std::size_t Tail(const std::string& t, std::size_t pos, std::size_t limit, bool lfOnly) {
    std::size_t n = 0;
    while (n < 2 && pos + n < limit) {
        const char c = t[pos + n];
        ++n;
        if (lfOnly && c == '\n') break;
    }
    return n;
}

inline bool LfOnly(const std::string& t) {
    const std::size_t lf = t.find('\n');
    return lf != npos && (lf == 0 || t[lf - 1] != '\r');
}

inline void Conditionals(std::string& t, const SymbolMap& symbols, bool lfOnly) {
    for (;;) {
        const std::size_t p = t.find("$$IF");
        if (p == npos) return;
        std::size_t e = p, q = p;
        bool paired = false;
        for (;;) {
            const std::size_t l = t.find("$$ENDIF", e + 3);
            q = t.find("$$IF", q + 3);
            if (l != npos) {
                e = l;
                paired = true;
            }
            if (l != npos && q != npos && q < l) continue;
            break;
        }
        const std::size_t o = t.find('(', p);
        const std::size_t c = t.find(')', p);
        if (!paired || o == npos || c == npos) return;  // and so for every later "$$IF"
        const std::size_t end = e + 7 + Tail(t, e + 7, t.size(), lfOnly);
        if (!symbols.count(Between(t, o + 1, c))) {
            t.erase(p, end - p);
        } else if (c < e) {
            const std::size_t body = c + 1 + Tail(t, c + 1, e, lfOnly);
            t.erase(e, end - e);
            t.erase(p, body - p);
        } else {
            const std::size_t count = c + 1 + Tail(t, c + 1, t.size(), lfOnly) - p;
            t.erase(e, end - e);
            t.erase(p, count);
        }
    }
}

inline bool Loops(std::string& t, const SymbolMap& symbols, std::size_t maxSize, bool lfOnly) {
    std::size_t produced = 0;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t p = t.find("$$BEGINLOOP"); p != npos;) {
            const std::size_t e = t.find("$$ENDLOOP", p + 9);
            const std::size_t o = t.find('(', p);
            const std::size_t c = t.find(')', p);
            if (e == npos || o == npos || c == npos) break;  // and so for every later loop
            const std::size_t end = e + 9 + Tail(t, e + 9, t.size(), lfOnly);
            std::string result;
            const auto symbol = symbols.find(Between(t, o + 1, c));
            if (symbol != symbols.end()) {
                const std::string body = c < e ? Between(t, c + 1 + Tail(t, c + 1, e, lfOnly), e) : std::string();
                std::vector<std::string> names;
                for (std::size_t u = 0;;) {
                    u = body.find("$$", u);
                    if (u == npos) break;
                    const std::size_t v = body.find("$$", u + 1);
                    if (v == npos) break;
                    const std::string name = Between(body, u + 2, v);
                    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
                        names.push_back(name);
                    u = v + 1;
                }
                // The longest name at each position, found once for all
                // copies (the names tried are those starting with its byte).
                std::vector<std::vector<const std::string*>> byFirst(256);
                for (const std::string& name : names)
                    byFirst[static_cast<unsigned char>(name[0])].push_back(&name);
                std::vector<std::size_t> longestAt(body.size(), 0);
                for (std::size_t i = 0; i < body.size(); ++i)
                    for (const std::string* name : byFirst[static_cast<unsigned char>(body[i])])
                        if (name->size() > longestAt[i] && body.compare(i, name->size(), *name) == 0)
                            longestAt[i] = name->size();
                for (long long w = 0; w < LoopCount(symbol->second); ++w) {
                    for (std::size_t i = 0; i < body.size();) {
                        const std::size_t longest = longestAt[i];
                        if (longest) {
                            result += body.substr(i, longest) + "_" + std::to_string(w);
                            i += longest;
                        } else {
                            result += body[i++];
                        }
                    }
                    if (result.size() > maxSize) return false;
                }
            }
            produced += result.size();
            t = t.substr(0, p) + result + t.substr(end);
            if (produced > maxSize || t.size() > maxSize) return false;
            again = true;
            break;
        }
    }
    return true;
}

inline bool Expand(const SymbolMap& symbols, std::vector<std::string>& names, std::vector<std::string>& texts,
                   std::string& info, std::size_t maxSize) {
    std::vector<bool> lfOnly;
    for (const std::string& t : texts) lfOnly.push_back(LfOnly(t));
    if (symbols.empty())
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Conditionals(texts[i], symbols, lfOnly[i]);
            if (!Loops(texts[i], symbols, maxSize, lfOnly[i])) return false;
        }
    for (const auto& [name, value] : symbols) {
        const std::string key = "$$" + name + "$$";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Conditionals(texts[i], symbols, lfOnly[i]);
            if (!Loops(texts[i], symbols, maxSize, lfOnly[i])) return false;
            ReplaceAll(names[i], key, value);
            ReplaceAll(texts[i], key, value);
            if (names[i].size() > maxSize || texts[i].size() > maxSize) return false;
        }
        ReplaceAll(info, key, value);
        if (info.size() > maxSize) return false;
    }
    return true;
}

}  // namespace trelvo::reference
