#include "app/view/textdisplay.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/view/platformcallbacks.h"
#include "toolkit/intrange.h"
#include "toolkit/pblistrules.h"

namespace {

// Room the keyboard gets beyond the text it starts with.
constexpr int kEditRoom = 1024;
// Rows measured at a time while the content height is not known well
// enough yet.
constexpr size_t kMeasureBatch = 4096;
// How far the first row's place lies below the list's clip of its rows.
constexpr int kRowsBelowClip = PBListRules::rowsBelowCaption - PBListRules::clipBelowCaption;

int decimalDigits(size_t n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

}  // namespace

PBTextDisplay::PBTextDisplay(const std::string& text, PBWidget* parent)
    : PBList(text, parent), selection_("", this), painter_("", this) {
    selection_.textFlags = ALIGN_LEFT;
    painter_.textFlags = ALIGN_LEFT;
    // Before addChild connects the list's own slot: a first focus of the
    // view lands on the selection widget, which then stands for row 0.
    selection_.focusChanged.connect(sigc::mem_fun(*this, &PBTextDisplay::onSelectionFocus));
    selection_.setFocusable(false);
    addChild(&selection_);
    document.changing.connect(sigc::mem_fun(*this, &PBTextDisplay::onChanging));
    document.changed.connect(sigc::mem_fun(*this, &PBTextDisplay::onChanged));
    document.inserted.connect(sigc::mem_fun(*this, &PBTextDisplay::onInserted));
    document.removed.connect(sigc::mem_fun(*this, &PBTextDisplay::onRemoved));
    document.reset.connect(sigc::mem_fun(*this, &PBTextDisplay::onReset));
    document.undone.connect([this](const UndoRecord&) {
        if (currentItem) reveal(currentItem.index());
    });
    document.nothingToUndo.connect([] { Message(ICON_ERROR, "Undo", "Nothing to undo", 60000); });
    if (watcher_) watcher_->noted(*this, Watcher::made);
}

PBTextDisplay::~PBTextDisplay() {
    if (watcher_) watcher_->noted(*this, Watcher::gone);
}

void PBTextDisplay::onSelectionFocus(PBWidget*, bool isFocused, bool) {
    if (isFocused && selected_ < 0 && !document.empty()) selected_ = 0;
}

int PBTextDisplay::labelDigits() const {
    return showLineNumbers ? decimalDigits(document.size()) : 0;
}

std::string PBTextDisplay::rowLabel(size_t i) const {
    return showLineNumbers ? labelOf(i, labelDigits()) : std::string();
}

std::string PBTextDisplay::labelOf(size_t i, int digits) {
    if (digits <= 0) return std::string();
    char label[32];
    std::snprintf(label, sizeof label, "%*d", digits, static_cast<int>(i + 1));
    return label;
}

// Heights and positions.
//
// Rows are measured when they are shown or change, so rows far above the
// view may never have been: positions count each of them as minRowHeight_
// (no row is lower), and so does scrollOffset. What the view shows depends
// only on measured rows: when a row above the top row is measured,
// scrollOffset grows by what it added, and nothing on the glass moves.
// Whatever depends on the true offset (the scroll bar, a change
// above the view) measures first what it needs.

// A relayout keeps the reader's place: the first row on the glass stays
// first, its top edge where it was, and the selected row, when it was on
// the glass, is then brought wholly inside with the least scroll. Neither
// depends on the rows above the view, so none of them is measured.

PBTextDisplay::Place PBTextDisplay::placeOnGlass() {
    Place p;
    if (!measuredFont_ || document.empty()) return p;
    int64_t glass = glassHeight_ >= 0 ? glassHeight_ : int64_t{getHeight()} - ownCaptionHeight();
    // What the glass shows is what the measured rows place there.
    int64_t bottom = int64_t{scrollOffset} - PBListRules::rowsBelowCaption + glass;
    p.first = topRow();
    for (size_t i = p.first, n = document.size(); i < n && position(i) < bottom; ++i)
        if (heights_.height(i) < 0) measureRows(i, i + 1, INT64_MAX, true);
    p.first = topRow();
    p.firstTop = position(p.first) - scrollOffset;
    p.selectedShown = selected_ >= 0 && static_cast<size_t>(selected_) >= p.first &&
                      position(static_cast<size_t>(selected_)) <
                          int64_t{scrollOffset} - PBListRules::rowsBelowCaption + glass;
    p.valid = p.first < document.size();
    return p;
}

void PBTextDisplay::keepPlace(const Place& p) {
    if (!p.valid || p.first >= document.size()) return;
    scrollOffset = clampToInt(std::max<int64_t>(0, position(p.first) - p.firstTop));
    // The first row is placed by its top edge; whether it, or a row after
    // it, is the one that reaches the glass depends on their own heights,
    // measured with the offset kept.
    for (size_t i = p.first, n = document.size(); i < n; ++i) {
        measureRowsAbove(i, i + 1, INT64_MAX, 0);
        if (position(i + 1) > int64_t{scrollOffset} - kRowsBelowClip) break;
    }
    if (p.selectedShown && selected_ >= 0) PBTextDisplay::scrollToIndex(selected_);
}

void PBTextDisplay::layout() {
    ifont* f = getFont();
    int w = PBListRules::rowWidth(getWidth());
    int digits = labelDigits();
    if (f == measuredFont_ && w == measuredWidth_ && digits == measuredDigits_) return;
    Place place = placeOnGlass();
    forgetForLayout(f, w, digits);
    keepPlace(place);
}

void PBTextDisplay::forgetForLayout(ifont* f, int w, int digits) {
    if (f == measuredFont_ && w == measuredWidth_ && digits < measuredDigits_) {
        // Narrower labels leave every row at least as much room: a row of
        // one line stays one line, and only taller rows are measured again.
        heights_.forgetOtherThan(minRowHeight_);
        measuredDigits_ = digits;
        return;
    }
    if (f == measuredFont_ && w == measuredWidth_ && measuredDigits_ > 0 &&
        digits == measuredDigits_ + 1 && tabularDigits_) {
        // One more digit takes one space's width from every row: the rows
        // measured with that much room to spare keep their heights.
        heights_.forgetWithoutSlack();
        measuredDigits_ = digits;
        return;
    }
    heights_.forgetAll();
    if (watcher_) watcher_->noted(*this, Watcher::heightsForgotten);
    measuredFont_ = f;
    measuredWidth_ = w;
    measuredDigits_ = digits;
    FontScope inOwnFont(f);
    minRowHeight_ = std::max(1, PBListBoxItem::measure(w, std::string(), "", ALIGN_LEFT));
    int zero = CharWidth('0');
    tabularDigits_ = true;
    for (char c = '1'; c <= '9'; ++c) tabularDigits_ = tabularDigits_ && CharWidth(c) == zero;
    spaceWidth_ = CharWidth(' ');
    spaceIsDigitWide_ = spaceWidth_ == zero;
}

PBTextDisplay::Watcher* PBTextDisplay::watcher_ = nullptr;

void PBTextDisplay::settle() {
    // A change the view was not told of (its telling ran out of memory)
    // leaves heights of other texts, or of another number of rows: they are
    // forgotten, the selection kept inside the text.
    if (document.textRevision() != followedText_) {
        heights_.reset(document.size());
        if (selected_ >= static_cast<int>(document.size()))
            selected_ = static_cast<int>(document.size()) - 1;
        followedText_ = document.textRevision();
    }
    layout();
    if (watcher_) watcher_->placing(*this);
}

int PBTextDisplay::measureRow(size_t i, bool* slack) {
    const char* text = document.data(i);
    // In what the known heights were measured for, which a relayout that
    // has not happened yet may already have changed.
    FontScope inOwnFont(measuredFont_);
    std::string label = labelOf(i, measuredDigits_);
    int h = PBListBoxItem::measure(measuredWidth_, label, text, ALIGN_LEFT);
    if (slack) {
        // With line numbers, a row of one line that would still fit with
        // one more digit in its label keeps its height when the document
        // reaches the next power of ten.
        *slack = false;
        if (measuredDigits_ > 0 && h == minRowHeight_ && tabularDigits_ &&
            !std::strchr(text, '\t')) {
            int64_t room = int64_t{measuredWidth_} - StringWidth(label.c_str()) - 6;
            *slack = int64_t{StringWidth(text)} + spaceWidth_ < room;
        }
    }
    return h;
}

void PBTextDisplay::measureRows(size_t from, size_t to, int64_t stopAfter, bool anchored) {
    measureRowsAbove(from, to, stopAfter, anchored ? topRow() : 0);
}

void PBTextDisplay::measureRowsAbove(size_t from, size_t to, int64_t stopAfter, size_t top) {
    if (!measuredFont_ || from >= to) return;
    int64_t added = 0;
    size_t measured = 0;
    heights_.fill(from, to, stopAfter, [&](size_t k, bool* slack) {
        ++measured;
        int h = measureRow(k, slack);
        if (k < top) added += std::max(h, 0) - minRowHeight_;
        return h;
    });
    if (added) scrollOffset = clampToInt(scrollOffset + added);
    if (watcher_ && measured) watcher_->measured(*this, measured);
}

int64_t PBTextDisplay::position(size_t i) const {
    return heights_.knownBefore(i) +
           static_cast<int64_t>(heights_.unknownBefore(i)) * minRowHeight_;
}

size_t PBTextDisplay::topRow() const {
    // Every row a paint reaches ends below this offset: the rows before it
    // are wholly above the glass. Rows start 8 pixels below the caption and
    // the list clips them 3 pixels below it, so a row that ends 5 pixels or
    // more above the offset does not show, though it lies in the margin.
    int64_t offset = int64_t{scrollOffset} - kRowsBelowClip;
    return offset <= 0 ? 0 : heights_.rowAtOffset(offset, minRowHeight_);
}

int64_t PBTextDisplay::rowsTop() {
    return int64_t{y} + ownCaptionHeight() + PBListRules::rowsBelowCaption - scrollOffset;
}

int64_t PBTextDisplay::rowOffset(size_t i) {
    settle();
    return position(i);
}

int PBTextDisplay::rowTop(size_t i) { return clampToInt(rowsTop() + rowOffset(i)); }

int PBTextDisplay::rowHeight(size_t i) {
    settle();
    if (i >= document.size()) return 0;
    if (heights_.height(i) < 0) measureRows(i, i + 1, INT64_MAX, true);
    return std::max(heights_.height(i), 0);
}

size_t PBTextDisplay::rowAtOffset(int64_t offset) {
    settle();
    return offset < 0 ? 0 : heights_.rowAtOffset(offset, minRowHeight_);
}

int PBTextDisplay::rowAtY(int py) {
    int64_t offset = int64_t{py} - rowsTop();
    if (offset < 0) return -1;
    size_t k = rowAtOffset(offset);
    return k < document.size() ? static_cast<int>(k) : -1;
}

size_t PBTextDisplay::firstRowBelow(int top) {
    int64_t offset = int64_t{top} - rowsTop();
    if (offset < 0) return 0;
    size_t k = rowAtOffset(offset);
    return k < document.size() ? k + 1 : k;
}

void PBTextDisplay::measureView() {
    settle();
    int64_t bottom = int64_t{y} + getHeight();
    for (size_t i = topRow(), n = document.size(); i < n && rowTop(i) < bottom; ++i) rowHeight(i);
}

void PBTextDisplay::measureForPlacement(size_t r) {
    measureView();
    int64_t h = rowHeight(r);
    if (rowTop(r) + h <= int64_t{y} + getHeight()) return;
    // Placed at the bottom edge, r shows the rows above it up to the top.
    for (size_t k = r; k > 0 && h < getHeight();) h += rowHeight(--k);
}

void PBTextDisplay::measureAbove(int64_t pixels) {
    settle();
    for (size_t k = topRow(); k > 0 && scrollOffset - position(k) < pixels;) rowHeight(--k);
}

int64_t PBTextDisplay::contentLowerBound() {
    settle();
    return int64_t{ownCaptionHeight()} + PBListRules::contentMargin + heights_.knownTotal() +
           static_cast<int64_t>(heights_.unknownTotal()) * minRowHeight_;
}

bool PBTextDisplay::contentExceeds(int64_t v) {
    for (;;) {
        if (contentLowerBound() > v) return true;
        size_t unknown = heights_.firstUnknown(0);
        if (unknown == HeightIndex::npos) return false;
        measureRows(unknown, unknown + kMeasureBatch, INT64_MAX, true);
    }
}

bool PBTextDisplay::contentExceedsView(int64_t v) {
    for (;;) {
        // The rows above the top row count alike in both.
        if (contentLowerBound() - scrollOffset > v) return true;
        size_t unknown = heights_.firstUnknown(topRow());
        if (unknown == HeightIndex::npos) return false;
        measureRows(unknown, unknown + kMeasureBatch, INT64_MAX, false);
    }
}

bool PBTextDisplay::scrollBarExact(int64_t barH) {
    if (heights_.unknownTotal() == 0) return true;
    // The true height is at least the lower bound. The thumb is
    // barH * barH / height pixels long: when that comes out 0 for the
    // bound, it does for the true height, and no thumb is drawn at all, so
    // its place does not matter.
    return barH * barH < contentLowerBound();
}

void PBTextDisplay::settleContentHeight() {
    // An empty list keeps the height of its last rows, as any list does.
    if (document.empty()) return;
    int h = getHeight();
    int capH = ownCaptionHeight();
    if (contentExceeds(int64_t{h} - capH)) {
        // The scroll bar shows; its thumb is drawn from the lower bounds
        // while they draw it as the true heights would.
        int64_t barH = scrollBarHeight(capH);
        while (!scrollBarExact(barH)) {
            size_t unknown = heights_.firstUnknown(0);
            measureRows(unknown, unknown + kMeasureBatch, INT64_MAX, true);
        }
    }
    contentHeight = clampToInt(contentLowerBound());
}

// Drawing.

void PBTextDisplay::draw() {
    settle();
    needsLayout = false;
    glassHeight_ = getHeight() - ownCaptionHeight();
    // A text that became shorter than its scroll position (a long line
    // edited short, rows removed at the end) would leave the view blank:
    // it is scrolled back so that its end meets the view's bottom.
    if (!document.empty() && scrollOffset > 0) {
        int64_t shown = int64_t{getHeight()} - ownCaptionHeight();
        if (!contentExceedsView(shown - 1)) {
            for (;;) {
                int64_t lastOffset = std::max<int64_t>(0, contentLowerBound() - shown);
                if (scrollOffset <= lastOffset) break;
                // The rows the last page shows are measured before it is
                // placed by its end.
                size_t first = lastOffset <= PBListRules::rowsBelowCaption
                                   ? 0
                                   : rowAtOffset(lastOffset - PBListRules::rowsBelowCaption);
                size_t top = topRow();
                if (!anyUnknown(first, top)) {
                    scrollOffset = static_cast<int>(lastOffset);
                    break;
                }
                measureRows(first, top, INT64_MAX, true);
            }
        }
    }
    settleContentHeight();
    pendingRepaint_ = false;
    PBList::draw();
}

void PBTextDisplay::paintRows(int top, int bottom) {
    if (document.empty()) return;
    int64_t origin = rowsTop();
    size_t i = rowAtOffset(int64_t{top} - origin);
    int64_t rowY = origin + rowOffset(i);
    int w = PBListRules::rowWidth(getWidth());
    for (size_t n = document.size(); i < n && rowY < bottom; ++i) {
        int h = rowHeight(i);
        if (rowY + h > top) {
            bool selected = static_cast<int>(i) == selected_;
            PBListBoxItem& row = selected ? selection_ : painter_;
            row.text.assign(document.text(i));
            row.label = rowLabel(i);
            row.setGeometry(PBListRules::rowLeft(x), clampToInt(rowY), w, h);
            // Placed for this one paint; a row has nothing of its own to lay out.
            row.needsLayout = false;
            row.paint();
        }
        rowY += h;
    }
}

// Selection.

void PBTextDisplay::repaintFocus() {
    pendingRepaint_ = false;
    if (parent)
        parent->update(false);
    else
        update(false);
}

void PBTextDisplay::showPendingRepaint() {
    if (pendingRepaint_) repaintFocus();
}

bool PBTextDisplay::focusRow(int i, bool redraw) {
    if (i < 0 || static_cast<size_t>(i) >= document.size()) return false;
    bool moved = selected_ != i;
    selected_ = i;
    selection_.setFocusable(true);
    if (!selection_.focused) {
        // The list's own slot makes the widget current and repaints.
        selection_.setFocus(true, redraw);
        return true;
    }
    if (!moved && current == &selection_) return false;
    current = &selection_;
    if (redraw) repaintFocus();
    currentChildChanged.emit(this);
    return true;
}

void PBTextDisplay::dropSelection() {
    selected_ = -1;
    if (selection_.focused) selection_.setFocus(false, false);
    current = nullptr;
}

int PBTextDisplay::selectedIndex() { return selected_; }

bool PBTextDisplay::scrollToIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= document.size()) return false;
    size_t r = static_cast<size_t>(index);
    measureForPlacement(r);
    int64_t shift = shiftToShow(rowTop(r), rowHeight(r));
    if (shift == 0) return false;
    scrollOffset = clampToInt(scrollOffset + shift);
    return true;
}

