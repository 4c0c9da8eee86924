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

// The table the contents view shows, from showOutline until it is
// released; entry k's position is k and its text points into the table.
// The table grows with the document: no entry is ever dropped.
extern std::vector<tocentry> outlineEntries;
extern std::vector<long long> outlineLines;
extern int outlineCount;

// Frees the table and its texts; outlineCount becomes 0.
void releaseOutline();

// Builds the table from the document view (releasing the previous one)
// and opens the contents view on the entry of line current.
void showOutline(long long current);
// showOutline on the focused row, or 0 without one (action 39).
void showCurrentOutline();

// The contents view's answer: a negative position or one past the table
// does nothing; a link is followed; any other entry prints
// "PATH: TEXT" on standard error, releases the table and selects its line.
void outline_toc_hndl(long long position);

#endif
