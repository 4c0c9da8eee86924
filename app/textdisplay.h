// The document view: a list box with one row per line of the document, the
// line editor that opens on the current row, and the undo stack.
#ifndef KESTO_APP_TEXTDISPLAY_H
#define KESTO_APP_TEXTDISPLAY_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/pblistbox.h"
#include "toolkit/pblistboxitem.h"

// What Undo reverts. kind: 0 edit, 1 insert, 2 delete, 3/4/5 groups of count
// edits/inserts/deletes (the records below this one), 6 the two operations
// below undone together. row is the 0-based position at the time of the
// change; text is what to put back (kinds 0 and 2, members of 3 and 5).
struct UndoRecord {
    int kind = 0;
    int row = 0;
    int count = 0;
    std::string text;
};

class PBTextDisplay : public PBListBox {
public:
    PBTextDisplay(const std::string& text, PBWidget* parent);
    ~PBTextDisplay() override;

    // The list box moves the focus and pages; OK released and taps on a
    // row open the line editor. Nonzero only when the editor opened.
    int handle(int type, int par1, int par2) override;
    void draw() override;

    // Opens the platform keyboard on currentItem with its text, or with
    // copiedLine when copied is set; nothing without a current row.
    void editLine(bool copied);
    // Reverts the newest record (menu action 11); repaints once.
    void undo();
    // Line-number labels for every row, then a repaint with layout.
    void renumber();
    // Position of row, or -1 when it is not in this view.
    int indexOf(const PBListBoxItem* row) const;

    // Pushes r as the newest record. A change made below cleanDepth (after
    // undoing past it) leaves no depth at which the text matches the file.
    void pushUndo(const UndoRecord& r);
    // The text now matches its file (just read or saved).
    void markClean() { cleanDepth = undoStack.size(); }
    // Drops every record: the text they name is gone (a file read in its
    // place, a new document). The text as it is now is the clean one.
    void clearUndo();

    // The labels of renumber without the repaint, for commands that end in
    // one repaint of their own.
    void relabel();
    // Lays the rows out now in the view's font when a change left them
    // unplaced, then scrolls the selected row into view: after a change of
    // font, width or rows, positions are only known after a layout.
    void refit();
    // Gives row the focus and brings it into view, without a repaint.
    void reveal(PBListBoxItem* row);
    // Removes and deletes row as removeItem does, handing the focus on
    // without a repaint of its own.
    void removeRow(PBListBoxItem* row);
    // Moves the rows from position firstNew to the end (just appended with
    // addItem) to follow anchor, in one pass; nothing when anchor is none.
    void insertRowsAfter(PBListBoxItem* anchor, size_t firstNew);
    // Moves the rows from position firstNew to the end (just appended with
    // addItem) to start at position at, in one pass.
    void insertRowsAt(size_t at, size_t firstNew);
    // Removes and deletes count rows from position first in one pass,
    // handing the focus on as removeItem would, without a repaint.
    void removeRows(size_t first, size_t count);

    // Puts the rows among children in the order of items, when a change of
    // any child list since the last look may have left them otherwise: the
    // focus moves and taps go by children, the document is items. Cheap
    // when nothing changed.
    void orderChildren();

    size_t rowCount() const { return items.size(); }
    // The row at position i, or none outside the document.
    PBListBoxItem* rowAt(int i) const;

    bool modified = false;
    bool showLineNumbers = false;
    UndoRecord pendingUndo;
    std::vector<UndoRecord> undoStack;
    // undoStack's size when the text last matched its file, or noCleanDepth
    // when no Undo can bring that text back. modified after an Undo is
    // whether the size differs from it.
    size_t cleanDepth = 0;
    static constexpr size_t noCleanDepth = SIZE_MAX;
    std::string copiedLine;

private:
    // Undo of the newest record, without relabelling and repainting, so that a
    // record of kind 6 repaints once for both of its halves.
    void undoRecord();
    // The members of a group of insertions (kind 4) or deletions (kind 5),
    // applied in one pass over the rows.
    void undoRowGroup(const UndoRecord& group);
    // Takes the removed rows out of children, passes the selection on as
    // removeItem would, and deletes them; before is items as it was.
    void dropRows(const std::vector<PBListBoxItem*>& before,
                  const std::vector<PBListBoxItem*>& removed, PBWidget* selection);
    void layoutNow();
    // orderChildren without the check that anything changed.
    void syncChildren();

    // Where indexOf last found a row: nearly always the one asked about.
    mutable size_t lastIndex_ = 0;
    // childListChanges when the rows among children last followed items.
    unsigned long orderSeen_ = 0;
};

// The row line commands act on, or none. Not owned: a row of the document
// view, cleared whenever that row may be gone.
extern PBListBoxItem* currentItem;

// The keyboard's buffer while the line editor is open (owned here, freed by
// edit_kbd_hndl), none and 0 otherwise.
extern char* editBuffer;
extern int editBufferSize;

// The keyboard's completion: text is the confirmed line, or none.
void edit_kbd_hndl(char* text);

#endif