void PBTextDisplay::selectIndex(int index, bool redraw) {
    if (index < 0 || static_cast<size_t>(index) >= document.size()) return;
    bool scrolled = scrollToIndex(index);
    // The focus moving repaints; a row that had it already announces
    // nothing, and the scroll alone must still reach the glass.
    if (!focusRow(index, redraw) && redraw && scrolled) repaintFocus();
}

void PBTextDisplay::refit() {
    settle();
    needsLayout = false;
}

void PBTextDisplay::reveal(int row) {
    settle();
    selectIndex(row, false);
}

// Changes to the rows.

void PBTextDisplay::rowsShifted(size_t at, int64_t count) {
    // A label's width depends on its number; the rows after the change have
    // new numbers. When the widths depend only on the number of digits, only
    // rows whose number gained or lost a digit changed width.
    if (!showLineNumbers || labelDigits() != measuredDigits_) return;
    size_t n = document.size();
    if (!tabularDigits_) {
        forgetRows(at, n);
        return;
    }
    if (spaceIsDigitWide_) return;
    int64_t k = count > 0 ? count : -count;
    for (int64_t p = 10; p <= int64_t(n) + k; p *= 10) {
        int64_t lo, hi;  // new positions [lo, hi] whose digit count changed
        if (count > 0) {
            lo = std::max<int64_t>(p - 1, int64_t(at) + k);
            hi = p - 2 + k;
        } else {
            lo = std::max<int64_t>(p - 1 - k, int64_t(at));
            hi = p - 2;
        }
        if (lo <= hi) forgetRows(static_cast<size_t>(lo), static_cast<size_t>(hi) + 1);
    }
}

