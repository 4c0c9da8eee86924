// Outline mode: levels from leading spaces, subtrees, re-indentation, and
// the dispatcher of the outline commands (menu actions 39 to 55).
#ifndef KESTO_APP_OUTLINE_H
#define KESTO_APP_OUTLINE_H

#include <cstddef>
#include <string>

class PBTextDisplay;

// Level 1 to 10 of a line with unit spaces per level: only 0x20 counts as
// indentation; none gives 1, 1..unit gives 2, each further unit one more
// up to 10, and more than nine units falls back to 1. A unit below 1 has
// no level ranges at all, so every indented line is level 1.
int outlineLevelFor(const std::string& text, int unit);
// The same on the main screen's indentation (2 without a main screen).
int outlineLevel(const std::string& text);

// level - 1 copies of one unit: two spaces for an indentation of 2, four
// for any other value. Empty for level 1 and below.
std::string indentStringFor(int level, int unit);
std::string indentString(int level);

// Leading 0x20 bytes of text.
size_t leadingSpaces(const std::string& text);

// The position just past the subtree rooted at row root of view: the first
// later row whose level is <= the root's, or the row count.
size_t subtreeEnd(const PBTextDisplay& view, size_t root);

// Runs outline action index; an index it does not serve prints
// "Index N not handled" on standard output.
void outlineAction(int index);

#endif
