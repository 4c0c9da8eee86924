/*
 * Turns keys, taps and long presses into selection moves and page turns, for a list whose rows are
 * known only by index through virtual calls. handle first offers an event to the rows, then runs
 * the one step that fits its type. The steps change scrollOffset, in pixels, and then focus a row,
 * ask for a repaint or both; row positions follow the new offset only after the next layout. draw
 * places the scroll bar from contentHeight and scrollOffset and leaves the rows to paintRows.
 */
#include "toolkit/pblist.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "toolkit/intrange.h"
#include "toolkit/pblistrules.h"

bool PBList::repeatLatch = false;

PBList::PBList(std::string text, PBWidget* parent) : PBWidget(std::move(text), parent) {}

int PBList::truncToInt(double v) {
    // A double outside the int range would be undefined behaviour.
    if (!(v == v)) return 0;
    // Both limits are exact as doubles, so whatever passes these two tests fits an int after
    // truncation: 2.7 gives 2 and -0.9 gives 0.
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(std::trunc(v));
}

int PBList::ownCaptionHeight() {
    if (captionText.empty()) return 0;
    FontScope inOwnFont(getFont());
    return captionHeight();
}

int PBList::captionHeight() {
    if (captionText.empty()) return 0;
    // The 8 is the margin of 4 on each side that draw leaves, so the text wraps here as it does
    // when drawn.
    return TextRectHeight(getWidth() - 8, captionText.c_str(), ALIGN_CENTER);
}

std::string PBList::caption() { return captionText; }

void PBList::setCaption(const std::string& caption) { captionText = caption; }

// What the rows tell the rules, by default.

bool PBList::rowContains(std::size_t i, int px, int py) {
    int64_t top = rowTop(i);
    int64_t bottom = top + rowHeight(i);
    // Both edges are excluded: with rows at 100 and 120, each 20 high, a point at 120 is on
    // neither.
    return PBListRules::inRowColumn(px, x, getWidth()) && py > top && py < bottom;
}

bool PBList::contentExceeds(int64_t v) { return contentHeight > v; }

bool PBList::contentExceedsView(int64_t v) { return int64_t{contentHeight} - scrollOffset > v; }

int64_t PBList::contentLowerBound() { return contentHeight; }

void PBList::measureForPlacement(std::size_t) {}

void PBList::measureAbove(int64_t) {}

void PBList::showTurnedPage(int row) {
    // Taps pass -1, so a page turned by a tap leaves the selection where it was.
    if (row >= 0) focusIndex(row, true);
    update(true);
}

// Events.

int PBList::handle(int type, int par1, int par2) {
    // No result comes back, so the list's own step runs even when a row used the event, and it
    // sees any selection the rows just changed.
    offerToRows(type, par1, par2);
    switch (type) {
        case EVT_POINTERLONG: return handleLongPress(par1, par2);
        case EVT_POINTERUP: return handlePointerUp(par1, par2);
        case EVT_KEYREPEAT: return par2 == 1 ? handleKeyRepeat(par1) : 0;
        // Without the latch, letting go of a Left or Right that has just paged would also move the
        // focus out of the list.
        case EVT_KEYRELEASE: return repeatLatch ? 0 : handleKeyRelease(par1);
        case EVT_KEYPRESS: repeatLatch = false; return 0;
        default: return 0;
    }
}

int PBList::handleLongPress(int px, int py) {
    int sel = selectedIndex();
    if (!contains(px, py) || sel < 0 || !rowContains(static_cast<std::size_t>(sel), px, py))
        return 0;
    itemLongPressed.emit(this, sel);
    return 1;
}

