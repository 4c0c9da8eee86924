#include "app/linecommands.h"

#include "app/mainscreen.h"

void newDocument() {
    PBTextDisplay& view = mainScreen->textDisplay;
    LineStore one;
    one.append("");
    view.replaceRows(std::move(one));
    mainScreen->fileName.clear();
    mainScreen->update(false);
    currentItem = RowRef::at(0);
    view.editLine(false);
}

void copyLine() {
    PBTextDisplay& view = mainScreen->textDisplay;
    if (currentItem) view.copiedLine = view.rowString(currentItem.index());
    mainScreen->update(false);
}

void insertLine(bool after) {
    if (!currentItem) return;
    PBTextDisplay& view = mainScreen->textDisplay;
    int at = currentItem.index() + (after ? 1 : 0);
    view.insertRow(static_cast<size_t>(at), "");
    mainScreen->update(false);
    view.pendingUndo.kind = undoInsert;
    view.pendingUndo.text.clear();
    view.pendingUndo.row = at;
    view.pushUndo(view.pendingUndo);
    currentItem = RowRef::at(at);
    view.editLine(true);
}

void deleteLine() {
    if (!currentItem) return;
    PBTextDisplay& view = mainScreen->textDisplay;
    int at = currentItem.index();
    view.pendingUndo.kind = undoDelete;
    view.pendingUndo.text = view.rowString(at);
    view.pendingUndo.row = at;
    view.pushUndo(view.pendingUndo);
    view.removeRows(static_cast<size_t>(at), 1);
    currentItem = nullptr;
    view.modified = true;
    mainScreen->update(false);
}
