/*
 * Edits the document a row at a time or starts it afresh; inserting and deleting push an undo
 * record with the row's index. New and insertion make the fresh row current only after the repaint
 * and then open it for editing.
 */
#include "app/linecommands.h"

#include "app/editor.h"
#include "app/mainscreen.h"
#include "app/undorecords.h"

void newDocument(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    LineStore one;
    one.append("");
    view.replaceRows(std::move(one));
    screen.fileName.clear();
    screen.update(false);
    view.currentItem = RowRef::at(0);
    view.editLine(false);
}

void copyLine(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    if (view.currentItem) view.copiedLine = view.rowString(view.currentItem.index());
    screen.update(false);
}

void insertLine(Editor& editor, bool after) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    if (!view.currentItem) return;
    // With row 5 current, before gives 5 and pushes that row down to 6; after gives 6.
    int at = view.currentItem.index() + (after ? 1 : 0);
    view.insertRow(static_cast<size_t>(at), "");
    screen.update(false);
    pushRecord(view, undoInsert, at, 0, std::string());
    view.currentItem = RowRef::at(at);
    view.editLine(true);
}

void deleteLine(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    if (!view.currentItem) return;
    int at = view.currentItem.index();
    // The record needs the row's text, so it is made before the row goes.
    pushRecord(view, undoDelete, at, 0, view.rowString(at));
    view.removeRows(static_cast<size_t>(at), 1);
    view.currentItem = nullptr;
    view.modified = true;
    screen.update(false);
}
