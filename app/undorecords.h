// The undo records the commands push: one record, and the records of
// commands that change many rows at once (a conversion, an inserted file,
// a subtree shifted or pasted), so that one Undo takes the whole change
// back.
#ifndef KESTO_APP_UNDORECORDS_H
#define KESTO_APP_UNDORECORDS_H

#include <cstddef>
#include <functional>
#include <string>

#include "app/undorecord.h"

class PBTextDisplay;

// Pushes a record onto view's undo stack.
void pushRecord(PBTextDisplay& view, UndoKind kind, int row, int count, const std::string& text);

// For the count rows just put at positions first onwards: an undoInsert
// record each, then the undoInsertGroup. Nothing for none.
void recordInsertedRows(PBTextDisplay& view, size_t first, size_t count);
// The same; when memory runs out the rows go again, with any record made
// for them, so that the document and Undo are as before: false then.
bool recordInsertedRowsOrTakeBack(PBTextDisplay& view, size_t first, size_t count);

// Gives each row in [first, end) the text rewrite makes of it; every row
// that changes leaves an undoEdit record with its old text, and the
// undoEditGroup follows. Returns how many rows changed (no records for none).
size_t rewriteRows(PBTextDisplay& view, size_t first, size_t end,
                   const std::function<std::string(const std::string&)>& rewrite);

#endif
