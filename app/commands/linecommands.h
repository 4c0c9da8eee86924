// The line commands of the menu: New, Copy Line, Insert Before and After,
// Delete. Each acts on the view's currentItem and ends in one repaint.
#ifndef KESTO_APP_COMMANDS_LINECOMMANDS_H
#define KESTO_APP_COMMANDS_LINECOMMANDS_H

#include "app/document/document.h"

class Editor;
class PBTextDisplay;

// One empty row with the keyboard open on it; no file name, no undo.
void newDocument(Editor& editor);
// Keeps the current row's text for the next insertion.
void copyLine(Editor& editor);
// An empty row before or after the current row, edited at once with the
// copied line as its start text.
void insertLine(Editor& editor, bool after);
// Removes the current row; afterwards there is no current row.
void deleteLine(Editor& editor);

// Opens the line editor on the row a command just inserted, whose record
// is the newest; when memory runs out for it the row goes again, the
// marks and the current row become before and current, the screen shows
// it, and std::bad_alloc goes on: the command did not happen.
void editInsertedRow(PBTextDisplay& view, bool copied, const Document::Marks& before,
                     RowRef current);

#endif
