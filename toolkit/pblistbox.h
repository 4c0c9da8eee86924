// A scrolling list of row widgets under an optional caption, which it owns.
// The selected row is the list's current child: selection is focus.
#ifndef KESTO_TOOLKIT_PBLISTBOX_H
#define KESTO_TOOLKIT_PBLISTBOX_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/pblist.h"
#include "toolkit/pblistboxitem.h"

class PBListBox : public PBList {
public:
    PBListBox(std::string text, PBWidget* parent);
    // Deletes every row.
    ~PBListBox() override;

    void layout() override;

    // By the positions of the last layout.
    bool scrollToIndex(int index) override;
    virtual bool scrollToItem(PBListBoxItem* row);
    // Rows not in the list are ignored.
    virtual void selectItem(PBListBoxItem* row, bool redraw);
    void selectIndex(int index, bool redraw) override;
    // Appends a row the list owns.
    virtual PBListBoxItem* addItem(const std::string& text, const std::string& value,
                                   int textFlags);
    // No caller in the editor; kept, as the list box's contract names it.
    virtual PBListBoxItem* addImageItem(boost::shared_ptr<PBImage> image, const std::string& value,
                                        int textFlags);
    // Deletes every row and empties children; scrollOffset stays.
    void clear() override;
    int selectedIndex() override;
    virtual PBListBoxItem* selectedItem();
    void focusIndex(int index, bool redraw) override;

    // Takes the row out of the list; with destroy deletes it and returns
    // none, else hands it to the caller. None when the row is not ours.
    PBListBoxItem* removeItem(PBListBoxItem* row, bool destroy);
    // A row with textFlags 1 next to anchor; appended when anchor is not ours.
    PBListBoxItem* insertItemAfter(PBListBoxItem* anchor, const std::string& text);
    PBListBoxItem* insertItemBefore(PBListBoxItem* anchor, const std::string& text);

    // Owned: deleted by removeItem(row, true), clear and the destructor.
    std::vector<PBListBoxItem*> items;

protected:
    // The rows as the list's rules see them: by the positions of the last
    // layout. The rules ask a row's place only of rows that take the focus,
    // or of rows in order, which a layout finds only when none is missing.
    std::size_t rowCount() const override { return items.size(); }
    int rowTop(std::size_t i) override { return items[i]->y; }
    int rowHeight(std::size_t i) override { return items[i]->getHeight(); }
    bool rowFocusable(std::size_t i) override { return items[i] && items[i]->focusable; }
    // The row widget's own test: a hidden row takes no tap.
    bool rowContains(std::size_t i, int px, int py) override;
    std::size_t firstRowBelow(int top) override;
    bool rowsInOrder() override { return rowsInOrder_; }
    // The current row first, then pointer events to the rows under the
    // finger and the other children.
    void offerToRows(int type, int par1, int par2) override;
    void paintRows(int top, int bottom) override;

    // The rows that contain the point (indices into items, in order), by the
    // positions of the last layout; false when those positions cannot be
    // trusted, and the caller must ask every row.
    bool rowsUnder(int px, int py, std::vector<std::size_t>& found);

private:
    friend class PBListBoxItem;

    // Selects the list's own font when another is selected: rows and the
    // caption are measured in the font they are drawn with, whatever the
    // last drawing (a dialog's caption, say) left selected.
    void useOwnFont();
    // The position of row in items, or -1. Looks where the last search
    // found a row first: the rows asked about are nearly always the
    // selection and its neighbours.
    int indexOf(const PBWidget* row) const;
    // A new row at pos of items, next to anchor (after or before it) in
    // children.
    PBListBoxItem* insertAt(std::size_t pos, PBListBoxItem* anchor, bool after,
                            const std::string& text);
    // The PBWidget version of handle for a pointer event, without calling
    // the rows that cannot react to it.
    void offerPointerEvent(int type, int px, int py);
    // A row the list made, with nothing of its own that could use a pointer
    // event: it only takes the focus on a pointer down inside it.
    bool isPlainRow(const PBWidget* w) const;
    // True when some child other than a plain row may want pointer events.
    bool hasOtherChildren();
    // The rows that may show inside the clip [top, bottom), by the
    // positions of the last layout: [first, end).
    void visibleRange(int top, int bottom, std::size_t& first, std::size_t& end);

    mutable std::size_t lastIndex_ = 0;
    // A row changed through setText or setLabel since the last layout.
    bool rowsChanged_ = false;
    // The last layout left the rows one under the other, in items order.
    bool rowsInOrder_ = false;
    // What hasOtherChildren last found, and the child list it looked at.
    bool otherChildren_ = false;
    unsigned long otherChildrenSeen_ = 0;
    const void* otherChildrenData_ = nullptr;
    std::size_t otherChildrenSize_ = 0;
    bool otherChildrenKnown_ = false;
};

#endif
