#include "generator/expander.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// The bytes strictly between positions o and c; empty when c comes first.
std::string Between(const std::string& text, std::size_t o, std::size_t c) {
    return c > o ? text.substr(o + 1, c - o - 1) : std::string();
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
            // Grow with free space in front of the live text, so that a run
            // of growing replacements copies the text only a few times.
            const std::size_t spare = size() / 2 + 64;
            std::string grown;
            grown.reserve(w + spare + head + middle.size() + (t.size() - end));
            grown.append(t, 0, w);
            grown.append(spare, '\0');
            grown.append(t, r, head);
            grown.append(middle);
            grown.append(t, end, npos);
            t.swap(grown);
            r = w + spare;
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
// markers, each kept once.
std::vector<std::string> LoopLocalNames(const std::string& body) {
    std::vector<std::string> names;
    std::unordered_set<std::string_view> seen;
    std::size_t u = 0;
    for (;;) {
        u = body.find("$$", u);
        if (u == npos) break;
        const std::size_t v = body.find("$$", u + 1);
        if (v == npos) break;
        if (v > u + 2 && seen.insert(std::string_view(body).substr(u + 2, v - u - 2)).second)
            names.push_back(body.substr(u + 2, v - u - 2));
        u = v + 1;
    }
    return names;
}

// A loop body cut at its loop-local names: every occurrence of a name,
// wherever it stands, is followed by the copy's suffix. The body is cut in
// one pass and the longest name wins at each position, so every occurrence
// is renamed exactly once, also where one name is the beginning of another.
struct CutBody {
    std::vector<std::size_t> cuts;  // positions right after a name
    std::string body;
};

CutBody CutAtNames(std::string body, const std::vector<std::string>& names) {
    // A trie of the names; node 0 is the root.
    std::unordered_map<std::uint64_t, std::uint32_t> children;
    std::vector<bool> ends{false};
    for (const std::string& name : names) {
        std::uint32_t node = 0;
        for (const char c : name) {
            const std::uint64_t key = std::uint64_t{node} << 8 | static_cast<unsigned char>(c);
            const auto [it, added] = children.try_emplace(key, static_cast<std::uint32_t>(ends.size()));
            if (added) ends.push_back(false);
            node = it->second;
        }
        ends[node] = true;
    }
    CutBody cut;
    for (std::size_t i = 0; i < body.size();) {
        std::size_t length = 0;
        std::uint32_t node = 0;
        for (std::size_t j = i; j < body.size(); ++j) {
            const auto it = children.find(std::uint64_t{node} << 8 | static_cast<unsigned char>(body[j]));
            if (it == children.end()) break;
            node = it->second;
            if (ends[node]) length = j - i + 1;
        }
        if (length) {
            i += length;
            cut.cuts.push_back(i);
        } else {
            ++i;
        }
    }
    cut.body = std::move(body);
    return cut;
}

// Bytes of `count` copies of a cut body.
std::size_t CopiesSize(const CutBody& cut, long long count) {
    std::size_t total = 0;
    for (long long index = 0, digits = 1, next = 10; index < count; ++index) {
        if (index == next) {
            ++digits;
            next *= 10;
        }
        total += cut.body.size() + cut.cuts.size() * static_cast<std::size_t>(1 + digits);
    }
    return total;
}

void AppendCopy(std::string& out, const CutBody& cut, const std::string& suffix) {
    std::size_t from = 0;
    for (const std::size_t at : cut.cuts) {
        out.append(cut.body, from, at - from);
        out.append(suffix);
        from = at;
    }
    out.append(cut.body, from, npos);
}

// First occurrence of key in text at or after `from`. memmem is much faster
// than a first-byte scan here: templates are full of "$".
std::size_t FindText(const std::string& text, const std::string& key, std::size_t from) {
    if (from > text.size() || key.size() > text.size() - from) return npos;
    const void* hit = memmem(text.data() + from, text.size() - from, key.data(), key.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : npos;
}

// ReplaceAll, also telling where each inserted value starts in the new text.
std::size_t ReplaceAllAt(std::string& text, const std::string& key, const std::string& value, std::size_t limit,
                         std::vector<std::size_t>* sites) {
    if (key.empty()) return 0;
    std::size_t p = FindText(text, key, 0);
    if (p == npos) return 0;
    std::vector<std::size_t> found;
    for (; p != npos; p = FindText(text, key, p + key.size())) found.push_back(p);
    const std::size_t count = found.size();
    if (value.size() > key.size()) {
        const std::size_t growth = value.size() - key.size();
        if (count > (limit - std::min(limit, text.size())) / growth) return 0;
    }
    std::string out;
    out.reserve(text.size() - count * key.size() + count * value.size());
    if (sites) sites->clear();
    std::size_t from = 0;
    for (const std::size_t at : found) {
        out.append(text, from, at - from);
        if (sites) sites->push_back(out.size());
        out.append(value);
        from = at + key.size();
    }
    out.append(text, from, npos);
    text.swap(out);
    return count;
}

// Every name that could stand in a placeholder of text: for each "$$", the
// bytes up to the next "$" when that one starts a "$$" too. A placeholder
// whose name holds no "$" can only occur in text if its name is among these.
void CollectPlaceholderNames(const std::string& text, std::unordered_set<std::string>& names) {
    names.clear();
    const char* data = text.data();
    const std::size_t n = text.size();
    for (std::size_t p = 0; p + 1 < n;) {
        const void* hit = std::memchr(data + p, '$', n - p);
        if (!hit) break;
        p = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
        if (p + 1 < n && data[p + 1] == '$') {
            const std::size_t q = FindBounded(text, '$', p + 2, n);
            if (q != npos && q + 1 < n && data[q + 1] == '$') names.emplace(data + p + 2, q - p - 2);
        }
        ++p;
    }
}

// After a value without "$" was put at `site`, the only new name that can
// have formed is the one running from the "$$" before it to the "$" after.
void AddNameAcross(const std::string& text, std::size_t site, std::size_t length,
                   std::unordered_set<std::string>& names) {
    std::size_t a = site;
    while (a > 0 && text[a - 1] != '$') --a;
    if (a < 2 || text[a - 2] != '$') return;  // no "$$" ends right before the name
    const std::size_t q = FindBounded(text, '$', site + length, text.size());
    if (q != npos && q + 1 < text.size() && text[q + 1] == '$') names.emplace(text, a, q - a);
}

// True when a directive keyword may have formed around a value put at
// `site`.
bool KeywordNear(const std::string& text, std::size_t site, std::size_t length) {
    const std::size_t reach = kBeginLoop.size() - 1;
    const std::size_t from = site > reach ? site - reach : 0;
    const std::string_view window(text.data() + from, std::min(text.size(), site + length + reach) - from);
    return window.find(kIf) != npos || window.find(kBeginLoop) != npos;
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
    return ReplaceAllAt(text, key, value, limit, nullptr);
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
        if (o == npos || c == npos) {
            from = p + 1;  // not "$$IF(name)": plain text
            continue;
        }
        const std::string name = Between(t, o, c);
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
    std::size_t produced = 0;  // bytes of copies made so far
    for (;;) {
        const std::size_t p = t.find(kBeginLoop, from);
        if (p == npos) break;
        const std::size_t e = t.find(kEndLoop, p + 9);
        if (e == npos) break;  // this and every later "$$BEGINLOOP" stay as written

        const std::size_t o = FindBounded(t, '(', p, e);
        const std::size_t c = FindBounded(t, ')', p, e);
        if (o == npos || c == npos) {
            from = p + 1;
            continue;
        }
        const auto symbol = symbols.find(Between(t, o, c));
        const std::size_t end = e + kEndLoop.size() + TailLength(t, e + kEndLoop.size(), t.size());

        std::string result;
        if (symbol != symbols.end()) {
            const long long count = LoopCount(symbol->second);
            const std::size_t bodyStart = c + 1 + TailLength(t, c + 1, e);
            // Copies must neither grow the text past the limit nor, added up
            // over the loops of this pass, produce more than the limit; a
            // loop that would is left as written. Every copy is at least as
            // long as the body, which rules most such loops out at once.
            const std::size_t room = std::min(expansionLimit - std::min(expansionLimit, rw.size() - (end - p)),
                                              expansionLimit - produced);
            if (count > 0 && static_cast<unsigned long long>(count) * (e - bodyStart) > room) {
                from = p + 1;
                continue;
            }
            const std::string body = t.substr(bodyStart, e - bodyStart);
            const CutBody cut = CutAtNames(body, LoopLocalNames(body));
            std::size_t size = 0;
            if (count > 0 && !cut.body.empty())  // every copy holds at least one byte
                size = static_cast<unsigned long long>(count) > room ? room + 1 : CopiesSize(cut, count);
            if (size > room) {
                from = p + 1;
                continue;
            }
            produced += size;
            result.reserve(size);
            if (size > 0)
                for (long long index = 0; index < count; ++index) AppendCopy(result, cut, "_" + std::to_string(index));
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

    // Per template: whether its directives must be looked at again (a
    // substituted value, or the bytes it joined, may spell a keyword, and
    // loop copies may too), and the names its placeholders could carry, so
    // that a symbol it cannot contain costs no pass over it.
    struct State {
        bool unsettled = true;
        bool leftover = false;  // holds directives that could not be paired yet
        bool namesStale = true;
        std::unordered_set<std::string> names;
    };
    std::vector<State> states(count);
    auto settle = [&](std::size_t i) {
        State& st = states[i];
        if (!st.unsettled) return;
        const bool resolved = ResolveConditionals(templateTexts[i], symbols);
        const bool expanded = ExpandLoops(templateTexts[i], symbols, expansionLimit);
        st.unsettled = expanded;
        if (resolved || expanded) st.namesStale = true;
        // A directive left as written may be completed by a later value (its
        // "$$ENDIF", its ")"), anywhere after it: then every substitution
        // makes the template worth resolving again.
        const std::string& text = templateTexts[i];
        st.leftover = text.find(kIf) != npos || text.find(kBeginLoop) != npos;
    };

    // With no symbol at all the directives are still resolved once: every
    // conditional is false and every loop disappears.
    if (symbols.empty())
        for (std::size_t i = 0; i < count; ++i) settle(i);

    std::string key;
    std::vector<std::size_t> sites;
    for (const auto& [name, value] : symbols) {
        key.assign("$$").append(name).append("$$");
        const bool plainName = name.find('$') == std::string::npos;
        const bool plainValue = !value.empty() && value.find('$') == std::string::npos;
        for (std::size_t i = 0; i < count; ++i) {
            settle(i);
            ReplaceAll(outputNames[i], key, value, expansionLimit);

            State& st = states[i];
            std::string& text = templateTexts[i];
            if (plainName) {
                if (st.namesStale) {
                    CollectPlaceholderNames(text, st.names);
                    st.namesStale = false;
                }
                if (!st.names.count(name)) continue;
            }
            if (ReplaceAllAt(text, key, value, expansionLimit, &sites) == 0) continue;
            if (!plainValue || st.leftover) {
                st.unsettled = true;
                st.namesStale = true;
                continue;
            }
            for (const std::size_t site : sites) {
                if (!st.namesStale) AddNameAcross(text, site, value.size(), st.names);
                if (KeywordNear(text, site, value.size())) st.unsettled = true;
            }
        }
        ReplaceAll(projectInfo, key, value, expansionLimit);
    }
}

}  // namespace trelvo