bool PBTextDisplay::anyUnknown(size_t from, size_t to) const {
    return from < to && heights_.unknownBefore(to) > heights_.unknownBefore(from);
}

size_t PBTextDisplay::beforeChange(size_t from, size_t to) {
    settle();
    size_t top = topRow();
    // Rows above the view move the rows below by their true heights when
    // they change or go.
    if (from < top) measureRowsAbove(from, std::min(to, top), INT64_MAX, top);
    return top;
}

void PBTextDisplay::afterChange(size_t from, size_t to, size_t oldTop) {
    // What changed above the view moves what it shows, as a list keeps its
    // offset: the changed rows there are measured with the offset kept.
    if (from < oldTop) measureRowsAbove(from, std::min(to, oldTop), INT64_MAX, 0);
    // The rows that came to the top from above it, or went above it from
    // below, are measured too: the first as they would have been before
    // the change, keeping the view; the second with the offset kept.
    for (;;) {
        size_t top = topRow();
        if (top < oldTop && anyUnknown(top, oldTop)) {
            measureRowsAbove(top, oldTop, INT64_MAX, oldTop);
        } else if (top > oldTop && anyUnknown(oldTop, top)) {
            measureRowsAbove(oldTop, top, INT64_MAX, 0);
        } else {
            return;
        }
    }
}

