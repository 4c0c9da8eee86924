// Links inside lines, followed from the outline view: "BOOK:" opens a book
// in the reader at a page, "LNK:" opens a text file in a second editor.
#ifndef KESTO_APP_COMMANDS_LINKS_H
#define KESTO_APP_COMMANDS_LINKS_H

#include <string>

// The parts of the text after "BOOK:" or "LNK:": spaces skipped, an
// optional title up to the first '|' (spaces after it skipped), the path
// up to the next ':', and the argument after that ':'.
struct LinkTarget {
    std::string title;
    std::string path;
    bool hasArgument = false;
    std::string argument;
};
LinkTarget parseLink(const std::string& text);

// The page index a "BOOK:" link asks for: the decimal number at the start
// of the argument, read as the C library reads one (white space and a
// sign before the digits), minus 1 (-1 for none), 0 without an argument.
int bookPageIndex(const LinkTarget& link);

class Editor;

// Writes the page index of the "BOOK:" link text into the book's data file
// (when it opens for update) and opens the book.
void openBookLink(const char* text);

// Runs the editor's own program on the path of the "LNK:" link text ("-l"
// and the argument first when the link has one), waiting for it to end,
// then repaints the main screen. A path that cannot be read only prints
// "FILE: ENTRY" on standard error (entry: the outline entry's text).
void followLnk(Editor& editor, const std::string& text, const std::string& entry);

#endif
