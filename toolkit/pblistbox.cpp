#include "toolkit/pblistbox.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <utility>

#include "toolkit/intrange.h"
#include "toolkit/pblistrules.h"

PBListBox::PBListBox(std::string text, PBWidget* parent) : PBList(std::move(text), parent) {}

PBListBox::~PBListBox() {
    for (PBListBoxItem* row : items) delete row;
}

void PBListBox::layout() {
    if (items.empty()) return;
    // Measure in the list's own font, the one draw selects, even when
    // selectIndex or paging lays out with another font selected: rows keep
    // the heights they are drawn with, and their measurements stay valid.
    useOwnFont();
    int capH = captionHeight();
    int64_t content = int64_t{capH} + PBListRules::contentMargin;
    int64_t rowY = int64_t{y} + capH + PBListRules::rowsBelowCaption - scrollOffset;
    int rowX = PBListRules::rowLeft(x);
    int rowW = PBListRules::rowWidth(getWidth());
    std::size_t n = items.size();
    bool inOrder = true;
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
        if (!row) {
            inOrder = false;
            continue;
        }
        // Height 0: the row measures itself.
        row->setGeometry(rowX, clampToInt(rowY), rowW, 0);
        int h = row->getHeight();
        if (h < 0 || rowY != clampToInt(rowY)) inOrder = false;
        rowY += h;
        content += h;
    }
    contentHeight = clampToInt(content);
    rowsInOrder_ = inOrder;
    rowsChanged_ = false;
}

void PBListBox::useOwnFont() {
    ifont* f = getFont();
    if (GetFont() != f) SetFont(f, BLACK);
}

void PBListBox::offerToRows(int type, int par1, int par2) {
    if (isPointerEvent(type))
        offerPointerEvent(type, par1, par2);
    else
        PBWidget::handle(type, par1, par2);
}

bool PBListBox::rowContains(std::size_t i, int px, int py) {
    return items[i] && items[i]->contains(px, py);
}

std::size_t PBListBox::firstRowBelow(int top) {
    if (!rowsInOrder_) return 0;
    auto it = std::upper_bound(items.begin(), items.end(), top,
                               [](int t, const PBListBoxItem* r) { return t < r->y; });
    return static_cast<std::size_t>(it - items.begin());
}

void PBListBox::focusIndex(int index, bool redraw) {
    if (index >= 0 && index < static_cast<int>(items.size()) && items[index])
        items[index]->setFocus(true, redraw);
}

void PBListBox::paintRows(int top, int bottom) {
    // Rows wholly outside the clip would draw nothing; skipping them keeps
    // painting a long list as cheap as painting a screenful.
    std::size_t first = 0, end = 0;
    visibleRange(top, bottom, first, end);
    for (std::size_t i = first; i < end; ++i) {
        if (items[i]) items[i]->paint();
    }
}

bool PBListBox::scrollToIndex(int index) {
    if (index < 0 || index >= static_cast<int>(items.size())) return false;
    return scrollToItem(items[index]);
}

bool PBListBox::scrollToItem(PBListBoxItem* row) {
    if (!row) return false;
    int64_t shift = shiftToShow(row->y, row->getHeight());
    if (shift == 0) return false;
    scrollOffset = clampToInt(scrollOffset + shift);
    return true;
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
    // over every row. The flag is cleared, so that the repaint of the focus
    // change below does not make the same pass again.
    layoutIfNeeded();
    bool scrolled = scrollToIndex(index);
    if (scrolled) layout();
    PBListBoxItem* row = items[index];
    if (!row) return;
    // A row that has the focus already announces nothing, so the repaint
    // the focus change would make must come from here when it scrolled.
    bool hadFocus = row->focused;
    row->setFocus(true, redraw);
    if (redraw && scrolled && hadFocus) (parent ? parent : this)->update(false);
}

PBListBoxItem* PBListBox::addItem(const std::string& text, const std::string& value,
                                  int textFlags) {
    auto* row = new PBListBoxItem(text, this);
    row->owner_ = this;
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
    row->owner_ = nullptr;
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
    return insertAt(static_cast<std::size_t>(at) + 1, anchor, true, text);
}

PBListBoxItem* PBListBox::insertItemBefore(PBListBoxItem* anchor, const std::string& text) {
    int at = indexOf(anchor);
    if (at < 0) return addItem(text, "", ALIGN_LEFT);
    return insertAt(static_cast<std::size_t>(at), anchor, false, text);
}

