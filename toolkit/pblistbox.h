// A scrolling list of rows under an optional caption. The selected row is
// the list's current child: selection is focus.
#ifndef KESTO_TOOLKIT_PBLISTBOX_H
#define KESTO_TOOLKIT_PBLISTBOX_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/pblistboxitem.h"
#include "toolkit/pbwidget.h"

class PBListBox : public PBWidget {
public:
    PBListBox(std::string text, PBWidget* parent);
    // Deletes every row.
    ~PBListBox() override;

    void layout() override;
    // The children first, then the list's own steps; 1 only when the list
    // itself used the event.
    int handle(int type, int par1, int par2) override;
    void draw() override;

    // 0 without a caption; else its height in the font selected now.
    virtual int captionHeight();
    virtual std::string caption();
    // Neither lays out nor redraws.
    virtual void setCaption(const std::string& caption);
    // Scroll so that the row shows, by the positions of the last layout;
    // true when scrollOffset changed.
    virtual bool scrollToIndex(int index);
    virtual bool scrollToItem(PBListBoxItem* row);
    // Focus the row, scrolling to it first; repaints through the focus
    // change when redraw is set. Rows not in the list are ignored.
    virtual void selectItem(PBListBoxItem* row, bool redraw);
    virtual void selectIndex(int index, bool redraw);
    // Appends a row the list owns.
    virtual PBListBoxItem* addItem(const std::string& text, const std::string& value,
                                   int textFlags);
    // No caller in the editor; kept, as the list box's contract names it.
    virtual PBListBoxItem* addImageItem(boost::shared_ptr<PBImage> image, const std::string& value,
                                        int textFlags);
    // Deletes every row and empties children; scrollOffset stays.
    virtual void clear();
    // -1 when no row is selected.
    virtual int selectedIndex();
    virtual PBListBoxItem* selectedItem();

    // Takes the row out of the list; with destroy deletes it and returns
    // none, else hands it to the caller. None when the row is not ours.
    PBListBoxItem* removeItem(PBListBoxItem* row, bool destroy);
    // A row with textFlags 1 next to anchor; appended when anchor is not ours.
    PBListBoxItem* insertItemAfter(PBListBoxItem* anchor, const std::string& text);
    PBListBoxItem* insertItemBefore(PBListBoxItem* anchor, const std::string& text);
    // Lays out and focuses the first focusable row whose top is inside.
    void focusFirstVisible();

    // Owned: deleted by removeItem(row, true), clear and the destructor.
    std::vector<PBListBoxItem*> items;
    int contentHeight = 0;
    int scrollOffset = 0;
    // The caption's text; the member function caption() reads it.
    std::string captionText;
    sigc::signal<void, PBListBox*, int> itemLongPressed;  // (list, selected index)

    // Set when a held Left or Right paged a list; the next key press that
    // reaches any list box clears it. One for the whole process.
    static bool repeatLatch;

protected:
    // Paints the rows that may show between the clip's top and bottom; the
    // clip is set. A list that keeps its rows in another form draws them
    // here.
    virtual void paintRows(int top, int bottom);
    // Scrolls by nine tenths of the box's height h: forward no further than
    // lastOffset, back no further than the top. Neither lays out nor redraws.
    void turnPage(bool forward, int h, int64_t lastOffset);
    // captionHeight in the list's own font, whatever is selected now.
    int ownCaptionHeight();
    // Toward zero, held inside the int range.
    static int truncToInt(double v);
    // How far a row with this top edge and height reaches below the box,
    // and (as a negative distance) above the rows' area under the caption;
    // 0 when it does not.
    int64_t pastBottom(int64_t top, int64_t height);
    int64_t pastTop(int64_t top);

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
    // The steps of handle, each after the event went to the children: 1
    // when the list used the event, else 0.
    // A long press on the selected row reports it through itemLongPressed.
    int handleLongPress(int px, int py);
    // A tap released in the right third pages.
    int handlePointerUp(int px, int py);
    // The first repeat of a held key: Left/Right and Prev/Next page and
    // focus the first row showing, OK reports a long press.
    int handleKeyRepeat(int key);
    // Up/Down move the selection, Left/Right move the focus out of the list.
    int handleKeyRelease(int key);
    // The next focusable row below (or above) the selection takes the
    // focus, scrolled into view; past the last (or first) row the focus
    // moves on to the list's siblings.
    void moveSelection(bool down);
    // By the positions of the last layout: how far row reaches below the
    // box, and (as a negative distance) above the rows' area under the
    // caption; 0 when it does not.
    int64_t pastBottom(PBListBoxItem* row);
    int64_t pastTop(PBListBoxItem* row);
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
