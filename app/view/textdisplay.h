// The document view: a list (the toolkit's rules for keys, paging and
// taps) with one row per line of the Document it owns, and the line editor
// that opens on the current row.
//
// The rows are the Document's lines, not widgets: a row is drawn by a
// row widget lent to it for the moment, and measured only when it is shown
// or changed, or when what is drawn depends on its true height. Rows far
// from the view may stay unmeasured: positions count them as the lowest
// row, and the view is placed only against measured rows. The selected
// row is represented in the widget tree by one row widget, the view's only
// child, so that the focus path and its signals work as for any list.
#ifndef KESTO_APP_VIEW_TEXTDISPLAY_H
#define KESTO_APP_VIEW_TEXTDISPLAY_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/document.h"
#include "app/view/heightindex.h"
#include "toolkit/pblist.h"
#include "toolkit/pblistboxitem.h"

class PBTextDisplay final : public PBList {
public:
    PBTextDisplay(const std::string& text, PBWidget* parent);
    ~PBTextDisplay() override;

    // The list's moves and paging over the document's rows; OK released
    // and taps on a row open the line editor. Nonzero only when the editor
    // opened.
    int handle(int type, int par1, int par2) override;
    // Checks what the rows' heights depend on (font, width, labels); a
    // change forgets them and keeps the reader's place: the first row on
    // the glass stays first at the same y, and a selected row that was on
    // the glass is then brought wholly inside. Measures only rows shown.
    void layout() override;
    void draw() override;
    // Tells repainting, then repaints as any widget does.
    void update(bool relayout) override;
    // Before every repaint of the view, which covers the screen: what the
    // person is about to see is put on stable storage first (the recovery
    // journal).
    sigc::signal<void> repainting;

    // The list operations, by position in the document.
    bool scrollToIndex(int index) override;
    void selectIndex(int index, bool redraw) override;
    int selectedIndex() override;
    // Empties the document; scrollOffset stays, as for any list.
    void clear() override;
    // With redraw the screen is repainted as a focus change repaints it.
    void focusIndex(int row, bool redraw) override { focusRow(row, redraw); }

    // Opens the platform keyboard on currentItem with its text, or with
    // copiedLine when copied is set; nothing without a current row.
    void editLine(bool copied);
    // The keyboard's answer: text, when there is one, becomes currentItem's
    // text with an undo record and a repaint; editBuffer is freed either
    // way.
    void finishEdit(const char* text);
    // Reverts the newest record (Undo); repaints once, or says "Nothing to
    // undo".
    void undo();
    // How every command ends: its changes shown in one repaint of the main
    // screen, which the view covers whole, with a layout.
    void showChanges();
    // The same (line-number labels follow the rows by themselves: each is
    // drawn from its row's position).
    void renumber() { showChanges(); }

    // Lays out when a change asked for it, keeping the reader's place (see
    // layout in the source); without a repaint.
    void refit();
    // Selects row and brings it into view, without a repaint.
    void reveal(int row);

    size_t rowCount() const override { return document.size(); }
    // The row's text; valid until the document changes.
    std::string_view rowText(size_t i) const { return document.text(i); }
    // A copy of the row's text, or "" outside the document.
    std::string rowString(int i) const { return document.string(i); }
    // The label drawn beside row i: its 1-based number when line numbers
    // are on, else "".
    std::string rowLabel(size_t i) const;

    // The row's top edge on the screen and its height, measuring the rows
    // before it that were not measured yet.
    int rowTop(size_t i) override;
    int rowHeight(size_t i) override;
    // The row whose band holds the screen row py, or -1 when py lies above
    // the first row or below the last one.
    int rowAtY(int py);
    // Shows a selection that a pointer down moved, when nothing has shown
    // it yet: before a menu opens over the screen, say.
    void showPendingRepaint();

    // The text, its history and its changed mark. Commands change it
    // through its own operations; the view follows from its signals: the
    // selection and the heights stay on their lines, and the focus moves on
    // as a list box's removeItem and insertItemAfter move it.
    Document document;
    bool showLineNumbers = false;
    // The row line commands act on, or none: the document's, kept on its
    // line.
    RowRef& currentItem = document.currentItem;
    // The keyboard's buffer while the line editor is open, of
    // editBufferSize bytes; none and 0 otherwise.
    std::unique_ptr<char[]> editBuffer;
    int editBufferSize = 0;
    UndoRecord pendingUndo;
    std::string copiedLine;

private:
    // The rows as the list's rules see them: every line takes the focus,
    // and the rows lie in order.
    bool rowFocusable(size_t) override { return true; }
    bool rowsInOrder() override { return true; }
    // Measures what the view shows, then the selection follows a pointer
    // down on a row, and the view takes its parent's focus.
    void offerToRows(int type, int par1, int par2) override;
    // The selection's repaint is the page's.
    void showTurnedPage(int row) override;

    // Tests and benchmarks look inside through it (tests/support).
    friend struct TextDisplayProbe;

    // What a test or a benchmark watches the views do: none in the
    // editor. It hears of a view's making and end, of each layout that
    // forgot every height, of the rows each pass measured, and of each time
    // a view is about to place its rows from the heights it knows.
    class Watcher {
    public:
        enum Step { made, gone, heightsForgotten };
        virtual void noted(const PBTextDisplay& view, Step step) = 0;
        virtual void measured(const PBTextDisplay& view, size_t rows) = 0;
        virtual void placing(PBTextDisplay& view) = 0;

