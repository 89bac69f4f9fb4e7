#include "generator/expander.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <string_view>

namespace trelvo {
namespace {

constexpr std::string_view kIf = "$$IF";
constexpr std::string_view kEndIf = "$$ENDIF";
constexpr std::string_view kBeginLoop = "$$BEGINLOOP";
constexpr std::string_view kEndLoop = "$$ENDLOOP";
constexpr std::size_t npos = std::string::npos;

// Bytes removed after a directive keyword: the two that end its line (CR LF),
// or fewer when a line feed comes first or `limit` is reached, so that a
// template with bare LF line ends does not lose the first byte of the next
// line.
std::size_t TailLength(const std::string& text, std::size_t pos, std::size_t limit) {
    std::size_t n = 0;
    while (n < 2 && pos + n < limit) {
        const char c = text[pos + n];
        ++n;
        if (c == '\n') break;
    }
    return n;
}

// First occurrence of c in text[from, to), or npos.
std::size_t FindBounded(const std::string& text, char c, std::size_t from, std::size_t to) {
    if (from >= to) return npos;
    const void* hit = std::memchr(text.data() + from, c, to - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
}

// The text being rewritten in place, front to back. Bytes before `w` are
// final; bytes from `r` on are still live; the gap between is free space.
// Every directive only changes text at or after the first keyword found, and
// a keyword can only reappear across the join if it starts at most
// keyword-length - 1 bytes before it, so the scan resumes from there instead
// of from the start: the same result as restarting from the beginning, in
// linear time for flat text.
class Rewriter {
public:
    explicit Rewriter(std::string& text) : t(text) {}
    ~Rewriter() { Finish(); }

    std::string& text() { return t; }
    std::size_t live() const { return r; }
    std::size_t size() const { return w + (t.size() - r); }  // length of the text it stands for

    // Makes everything before `upto` final.
    void Commit(std::size_t upto) {
        if (upto <= r) return;
        if (w != r) std::memmove(&t[w], &t[r], upto - r);
        w += upto - r;
        r = upto;
    }

    // Replaces the live bytes [p, end) by `middle`, keeping the live bytes
    // [r, p) in front of it.
    void Replace(std::size_t p, std::size_t end, std::string_view middle) {
        const std::size_t head = p - r;
        if (head + middle.size() <= end - w) {
            const std::size_t dst = end - middle.size();
            if (head) std::memmove(&t[dst - head], &t[r], head);
            if (!middle.empty()) std::memmove(&t[dst], middle.data(), middle.size());
            r = dst - head;
        } else {
            std::string grown;
            grown.reserve(w + head + middle.size() + (t.size() - end));
            grown.append(t, 0, w);
            grown.append(t, r, head);
            grown.append(middle);
            grown.append(t, end, npos);
            t.swap(grown);
            r = w;
        }
        changed = true;
    }

    // Removes the live bytes [p, a) and [b, end), keeping [a, b) in place.
    void Cut(std::size_t p, std::size_t a, std::size_t b, std::size_t end) {
        const std::size_t head = p - r;
        const std::size_t dst = end - (b - a);
        if (b > a) std::memmove(&t[dst], &t[a], b - a);
        if (head) std::memmove(&t[dst - head], &t[r], head);
        r = dst - head;
        changed = true;
    }

    bool Changed() const { return changed; }

private:
    void Finish() {
        if (w != r) {
            std::memmove(&t[w], &t[r], t.size() - r);
            t.resize(w + (t.size() - r));
        }
        r = w;
    }

    std::string& t;
    std::size_t w = 0;
    std::size_t r = 0;
    bool changed = false;
};

// Loop-local names of a body: the texts between successive pairs of "$$"
// markers, each kept once, longest first.
std::vector<std::string> LoopLocalNames(const std::string& body) {
    std::vector<std::string> names;
    std::size_t u = 0;
    for (;;) {
        u = body.find("$$", u);
        if (u == npos) break;
        const std::size_t v = body.find("$$", u + 1);
        if (v == npos) break;
        if (v > u + 2) {
            std::string name = body.substr(u + 2, v - u - 2);
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
        }
        u = v + 1;
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return names;
}

// One copy of a loop body: every loop-local name, wherever it stands, gets
// the suffix "_" + index. The copy is renamed in one pass and the longest
// name wins at each position, so every occurrence is renamed exactly once,
// also where one name is the beginning of another.
void AppendRenamedCopy(std::string& out, const std::string& body, const std::vector<std::string>& names,
                       const std::array<bool, 256>& firstBytes, const std::string& suffix) {
    std::size_t plain = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < body.size();) {
        if (firstBytes[static_cast<unsigned char>(body[i])]) {
            const std::string* hit = nullptr;
            for (const std::string& name : names)
                if (body.compare(i, name.size(), name) == 0) {
                    hit = &name;
                    break;
                }
            if (hit) {
                out.append(body, plain, i + hit->size() - plain);
                out.append(suffix);
                i += hit->size();
                plain = i;
                continue;
            }
        }
        ++i;
    }
    out.append(body, plain, npos);
}

}  // namespace

long long LoopCount(const std::string& value) {
    std::size_t i = 0;
    while (i < value.size() && std::isspace(static_cast<unsigned char>(value[i]))) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    long long n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        n = n * 10 + (value[i] - '0');
        if (n > static_cast<long long>(INT_MAX) + 1) n = static_cast<long long>(INT_MAX) + 1;
    }
    n = negative ? -n : n;
    return std::clamp<long long>(n, INT_MIN, INT_MAX);
}

std::size_t ReplaceAll(std::string& text, const std::string& key, const std::string& value, std::size_t limit) {
    if (key.empty()) return 0;
    std::size_t first = text.find(key);
    if (first == npos) return 0;
    std::size_t count = 0;
    for (std::size_t p = first; p != npos; p = text.find(key, p + key.size())) ++count;
    if (value.size() > key.size()) {
        const std::size_t growth = value.size() - key.size();
        if (count > (limit - std::min(limit, text.size())) / growth) return 0;
    }
    std::string out;
    out.reserve(text.size() - count * key.size() + count * value.size());
    std::size_t from = 0;
    for (std::size_t p = first; p != npos; p = text.find(key, from)) {
        out.append(text, from, p - from);
        out.append(value);
        from = p + key.size();
    }
    out.append(text, from, npos);
    text.swap(out);
    return count;
}

bool ResolveConditionals(std::string& text, const SymbolMap& symbols) {
    Rewriter rw(text);
    std::string& t = rw.text();
    std::size_t from = 0;
    for (;;) {
        const std::size_t p = t.find(kIf, from);
        if (p == npos) break;

        // The matching "$$ENDIF": every further "$$IF" met before the
        // candidate moves it on to the next "$$ENDIF".
        std::size_t e = p, q = p;
        bool paired = false;
        for (;;) {
            const std::size_t l = t.find(kEndIf, e + 3);
            q = t.find(kIf, q + 3);
            if (l != npos) {
                e = l;
                paired = true;
            }
            if (l != npos && q != npos && q < l) continue;
            break;
        }
        // No "$$ENDIF" anywhere after it: neither this nor any later "$$IF"
        // can be paired, and all of them stay as written.
        if (!paired) break;

        const std::size_t o = FindBounded(t, '(', p, e);
        const std::size_t c = FindBounded(t, ')', p, e);
        if (o == npos || c == npos || o > c) {
            from = p + 1;  // not "$$IF(name)": plain text
            continue;
        }
        const std::string name = t.substr(o + 1, c - o - 1);
        const std::size_t end = e + kEndIf.size() + TailLength(t, e + kEndIf.size(), t.size());
        rw.Commit(std::max(rw.live(), p >= kIf.size() - 1 ? p - (kIf.size() - 1) : 0));
        if (symbols.count(name)) {
            const std::size_t bodyStart = c + 1 + TailLength(t, c + 1, e);
            rw.Cut(p, bodyStart, e, end);
        } else {
            rw.Cut(p, e, e, end);
        }
        from = rw.live();
    }
    return rw.Changed();
}

bool ExpandLoops(std::string& text, const SymbolMap& symbols, std::size_t expansionLimit) {
    Rewriter rw(text);
    std::string& t = rw.text();
    std::size_t from = 0;
    for (;;) {
        const std::size_t p = t.find(kBeginLoop, from);
        if (p == npos) break;
        const std::size_t e = t.find(kEndLoop, p + 9);
        if (e == npos) break;  // this and every later "$$BEGINLOOP" stay as written

        const std::size_t o = FindBounded(t, '(', p, e);
        const std::size_t c = FindBounded(t, ')', p, e);
        if (o == npos || c == npos || o > c) {
            from = p + 1;
            continue;
        }
        const auto symbol = symbols.find(t.substr(o + 1, c - o - 1));
        const std::size_t end = e + kEndLoop.size() + TailLength(t, e + kEndLoop.size(), t.size());

        std::string result;
        if (symbol != symbols.end()) {
            const long long count = LoopCount(symbol->second);
            const std::size_t bodyStart = c + 1 + TailLength(t, c + 1, e);
            const std::string body = t.substr(bodyStart, e - bodyStart);
            const std::vector<std::string> names = LoopLocalNames(body);
            std::array<bool, 256> firstBytes{};
            for (const std::string& name : names) firstBytes[static_cast<unsigned char>(name[0])] = true;
            const std::size_t room = expansionLimit - std::min(expansionLimit, rw.size() - (end - p));
            bool tooLarge = false;
            for (long long index = 0; index < count; ++index) {
                AppendRenamedCopy(result, body, names, firstBytes, "_" + std::to_string(index));
                if (result.size() > room) {
                    tooLarge = true;
                    break;
                }
            }
            if (tooLarge) {
                from = p + 1;  // left as written
                continue;
            }
        }
        rw.Commit(std::max(rw.live(), p >= kBeginLoop.size() - 1 ? p - (kBeginLoop.size() - 1) : 0));
        rw.Replace(p, end, result);
        from = rw.live();
    }
    return rw.Changed();
}

void ExpandTemplates(const SymbolMap& symbols, std::vector<std::string>& outputNames,
                     std::vector<std::string>& templateTexts, std::string& projectInfo) {
    ExpandTemplates(symbols, outputNames, templateTexts, projectInfo, kDefaultExpansionLimit);
}

void ExpandTemplates(const SymbolMap& symbols, std::vector<std::string>& outputNames,
                     std::vector<std::string>& templateTexts, std::string& projectInfo,
                     std::size_t expansionLimit) {
    const std::size_t count = std::min(outputNames.size(), templateTexts.size());
    // A template needs its directives looked at again only when something
    // changed it since they were last resolved: a substituted value (or the
    // bytes it joined) may spell a keyword, and loop copies may too.
    std::vector<char> unsettled(count, 1);
    auto settle = [&](std::size_t i) {
        if (!unsettled[i]) return;
        ResolveConditionals(templateTexts[i], symbols);
        unsettled[i] = ExpandLoops(templateTexts[i], symbols, expansionLimit) ? 1 : 0;
    };

    // With no symbol at all the directives are still resolved once: every
    // conditional is false and every loop disappears.
    if (symbols.empty())
        for (std::size_t i = 0; i < count; ++i) settle(i);

    std::string key;
    for (const auto& [name, value] : symbols) {
        key.assign("$$").append(name).append("$$");
        for (std::size_t i = 0; i < count; ++i) {
            settle(i);
            ReplaceAll(outputNames[i], key, value, expansionLimit);
            if (ReplaceAll(templateTexts[i], key, value, expansionLimit) > 0) unsettled[i] = 1;
        }
        ReplaceAll(projectInfo, key, value, expansionLimit);
    }
}

}  // namespace trelvo
