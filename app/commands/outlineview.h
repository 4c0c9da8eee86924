// The outline view: a table of contents built from the document's lines,
// shown in the platform's contents view, from which a line is chosen or a
// link followed.
#ifndef KESTO_APP_OUTLINEVIEW_H
#define KESTO_APP_OUTLINEVIEW_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/inkview.h"

class Editor;

// One entry as the builder makes it: level, shown text, and the document
// line it came from.
struct OutlineEntry {
    int level = 0;
    std::string text;
    size_t line = 0;
};

// The entries of count lines, line(i) giving each, by the outline markup
// (bullets, '_' continuations and splits, '#'/'!' hidden subtrees, '@'
// page breaks). *position, when given, becomes the number of entries made
// from the lines before line current. No limit on the number of entries.
std::vector<OutlineEntry> buildOutline(size_t count,
                                       const std::function<const std::string&(size_t)>& line,
                                       size_t current, long long* position);

// The table the contents view shows: entry k's position is k and its text
// points into the table. The table grows with the document: no entry is
// ever dropped. The entries point into the table itself, so it is never
// copied.
class OutlineTable {
public:
    OutlineTable() = default;
    OutlineTable(const OutlineTable&) = delete;
    OutlineTable& operator=(const OutlineTable&) = delete;

    // The table for built, as far as the contents view's int can count;
    // the texts are moved out of built.
    void fill(std::vector<OutlineEntry>& built);
    // Frees the table and its texts; count becomes 0.
    void release();

    std::vector<tocentry> entries;
    // The document line each entry was made from.
    std::vector<long long> lines;
    int count = 0;

private:
    // The texts entries point into; the pointers are taken only once every
    // text is in place, so the strings never move under them.
    std::vector<std::string> texts_;
};

// Builds the editor's table from the document view (releasing the previous
// one) and opens the contents view on the entry of line current.
void showOutline(Editor& editor, long long current);
// showOutline on the focused row, or 0 without one (View Outline).
void showCurrentOutline(Editor& editor);

// The outline view's jump: line gets the focus and is scrolled into view,
// with one repaint. Nothing for a line not in the document.
void selectOutlineLine(Editor& editor, long long line);

// The contents view's answer, position in the editor's table: a negative
// position or one past the table releases it; a link is followed
// (app/links.h); any other entry prints "PATH: TEXT" on standard error,
// releases the table and selects its line.
void chooseOutlineEntry(Editor& editor, long long position);
// The contents view's callback: chooseOutlineEntry once the editor has its
// main screen.
void outline_toc_hndl(long long position);

#endif
