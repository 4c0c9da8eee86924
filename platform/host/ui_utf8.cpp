/*
 * Steps through UTF-8 text on top of one length function: the forward step adds that length, the
 * backward step tests candidate starts with it, and the prefix cut repeats the forward step.
 */
#include "ui_utf8.h"

#include <utf8proc.h>

#include <algorithm>

namespace host {

size_t utf8CharLength(const std::string& s, size_t i) {
    if (i >= s.size()) return 0;
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    utf8proc_int32_t cp = -1;
    utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                                          static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
    // Malformed or truncated input gives 1, never 0, so loops that step forward always advance.
    return n > 0 && cp >= 0 ? static_cast<size_t>(n) : 1;
}

size_t utf8Next(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    return i + utf8CharLength(s, i);
}

size_t utf8Prev(const std::string& s, size_t i) {
    i = std::min(i, s.size());
    if (i == 0) return 0;
    // A valid sequence ending at i starts at most three bytes back; anything
    // else ends in a byte that stands alone.
    for (size_t back = 2; back <= 4 && back <= i; ++back) {
        size_t start = i - back;
        // The length must match exactly: in "ab" from 2, start 0 gives 1, not 2, so the result is
        // 1.
        if (utf8CharLength(s, start) == back) return start;
    }
    return i - 1;
}

std::string utf8Prefix(const std::string& s, size_t maxBytes) {
    size_t end = 0;
    while (end < s.size()) {
        size_t next = utf8Next(s, end);
        // With "aé" and maxBytes 2, the next boundary is 3, so only "a" is kept.
        if (next > maxBytes) break;
        end = next;
    }
    return s.substr(0, end);
}

}  // namespace host
