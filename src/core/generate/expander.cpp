#include "core/generate/expander.h"
#include "core/generate/template_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace trelvo {
namespace {

using templates::kBeginLoop;
using templates::kEndIf;
using templates::kEndLoop;
using templates::kIf;

constexpr std::size_t npos = std::string::npos;

// Bytes removed after a directive keyword: the two that end its line (CR LF),
// or fewer when `limit` is reached or, in an LF-only template, when a line
// feed comes first, so that bare LF line ends do not lose the first byte of
// the next line.
std::size_t TailLength(const std::string& text, std::size_t pos, std::size_t limit, LineEnds ends) {
    std::size_t n = 0;
    while (n < 2 && pos + n < limit) {
        const char c = text[pos + n];
        ++n;
        if (ends == LineEnds::LfOnly && c == '\n') break;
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

// The text being rewritten in place by the loop expansion, front to back.
// Bytes before `w` are final; bytes from `r` on are still live; the gap
// between is free space. Every loop only changes text at or after the first
// keyword found, and a keyword can only reappear across the join if it
// starts at most keyword-length - 1 bytes before it, so the scan resumes from
// there instead of from the start: the same result as restarting from the
// beginning, in linear time.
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

    // Keeps the last `count` bytes before `p` (a live position) live, taking
    // back final bytes when fewer are live before it: a keyword that a
    // rewrite at `p` joins can start that far back, also in bytes an
    // earlier rewrite further on had already made final.
    void KeepLiveBefore(std::size_t p, std::size_t count) {
        if (p - r >= count) {
            Commit(p - count);
            return;
        }
        const std::size_t back = std::min(count - (p - r), w);
        if (back && w != r) std::memmove(&t[r - back], &t[w - back], back);
        w -= back;
        r -= back;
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

// ReplaceAll, also telling where each inserted value starts in the new text,
// and setting `over` when the result would pass the limit (then nothing is
// replaced).
std::size_t ReplaceAllAt(std::string& text, const std::string& key, const std::string& value, std::size_t limit,
                         std::vector<std::size_t>* sites, bool* over = nullptr) {
    if (key.empty()) return 0;
    std::size_t p = FindText(text, key, 0);
    if (p == npos) return 0;
    std::vector<std::size_t> found;
    for (; p != npos; p = FindText(text, key, p + key.size())) found.push_back(p);
    const std::size_t count = found.size();
    if (value.size() > key.size()) {
        const std::size_t growth = value.size() - key.size();
        if (count > (limit - std::min(limit, text.size())) / growth) {
            if (over) *over = true;
            return 0;
        }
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
// A name longer than `longest` (the longest symbol name) can never be
// filled and is not looked for, which keeps each look short.
void AddNameAcross(const std::string& text, std::size_t site, std::size_t length, std::size_t longest,
                   std::unordered_set<std::string>& names) {
    if (length > longest) return;
    std::size_t a = site;
    while (a > 0 && text[a - 1] != '$') {
        if (site + length - a >= longest) return;
        --a;
    }
    if (a < 2 || text[a - 2] != '$') return;  // no "$$" ends right before the name
    const std::size_t stop = std::min(text.size(), a + longest + 1);
    const std::size_t q = FindBounded(text, '$', site + length, stop);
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


// --- Conditionals ------------------------------------------------------------
//
// Resolving conditionals only ever deletes bytes, so the text stays a
// subsequence of the one given and every byte keeps its position in it.
// The resolver works on those positions: which bytes are still there, where
// the keywords stand among them, and, over the keywords in order, the
// running depth of the blocks (a segment tree of +1 for "$$IF" and -1 for
// "$$ENDIF"), which finds the end keyword of the first block the way the
// language pairs them without walking the nested blocks again. A deletion
// can join bytes into a keyword, or cut one; only a keyword starting within
// the six bytes before the join can change, and those are looked at again.
// The text is put together once at the end.

// The bytes still there, as a bit per byte, with a union-find over 64-byte
// blocks that skips the blocks left empty.
class AliveBytes {
public:
    explicit AliveBytes(std::size_t size)
        : n(size), blocks((size + 63) / 64), bits(blocks, ~std::uint64_t{0}), nextFull(blocks + 1),
          prevFull(blocks + 1) {
        if (n % 64) bits.back() = (std::uint64_t{1} << (n % 64)) - 1;
        for (std::size_t b = 0; b <= blocks; ++b) nextFull[b] = prevFull[b] = b;
    }

    std::size_t size() const { return n; }
    bool Alive(std::size_t x) const { return (bits[x >> 6] >> (x & 63)) & 1; }

    // The first byte still there at or after x; size() when none is.
    std::size_t Next(std::size_t x) {
        if (x >= n) return n;
        std::size_t b = x >> 6;
        std::uint64_t word = bits[b] & (~std::uint64_t{0} << (x & 63));
        if (!word) {
            b = FindNext(b + 1);
            if (b >= blocks) return n;
            word = bits[b];
        }
        return b * 64 + static_cast<std::size_t>(__builtin_ctzll(word));
    }

    // The last byte still there before x; npos when none is.
    std::size_t Prev(std::size_t x) {
        if (x == 0) return npos;
        const std::size_t last = std::min(x, n) - 1;
        std::size_t b = last >> 6;
        const unsigned bit = last & 63;
        std::uint64_t word = bits[b] & (bit == 63 ? ~std::uint64_t{0} : (std::uint64_t{2} << bit) - 1);
        if (!word) {
            const std::size_t found = FindPrev(b);  // block + 1, 0 for none
            if (found == 0) return npos;
            b = found - 1;
            word = bits[b];
        }
        return b * 64 + 63 - static_cast<std::size_t>(__builtin_clzll(word));
    }

    // Deletes every byte in [x, y).
    void Clear(std::size_t x, std::size_t y) {
        y = std::min(y, n);
        for (std::size_t b = x < y ? FindNext(x >> 6) : blocks; b < blocks && b * 64 < y; b = FindNext(b + 1)) {
            std::uint64_t mask = ~std::uint64_t{0};
            if (b * 64 < x) mask &= ~std::uint64_t{0} << (x - b * 64);
            if (y < b * 64 + 64) mask &= (std::uint64_t{1} << (y - b * 64)) - 1;
            bits[b] &= ~mask;
            if (!bits[b]) {
                nextFull[b] = b + 1;
                prevFull[b + 1] = b;
            }
        }
    }

    // How many bytes are still there in [x, y).
    std::size_t Count(std::size_t x, std::size_t y) {
        y = std::min(y, n);
        std::size_t count = 0;
        for (std::size_t b = x < y ? FindNext(x >> 6) : blocks; b < blocks && b * 64 < y; b = FindNext(b + 1)) {
            std::uint64_t word = bits[b];
            if (b * 64 < x) word &= ~std::uint64_t{0} << (x - b * 64);
            if (y < b * 64 + 64) word &= (std::uint64_t{1} << (y - b * 64)) - 1;
            count += static_cast<std::size_t>(__builtin_popcountll(word));
        }
        return count;
    }

    // The position right after the first `count` bytes still there from x
    // on; size() when fewer are left.
    std::size_t Skip(std::size_t x, std::size_t count) {
        if (count == 0) return x;
        for (std::size_t b = x < n ? FindNext(x >> 6) : blocks; b < blocks; b = FindNext(b + 1)) {
            std::uint64_t word = bits[b];
            if (b * 64 < x) word &= ~std::uint64_t{0} << (x - b * 64);
            const auto here = static_cast<std::size_t>(__builtin_popcountll(word));
            if (here < count) {
                count -= here;
                continue;
            }
            while (--count) word &= word - 1;
            return b * 64 + static_cast<std::size_t>(__builtin_ctzll(word)) + 1;
        }
        return n;
    }

    // The bytes of `text` still there, in order.
    std::string Collect(const std::string& text) {
        std::string out;
        out.reserve(Count(0, n));
        for (std::size_t b = FindNext(0); b < blocks; b = FindNext(b + 1)) {
            const std::uint64_t word = bits[b];
            if (word == ~std::uint64_t{0}) {
                out.append(text, b * 64, 64);
                continue;
            }
            for (std::uint64_t w = word; w; w &= w - 1)
                out += text[b * 64 + static_cast<std::size_t>(__builtin_ctzll(w))];
        }
        return out;
    }

private:
    // The first block at or after b with a byte left (blocks when none).
    std::size_t FindNext(std::size_t b) {
        std::size_t root = b;
        while (nextFull[root] != root) root = nextFull[root];
        while (nextFull[b] != root) {
            const std::size_t next = nextFull[b];
            nextFull[b] = root;
            b = next;
        }
        return root;
    }
    // The last block before b + 1 with a byte left, plus one (0 when none).
    // prevFull is indexed by block + 1.
    std::size_t FindPrev(std::size_t b) {
        std::size_t i = b;  // the slot of block b - 1
        std::size_t root = i;
        while (prevFull[root] != root) root = prevFull[root];
        while (prevFull[i] != root) {
            const std::size_t next = prevFull[i];
            prevFull[i] = root;
            i = next;
        }
        return root;
    }

    std::size_t n;
    std::size_t blocks;
    std::vector<std::uint64_t> bits;
    std::vector<std::size_t> nextFull;  // union-find: block -> first block at or after it with a byte left
    std::vector<std::size_t> prevFull;  // union-find: block + 1 -> last block before it with a byte left, + 1
};

// Positions of one kind of byte of the text, in order, with a union-find
// that skips those deleted since.
class Positions {
public:
    Positions(const std::string& text, char c) {
        for (std::size_t p = 0; (p = FindBounded(text, c, p, text.size())) != npos; ++p) at.push_back(p);
        parent.resize(at.size() + 1);
        for (std::size_t i = 0; i <= at.size(); ++i) parent[i] = i;
    }
    std::size_t count() const { return at.size(); }
    std::size_t operator[](std::size_t i) const { return at[i]; }
    std::size_t IndexAtOrAfter(std::size_t position) const {
        return static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), position) - at.begin());
    }

    // The index of the first one at or after index i that is still there;
    // count() when none is.
    std::size_t Live(std::size_t i, const AliveBytes& alive) {
        std::size_t root = i;
        for (;;) {
            while (parent[root] != root) root = parent[root];
            if (root == at.size() || alive.Alive(at[root])) break;
            parent[root] = root + 1;
        }
        while (i != root) {
            const std::size_t next = parent[i];
            parent[i] = root;
            i = next;
        }
        return root;
    }

    // The first one still there at or after `position`; npos when none is.
    // The positions asked for move forward, nearly always: the search starts
    // where the last one ended.
    std::size_t FirstFrom(std::size_t position, const AliveBytes& alive) {
        while (hint < at.size() && at[hint] < position) ++hint;
        while (hint > 0 && at[hint - 1] >= position) --hint;
        const std::size_t i = Live(hint, alive);
        return i == at.size() ? npos : at[i];
    }

private:
    std::size_t hint = 0;
    std::vector<std::size_t> at;
    std::vector<std::size_t> parent;
};

// Over the keyword slots in order: +1 for "$$IF", -1 for "$$ENDIF", 0 for
// neither. Finds where the running depth after a slot first drops below
// zero, and the last "$$ENDIF". The slots are summed in blocks of 16, which
// are scanned directly, with a segment tree over the blocks.
class DepthTree {
public:
    explicit DepthTree(std::vector<std::int8_t> initial) : values(std::move(initial)) {
        blocks = (values.size() + kBlock - 1) / kBlock;
        leaves = 1;
        while (leaves < blocks) leaves *= 2;
        nodes.assign(2 * leaves, Node{});
        for (std::size_t b = 0; b < blocks; ++b) nodes[leaves + b] = Summary(b);
        for (std::size_t node = leaves - 1; node >= 1; --node) Pull(node);
    }

    std::int8_t operator[](std::size_t i) const { return values[i]; }

    void Set(std::size_t i, std::int8_t value) {
        if (values[i] == value) return;
        values[i] = value;
        const std::size_t b = i / kBlock;
        nodes[leaves + b] = Summary(b);
        for (std::size_t node = (leaves + b) / 2; node >= 1; node /= 2) Pull(node);
    }

    // The first slot j > i where the sum over (i, j] reaches -1: the end
    // keyword that closes a block opened at slot i. npos when there is none.
    std::size_t Closing(std::size_t i) const {
        const std::size_t start = i + 1;
        if (start >= values.size()) return npos;
        int depth = 0;
        const std::size_t b = start / kBlock;
        const std::size_t found = Scan(start, std::min(values.size(), (b + 1) * kBlock), depth);
        if (found != npos || b + 1 >= blocks) return found;
        // Up through the nodes that cover the later blocks from the left, to
        // the first one in which the depth falls below zero...
        std::size_t node = leaves + b + 1;
        while (depth + nodes[node].low > -1) {
            depth += nodes[node].sum;
            while (node & 1) node >>= 1;
            if (node == 0) return npos;
            ++node;
        }
        // ... then down to its block, and through that block to the slot.
        while (node < leaves) {
            node *= 2;
            if (depth + nodes[node].low > -1) {
                depth += nodes[node].sum;
                ++node;
            }
        }
        const std::size_t block = node - leaves;
        return Scan(block * kBlock, std::min(values.size(), (block + 1) * kBlock), depth);
    }

    // The last "$$ENDIF" slot; npos when there is none.
    std::size_t LastEnd() const {
        if (nodes[1].ends == 0) return npos;
        std::size_t node = 1;
        while (node < leaves) node = nodes[2 * node + 1].ends > 0 ? 2 * node + 1 : 2 * node;
        const std::size_t block = node - leaves;
        for (std::size_t j = std::min(values.size(), (block + 1) * kBlock); j-- > block * kBlock;)
            if (values[j] < 0) return j;
        return npos;
    }

private:
    static constexpr std::size_t kBlock = 16;
    struct Node {
        int sum = 0;
        int low = 0;   // lowest running sum over the node's slots
        int ends = 0;  // "$$ENDIF" slots below the node
    };

    // The first slot in [from, to) where depth, running on, reaches -1.
    std::size_t Scan(std::size_t from, std::size_t to, int& depth) const {
        for (std::size_t j = from; j < to; ++j) {
            depth += values[j];
            if (depth <= -1) return j;
        }
        return npos;
    }
    Node Summary(std::size_t b) const {
        int sum = 0, low = INT_MAX, ends = 0;
        for (std::size_t j = b * kBlock, to = std::min(values.size(), (b + 1) * kBlock); j < to; ++j) {
            sum += values[j];
            low = std::min(low, sum);
            ends += values[j] < 0;
        }
        return {sum, low, ends};
    }
    void Pull(std::size_t node) {
        const Node& l = nodes[2 * node];
        const Node& r = nodes[2 * node + 1];
        nodes[node] = {l.sum + r.sum, std::min(l.low, l.sum + r.low), l.ends + r.ends};
    }

    std::vector<std::int8_t> values;
    std::size_t blocks = 0;
    std::size_t leaves = 1;
    std::vector<Node> nodes;
};

class ConditionalResolver {
public:
    ConditionalResolver(const std::string& text, const SymbolMap& symbols, LineEnds ends)
        : t(text), symbols(symbols), lineEnds(ends), alive(text.size()), slots(text, '$'), opens(text, '('),
          closes(text, ')'), tree(InitialKinds()) {
        for (const auto& entry : symbols) longestName = std::max(longestName, entry.first.size());
    }

    // Runs the language's loop: resolve the first "$$IF", then look again
    // from the start, until none is left or none can be paired. True when
    // anything was deleted.
    bool Run() {
        std::size_t cursor = 0;  // no "$$IF" slot before this one
        for (;;) {
            // The first "$$IF".
            std::size_t k = slots.Live(cursor, alive);
            while (k < slots.count() && tree[k] != kIfKind) k = slots.Live(k + 1, alive);
            if (k == slots.count()) break;
            const std::size_t p = slots[k];

            // Its "$$ENDIF": where the depth falls back, else (more blocks
            // open than closed) the last one; none after it leaves this and
            // every later "$$IF" unpaired.
            std::size_t m = tree.Closing(k);
            if (m == npos) m = tree.LastEnd();
            if (m == npos || m < k) break;
            const std::size_t e = slots[m];

            // Its name: between the first "(" and the first ")" after it.
            const std::size_t o = opens.FirstFrom(p, alive);
            const std::size_t c = closes.FirstFrom(p, alive);
            if (o == npos || c == npos) break;  // none for any later "$$IF" either

            const std::size_t endKeyword = alive.Skip(e, kEndIf.size());
            const std::size_t end = Tail(endKeyword, alive.size());
            if (!Defined(o, c)) {
                Delete(p, end, k);
            } else if (c < e) {
                Delete(e, end, m);
                Delete(p, Tail(c + 1, e), k);
            } else {
                // The ")" comes after the end keyword: as the language
                // counts it, the bytes from the keyword through the ")" and
                // the two after it, counted before the end keyword went.
                const std::size_t count = alive.Count(p, Tail(c + 1, alive.size()));
                Delete(e, end, m);
                Delete(p, alive.Skip(p, count), k);
            }
            changed = true;

            // A keyword may now start up to three bytes before p.
            std::size_t back = p;
            for (int i = 0; i < 3; ++i) {
                const std::size_t q = alive.Prev(back);
                if (q == npos) break;
                back = q;
            }
            cursor = k;
            while (cursor > 0 && slots[cursor - 1] >= back) --cursor;
        }
        return changed;
    }

    std::string Result() { return alive.Collect(t); }

private:
    static constexpr std::int8_t kIfKind = 1;
    static constexpr std::int8_t kEndKind = -1;

    // Every byte is still there: what each "$" starts is what the text says.
    std::vector<std::int8_t> InitialKinds() const {
        std::vector<std::int8_t> kinds(slots.count(), 0);
        const std::string_view text(t);
        for (std::size_t i = 0; i < slots.count(); ++i) {
            const std::string_view from = text.substr(slots[i]);
            kinds[i] = from.substr(0, kIf.size()) == kIf ? kIfKind : from.substr(0, kEndIf.size()) == kEndIf ? kEndKind : 0;
        }
        return kinds;
    }

    // What the bytes still there from `position` on spell.
    std::int8_t KindAt(std::size_t position) {
        char spelled[7];
        std::size_t length = 0;
        for (std::size_t x = alive.Next(position); length < sizeof spelled && x < alive.size(); x = alive.Next(x + 1))
            spelled[length++] = t[x];
        const std::string_view word(spelled, length);
        if (word.substr(0, kIf.size()) == kIf) return kIfKind;
        if (word.substr(0, kEndIf.size()) == kEndIf) return kEndKind;
        return 0;
    }

    // The position after the up to two bytes that follow `from` (fewer at
    // `limit`, or after a line feed in an LF-only template).
    std::size_t Tail(std::size_t from, std::size_t limit) {
        std::size_t end = from;
        for (int taken = 0; taken < 2; ++taken) {
            const std::size_t x = alive.Next(end);
            if (x >= limit) break;
            end = x + 1;
            if (lineEnds == LineEnds::LfOnly && t[x] == '\n') break;
        }
        return end;
    }

    // Whether the bytes strictly between o and c name a symbol (the empty
    // name when c comes first).
    bool Defined(std::size_t o, std::size_t c) {
        std::string name;
        if (c > o) {
            for (std::size_t x = alive.Next(o + 1); x < c; x = alive.Next(x + 1)) {
                if (name.size() == longestName) return false;  // longer than any symbol's
                name += t[x];
            }
        }
        return symbols.count(name) != 0;
    }

    // Deletes the bytes in [x, y), then looks again at the keywords that may
    // start just before the join. `slot` is the first slot at or after x.
    void Delete(std::size_t x, std::size_t y, std::size_t slot) {
        if (x >= y) return;
        for (std::size_t i = slots.Live(slot, alive); i < slots.count() && slots[i] < y; i = slots.Live(i + 1, alive))
            SetKind(i, 0);
        alive.Clear(x, y);
        std::size_t q = x;
        for (std::size_t i = 0; i + 1 < kEndIf.size(); ++i) {
            q = alive.Prev(q);
            if (q == npos) break;
            if (t[q] == '$') SetKind(slots.IndexAtOrAfter(q), KindAt(q));
        }
    }

    void SetKind(std::size_t slot, std::int8_t kind) { tree.Set(slot, kind); }

    const std::string& t;
    const SymbolMap& symbols;
    LineEnds lineEnds;
    AliveBytes alive;
    Positions slots;  // every "$": where a keyword can start
    Positions opens;
    Positions closes;
    DepthTree tree;  // per slot: what starts there now
    std::size_t longestName = 0;
    bool changed = false;
};

// --- Loops -------------------------------------------------------------------

// The first `c` at or after a position of a text that the loop expansion
// rewrites in front of it. Bytes after the last rewrite keep their distance
// from the end of the text, so a search that went far ahead is remembered
// in those terms and not repeated: the searches stay linear in the text.
class ForwardSearch {
public:
    explicit ForwardSearch(char c) : c(c) {}

    // The text changed before `end` only.
    void Rewritten(const std::string& text, std::size_t end) {
        if (!known) return;
        const std::size_t keptFromEnd = text.size() - end;  // bytes from `end` on are as they were
        if (keptFromEnd < foundFromEnd)
            known = false;
        else
            scannedFromEnd = std::min(scannedFromEnd, keptFromEnd);
    }

    // The first `c` at or after `from`; npos when there is none.
    std::size_t From(const std::string& text, std::size_t from) {
        const std::size_t size = text.size();
        std::size_t found;
        if (known && from >= size - scannedFromEnd && from <= size - foundFromEnd) {
            found = size - foundFromEnd;
        } else if (known && from < size - scannedFromEnd) {
            found = FindBounded(text, c, from, size - scannedFromEnd);
            if (found == npos) found = size - foundFromEnd;
        } else {
            found = FindBounded(text, c, from, size);
            if (found == npos) found = size;
        }
        known = true;
        scannedFromEnd = size - from;
        foundFromEnd = size - found;
        return found == size ? npos : found;
    }

private:
    char c;
    bool known = false;
    // Counted from the end of the text: no `c` from scannedFromEnd on up to
    // foundFromEnd, where one stands (0: none up to the end).
    std::size_t scannedFromEnd = 0;
    std::size_t foundFromEnd = 0;
};

struct LoopOutcome {
    bool changed = false;
    bool limitHit = false;  // a loop would have grown the text past the limit; it stays as written
};

LoopOutcome ExpandLoopsIn(std::string& text, const SymbolMap& symbols, std::size_t expansionLimit, LineEnds ends) {
    if (text.find(kBeginLoop) == npos) return {};
    Rewriter rw(text);
    std::string& t = rw.text();
    ForwardSearch opens('('), closes(')');
    std::size_t longestName = 0;
    for (const auto& entry : symbols) longestName = std::max(longestName, entry.first.size());
    std::size_t from = 0;
    std::size_t produced = 0;  // bytes of copies made so far
    for (;;) {
        const std::size_t p = t.find(kBeginLoop, from);
        if (p == npos) break;
        const std::size_t e = t.find(kEndLoop, p + 9);
        if (e == npos) break;  // this and every later "$$BEGINLOOP" stay as written

        const std::size_t o = opens.From(t, p);
        const std::size_t c = closes.From(t, p);
        if (o == npos || c == npos) break;  // none for any later loop either
        // A name longer than any symbol's is not looked up (nor copied).
        const auto symbol = c > o && c - o - 1 > longestName ? symbols.end() : symbols.find(Between(t, o, c));
        const std::size_t end = e + kEndLoop.size() + TailLength(t, e + kEndLoop.size(), t.size(), ends);

        std::string result;
        if (symbol != symbols.end()) {
            const long long count = LoopCount(symbol->second);
            const std::size_t bodyStart = c < e ? c + 1 + TailLength(t, c + 1, e, ends) : e;
            // Copies must neither grow the text past the limit nor, added up
            // over the loops of this pass, produce more than the limit. Every
            // copy is at least as long as the body, which rules most such
            // loops out at once.
            const std::size_t room = std::min(expansionLimit - std::min(expansionLimit, rw.size() - (end - p)),
                                              expansionLimit - produced);
            if (count > 0 && static_cast<unsigned long long>(count) * (e - bodyStart) > room)
                return {rw.Changed(), true};
            const std::string body = t.substr(bodyStart, e - bodyStart);
            const CutBody cut = CutAtNames(body, LoopLocalNames(body));
            std::size_t size = 0;
            if (count > 0 && !cut.body.empty())  // every copy holds at least one byte
                size = static_cast<unsigned long long>(count) > room ? room + 1 : CopiesSize(cut, count);
            if (size > room) return {rw.Changed(), true};
            produced += size;
            result.reserve(size);
            if (size > 0)
                for (long long index = 0; index < count; ++index) AppendCopy(result, cut, "_" + std::to_string(index));
        }
        rw.KeepLiveBefore(p, kBeginLoop.size() - 1);
        const std::size_t head = p - rw.live();
        rw.Replace(p, end, result);
        // The bytes from here on are the ones that followed the loop.
        const std::size_t rewrittenEnd = rw.live() + head + result.size();
        opens.Rewritten(t, rewrittenEnd);
        closes.Rewritten(t, rewrittenEnd);
        from = rw.live();
    }
    return {rw.Changed(), false};
}

}  // namespace

LineEnds LineEndsOf(const std::string& text) {
    const std::size_t lf = text.find('\n');
    return lf != npos && (lf == 0 || text[lf - 1] != '\r') ? LineEnds::LfOnly : LineEnds::CrLf;
}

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
    return ResolveConditionals(text, symbols, LineEndsOf(text));
}

bool ResolveConditionals(std::string& text, const SymbolMap& symbols, LineEnds ends) {
    if (text.find(kIf) == npos) return false;
    ConditionalResolver resolver(text, symbols, ends);
    if (!resolver.Run()) return false;
    text = resolver.Result();
    return true;
}

bool ExpandLoops(std::string& text, const SymbolMap& symbols, std::size_t expansionLimit) {
    return ExpandLoops(text, symbols, expansionLimit, LineEndsOf(text));
}

bool ExpandLoops(std::string& text, const SymbolMap& symbols, std::size_t expansionLimit, LineEnds ends) {
    return ExpandLoopsIn(text, symbols, expansionLimit, ends).changed;
}

namespace {

// --- One pass ----------------------------------------------------------------
//
// The expansion rules go symbol by symbol, and for real templates that order
// decides nothing: every directive is written at the start of a line and
// paired, no value holds a "$", and no placeholder shares a "$$" with
// another that is filled. Then the whole expansion is one scan of the
// template: directives are decided as they are met, and each placeholder is
// filled as the text is written into one output buffer. The scan watches
// for everything that could make the symbol order matter (a value that
// would form a keyword or another filled name with the text beside it, two
// filled placeholders sharing a "$$", a directive not in its plain form, a
// run of three "$", a text that could pass the growth limit) and, on the
// first sight of one, hands the text to the step-by-step expansion instead.

// The symbols looked up by the one pass, without building a string per
// look-up.
class SymbolIndex {
public:
    explicit SymbolIndex(const SymbolMap& symbols) {
        byName.reserve(symbols.size());
        for (const auto& [name, value] : symbols) {
            byName.emplace(name, &value);
            longest = std::max(longest, name.size());
            if (name.find('$') != npos || value.find('$') != npos) plain = false;
        }
    }

    // The value of the symbol called `name`, or null.
    const std::string* Find(std::string_view name) const {
        if (name.size() > longest) return nullptr;
        const auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    }
    bool Defined(std::string_view name) const { return Find(name) != nullptr; }
    std::size_t Longest() const { return longest; }
    // No name and no value holds a "$": the one pass can apply.
    bool Plain() const { return plain; }

private:
    std::unordered_map<std::string_view, const std::string*> byName;
    std::size_t longest = 0;
    bool plain = true;
};

// True when `segment`, the bytes right after a "$$", is a proper beginning of
// "IF" or "BEGINLOOP": a value written after it could complete the keyword.
bool StartsKeywordPartly(std::string_view segment) {
    const auto partOf = [&](std::string_view word) {
        return segment.size() < word.size() && word.substr(0, segment.size()) == segment;
    };
    return !segment.empty() && (partOf("IF") || partOf("BEGINLOOP"));
}

bool StartsKeyword(std::string_view segment) {
    return segment.substr(0, 2) == "IF" || segment.substr(0, 9) == "BEGINLOOP";
}

// Writes text into `out`, filling every placeholder whose name is a symbol.
// The text arrives in pieces; a "$" run may span two of them.
//
// Bytes between two "$$" form a segment; one without a "$" of its own is a
// placeholder. Filling one takes both of its "$$" away, so the segments on
// either side and the value join into a longer one: while such a joined
// name is still short enough to be a symbol's, it is looked up too.
class Filler {
public:
    Filler(const SymbolIndex& symbols, std::string& out, bool watchKeywords)
        : symbols(symbols), out(out), watchKeywords(watchKeywords) {}

    // False once the order of the symbols could matter.
    bool Feed(const char* p, std::size_t n) {
        const char* const end = p + n;
        while (p < end) {
            if (run) {
                if (*p == '$') {
                    ++run;
                    out.push_back('$');
                    ++p;
                    continue;
                }
                if (!EndRun()) return false;
            }
            const void* hit = std::memchr(p, '$', static_cast<std::size_t>(end - p));
            const char* d = hit ? static_cast<const char*>(hit) : end;
            out.append(p, static_cast<std::size_t>(d - p));
            p = d;
            if (p < end) {
                run = 1;
                out.push_back('$');
                ++p;
            }
        }
        return true;
    }
    bool Feed(std::string_view text) { return Feed(text.data(), text.size()); }

    // The end of the text.
    bool Finish() {
        if (run && !EndRun()) return false;
        if (watchKeywords && hasMarker && !markerTaken && StartsKeyword(Segment(out.size()))) return false;
        return true;
    }

    // Bytes the filled values added beyond their placeholders, summed over
    // the placeholders that grew.
    std::size_t Growth() const { return growth; }

private:
    std::string_view Segment(std::size_t to) const { return std::string_view(out).substr(segStart, to - segStart); }

    bool EndRun() {
        const std::size_t length = run;
        run = 0;
        if (length == 1) {
            segHasDollar = true;
            return true;
        }
        if (length > 2) return false;
        return Marker(out.size() - 2);
    }

    // A "$$" written at `at`.
    bool Marker(std::size_t at) {
        const std::string_view segment = Segment(at);
        // A keyword here is a directive the scan did not take: the
        // step-by-step expansion decides what it does.
        if (watchKeywords && hasMarker && !markerTaken && StartsKeyword(segment)) return false;
        const bool name = hasMarker && !segHasDollar;
        const std::string* value = name ? symbols.Find(segment) : nullptr;
        if (value) {
            if (markerTaken) return false;  // shares its "$$" with a filled placeholder
            if (last.name) {
                if (!last.afterValue) {
                    joins.clear();
                    if (watchKeywords && StartsKeywordPartly(std::string_view(out).substr(last.start, segStart - 2 - last.start)))
                        return false;
                }
                joins.push_back(last.start);
            } else {
                joins.clear();
            }
            const std::size_t placeholder = segment.size() + 4;
            if (value->size() > placeholder) growth += value->size() - placeholder;
            out.resize(segStart - 2);
            out.append(*value);
            segStart = out.size();
            markerTaken = true;
            segHasDollar = false;
            last = {};
            return true;
        }
        if (markerTaken && name) {
            // The joined names that end here, shortest first.
            for (std::size_t k = joins.size(); k-- > 0;) {
                if (at - joins[k] > symbols.Longest()) {
                    joins.erase(joins.begin(), joins.begin() + static_cast<std::ptrdiff_t>(k) + 1);
                    break;
                }
                if (symbols.Defined(std::string_view(out).substr(joins[k], at - joins[k]))) return false;
            }
        } else {
            joins.clear();
        }
        last = {segStart, name, markerTaken};
        segStart = out.size();
        hasMarker = true;
        markerTaken = false;
        segHasDollar = false;
        return true;
    }

    const SymbolIndex& symbols;
    std::string& out;
    bool watchKeywords;
    std::size_t run = 0;          // length of the "$" run being written
    std::size_t segStart = 0;     // where the current segment starts in out
    bool segHasDollar = false;    // the current segment holds a lone "$"
    bool hasMarker = false;       // a "$$" came before the current segment
    bool markerTaken = false;     // ... and it went with a filled placeholder
    struct LastSegment {
        std::size_t start = 0;
        bool name = false;        // it could be a placeholder's name
        bool afterValue = false;  // it follows a filled value
    } last;                       // the segment before the current one
    std::vector<std::size_t> joins;  // starts of joined names still short enough
    std::size_t growth = 0;
};

// The bytes a directive takes after its keyword or ")": up to two, fewer at
// the end of the text or after a line feed in an LF-only template. Npos when
// they hold a "$".
std::size_t PlainTail(std::string_view t, std::size_t pos, LineEnds ends) {
    std::size_t n = 0;
    while (n < 2 && pos + n < t.size()) {
        const char c = t[pos + n];
        if (c == '$') return npos;
        ++n;
        if (ends == LineEnds::LfOnly && c == '\n') break;
    }
    return n;
}

// A "$$" run of exactly two at `p` (the byte before it checked by the
// caller): the keyword after it, by its first bytes.
enum class Keyword { None, If, EndIf, BeginLoop, EndLoop };

Keyword KeywordAt(std::string_view t, std::size_t p) {
    const std::string_view rest = t.substr(p);
    if (rest.substr(0, kIf.size()) == kIf) return Keyword::If;
    if (rest.substr(0, kEndIf.size()) == kEndIf) return Keyword::EndIf;
    if (rest.substr(0, kBeginLoop.size()) == kBeginLoop) return Keyword::BeginLoop;
    if (rest.substr(0, kEndLoop.size()) == kEndLoop) return Keyword::EndLoop;
    return Keyword::None;
}

// The "$" runs of a text, in order.
class Runs {
public:
    explicit Runs(std::string_view t) : t(t) {}
    // The next run at or after `from`: its start and length; false at the end.
    bool Next(std::size_t from, std::size_t& at, std::size_t& length) const {
        if (from >= t.size()) return false;
        const void* hit = std::memchr(t.data() + from, '$', t.size() - from);
        if (!hit) return false;
        at = static_cast<std::size_t>(static_cast<const char*>(hit) - t.data());
        length = 1;
        while (at + length < t.size() && t[at + length] == '$') ++length;
        return true;
    }

private:
    std::string_view t;
};

// A directive in its plain form at `p`: at the start of a line, its "("
// right after the keyword, its name free of "$" up to the first ")", and the
// bytes it takes after the ")" free of "$". Sets the name and the end of
// the directive's bytes; false when the directive is not plain.
bool PlainDirective(std::string_view t, std::size_t p, std::size_t keyword, LineEnds ends, std::string_view& name,
                    std::size_t& end) {
    if (p > 0 && t[p - 1] != '\n') return false;
    const std::size_t open = p + keyword;
    if (open >= t.size() || t[open] != '(') return false;
    std::size_t c = open + 1;
    while (c < t.size() && t[c] != ')' && t[c] != '$') ++c;
    if (c >= t.size() || t[c] != ')') return false;
    const std::size_t tail = PlainTail(t, c + 1, ends);
    if (tail == npos) return false;
    name = t.substr(open + 1, c - open - 1);
    end = c + 1 + tail;
    return true;
}

// Expands one template in one pass into `out`. False when the step-by-step
// expansion must decide (see above); `out` is then to be dropped.
bool ExpandInOnePass(const std::string& text, const SymbolIndex& symbols, LineEnds ends, std::size_t limit,
                     std::string& out) {
    const std::string_view t(text);
    const Runs runs(t);
    out.clear();
    out.reserve(text.size());
    Filler filler(symbols, out, true);
    std::size_t produced = 0;  // bytes of loop copies
    std::size_t depth = 0;     // conditional blocks kept and still open
    std::size_t span = 0;      // first byte not yet written
    std::size_t at = 0, length = 0;
    for (std::size_t from = 0; runs.Next(from, at, length);) {
        if (length > 2) return false;
        from = at + length;
        if (length == 1) continue;
        const Keyword keyword = KeywordAt(t, at);
        if (keyword == Keyword::None || ((keyword == Keyword::EndIf && depth == 0) || keyword == Keyword::EndLoop))
            continue;  // a placeholder's "$$", or an end keyword that closes nothing: text
        std::string_view name;
        std::size_t end = 0;
        if (keyword == Keyword::EndIf) {
            if (t[at - 1] != '\n') return false;
            const std::size_t tail = PlainTail(t, at + kEndIf.size(), ends);
            if (tail == npos) return false;
            if (!filler.Feed(t.substr(span, at - span))) return false;
            --depth;
            span = from = at + kEndIf.size() + tail;
            continue;
        }
        if (keyword == Keyword::If) {
            if (!PlainDirective(t, at, kIf.size(), ends, name, end)) return false;
            if (!filler.Feed(t.substr(span, at - span))) return false;
            if (symbols.Defined(name)) {
                ++depth;
                span = from = end;
                continue;
            }
            // Left out: up to its "$$ENDIF", blocks inside counted.
            std::size_t open = 1;
            std::size_t q = end;
            for (;;) {
                if (!runs.Next(q, at, length) || length > 2) return false;
                q = at + length;
                if (length == 1) continue;
                const Keyword inner = KeywordAt(t, at);
                if (inner == Keyword::If) ++open;
                if (inner == Keyword::EndIf && --open == 0) break;
            }
            const std::size_t tail = PlainTail(t, at + kEndIf.size(), ends);
            if (tail == npos) return false;
            span = from = at + kEndIf.size() + tail;
            continue;
        }
        // A loop: its body runs to the first "$$ENDLOOP" and holds no other
        // directive; it ends at a line end, so that copies never join into
        // a keyword.
        if (!PlainDirective(t, at, kBeginLoop.size(), ends, name, end)) return false;
        const std::size_t loopStart = at;
        std::size_t q = end;
        for (;;) {
            if (!runs.Next(q, at, length) || length > 2) return false;
            q = at + length;
            if (length == 1) continue;
            const Keyword inner = KeywordAt(t, at);
            if (inner == Keyword::EndLoop) break;
            if (inner != Keyword::None) return false;
        }
        const std::size_t endLoop = at;
        if (endLoop > end && t[endLoop - 1] != '\n') return false;
        const std::size_t tail = PlainTail(t, endLoop + kEndLoop.size(), ends);
        if (tail == npos) return false;
        if (!filler.Feed(t.substr(span, loopStart - span))) return false;
        span = from = endLoop + kEndLoop.size() + tail;
        const std::string* value = symbols.Find(name);
        if (!value || endLoop == end) continue;
        const long long count = LoopCount(*value);
        if (count <= 0) continue;
        const std::string body(t.substr(end, endLoop - end));
        if (static_cast<unsigned long long>(count) * body.size() > limit) return false;
        const CutBody cut = CutAtNames(body, LoopLocalNames(body));
        produced += CopiesSize(cut, count);
        if (produced > limit || text.size() > limit - std::min(limit, produced)) return false;
        std::string copy;
        for (long long index = 0; index < count; ++index) {
            copy.clear();
            AppendCopy(copy, cut, "_" + std::to_string(index));
            if (!filler.Feed(copy)) return false;
        }
    }
    if (depth != 0) return false;  // a block kept without its "$$ENDIF"
    if (!filler.Feed(t.substr(span)) || !filler.Finish()) return false;
    // Could any step of the step-by-step expansion have passed the limit?
    return text.size() + produced + filler.Growth() <= limit;
}

// Fills the placeholders of a text that gets placeholders only, in one pass.
bool FillInOnePass(const std::string& text, const SymbolIndex& symbols, std::size_t limit, std::string& out) {
    out.clear();
    out.reserve(text.size());
    Filler filler(symbols, out, false);
    return filler.Feed(text) && filler.Finish() && text.size() + filler.Growth() <= limit;
}

// --- Step by step --------------------------------------------------------------

// Where a step-by-step expansion passed the limit: at the symbol of that
// index, in the directive step (0), the output name (1) or the text (2).
struct StepHit {
    std::size_t symbol = 0;
    int step = 0;
};

std::optional<StepHit> FillStepwise(const SymbolMap& symbols, std::string& text, std::size_t limit) {
    std::string key;
    std::size_t index = 0;
    for (const auto& [name, value] : symbols) {
        key.assign("$$").append(name).append("$$");
        bool over = false;
        ReplaceAllAt(text, key, value, limit, nullptr, &over);
        if (over) return StepHit{index, 1};
        ++index;
    }
    return std::nullopt;
}

std::optional<StepHit> ExpandStepwise(const SymbolMap& symbols, std::size_t longestName, std::string& text,
                                      LineEnds ends, std::size_t limit) {
    // Whether the directives must be looked at again (a substituted value, or
    // the bytes it joined, may spell a keyword, and loop copies may too), and
    // the names its placeholders could carry, so that a symbol it cannot
    // contain costs no pass over it.
    bool unsettled = true;
    bool leftover = false;  // holds directives that could not be paired yet
    bool namesStale = true;
    std::unordered_set<std::string> names;
    auto settle = [&] {
        if (!unsettled) return true;
        const bool resolved = ResolveConditionals(text, symbols, ends);
        const LoopOutcome loops = ExpandLoopsIn(text, symbols, limit, ends);
        if (loops.limitHit) return false;
        unsettled = loops.changed;
        if (resolved || loops.changed) namesStale = true;
        // A directive left as written may be completed by a later value (its
        // "$$ENDIF", its ")"), anywhere after it: then every substitution
        // makes the template worth resolving again.
        leftover = text.find(kIf) != npos || text.find(kBeginLoop) != npos;
        return true;
    };
    // With no symbol at all the directives are still resolved once: every
    // conditional is false and every loop disappears.
    if (symbols.empty()) return settle() ? std::nullopt : std::optional<StepHit>(StepHit{0, 0});

    std::string key;
    std::vector<std::size_t> sites;
    std::size_t index = 0;
    for (const auto& [name, value] : symbols) {
        const std::size_t current = index++;
        key.assign("$$").append(name).append("$$");
        const bool plainName = name.find('$') == std::string::npos;
        const bool plainValue = !value.empty() && value.find('$') == std::string::npos;
        if (!settle()) return StepHit{current, 0};
        if (plainName) {
            if (namesStale) {
                CollectPlaceholderNames(text, names);
                namesStale = false;
            }
            if (!names.count(name)) continue;
        }
        bool over = false;
        const std::size_t replaced = ReplaceAllAt(text, key, value, limit, &sites, &over);
        if (over) return StepHit{current, 2};
        if (replaced == 0) continue;
        if (!plainValue || leftover) {
            unsettled = true;
            namesStale = true;
            continue;
        }
        for (const std::size_t site : sites) {
            if (!namesStale) AddNameAcross(text, site, value.size(), longestName, names);
            if (KeywordNear(text, site, value.size())) unsettled = true;
        }
    }
    return std::nullopt;
}

// Expands every text on its own, in one pass where it can and step by step
// where it must. Each text depends only on itself and the symbols, so the
// order of the steps only decides which limit hit is reported: the first in
// the order of the symbols, then the entries, then directives, name, text.
std::optional<ExpansionLimitHit> ExpandAll(const SymbolMap& symbols, std::vector<std::string>& outputNames,
                                           std::vector<std::string>& templateTexts, std::string& projectInfo,
                                           std::size_t limit, bool onePass) {
    const std::size_t count = std::min(outputNames.size(), templateTexts.size());
    const SymbolIndex index(symbols);
    onePass = onePass && index.Plain();
    std::size_t longestName = 0;
    for (const auto& entry : symbols) longestName = std::max(longestName, entry.first.size());

    struct Ranked {
        std::size_t symbol, entry;
        int step;
        ExpansionLimitHit hit;
    };
    std::optional<Ranked> first;
    const auto note = [&](const std::optional<StepHit>& step, std::size_t entry, ExpansionLimitHit hit) {
        if (!step) return;
        const Ranked ranked{step->symbol, entry, step->step, hit};
        const auto key = [](const Ranked& r) { return std::tuple(r.symbol, r.entry, r.step); };
        if (!first || key(ranked) < key(*first)) first = ranked;
    };

    std::string out;
    const auto fill = [&](std::string& text, std::size_t entry, ExpansionLimitHit hit) {
        if (onePass && FillInOnePass(text, index, limit, out)) {
            text.swap(out);
            return;
        }
        note(FillStepwise(symbols, text, limit), entry, hit);
    };
    for (std::size_t i = 0; i < count; ++i) {
        fill(outputNames[i], i, {ExpansionLimitHit::OutputName, i});
        std::string& text = templateTexts[i];
        const LineEnds ends = LineEndsOf(text);
        if (onePass && ExpandInOnePass(text, index, ends, limit, out)) {
            text.swap(out);
        } else {
            note(ExpandStepwise(symbols, longestName, text, ends, limit), i, {ExpansionLimitHit::Template, i});
        }
        std::string().swap(out);  // one output buffer alive at a time
    }
    fill(projectInfo, count, {ExpansionLimitHit::Information, 0});
    if (!first) return std::nullopt;
    return first->hit;
}

}  // namespace

std::optional<ExpansionLimitHit> ExpandTemplates(const SymbolMap& symbols, std::vector<std::string>& outputNames,
                                                 std::vector<std::string>& templateTexts, std::string& projectInfo) {
    return ExpandTemplates(symbols, outputNames, templateTexts, projectInfo, kDefaultExpansionLimit);
}

std::optional<ExpansionLimitHit> ExpandTemplates(const SymbolMap& symbols, std::vector<std::string>& outputNames,
                                                 std::vector<std::string>& templateTexts, std::string& projectInfo,
                                                 std::size_t expansionLimit) {
    return ExpandAll(symbols, outputNames, templateTexts, projectInfo, expansionLimit, true);
}

bool ExpandsInOnePass(const std::string& text, const SymbolMap& symbols) {
    const SymbolIndex index(symbols);
    std::string out;
    return index.Plain() && ExpandInOnePass(text, index, LineEndsOf(text), kDefaultExpansionLimit, out);
}

std::optional<ExpansionLimitHit> ExpandTemplatesStepwise(const SymbolMap& symbols,
                                                         std::vector<std::string>& outputNames,
                                                         std::vector<std::string>& templateTexts,
                                                         std::string& projectInfo, std::size_t expansionLimit) {
    return ExpandAll(symbols, outputNames, templateTexts, projectInfo, expansionLimit, false);
}

}  // namespace trelvo
