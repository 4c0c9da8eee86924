// Whole strings between a single-byte code page and UTF-8. A table gives,
// for each byte 0x80 + i, its code point (at most U+FFFF); bytes below 0x80
// are ASCII in every code page. A null table knows no character above ASCII.
#ifndef KESTO_TOOLKIT_TEXTCODEC_H
#define KESTO_TOOLKIT_TEXTCODEC_H

#include <string>

// Converts NUL-terminated src into dst, NUL-terminated, and returns the
// length of src. dst must hold 3 * length(src) + 1 bytes. A table entry of 0
// writes a NUL, which ends the text there for every reader of dst.
unsigned toUtf8Buffer(const char* src, char* dst, const unsigned short table[128]);

// src in UTF-8, up to the first NUL the conversion wrote; "" for null src.
std::string toUtf8(const char* src, const unsigned short table[128]);

// UTF-8 src back to the code page. Only two-byte sequences can be found in a
// table; every other byte from 0x80 becomes one space. When a code point is
// in the table twice, the higher byte wins. "" for null src.
std::string fromUtf8(const char* src, const unsigned short table[128]);

#endif
