#include "app/linecommands.h"

#include "app/mainscreen.h"

void newDocument() {
    PBTextDisplay& view = mainScreen->textDisplay;
    view.clear();
    // The one new row must show even when the old text was scrolled far
    // down.
    view.scrollOffset = 0;
    currentItem = nullptr;
    view.clearUndo();
    PBListBoxItem* row = view.addItem("", "", ALIGN_LEFT);
    mainScreen->fileName.clear();
    view.relabel();
    if (!row) return;
    view.needsLayout = true;
    mainScreen->update(false);
    currentItem = row;
    view.editLine(false);
}

void copyLine() {
    if (currentItem) mainScreen->textDisplay.copiedLine = currentItem->text;
    mainScreen->update(false);
}

void insertLine(bool after) {
    if (!currentItem) return;
    PBTextDisplay& view = mainScreen->textDisplay;
    PBListBoxItem* row =
        after ? view.insertItemAfter(currentItem, "") : view.insertItemBefore(currentItem, "");
    view.relabel();
    if (!row) return;
    view.needsLayout = true;
    mainScreen->update(false);
    view.pendingUndo.kind = 1;
    view.pendingUndo.text = row->text;
    view.pendingUndo.row = view.indexOf(row);
    view.pushUndo(view.pendingUndo);
    currentItem = row;
    view.editLine(true);
}

void deleteLine() {
    if (!currentItem) return;
    PBTextDisplay& view = mainScreen->textDisplay;
    view.pendingUndo.kind = 2;
    view.pendingUndo.text = currentItem->text;
    view.pendingUndo.row = view.indexOf(currentItem);
    view.pushUndo(view.pendingUndo);
    view.removeRow(currentItem);
    currentItem = nullptr;
    view.modified = true;
    view.relabel();
    view.needsLayout = true;
    mainScreen->update(false);
}
