// The line commands of the menu: New, Copy Line, Insert Before and After,
// Delete. Each acts on currentItem and ends in one repaint.
#ifndef KESTO_APP_LINECOMMANDS_H
#define KESTO_APP_LINECOMMANDS_H

// One empty row with the keyboard open on it; no file name, no undo.
void newDocument();
// Keeps the current row's text for the next insertion.
void copyLine();
// An empty row before or after the current row, edited at once with the
// copied line as its start text.
void insertLine(bool after);
// Removes the current row; afterwards there is no current row.
void deleteLine();

#endif