int PBList::handlePointerUp(int px, int py) {
    if (!contains(px, py)) return 0;
    int h = getHeight();
    PBListRules::Paging paging = PBListRules::tapPaging(px, py, x, y, getWidth(), h);
    if (paging == PBListRules::noPaging) return 0;
    // A tap pages forward until the last rows meet the bottom of the area
    // under the caption.
    int64_t shown = int64_t{h} - ownCaptionHeight();
    if (paging == PBListRules::pageForward && contentExceeds(shown) && contentExceedsView(shown)) {
        pageBy(true, shown);
        showTurnedPage(-1);
        return 1;
    }
    if (paging == PBListRules::pageBack && scrollOffset > 0 && contentExceeds(h)) {
        pageBy(false, shown);
        showTurnedPage(-1);
        return 1;
    }
    return 0;
}

int PBList::handleKeyRepeat(int key) {
    int h = getHeight();
    if (contentExceeds(h)) {
        PBListRules::Paging paging = PBListRules::keyPaging(key);
        bool forward = paging == PBListRules::pageForward && contentExceedsView(h);
        bool back = paging == PBListRules::pageBack && scrollOffset > 0;
        if (forward || back) {
            // Keys count the whole height as shown, taps only the part under the caption. With
            // content 1000, height 600 and caption 40, keys stop at offset 400 and taps at 440.
            pageBy(forward, h);
            int first = firstVisibleRow();
            if (PBListRules::latchesRelease(key)) repeatLatch = true;
            showTurnedPage(first);
            return 1;
        }
    }
    if (key == KEY_OK) {
        // Unlike a long press by pointer, this reports without a selection too, so listeners must
        // expect index -1.
        itemLongPressed.emit(this, selectedIndex());
        return 1;
    }
    return 0;
}

int PBList::handleKeyRelease(int key) {
    if (key == KEY_DOWN || key == KEY_UP) {
        moveSelection(key == KEY_DOWN);
        return 1;
    }
    if (key == KEY_RIGHT || key == KEY_LEFT) {
        focusLeave.emit(this, key == KEY_RIGHT);
        return 1;
    }
    return 0;
}

void PBList::moveSelection(bool down) {
    PBWidget* cur = currentChild();
    int at = cur ? selectedIndex() : -1;
    int n = static_cast<int>(rowCount());
    int next = -1;
    // A current child that is not a row has no neighbour among the rows.
    if (!cur || at >= 0) {
        // With no current child, Down starts at the first row and Up at the last.
        if (down) {
            for (int i = cur ? at + 1 : 0; i < n && next < 0; ++i)
                if (rowFocusable(static_cast<std::size_t>(i))) next = i;
        } else {
            for (int i = cur ? at - 1 : n - 1; i >= 0 && next < 0; --i)
                if (rowFocusable(static_cast<std::size_t>(i))) next = i;
        }
    }
    if (next >= 0) {
        std::size_t r = static_cast<std::size_t>(next);
        measureForPlacement(r);
        // Just far enough that the edge it is entered by shows.
        int64_t top = rowTop(r);
        int64_t shift = down ? pastBottom(top, rowHeight(r)) : pastTop(top);
        if (shift != 0) {
            scrollOffset = clampToInt(scrollOffset + shift);
            // The rows still have their old places; the flag makes the repaint that follows the
            // focus change lay them out first.
            needsLayout = true;
        }
        focusIndex(next, true);
    } else if (!cur || children.empty()) {
        focusLeave.emit(this, down);
    } else if (at >= 0 && at == (down ? n - 1 : 0)) {
        moveFocusFrom(cur, down);
    }
}

void PBList::pageBy(bool forward, int64_t shown) {
    int h = getHeight();
    int64_t lastOffset = INT64_MAX;
    if (forward) {
        // The last offset matters only when a whole page would pass it.
        int64_t target = truncToInt(scrollOffset + PBListRules::pageShare * h);
        // Asks whether fewer than shown pixels would remain below target. With content 1000, h and
        // shown 600 and offset 0, target is 540 and leaves 460, so the offset stops at 400. The
        // "no" also makes contentLowerBound exact.
        if (!contentExceedsView(target - scrollOffset + shown - 1))
            lastOffset = contentLowerBound() - shown;
        scrollOffset = clampToInt(std::min(target, lastOffset));
    } else {
        // The page before shows rows above the list.
        measureAbove(static_cast<int64_t>(std::ceil(PBListRules::pageShare * h)) + 9);
        scrollOffset = std::max(0, truncToInt(scrollOffset - PBListRules::pageShare * h));
    }
}

