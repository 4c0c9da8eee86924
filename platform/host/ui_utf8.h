// Whole characters in UTF-8 byte strings, for the platform UIs that edit or
// cut text. A byte that does not start a valid sequence counts as a
// character of its own, so every position these give is a boundary and no
// text is ever split inside a valid character.
#ifndef KESTO_HOST_UI_UTF8_H
#define KESTO_HOST_UI_UTF8_H

#include <cstddef>
#include <string>

namespace host {

// Bytes of the character that starts at i (0 at the end of s).
size_t utf8CharLength(const std::string& s, size_t i);
// The boundary after / before the character at i (clamped to s).
size_t utf8Next(const std::string& s, size_t i);
size_t utf8Prev(const std::string& s, size_t i);
// The longest prefix of s of at most maxBytes bytes made of whole characters.
std::string utf8Prefix(const std::string& s, size_t maxBytes);

}  // namespace host

#endif