void PBTextDisplay::forgetRows(size_t from, size_t to) {
    size_t top = beforeChange(from, to);
    heights_.forget(from, to);
    afterChange(from, to, top);
}

void PBTextDisplay::onChanging(size_t first, size_t count) {
    topBeforeChange_ = beforeChange(first, first + count);
}

void PBTextDisplay::onChanged(size_t first, size_t count) {
    heights_.forget(first, first + count);
    followedText_ = document.textRevision();
    afterChange(first, first + count, topBeforeChange_);
}

void PBTextDisplay::onInserted(size_t at, size_t k) {
    // First: out of memory here, the document takes the rows out again.
    heights_.insert(at, k);
    followedText_ = document.textRevision();
    size_t top = topBeforeChange_;
    afterChange(at, at + k, at <= top ? top + k : top);
    if (selected_ >= 0 && static_cast<size_t>(selected_) >= at) selected_ += static_cast<int>(k);
    rowsShifted(at, static_cast<int64_t>(k));
    selection_.setFocusable(true);
    // As a list box gives a new row the focus when nothing had it.
    if (selected_ < 0 && focused) focusRow(static_cast<int>(at), false);
    needsLayout = true;
}

void PBTextDisplay::onRemoved(size_t first, size_t count) {
    heights_.erase(first, count);
    followedText_ = document.textRevision();
    size_t top = topBeforeChange_;
    afterChange(first, first, top >= first + count ? top - count : std::min(top, first));
    size_t left = document.size();
    if (selected_ >= 0) {
        size_t s = static_cast<size_t>(selected_);
        if (s >= first + count) {
            selected_ -= static_cast<int>(count);
        } else if (s >= first) {
            // As a list box hands the focus on: to the row that took the
            // removed one's place, else to the new last row.
            if (focused && left > 0)
                selected_ = static_cast<int>(first < left ? first : left - 1);
            else
                dropSelection();
        }
    }
    rowsShifted(first, -static_cast<int64_t>(count));
    if (left == 0) {
        dropSelection();
        selection_.setFocusable(false);
    }
    needsLayout = true;
}