PBListBoxItem* PBListBox::insertAt(std::size_t pos, PBListBoxItem* anchor, bool after,
                                   const std::string& text) {
    auto* row = new PBListBoxItem(text, this);
    row->owner_ = this;
    row->textFlags = ALIGN_LEFT;
    // Beside its anchor in children too, not at their end: the focus moves
    // through children when it leaves the first or last row, and would jump
    // from the last line to one inserted in the middle.
    std::size_t childPos = children.size();
    if (pos - (after ? 1 : 0) < children.size() && children[pos - (after ? 1 : 0)] == anchor) {
        childPos = pos - (after ? 1 : 0);  // children mirror the rows, as usual
    } else {
        auto it = std::find(children.begin(), children.end(), anchor);
        if (it != children.end()) childPos = static_cast<std::size_t>(it - children.begin());
    }
    if (after && childPos < children.size()) ++childPos;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), row);
    insertChild(childPos, row);
    lastIndex_ = pos;
    // Before the focus change, whose repaint should show the new row in place.
    needsLayout = true;
    if (!currentChild() && focused) row->setFocus(true, true);
    return row;
}

void PBListBox::offerPointerEvent(int type, int px, int py) {
    // Rows of the list's own making ignore every pointer event except a
    // pointer down inside them. Asking each of them would change nothing,
    // and in a long document would cost a pass over every line for every
    // movement of the finger: only the rows under the finger and the other
    // children are asked, in the order of children.
    int result = 0;
    PBWidget* c = currentChild();
    if (c) result = c->handle(type, px, py);
    if (result) {
        // Used by the current child: nobody else is asked.
    } else if (type != EVT_POINTERDOWN) {
        if (hasOtherChildren()) {
            // By index: a child's handler may add or remove children.
            for (std::size_t i = 0; !result && i < children.size(); ++i) {
                PBWidget* child = children[i];
                if (child && child != c && !isPlainRow(child)) result = child->handle(type, px, py);
            }
        }
    } else {
        std::vector<std::size_t> under;
        bool known = rowsUnder(px, py, under);
        if (known && under.size() <= 1 && !hasOtherChildren()) {
            // The usual tap on a document: one row at most, nothing else to
            // ask, and so no order to keep.
            if (!under.empty() && items[under[0]] != c) items[under[0]]->handle(type, px, py);
        } else {
            std::vector<PBWidget*> rows;
            for (std::size_t i : under) rows.push_back(items[i]);
            for (std::size_t i = 0; !result && i < children.size(); ++i) {
                PBWidget* child = children[i];
                if (!child || child == c) continue;
                if (isPlainRow(child)) {
                    bool asked = known ? std::find(rows.begin(), rows.end(), child) != rows.end()
                                       : static_cast<PBListBoxItem*>(child)->contains(px, py);
                    if (!asked) continue;
                }
                result = child->handle(type, px, py);
            }
        }
    }
    focusOnPointerDown(type, px, py);
}

bool PBListBox::isPlainRow(const PBWidget* w) const {
    return typeid(*w) == typeid(PBListBoxItem) && w->children.empty() &&
           static_cast<const PBListBoxItem*>(w)->owner_ == this;
}

bool PBListBox::hasOtherChildren() {
    // Any addChild or removeChild anywhere (a row given a child of its own,
    // say) may change the answer; otherwise the last one still holds.
    if (otherChildrenKnown_ && otherChildrenSeen_ == childListChanges &&
        otherChildrenData_ == children.data() && otherChildrenSize_ == children.size())
        return otherChildren_;
    otherChildren_ = false;
    for (PBWidget* child : children) {
        if (child && !isPlainRow(child)) {
            otherChildren_ = true;
            break;
        }
    }
    otherChildrenKnown_ = true;
    otherChildrenSeen_ = childListChanges;
    otherChildrenData_ = children.data();
    otherChildrenSize_ = children.size();
    return otherChildren_;
}

bool PBListBox::rowsUnder(int px, int py, std::vector<std::size_t>& found) {
    // The last layout stacked the rows in items order; since then none has
    // been added, removed, moved or changed through the list or setText and
    // setLabel. A direct write to a row's fields shows at the next layout.
    if (needsLayout || rowsChanged_ || !rowsInOrder_) return false;
    // Every row from the first whose top is at or below the finger lies
    // wholly below it; the rows above reach down to it only while they
    // overlap their successors, which a stacked row does not.
    auto it = std::lower_bound(items.begin(), items.end(), py,
                               [](const PBListBoxItem* r, int t) { return r->y < t; });
    for (std::size_t i = static_cast<std::size_t>(it - items.begin()); i-- > 0;) {
        PBListBoxItem* r = items[i];
        if (int64_t{r->y} + r->getHeight() <= py) break;
        if (r->contains(px, py)) found.push_back(i);
    }
    std::reverse(found.begin(), found.end());
    return true;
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
    if (!rowsInOrder_) {
        // Rows of a negative height (an odd image) or none at all: no order
        // to search by.
        first = 0;
        end = items.size();
        return;
    }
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
