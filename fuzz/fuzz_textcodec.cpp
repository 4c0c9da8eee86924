// The code-page converters on any text and any table. The first 256 bytes
// of the input (when there are that many) are the table, the rest the text,
// up to its first NUL, in a heap block exactly as long as it is.
//
// Beyond memory safety: toUtf8 must agree with toUtf8Buffer, stay within its
// bound and report the source length; fromUtf8 must agree with a plain
// search of the table from the top down; and text in a table whose entries
// are distinct two-byte code points must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "toolkit/textcodec.h"

namespace {

// fromUtf8 read straight off the rules, one linear search per pair.
std::string plainFromUtf8(const unsigned char* s, size_t n, const unsigned short* table) {
    std::string out;
    for (size_t p = 0; p < n; ++p) {
        unsigned char b = s[p];
        char o = ' ';
        if (b < 0x80) {
            o = static_cast<char>(b);
        } else if (p + 1 < n) {
            unsigned v = ((b & 0x3Fu) << 6) | (s[p + 1] & 0x3Fu);
            for (int i = 127; i >= 0; --i) {
                if (table[i] == v) {
                    o = static_cast<char>(0x80 + i);
                    ++p;
                    break;
                }
            }
        }
        out += o;
    }
    return out;
}

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned short table[128] = {};
    bool fromInput = size >= 256;
    if (fromInput) {
        for (int i = 0; i < 128; ++i)
            table[i] = static_cast<unsigned short>(data[2 * i] | data[2 * i + 1] << 8);
        data += 256;
        size -= 256;
    } else {
        // Distinct two-byte code points, as in the Cyrillic code pages.
        for (int i = 0; i < 128; ++i) table[i] = static_cast<unsigned short>(0x400 + i);
    }
    const void* nul = size ? std::memchr(data, 0, size) : nullptr;
    size_t n = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    std::unique_ptr<char[]> src(new char[n + 1]);
    if (n) std::memcpy(src.get(), data, n);
    src[n] = 0;

    std::unique_ptr<char[]> dst(new char[3 * n + 1]);
    check(toUtf8Buffer(src.get(), dst.get(), table) == n);
    std::string utf8 = toUtf8(src.get(), table);
    check(utf8 == std::string(dst.get()));
    check(utf8.size() <= 3 * n);

    std::string back = fromUtf8(src.get(), table);
    check(back == plainFromUtf8(reinterpret_cast<const unsigned char*>(src.get()), n, table));
    check(back.size() <= n);

    if (!fromInput) check(fromUtf8(utf8.c_str(), table) == std::string(src.get()));
    return 0;
}