    protected:
        ~Watcher() = default;
    };
    static Watcher* watcher_;

    // The Document's signals.
    void onChanging(size_t first, size_t count);
    void onChanged(size_t first, size_t count);
    void onInserted(size_t at, size_t count);
    void onRemoved(size_t first, size_t count);
    void onReset();

    // layout(), then the watcher told.
    void settle();
    // The reader's place: the first row on the glass, its top edge from
    // the rows' origin at the offset, and whether the selected row shows.
    struct Place {
        bool valid = false;
        size_t first = 0;
        int64_t firstTop = 0;
        bool selectedShown = false;
    };
    // The place in the layout the known heights were measured for,
    // measuring the rows the glass showed.
    Place placeOnGlass();
    // Puts the view back at place in the new layout.
    void keepPlace(const Place& place);
    // Forgets the heights a layout for f, w and digits changes.
    void forgetForLayout(ifont* f, int w, int digits);
    // The rows' origin: where row 0's top edge is on the screen.
    int64_t rowsTop();
    // Row i's offset from row 0's top; rows not measured count as
    // minRowHeight_ (see the positions in the source).
    int64_t rowOffset(size_t i);
    int64_t position(size_t i) const;
    // The first row that reaches below the top of the view; the rows
    // before it are wholly above.
    size_t topRow() const;
    // The row whose band holds offset (from row 0's top); rowCount() past
    // the end.
    size_t rowAtOffset(int64_t offset);
    void paintRows(int top, int bottom) override;
    // The row's height in what the known heights were measured for; with
    // slack, whether it has room for one more label digit.
    int measureRow(size_t i, bool* slack);
    // Measures the rows of [from, to) without a height, as
    // HeightIndex::fill does; anchored, the rows above topRow() move
    // scrollOffset by what they add, so that the view stays where it is.
    void measureRows(size_t from, size_t to, int64_t stopAfter, bool anchored);
    // The same with the rows before top moving scrollOffset.
    void measureRowsAbove(size_t from, size_t to, int64_t stopAfter, size_t top);
    bool anyUnknown(size_t from, size_t to) const;
    // Measures the rows the view shows.
    void measureView();
    // Measures what placing row r at an edge of the view needs: the view's
    // rows, r, and the rows above r that a view ending at r shows.
    void measureForPlacement(size_t r) override;
    // Measures the rows above the view down to pixels above its top.
    void measureAbove(int64_t pixels) override;
    // Measures rows until the content height is known to exceed v, or every
    // row is measured; true when it exceeds v.
    bool contentExceeds(int64_t v) override;
    // The same for the content below scrollOffset.
    bool contentExceedsView(int64_t v) override;
    // The content height as far as it is known: exact once every row is
    // measured, else a lower bound (no row is lower than an empty one).
    int64_t contentLowerBound() override;
    // Whether the scroll bar drawn from the lower bound is the one the true
    // heights draw, for a bar barH high.
    bool scrollBarExact(int64_t barH);
    // Sets contentHeight to a value that draws the scroll bar exactly as
    // the true height would, measuring only when the bounds cannot tell.
    void settleContentHeight();
    // Around a change of rows [from, to) (their text, their heights, or
    // their going): the rows of it above the view are measured before and
    // after, and so are the rows the change brings to the top of the view,
    // so that the view moves as a list with every row measured moves.
    // beforeChange gives the top row, which afterChange takes as it is
    // numbered after the change.
    size_t beforeChange(size_t from, size_t to);
    void afterChange(size_t from, size_t to, size_t oldTop);
    void forgetRows(size_t from, size_t to);
    // Row i's label with the given number of digits ("" for 0).
    static std::string labelOf(size_t i, int digits);
    // The first row whose top edge lies strictly below screen row top.
    size_t firstRowBelow(int top) override;
    // Makes row i the selection and focuses it; with redraw the screen is
    // repainted as a focus change repaints it. False when row i had the
    // focus already (or is not a row): nothing was announced or repainted.
    bool focusRow(int i, bool redraw);
    void dropSelection();
    // The widget that repaints a focus change: one level above the view.
    void repaintFocus();
    // After rows were inserted (count) or removed (-count) at at: forgets
    // the heights whose line-number label changed width.
    void rowsShifted(size_t at, int64_t count);
    // The number of decimal digits of the labels now.
    int labelDigits() const;
    void onSelectionFocus(PBWidget* row, bool focused, bool redraw);

    HeightIndex heights_;
    // The document's text revision after the last change the view was told
    // of.
    uint64_t followedText_ = 0;
    // The top row before the change the Document announced (changing).
    size_t topBeforeChange_ = 0;
    // The selected row, -1 for none: drawn with selection_, the one child.
    int selected_ = -1;
    PBListBoxItem selection_;
    // Lent to every row that is drawn and not selected.
    PBListBoxItem painter_;
    // A pointer down moved the selection and its repaint waits for the
    // pointer's next step, which normally repaints anyway.
    bool pendingRepaint_ = false;

    // What the known heights were measured for.
    ifont* measuredFont_ = nullptr;
    int measuredWidth_ = -1;
    int measuredDigits_ = -1;
    // Height of an empty row: no row is lower.
    int minRowHeight_ = 1;
    // The height the rows had on the glass at the last draw, -1 before.
    int glassHeight_ = -1;
    // Label widths depend only on the number of digits of the row number.
    bool tabularDigits_ = true;
    bool spaceIsDigitWide_ = true;
    int spaceWidth_ = 0;
};

#endif
