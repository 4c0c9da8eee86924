/*
 * Builds undo history in runs: one record a row, then a closing group record that carries the
 * number of rows in its count, with row 0 and an empty text. The counterparts that change rows
 * call pushRecord for both kinds.
 */
#include "app/undorecords.h"

#include <new>

#include "app/textdisplay.h"

void pushRecord(PBTextDisplay& view, UndoKind kind, int row, int count, const std::string& text) {
    UndoRecord r;
    r.kind = kind;
    r.row = row;
    r.count = count;
    r.text = text;
    view.pushUndo(r);
}

void recordInsertedRows(PBTextDisplay& view, size_t first, size_t count) {
    if (count == 0) return;
    for (size_t k = 0; k < count; ++k) {
        int at = static_cast<int>(first + k);
        pushRecord(view, undoInsert, at, 0, view.rowString(at));
    }
    pushRecord(view, undoInsertGroup, 0, static_cast<int>(count), std::string());
}

bool recordInsertedRowsOrTakeBack(PBTextDisplay& view, size_t first, size_t count) {
    // Both are noted before the first push, since memory can run out with part of the run made: at
    // the fourth of 5 rows, three records are there to drop.
    size_t records = view.undoStack.size();
    size_t cleanDepth = view.cleanDepth;
    try {
        recordInsertedRows(view, first, count);
        return true;
    } catch (const std::bad_alloc&) {
        view.undoStack.resize(records);
        view.cleanDepth = cleanDepth;
        view.removeRows(first, count);
        return false;
    }
}

size_t rewriteRows(PBTextDisplay& view, size_t first, size_t end,
                   const std::function<std::string(const std::string&)>& rewrite) {
    size_t changed = 0;
    for (size_t i = first; i < end; ++i) {
        std::string old = view.rowString(static_cast<int>(i));
        std::string text = rewrite(old);
        if (text == old) continue;
        // The old text goes on the stack before the row changes, so a push that throws leaves this
        // row as it was.
        pushRecord(view, undoEdit, static_cast<int>(i), 0, old);
        view.setRowText(i, text);
        ++changed;
    }
    if (changed > 0) pushRecord(view, undoEditGroup, 0, static_cast<int>(changed), std::string());
    return changed;
}
