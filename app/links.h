// Links inside lines, followed from the outline view: "BOOK:" opens a book
// in the reader at a page, "LNK:" opens a text file in a second editor.
#ifndef KESTO_APP_LINKS_H
#define KESTO_APP_LINKS_H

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

// Writes the page index into the book's data file (when it opens for
// update), opens the book and shows the outline view again on entry
// position. The table is kept.
void followBook(const char* text, long long position);

// Releases the table, selects the entry's line and runs the editor's own
// program on the path ("-l" and the argument first when the link has
// one), waiting for it to end. A path that cannot be read only prints
// "PATH: TEXT" on standard error.
void followLnk(const char* text, long long position);

// The outline view's jump: line gets the focus and is scrolled into view,
// with one repaint. Nothing for a line not in the document.
void selectOutlineLine(long long line);

#endif