int PBList::firstVisibleRow() {
    // pageBy leaves needsLayout alone, so the layout cannot depend on that flag here.
    layout();
    needsLayout = false;
    int top = y;
    int64_t bottom = int64_t{y} + getHeight();
    bool ordered = rowsInOrder();
    for (std::size_t i = firstRowBelow(top), n = rowCount(); i < n; ++i) {
        bool focusableRow = rowFocusable(i);
        // Out of order, a row that cannot take the focus is not even placed.
        if (!ordered && !focusableRow) continue;
        int t = rowTop(i);
        if (t >= bottom) {
            // In order, every later row starts lower still; out of order, a later one may yet lie
            // inside.
            if (ordered) break;
            continue;
        }
        if (t > top && focusableRow) return static_cast<int>(i);
    }
    return -1;
}

void PBList::focusFirstVisible() {
    int row = firstVisibleRow();
    if (row >= 0) focusIndex(row, true);
}

// Placing.

int64_t PBList::pastBottom(int64_t top, int64_t height) {
    int64_t boxBottom = int64_t{y} + getHeight();
    return std::max<int64_t>(0, top + height - boxBottom);
}

int64_t PBList::pastTop(int64_t top) {
    int64_t areaTop = int64_t{y} + ownCaptionHeight();
    return std::min<int64_t>(0, top - areaTop);
}

// The bar starts 4 below the caption and so ends 2 above the list's bottom edge.
int PBList::scrollBarHeight(int capH) { return truncToInt(getHeight() - 6.0 - capH); }

int64_t PBList::shiftToShow(int64_t top, int64_t height) {
    int64_t below = pastBottom(top, height);
    return below > 0 ? below : pastTop(top);
}

// Drawing.

void PBList::draw() {
    clearBackground();
    layoutIfNeeded();
    int w = getWidth();
    int h = getHeight();
    int capH = captionHeight();
    if (contentHeight > int64_t{h} - capH) {
        int barH = scrollBarHeight(capH);
        int barX = x + w - 10;
        int barY = y + capH + 4;
        FillArea(barX, barY, 8, barH, LGRAY);
        DrawRect(barX, barY, 8, barH, BLACK);
        // contentHeight is 0 only in a list too short to show any row.
        if (contentHeight != 0) {
            // With a bar of 500, content 1000 and offset 300, the thumb starts 150 down the bar
            // and is 250 high. The products are 64-bit because they can pass the int range.
            int64_t thumbY = y + (int64_t{barH} * scrollOffset) / contentHeight + capH + 4;
            int64_t thumbH = (int64_t{barH} * barH) / contentHeight;
            FillArea(barX, clampToInt(thumbY), 8, clampToInt(thumbH), BLACK);
        }
    }
    if (border) DrawRect(x, y, w, h, BLACK);
    if (!captionText.empty()) {
        DrawTextRect(x + 4, y + 2, w - 8, capH, captionText.c_str(), ALIGN_CENTER);
        DrawLine(x + 4, y + capH + 2, x + w - 4, y + capH + 4, BLACK);
    }
    int clipTop = y + capH + PBListRules::clipBelowCaption;
    int clipH = h - capH - 6;
    SetClip(x + 2, clipTop, w - 4, clipH);
    // A list too short for its caption has a negative clipH; the rows then get an empty range, not
    // one that ends above its start.
    paintRows(clipTop, clampToInt(int64_t{clipTop} + std::max(clipH, 0)));
    // The focus frame below lies partly outside the rows' clip and would be cut without this
    // reset.
    SetClip(0, 0, ScreenWidth(), ScreenHeight());
    if (border && focused) DrawRect(x + 2, y + 2, w - 4, h - 4, BLACK);
}
