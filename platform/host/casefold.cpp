// utfcasestr: substring search that ignores case by Unicode full case
// folding (utf8proc), so "Straße" finds "STRASSE" and "Привет" finds
// "пРИВЕТ". Both strings are folded into code units; a byte that is not
// valid UTF-8 becomes a unit of its own that only the same byte matches,
// so damaged text is searched as it stands and a match never starts or
// ends inside a character. Canonical equivalents (a precomposed letter and
// the letter with a combining accent) are not matched with each other.
#include <utf8proc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../inkview.h"

namespace {

// Units above the code-point range stand for invalid bytes.
constexpr int32_t kRawByte = 0x110000;
// Longer than any full case folding of one code point.
constexpr int kMaxFold = 8;

// Folds s; when origin is given, it receives for each unit the offset of
// the character in s that it came from.
void fold(const char* s, std::vector<int32_t>* units, std::vector<size_t>* origin) {
    units->clear();
    if (origin) origin->clear();
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(s);
    size_t len = std::strlen(s);
    size_t i = 0;
    while (i < len) {
        size_t start = i;
        if (p[i] < 0x80) {
            int32_t c = p[i++];
            units->push_back(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            if (origin) origin->push_back(start);
            continue;
        }
        utf8proc_int32_t cp = 0;
        utf8proc_ssize_t n = utf8proc_iterate(p + i, static_cast<utf8proc_ssize_t>(len - i), &cp);
        if (n <= 0) {
            units->push_back(kRawByte + p[i++]);
            if (origin) origin->push_back(start);
            continue;
        }
        i += static_cast<size_t>(n);
        utf8proc_int32_t out[kMaxFold];
        int boundclass = 0;
        utf8proc_ssize_t m =
            utf8proc_decompose_char(cp, out, kMaxFold, UTF8PROC_CASEFOLD, &boundclass);
        if (m <= 0 || m > kMaxFold) {
            out[0] = cp;
            m = 1;
        }
        for (utf8proc_ssize_t k = 0; k < m; ++k) {
            units->push_back(out[k]);
            if (origin) origin->push_back(start);
        }
    }
}

}  // namespace

extern "C" char* utfcasestr(const char* text, const char* pattern) {
    if (!text) return nullptr;
    if (!pattern || !*pattern) return const_cast<char*>(text);
    // Reused between calls: a search runs this once per line of a document.
    static thread_local std::vector<int32_t> t, pat;
    static thread_local std::vector<size_t> origin;
    fold(text, &t, &origin);
    fold(pattern, &pat, nullptr);
    auto hit = std::search(t.begin(), t.end(), pat.begin(), pat.end());
    if (hit == t.end()) return nullptr;
    return const_cast<char*>(text) + origin[static_cast<size_t>(hit - t.begin())];
}
