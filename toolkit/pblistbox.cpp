#include "toolkit/pblistbox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <utility>

bool PBListBox::repeatLatch = false;

namespace {

int clampToInt(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

// Toward zero, and inside the int range (a double outside it would be UB).
int truncToInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(std::trunc(v));
}

}  // namespace

PBListBox::PBListBox(std::string text, PBWidget* parent) : PBWidget(std::move(text), parent) {}

PBListBox::~PBListBox() {
    for (PBListBoxItem* row : items) delete row;
}

void PBListBox::layout() {
    if (items.empty()) return;
    // Measure in the list's own font, the one draw selects, even when
    // selectIndex or paging lays out with another font selected: rows keep
    // the heights they are drawn with, and their measurements stay valid.
    ifont* f = getFont();
    if (GetFont() != f) SetFont(f, BLACK);
    int capH = captionHeight();
    int64_t content = int64_t{capH} + 18;
    int64_t rowY = int64_t{y} + capH + 8 - scrollOffset;
    int rowX = x + 4;
    int rowW = getWidth() - 16;
    std::size_t n = items.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A long list is far larger than the caches: fetch rows a few
        // steps ahead, the row itself first and then the text it hashes.
        if (i + 8 < n && items[i + 8]) {
            const char* ahead = reinterpret_cast<const char*>(items[i + 8]);
            for (std::size_t off = 0; off < sizeof(PBListBoxItem); off += 64)
                __builtin_prefetch(ahead + off);
        }
        if (i + 4 < n && items[i + 4]) __builtin_prefetch(items[i + 4]->text.data());
        PBListBoxItem* row = items[i];
        if (!row) continue;
        // Height 0: the row measures itself.
        row->setGeometry(rowX, clampToInt(rowY), rowW, 0);
        int h = row->getHeight();
        rowY += h;
        content += h;
    }
    contentHeight = clampToInt(content);
}

int PBListBox::handle(int type, int par1, int par2) {
    switch (type) {
        case EVT_POINTERUP:
        case EVT_POINTERDOWN:
        case EVT_POINTERMOVE:
        case EVT_POINTERLONG:
        case EVT_POINTERHOLD: offerPointerEvent(type, par1, par2); break;
        default: PBWidget::handle(type, par1, par2); break;
    }
    int w = getWidth();
    int h = getHeight();

    if (type == EVT_POINTERLONG) {
        PBListBoxItem* sel = selectedItem();
        if (contains(par1, par2) && sel && sel->contains(par1, par2)) {
            itemLongPressed.emit(this, selectedIndex());
            return 1;
        }
    } else if (type == EVT_POINTERUP && contains(par1, par2) && par1 > x + 2.0 * w / 3) {
        // A tap in the right third pages: its lower third forward, its
        // upper third back.
        int capH = captionHeight();
        int64_t shown = int64_t{h} - capH;
        int64_t lastOffset = contentHeight - shown;
        if (contentHeight > shown && scrollOffset < lastOffset &&
            par2 > y + h * 0.6666666666666666) {
            int64_t next = truncToInt(scrollOffset + 0.9 * h);
            scrollOffset = clampToInt(std::min(next, lastOffset));
            update(true);
            return 1;
        }
        if (contentHeight > h && scrollOffset > 0 && par2 < y + h * 0.3333333333333333) {
            scrollOffset = std::max(0, truncToInt(scrollOffset - 0.9 * h));
            update(true);
            return 1;
        }
    } else if (type == EVT_KEYREPEAT && par2 == 1) {
        if (contentHeight > h) {
            int64_t lastOffset = int64_t{contentHeight} - h;
            bool forward = (par1 == KEY_RIGHT || par1 == KEY_PREV) && scrollOffset < lastOffset;
            bool back = (par1 == KEY_LEFT || par1 == KEY_NEXT) && scrollOffset > 0;
            if (forward || back) {
                if (forward) {
                    int64_t next = truncToInt(scrollOffset + 0.9 * h);
                    scrollOffset = clampToInt(std::min(next, lastOffset));
                } else {
                    scrollOffset = std::max(0, truncToInt(scrollOffset - 0.9 * h));
                }
                focusFirstVisible();
                // Keeps the release that ends the hold from moving the focus.
                if (par1 == KEY_RIGHT || par1 == KEY_LEFT) repeatLatch = true;
                update(true);
                return 1;
            }
        }
        if (par1 == KEY_OK) {
            itemLongPressed.emit(this, selectedIndex());
            return 1;
        }
    } else if (type == EVT_KEYRELEASE && !repeatLatch) {
        PBWidget* cur = currentChild();
        int at = cur ? indexOf(cur) : -1;
        int n = static_cast<int>(items.size());
        if (par1 == KEY_DOWN || par1 == KEY_UP) {
            bool down = par1 == KEY_DOWN;
            PBListBoxItem* next = nullptr;
            if (!cur || at >= 0) {
                if (down) {
                    for (int i = cur ? at + 1 : 0; i < n && !next; ++i) {
                        if (items[i] && items[i]->focusable) next = items[i];
                    }
                } else {
                    for (int i = cur ? at - 1 : n - 1; i >= 0 && !next; --i) {
                        if (items[i] && items[i]->focusable) next = items[i];
                    }
                }
            }
            if (next) {
                if (down) {
                    int64_t bottom = int64_t{next->y} + next->getHeight();
                    int64_t boxBottom = int64_t{y} + h;
                    if (bottom > boxBottom) {
                        scrollOffset = clampToInt(scrollOffset + (bottom - boxBottom));
                        needsLayout = true;
                    }
                } else {
                    int64_t areaTop = int64_t{y} + captionHeight();
                    if (next->y < areaTop) {
                        scrollOffset = clampToInt(scrollOffset + (next->y - areaTop));
                        needsLayout = true;
                    }
                }
                next->setFocus(true, true);
                return 1;
            }
            if (!cur || children.empty()) {
                focusLeave.emit(this, down);
            } else if (at >= 0 && at == (down ? n - 1 : 0)) {
                moveFocusFrom(cur, down);
            }
            return 1;
        }
        if (par1 == KEY_RIGHT || par1 == KEY_LEFT) {
            focusLeave.emit(this, par1 == KEY_RIGHT);
            return 1;
        }
    }
    if (type == EVT_KEYPRESS) repeatLatch = false;
    return 0;
}

