#include "app/linecommands.h"

#include "app/editor.h"
#include "app/mainscreen.h"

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
    int at = view.currentItem.index() + (after ? 1 : 0);
    view.insertRow(static_cast<size_t>(at), "");
    screen.update(false);
    view.pendingUndo.kind = undoInsert;
    view.pendingUndo.text.clear();
    view.pendingUndo.row = at;
    view.pushUndo(view.pendingUndo);
    view.currentItem = RowRef::at(at);
    view.editLine(true);
}

void deleteLine(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    if (!view.currentItem) return;
    int at = view.currentItem.index();
    view.pendingUndo.kind = undoDelete;
    view.pendingUndo.text = view.rowString(at);
    view.pendingUndo.row = at;
    view.pushUndo(view.pendingUndo);
    view.removeRows(static_cast<size_t>(at), 1);
    view.currentItem = nullptr;
    view.modified = true;
    screen.update(false);
}
