/*
 * Changes the document by whole rows for the menu's line commands. Rows go in and out through the
 * document's recorded calls, while currentItem is set by hand here, since it must name a row that
 * exists after the change. Insertion passes the earlier marks and current row on to
 * editInsertedRow, which can then restore both.
 */
#include "app/commands/linecommands.h"

#include <new>

#include "app/screen/mainscreen.h"
#include "app/state/editor.h"

void newDocument(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    LineStore one;
    one.append("");
    view.document.replace(std::move(one), std::string());
    view.showChanges();
    view.currentItem = RowRef::at(0);
    view.editLine(false);
}

void copyLine(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    // Without a current row the line copied earlier is kept.
    if (view.currentItem) view.copiedLine = view.rowString(view.currentItem.index());
    view.showChanges();
}

void insertLine(Editor& editor, bool after) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    if (!view.currentItem) return;
    // With row 4 current, before inserts at 4 and moves the old row to 5; after inserts at 5.
    int at = view.currentItem.index() + (after ? 1 : 0);
    Document::Marks marks = view.document.marks();
    RowRef current = view.currentItem;
    view.document.insertRowRecorded(static_cast<size_t>(at), "");
    view.showChanges();
    view.currentItem = RowRef::at(at);
    editInsertedRow(view, true, marks, current);
}

void editInsertedRow(PBTextDisplay& view, bool copied, const Document::Marks& before,
                     RowRef current) {
    try {
        view.editLine(copied);
    } catch (const std::bad_alloc&) {
        view.document.takeBack(before);
        view.currentItem = current;
        view.showChanges();
        // Passed on so that runCommand tells the person.
        throw;
    }
}

void deleteLine(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    if (!view.currentItem) return;
    int at = view.currentItem.index();
    view.document.eraseRowRecorded(static_cast<size_t>(at));
    // The old index would now name the following row, or none if the last row went.
    view.currentItem = RowRef();
    view.showChanges();
}
