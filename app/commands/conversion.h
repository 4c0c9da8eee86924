// Convert from and Convert to: the whole document through a single-byte
// code page, taken back by one Undo.
#ifndef KESTO_APP_COMMANDS_CONVERSION_H
#define KESTO_APP_COMMANDS_CONVERSION_H

#include <string>

class PBTextDisplay;

// text read as the code page t and written as UTF-8 (toUnicode), or the
// other way; zero bytes in text stay where they are.
std::string convertRow(const std::string& text, const unsigned short* t, bool toUnicode);

// Converts every row of view through the code page table names
// (codePageTable); the changed rows leave one undoEditGroup and make the
// view modified. Repaints with a layout.
void convertDocument(PBTextDisplay& view, const char* table, bool toUnicode);

#endif