void PBTextDisplay::onReset() {
    heights_.reset(document.size());
    followedText_ = document.textRevision();
    // The new text starts at its top: the old scroll position would place
    // every row of a shorter file above the view.
    scrollOffset = 0;
    dropSelection();
    measuredFont_ = nullptr;
    selection_.setFocusable(!document.empty());
    if (focused) focusRow(0, false);
    needsLayout = true;
}

void PBTextDisplay::clear() {
    // The list box's clear: the rows go, the history and the scroll
    // offset stay.
    document.erase(0, document.size());
    measuredFont_ = nullptr;
}

// Events.

void PBTextDisplay::offerToRows(int type, int par1, int par2) {
    // Every move starts from what the view shows.
    measureView();
    if (type != EVT_POINTERDOWN) return;
    // The row under the finger takes the focus, and the list the focus of
    // its parent; the repaint waits for the pointer's next step, which
    // nearly always repaints anyway.
    int r = rowAtY(par2);
    if (r >= 0 && rowContains(static_cast<size_t>(r), par1, par2) && r != selected_) {
        focusRow(r, false);
        pendingRepaint_ = true;
    }
    if (contains(par1, par2) && isVisible(false) && focusable && !focused) {
        setFocus(true, false);
        pendingRepaint_ = true;
    }
}

