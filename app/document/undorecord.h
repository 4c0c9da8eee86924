// One entry of the document view's undo stack.
#ifndef KESTO_APP_DOCUMENT_UNDORECORD_H
#define KESTO_APP_DOCUMENT_UNDORECORD_H

#include <string>

// What an undo record reverts. The values are the kinds records have always
// had; a group stands above its count members.
enum UndoKind : int {
    undoEdit = 0,         // a row's text changed: text is the old one
    undoInsert = 1,       // a row was inserted
    undoDelete = 2,       // a row was deleted: text is its text
    undoEditGroup = 3,    // count undoEdit records below, undone at once
    undoInsertGroup = 4,  // count undoInsert records below, undone at once
    undoDeleteGroup = 5,  // count undoDelete records below, undone at once
    undoPair = 6,         // the two operations below, undone together
};

// What Undo reverts. kind is one of UndoKind, held as a number: a record
// of any other kind is dropped by Undo. row is the 0-based position at the
// time of the change; text is what to put back.
struct UndoRecord {
    int kind = undoEdit;
    int row = 0;
    int count = 0;
    std::string text;
};

#endif