void PBListBox::draw() {
    clearBackground();
    if (needsLayout) {
        layout();
        needsLayout = false;
    }
    int w = getWidth();
    int h = getHeight();
    int capH = captionHeight();
    if (contentHeight > int64_t{h} - capH) {
        int barH = truncToInt(h - 6.0 - capH);
        int barX = x + w - 10;
        int barY = y + capH + 4;
        FillArea(barX, barY, 8, barH, LGRAY);
        DrawRect(barX, barY, 8, barH, BLACK);
        // contentHeight is 0 only in a list too short to show any row.
        if (contentHeight != 0) {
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
    int clipTop = y + capH + 3;
    int clipH = h - capH - 6;
    SetClip(x + 2, clipTop, w - 4, clipH);
    // Rows wholly outside the clip would draw nothing; skipping them keeps
    // painting a list of a million rows as cheap as painting a screenful.
    std::size_t first = 0, end = 0;
    visibleRange(clipTop, clampToInt(int64_t{clipTop} + std::max(clipH, 0)), first, end);
    for (std::size_t i = first; i < end; ++i) {
        if (items[i]) items[i]->paint();
    }
    SetClip(0, 0, ScreenWidth(), ScreenHeight());
    if (border && focused) DrawRect(x + 2, y + 2, w - 4, h - 4, BLACK);
}

int PBListBox::captionHeight() {
    if (captionText.empty()) return 0;
    return TextRectHeight(getWidth() - 8, captionText.c_str(), ALIGN_CENTER);
}

std::string PBListBox::caption() { return captionText; }

void PBListBox::setCaption(const std::string& caption) { captionText = caption; }

bool PBListBox::scrollToIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) return false;
    return scrollToItem(items[index]);
}

bool PBListBox::scrollToItem(PBListBoxItem* row) {
    if (!row) return false;
    int64_t bottom = int64_t{row->y} + row->getHeight();
    int64_t boxBottom = int64_t{y} + getHeight();
    int64_t areaTop = int64_t{y} + captionHeight();
    if (bottom > boxBottom) {
        scrollOffset = clampToInt(scrollOffset + (bottom - boxBottom));
        return true;
    }
    if (row->y < areaTop) {
        scrollOffset = clampToInt(scrollOffset + (row->y - areaTop));
        return true;
    }
    return false;
}

void PBListBox::selectItem(PBListBoxItem* row, bool redraw) {
    int at = indexOf(row);
    if (at >= 0) selectIndex(at, redraw);
}

void PBListBox::selectIndex(int index, bool redraw) {
    if (index < 0 || index >= static_cast<int>(items.size())) return;
    // Rows added or changed since the last layout have no position to
    // scroll by yet (a new row sits at the list's corner): place them first.
    // One layout when nothing scrolls: in a long list each costs a pass
    // over every row.
    if (needsLayout) layout();
    if (scrollToIndex(index)) layout();
    if (items[index]) items[index]->setFocus(true, redraw);
}

PBListBoxItem* PBListBox::addItem(const std::string& text, const std::string& value,
                                  int textFlags) {
    auto* row = new PBListBoxItem(text, this);
    row->value = value;
    row->textFlags = textFlags;
    items.push_back(row);
    addChild(row);
    if (!currentChild() && focused) row->setFocus(true, false);
    needsLayout = true;
    return row;
}

PBListBoxItem* PBListBox::addImageItem(boost::shared_ptr<PBImage> image, const std::string& value,
                                       int textFlags) {
    PBListBoxItem* row = addItem("", value, textFlags);
    row->image = image;
    return row;
}

void PBListBox::clear() {
    children.clear();
    for (PBListBoxItem* row : items) delete row;
    items.clear();
    needsLayout = true;
    current = nullptr;
}

int PBListBox::selectedIndex() { return indexOf(currentChild()); }

