#include "toolkit/textcodec.h"

#include <cstdint>
#include <cstring>
#include <memory>

unsigned toUtf8Buffer(const char* src, char* dst, const unsigned short table[128]) {
    if (!dst) return src ? static_cast<unsigned>(std::strlen(src)) : 0;
    if (!src) {
        *dst = 0;
        return 0;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    auto* d = reinterpret_cast<unsigned char*>(dst);
    const unsigned char* p = s;
    for (; *p; ++p) {
        unsigned b = *p;
        if (b < 0x80) {
            *d++ = static_cast<unsigned char>(b);
            continue;
        }
        unsigned c = table ? table[b - 0x80] : 0;
        if (c < 0x80) {
            *d++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            *d++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *d++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    *d = 0;
    return static_cast<unsigned>(p - s);
}

std::string toUtf8(const char* src, const unsigned short table[128]) {
    if (!src) return std::string();
    // One buffer of the worst-case size instead of a growing string.
    std::size_t n = std::strlen(src);
    std::unique_ptr<char[]> buf(new char[3 * n + 1]);
    toUtf8Buffer(src, buf.get(), table);
    return std::string(buf.get());
}

std::string fromUtf8(const char* src, const unsigned short table[128]) {
    std::string out;
    if (!src) return out;
    // A pair of bytes carries 12 bits, so only entries up to 0xFFF can be
    // found. Filling in index order lets the higher index win, as a search
    // from the top of the table would.
    uint8_t byteOf[0x1000] = {};  // code point -> 0x80 + index, 0 for none
    if (table) {
        for (int i = 0; i < 128; ++i) {
            if (table[i] < 0x1000) byteOf[table[i]] = static_cast<uint8_t>(0x80 + i);
        }
    }
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    std::size_t n = std::strlen(src);
    out.reserve(n);
    for (std::size_t p = 0; p < n; ++p) {
        unsigned b = s[p];
        unsigned char o = ' ';
        if (b < 0x80) {
            o = static_cast<unsigned char>(b);
        } else if (p + 1 < n) {
            unsigned v = ((b & 0x3F) << 6) | (s[p + 1] & 0x3F);
            if (byteOf[v]) {
                o = byteOf[v];
                ++p;
            }
        }
        out += static_cast<char>(o);
    }
    return out;
}