void PBTextDisplay::showTurnedPage(int row) {
    if (row >= 0) focusRow(row, false);
    update(true);
    pendingRepaint_ = false;
}

int PBTextDisplay::handle(int type, int par1, int par2) {
    // A selection moved by a finger and not shown yet is shown before
    // anything else happens.
    if (!isPointerEvent(type)) showPendingRepaint();
    if (PBList::handle(type, par1, par2)) return 0;
    if ((type == EVT_KEYPRESS || type == EVT_KEYRELEASE) && par1 == KEY_OK) {
        currentItem = RowRef::at(selected_);
        if (!currentItem) return 0;
        size_t row = static_cast<size_t>(selected_);
        measureView();
        // A row cut off by the edge of the view is not edited: the person
        // cannot see what they would change. A row taller than the whole
        // view can never be seen whole; while it fills the view (from the
        // top edge, or the list's start, to the bottom edge, or the list's
        // end) it shows all it can, and OK must still edit it, or such a
        // line could not be edited with OK at all.
        long long top = rowTop(row);
        long long height = rowHeight(row);
        long long bottom = top + height;
        long long viewBottom = static_cast<long long>(y) + getHeight();
        bool fillsTheView = height > getHeight() && (top <= y || row == 0) &&
                            (bottom >= viewBottom || row + 1 == document.size());
        if ((top < y || bottom > viewBottom) && !fillsTheView) return 0;
        if (type == EVT_KEYPRESS) return 0;
        editLine(false);
        return 1;
    }
    if (type == EVT_POINTERUP && contains(par1, par2)) {
        int r = rowAtY(par2);
        if (r >= 0 && rowContains(static_cast<size_t>(r), par1, par2)) {
            focusRow(r, false);
            // One update shows the new focus.
            update(false);
            pendingRepaint_ = false;
            currentItem = RowRef::at(r);
            editLine(false);
            return 1;
        }
    }
    if (type == EVT_POINTERUP) showPendingRepaint();
    return 0;
}