PBListBoxItem* PBListBox::selectedItem() {
    int at = selectedIndex();
    if (at < 0 || at >= static_cast<int>(items.size())) return nullptr;
    return items[at];
}

PBListBoxItem* PBListBox::removeItem(PBListBoxItem* row, bool destroy) {
    int at = indexOf(row);
    if (at < 0) return nullptr;
    items.erase(items.begin() + at);
    removeChild(row);
    PBListBoxItem* candidate = nullptr;
    if (at < static_cast<int>(items.size()))
        candidate = items[at];
    else if (!items.empty())
        candidate = items.back();
    // Before the focus change, whose repaint should show the rows closed up.
    needsLayout = true;
    if (candidate && !currentChild() && focused) candidate->setFocus(true, true);
    if (destroy) {
        // A later row at the same address must not pass for the selection.
        if (current == row) current = nullptr;
        delete row;
        return nullptr;
    }
    return row;
}

PBListBoxItem* PBListBox::insertItemAfter(PBListBoxItem* anchor, const std::string& text) {
    int at = indexOf(anchor);
    if (at < 0) return addItem(text, "", ALIGN_LEFT);
    return insertAt(static_cast<std::size_t>(at) + 1, text);
}

PBListBoxItem* PBListBox::insertItemBefore(PBListBoxItem* anchor, const std::string& text) {
    int at = indexOf(anchor);
    if (at < 0) return addItem(text, "", ALIGN_LEFT);
    return insertAt(static_cast<std::size_t>(at), text);
}

PBListBoxItem* PBListBox::insertAt(std::size_t pos, const std::string& text) {
    auto* row = new PBListBoxItem(text, this);
    row->textFlags = ALIGN_LEFT;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), row);
    addChild(row);
    lastIndex_ = pos;
    // Before the focus change, whose repaint should show the new row in place.
    needsLayout = true;
    if (!currentChild() && focused) row->setFocus(true, true);
    return row;
}

void PBListBox::offerPointerEvent(int type, int px, int py) {
    // A row of the list's own making (exactly a PBListBoxItem, whose handle
    // is the base one) with no children of its own ignores every pointer
    // event except a pointer down inside it. Offering the event to the
    // others would change nothing, and in a long document would cost a
    // pair of calls per line for every movement of the finger.
    auto ignores = [type, px, py](PBWidget* w) {
        if (typeid(*w) != typeid(PBListBoxItem) || !w->children.empty()) return false;
        return type != EVT_POINTERDOWN ||
               !static_cast<PBListBoxItem*>(w)->PBListBoxItem::contains(px, py);
    };
    int result = 0;
    PBWidget* c = currentChild();
    if (c) result = c->handle(type, px, py);
    // By index: a child's handler may add or remove children.
    for (std::size_t i = 0; !result && i < children.size(); ++i) {
        PBWidget* child = children[i];
        if (!child || child == c || ignores(child)) continue;
        result = child->handle(type, px, py);
    }
    if (type == EVT_POINTERDOWN && contains(px, py) && isVisible(false) && focusable)
        setFocus(true, true);
}

void PBListBox::focusFirstVisible() {
    layout();
    int top = y;
    int64_t bottom = int64_t{y} + getHeight();
    // Rows lie in order after the layout: start at the first below the top.
    auto it = std::upper_bound(items.begin(), items.end(), top,
                               [](int t, const PBListBoxItem* r) { return !r || t < r->y; });
    for (; it != items.end(); ++it) {
        PBListBoxItem* r = *it;
        if (!r) continue;
        if (r->y >= bottom) break;
        if (r->y > top && r->focusable) {
            r->setFocus(true, true);
            return;
        }
    }
}

int PBListBox::indexOf(const PBWidget* row) const {
    if (!row) return -1;
    std::size_t n = items.size();
    // The selection, or a neighbour of it, nearly always.
    for (std::size_t d : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        if (lastIndex_ + d < n && items[lastIndex_ + d] == row) return int(lastIndex_ += d);
        if (d <= lastIndex_ && lastIndex_ - d < n && items[lastIndex_ - d] == row)
            return int(lastIndex_ -= d);
    }
    auto it = std::find(items.begin(), items.end(), row);
    if (it == items.end()) return -1;
    lastIndex_ = static_cast<std::size_t>(it - items.begin());
    return static_cast<int>(lastIndex_);
}

void PBListBox::visibleRange(int top, int bottom, std::size_t& first, std::size_t& end) {
    // Rows lie in order of their top edges after a layout. Start at the last
    // row that begins above the clip, and walk back over any row that still
    // reaches into it.
    auto it = std::lower_bound(items.begin(), items.end(), top,
                               [](const PBListBoxItem* r, int t) { return !r || r->y < t; });
    std::size_t i = static_cast<std::size_t>(it - items.begin());
    while (i > 0) {
        PBListBoxItem* r = items[i - 1];
        if (r && int64_t{r->y} + r->getHeight() <= top) break;
        --i;
    }
    first = i;
    end = i;
    while (end < items.size() && (!items[end] || items[end]->y < bottom)) ++end;
}
