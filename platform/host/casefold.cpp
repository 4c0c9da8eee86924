// utfcasestr: substring search that ignores case by Unicode full case
// folding (utf8proc), so "Straße" finds "STRASSE" and "Привет" finds
// "пРИВЕТ". Both strings are folded into code units; a byte that is not
// valid UTF-8 becomes a unit of its own that only the same byte matches,
// so damaged text is searched as it stands and a match never starts or
// ends inside a character. Canonical equivalents (a precomposed letter and
// the letter with a combining accent) are not matched with each other.
//
// A search calls this once per line with the same pattern, so the folded
// pattern is kept between calls, the text is folded only as far as the
// first match, and the foldings of the two-byte characters (Latin, Greek,
// Cyrillic, ...) come from a table made once.
#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../inkview.h"

namespace {

// Units above the code-point range stand for invalid bytes.
constexpr int32_t kRawByte = 0x110000;
// Longer than any full case folding of one code point.
constexpr int kMaxFold = 8;
// Code points below this are folded through the table.
constexpr int32_t kTableEnd = 0x800;
// In the table: the code point folds to more than one unit.
constexpr int32_t kManyUnits = -1;

const std::vector<int32_t>& foldTable() {
    static const std::vector<int32_t> table = [] {
        std::vector<int32_t> t(kTableEnd);
        for (int32_t cp = 0; cp < kTableEnd; ++cp) {
            utf8proc_int32_t out[kMaxFold];
            int boundclass = 0;
            utf8proc_ssize_t m =
                utf8proc_decompose_char(cp, out, kMaxFold, UTF8PROC_CASEFOLD, &boundclass);
            t[static_cast<size_t>(cp)] = m == 1 ? out[0] : m <= 0 ? cp : kManyUnits;
        }
        return t;
    }();
    return table;
}

// The folding of cp: one unit, or (answering kManyUnits) the units are
// written to out and their count to *count.
inline int32_t foldOne(utf8proc_int32_t cp, const std::vector<int32_t>& table,
                       utf8proc_int32_t* out, utf8proc_ssize_t* count) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + ('a' - 'A') : cp;
    if (cp < kTableEnd) {
        int32_t f = table[static_cast<size_t>(cp)];
        if (f != kManyUnits) return f;
    }
    int boundclass = 0;
    utf8proc_ssize_t m = utf8proc_decompose_char(cp, out, kMaxFold, UTF8PROC_CASEFOLD, &boundclass);
    if (m <= 0 || m > kMaxFold) return cp;
    if (m == 1) return out[0];
    *count = m;
    return kManyUnits;
}

// Decodes the character at p[i] (len bytes in all) and moves i past it;
// answers the code point, or -1 for a byte that is not valid UTF-8.
inline utf8proc_int32_t decode(const utf8proc_uint8_t* p, size_t len, size_t* i) {
    utf8proc_uint8_t b = p[*i];
    if (b < 0x80) {
        ++*i;
        return b;
    }
    if (b >= 0xC2 && b <= 0xDF && *i + 1 < len && (p[*i + 1] & 0xC0) == 0x80) {
        utf8proc_int32_t cp = ((b & 0x1F) << 6) | (p[*i + 1] & 0x3F);
        *i += 2;
        return cp;
    }
    utf8proc_int32_t cp = -1;
    utf8proc_ssize_t n = utf8proc_iterate(p + *i, static_cast<utf8proc_ssize_t>(len - *i), &cp);
    if (n <= 0) {
        ++*i;
        return -1;
    }
    *i += static_cast<size_t>(n);
    return cp;
}

// Feeds the folded units of s to emit(unit, offset of its character in s)
// until emit answers true; answers whether it did.
template <class Emit>
bool fold(const char* s, const std::vector<int32_t>& table, Emit emit) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s);
    size_t len = std::strlen(s);
    size_t i = 0;
    utf8proc_int32_t out[kMaxFold];
    while (i < len) {
        size_t start = i;
        utf8proc_int32_t cp = decode(p, len, &i);
        if (cp < 0) {
            if (emit(kRawByte + p[start], start)) return true;
            continue;
        }
        utf8proc_ssize_t count = 0;
        int32_t f = foldOne(cp, table, out, &count);
        if (f != kManyUnits) {
            if (emit(f, start)) return true;
            continue;
        }
        for (utf8proc_ssize_t k = 0; k < count; ++k)
            if (emit(out[k], start)) return true;
    }
    return false;
}

}  // namespace

extern "C" char* utfcasestr(const char* text, const char* pattern) {
    if (!text) return nullptr;
    if (!pattern || !*pattern) return const_cast<char*>(text);
    const std::vector<int32_t>& table = foldTable();
    static thread_local std::string lastPattern;
    static thread_local std::vector<int32_t> pat;
    static thread_local std::vector<int32_t> units;
    if (pat.empty() || lastPattern != pattern) {
        lastPattern = pattern;
        pat.clear();
        fold(pattern, table, [&](int32_t u, size_t) {
            pat.push_back(u);
            return false;
        });
    }
    const size_t m = pat.size();
    const int32_t lastUnit = pat.back();
    units.clear();
    // Every match is m units long, so the first to end is the first to
    // start; it may end inside the folding of one character (ß is "ss").
    bool found = fold(text, table, [&](int32_t u, size_t) {
        units.push_back(u);
        return u == lastUnit && units.size() >= m &&
               std::equal(pat.begin(), pat.end() - 1, units.end() - static_cast<long>(m));
    });
    if (!found) return nullptr;
    // The character the match starts in: fold again up to there, which
    // costs less than noting every unit's character on every line.
    size_t first = units.size() - m, seen = 0, at = 0;
    fold(text, table, [&](int32_t, size_t start) {
        at = start;
        return seen++ == first;
    });
    return const_cast<char*>(text) + at;
}
