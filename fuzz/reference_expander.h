// The expansion written as plainly as possible, for the fuzz target to hold
// the real expander against: every directive restarts the scan from the
// start of the text and rebuilds it, and the directive steps run again
// before every symbol. Same rules as the real one: a directive that cannot
// be paired (no end keyword after it, no "(" or no ")" before it) is passed
// over; a directive takes the two bytes after its keyword or ")", fewer when
// a line feed or its end keyword comes first; a loop renames each of its
// local names once per copy, the longest name at each position.
//
// Quadratic, so it gives up (returns false) once any text passes `maxSize`
// or one pass of loops makes more than that.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "generator/expander.h"

namespace trelvo::reference {

constexpr std::size_t npos = std::string::npos;

inline std::string Between(const std::string& s, std::size_t a, std::size_t b) {
    return b > a ? s.substr(a, b - a) : std::string();
}

inline std::size_t Tail(const std::string& t, std::size_t pos, std::size_t limit) {
    std::size_t n = 0;
    while (n < 2 && pos + n < limit) {
        const char c = t[pos + n];
        ++n;
        if (c == '\n') break;
    }
    return n;
}

// The "(" and ")" of a directive at p whose end keyword is at e, or false.
inline bool Parentheses(const std::string& t, std::size_t p, std::size_t e, std::size_t& o, std::size_t& c) {
    o = t.find('(', p);
    c = t.find(')', p);
    return o != npos && c != npos && o < e && c < e;
}

inline void Conditionals(std::string& t, const SymbolMap& symbols) {
    for (bool again = true; again;) {
        again = false;
        for (std::size_t p = t.find("$$IF"); p != npos; p = t.find("$$IF", p + 1)) {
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
            std::size_t o, c;
            if (!paired || !Parentheses(t, p, e, o, c)) continue;
            const std::size_t end = e + 7 + Tail(t, e + 7, t.size());
            if (symbols.count(Between(t, o + 1, c))) {
                const std::size_t body = c + 1 + Tail(t, c + 1, e);
                t = t.substr(0, p) + Between(t, body, e) + t.substr(end);
            } else {
                t = t.substr(0, p) + t.substr(end);
            }
            again = true;
            break;
        }
    }
}

inline bool Loops(std::string& t, const SymbolMap& symbols, std::size_t maxSize) {
    std::size_t produced = 0;
    for (bool again = true; again;) {
        again = false;
        for (std::size_t p = t.find("$$BEGINLOOP"); p != npos; p = t.find("$$BEGINLOOP", p + 1)) {
            const std::size_t e = t.find("$$ENDLOOP", p + 9);
            std::size_t o, c;
            if (e == npos || !Parentheses(t, p, e, o, c)) continue;
            const std::size_t end = e + 9 + Tail(t, e + 9, t.size());
            std::string result;
            const auto symbol = symbols.find(Between(t, o + 1, c));
            if (symbol != symbols.end()) {
                const std::string body = Between(t, c + 1 + Tail(t, c + 1, e), e);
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
                for (long long w = 0; w < LoopCount(symbol->second); ++w) {
                    for (std::size_t i = 0; i < body.size();) {
                        std::size_t longest = 0;
                        for (const std::string& name : names)
                            if (name.size() > longest && body.compare(i, name.size(), name) == 0) longest = name.size();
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
    if (symbols.empty())
        for (std::string& t : texts) {
            Conditionals(t, symbols);
            if (!Loops(t, symbols, maxSize)) return false;
        }
    for (const auto& [name, value] : symbols) {
        const std::string key = "$$" + name + "$$";
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Conditionals(texts[i], symbols);
            if (!Loops(texts[i], symbols, maxSize)) return false;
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