// The line editor and undo.

void PBTextDisplay::editLine(bool copied) {
    if (!currentItem) return;
    std::string start = copied ? copiedLine : rowString(currentItem.index());
    // The keyboard takes its size as an int; a line too long for it cannot
    // be edited in it at all.
    if (start.size() > static_cast<size_t>(INT_MAX - kEditRoom)) return;
    pendingUndo.kind = undoEdit;
    pendingUndo.row = currentItem.index();
    pendingUndo.text = start;
    editBufferSize = static_cast<int>(start.size()) + kEditRoom;
    editBuffer.reset(new char[editBufferSize]);
    std::memcpy(editBuffer.get(), start.data(), start.size());
    editBuffer[start.size()] = '\0';
    document.lineEditOpened();
    OpenKeyboard("Edit", editBuffer.get(), editBufferSize, 0, platformCallbacks.lineEdited);
}

void PBTextDisplay::finishEdit(const char* text) {
    // Freed however the edit ends, out of memory too; text may lie in it.
    std::unique_ptr<char[]> buffer = std::move(editBuffer);
    editBufferSize = 0;
    if (text && currentItem) {
        document.setTextRecorded(static_cast<size_t>(currentItem.index()), text, pendingUndo);
        showChanges();
    }
}

void PBTextDisplay::undo() {
    if (document.undo()) showChanges();
}

void PBTextDisplay::update(bool relayout) {
    repainting.emit();
    PBList::update(relayout);
}

void PBTextDisplay::showChanges() {
    // The view covers the main screen whole: its own repaint is the
    // screen's, without clearing the screen first for nothing.
    update(true);
}
