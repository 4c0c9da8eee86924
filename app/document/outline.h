// Outline levels: a line's level from its leading spaces, the indentation
// of a level, and the extent of a subtree, for a given indentation unit.
#ifndef KESTO_APP_DOCUMENT_OUTLINE_H
#define KESTO_APP_DOCUMENT_OUTLINE_H

#include <cstddef>
#include <string>

class Document;

// Level 1 to 10 of a line with unit spaces per level: only 0x20 counts as
// indentation; none gives 1, 1..unit gives 2, each further unit one more
// up to 10, and more than nine units falls back to 1. A unit below 1 has
// no level ranges at all, so every indented line is level 1.
int outlineLevelFor(const std::string& text, int unit);

// level - 1 copies of one unit: two spaces for an indentation of 2, four
// for any other value. Empty for level 1 and below.
std::string indentStringFor(int level, int unit);

// Leading 0x20 bytes of text.
size_t leadingSpaces(const std::string& text);

// The position just past the subtree rooted at row root of doc, levels
// taken with unit: the first later row whose level is <= the root's, or
// the row count.
size_t subtreeEnd(const Document& doc, size_t root, int unit);

#endif
