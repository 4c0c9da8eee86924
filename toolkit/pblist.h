// The toolkit's scrolling list, whatever its rows are made of: a caption,
// a scroll offset, a scroll bar, and the rules by which keys and taps move
// the selection and turn pages. It decides over row indexes and asks the
// list for what it needs to know of its rows (their places and heights,
// whether they take the focus, how high the content is), so that a list
// whose rows are widgets (PBListBox) and one that measures its rows only
// when asked (the editor's document view) follow the same rules.
#ifndef KESTO_TOOLKIT_PBLIST_H
#define KESTO_TOOLKIT_PBLIST_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/pbwidget.h"

class PBList : public PBWidget {
public:
    PBList(std::string text, PBWidget* parent);

    // The rows first (offerToRows), then the list's own steps; 1 only when
    // the list itself used the event.
    int handle(int type, int par1, int par2) override;
    void draw() override;

    // 0 without a caption; else its height in the font selected now.
    virtual int captionHeight();
    virtual std::string caption();
    // Neither lays out nor redraws.
    virtual void setCaption(const std::string& caption);
    // Scroll so that the row shows; true when scrollOffset changed.
    virtual bool scrollToIndex(int index) = 0;
    // Focus the row, scrolling to it first; repaints through the focus
    // change when redraw is set. Indexes out of range are ignored.
    virtual void selectIndex(int index, bool redraw) = 0;
    // Takes every row out; scrollOffset stays.
    virtual void clear() = 0;
    // -1 when no row is selected.
    virtual int selectedIndex() = 0;
    // Gives the row the focus where it is, without scrolling; with redraw
    // the focus change repaints.
    virtual void focusIndex(int index, bool redraw) = 0;

    // Lays out and focuses the first focusable row whose top is inside.
    void focusFirstVisible();

    int contentHeight = 0;
    int scrollOffset = 0;
    // The caption's text; the member function caption() reads it.
    std::string captionText;
    sigc::signal<void, PBList*, int> itemLongPressed;  // (list, selected index)

    // Set when a held Left or Right paged a list; the next key press that
    // reaches any list clears it. One for the whole process.
    static bool repeatLatch;

protected:
    // What the rules ask of the rows.
    virtual std::size_t rowCount() const = 0;
    // Row i's top edge on the screen and its height, as the list places it
    // now.
    virtual int rowTop(std::size_t i) = 0;
    virtual int rowHeight(std::size_t i) = 0;
    virtual bool rowFocusable(std::size_t i) = 0;
    // Whether the point lies on row i; by default on its rectangle as the
    // list places its rows.
    virtual bool rowContains(std::size_t i, int px, int py);
    // The first row whose top edge lies strictly below screen row top, when
    // the rows lie in order of their tops (rowsInOrder); else 0.
    virtual std::size_t firstRowBelow(int top) = 0;
    virtual bool rowsInOrder() = 0;
    // Whether the content (the rows, the caption and the margin) is higher
    // than v, and its part from scrollOffset down; by default from
    // contentHeight. A list that measures its rows when asked measures only
    // until it knows.
    virtual bool contentExceeds(int64_t v);
    virtual bool contentExceedsView(int64_t v);
    // The content height, exact once contentExceedsView has said no.
    virtual int64_t contentLowerBound();
    // Before row i is placed at an edge of the list, and before a page back
    // shows pixels above the top: a list that measures its rows when asked
    // measures what that needs. Nothing by default.
    virtual void measureForPlacement(std::size_t i);
    virtual void measureAbove(int64_t pixels);
    // Shows a page just turned; row, when not -1, is the first row on it,
    // to be focused. By default the row takes the focus with its own
    // repaint, and the list is repainted with a relayout.
    virtual void showTurnedPage(int row);
    // Offers the event to the rows and the other children before the
    // list's own steps.
    virtual void offerToRows(int type, int par1, int par2) = 0;
    // Paints the rows that may show between the clip's top and bottom; the
    // clip is set.
    virtual void paintRows(int top, int bottom) = 0;

    // How far to scroll to show a row with this top edge and height: the
    // bottom edge first, so that a row taller than the box shows its end.
    int64_t shiftToShow(int64_t top, int64_t height);
    // How far a row with this top edge and height reaches below the box,
    // and (as a negative distance) above the rows' area under the caption;
    // 0 when it does not.
    int64_t pastBottom(int64_t top, int64_t height);
    int64_t pastTop(int64_t top);
    // The scroll bar's height under a caption capH high.
    int scrollBarHeight(int capH);
    // captionHeight in the list's own font, whatever is selected now.
    int ownCaptionHeight();
    // Toward zero, held inside the int range.
    static int truncToInt(double v);

private:
    // The steps of handle, each after the rows saw the event: 1 when the
    // list used the event, else 0.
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
    // Scrolls by nine tenths of the list's height, forward no further than
    // the content allows when shown pixels are left for the rows, back no
    // further than the top. Neither lays out nor redraws.
    void pageBy(bool forward, int64_t shown);
    // The first focusable row whose top lies inside the list, after a
    // layout; -1 when none does.
    int firstVisibleRow();
};

#endif
