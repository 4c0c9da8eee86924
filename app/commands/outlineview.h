// The outline view: a table of contents built from the document's lines,
// shown in the platform's contents view, from which a line is chosen or a
// link followed.
#ifndef KESTO_APP_COMMANDS_OUTLINEVIEW_H
#define KESTO_APP_COMMANDS_OUTLINEVIEW_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/state/outlinetable.h"

class Editor;

// The entries of count lines, line(i) giving each, by the outline markup
// (bullets, '_' continuations and splits, '#'/'!' hidden subtrees, '@'
// page breaks). *position, when given, becomes the number of entries made
// from the lines before line current. No limit on the number of entries.
std::vector<OutlineEntry> buildOutline(size_t count,
                                       const std::function<const std::string&(size_t)>& line,
                                       size_t current, long long* position);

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

#endif
