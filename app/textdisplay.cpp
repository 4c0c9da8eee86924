#include "app/textdisplay.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <utility>

#include "app/mainscreen.h"

PBListBoxItem* currentItem = nullptr;
char* editBuffer = nullptr;
int editBufferSize = 0;

namespace {

// Room the keyboard gets beyond the text it starts with.
constexpr int kEditRoom = 1024;

// The rows of a list in blocks, so that a run of insertions and removals at
// arbitrary positions (the undo of a group) costs about the square root of
// the length each instead of moving every row behind it.
class RowSequence {
public:
    explicit RowSequence(const std::vector<PBListBoxItem*>& rows) {
        for (size_t i = 0; i < rows.size(); i += kBlock) {
            size_t end = std::min(rows.size(), i + kBlock);
            blocks_.emplace_back(rows.begin() + i, rows.begin() + end);
        }
        size_ = rows.size();
    }

    size_t size() const { return size_; }

    // Inserts row before position p; at the end when p is size().
    void insert(size_t p, PBListBoxItem* row) {
        if (blocks_.empty()) blocks_.emplace_back();
        size_t b = 0;
        while (b + 1 < blocks_.size() && p > blocks_[b].size()) p -= blocks_[b++].size();
        std::vector<PBListBoxItem*>& block = blocks_[b];
        block.insert(block.begin() + p, row);
        ++size_;
        if (block.size() > 2 * kBlock) {
            std::vector<PBListBoxItem*> tail(block.begin() + kBlock, block.end());
            block.resize(kBlock);
            blocks_.insert(blocks_.begin() + b + 1, std::move(tail));
        }
    }

    // Takes out and returns the row at position p (p < size()).
    PBListBoxItem* erase(size_t p) {
        size_t b = 0;
        while (p >= blocks_[b].size()) p -= blocks_[b++].size();
        PBListBoxItem* row = blocks_[b][p];
        blocks_[b].erase(blocks_[b].begin() + p);
        if (blocks_[b].empty()) blocks_.erase(blocks_.begin() + b);
        --size_;
        return row;
    }

    std::vector<PBListBoxItem*> flatten() const {
        std::vector<PBListBoxItem*> rows;
        rows.reserve(size_);
        for (const auto& block : blocks_) rows.insert(rows.end(), block.begin(), block.end());
        return rows;
    }

private:
    static constexpr size_t kBlock = 512;
    std::vector<std::vector<PBListBoxItem*>> blocks_;
    size_t size_ = 0;
};

// An edit undone: the record's text back in its row, which becomes the
// current one.
void restoreText(PBTextDisplay& view, const UndoRecord& r) {
    if (PBListBoxItem* row = view.rowAt(r.row)) {
        row->setText(r.text);
        currentItem = row;
    }
}

int decimalDigits(size_t n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

}  // namespace

PBTextDisplay::PBTextDisplay(const std::string& text, PBWidget* parent) : PBListBox(text, parent) {}

PBTextDisplay::~PBTextDisplay() = default;

int PBTextDisplay::handle(int type, int par1, int par2) {
    orderChildren();
    if (PBListBox::handle(type, par1, par2)) return 0;
    if ((type == EVT_KEYPRESS || type == EVT_KEYRELEASE) && par1 == KEY_OK) {
        currentItem = dynamic_cast<PBListBoxItem*>(currentChild());
        if (!currentItem) return 0;
        // A row cut off by the edge of the view is not edited: the person
        // cannot see what they would change. A row taller than the whole
        // view can never be seen whole; while it fills the view (from the
        // top edge, or the list's start, to the bottom edge, or the list's
        // end) it shows all it can, and OK must still edit it, or such a
        // line could not be edited with OK at all.
        long long top = currentItem->y;
        long long height = currentItem->getHeight();
        long long bottom = top + height;
        long long viewBottom = static_cast<long long>(y) + getHeight();
        bool fillsTheView = height > getHeight() && (top <= y || currentItem == items.front()) &&
                            (bottom >= viewBottom || currentItem == items.back());
        if ((top < y || bottom > viewBottom) && !fillsTheView) return 0;
        if (type == EVT_KEYPRESS) return 0;
        editLine(false);
        return 1;
    }
    if (type == EVT_POINTERUP && contains(par1, par2)) {
        // Only the rows under the finger when the last layout's positions
        // hold: a tap in a long document must not ask every row.
        std::vector<std::size_t> under;
        bool placed = rowsUnder(par1, par2, under);
        std::vector<PBListBoxItem*> found;
        for (std::size_t i : under) found.push_back(items[i]);
        for (PBListBoxItem* row : placed ? found : items) {
            if (!row->contains(par1, par2) || !row->focusable) continue;
            // The repaint below shows the new focus: one update, not two.
            row->setFocus(true, false);
            update(false);
            currentItem = row;
            editLine(false);
            return 1;
        }
    }
    return 0;
}

void PBTextDisplay::draw() {
    // A text that became shorter than its scroll position (a long line
    // edited short, rows removed at the end) would leave the view blank:
    // it is scrolled back so that its end meets the view's bottom.
    layoutNow();
    int64_t shown = int64_t{getHeight()} - captionHeight();
    int64_t lastOffset = std::max<int64_t>(0, int64_t{contentHeight} - shown);
    if (!items.empty() && scrollOffset > lastOffset) {
        scrollOffset = static_cast<int>(lastOffset);
        layout();
    }
    PBListBox::draw();
}

void PBTextDisplay::editLine(bool copied) {
    if (!currentItem) return;
    const std::string& start = copied ? copiedLine : currentItem->text;
    // The keyboard takes its size as an int; a line too long for it cannot
    // be edited in it at all.
    if (start.size() > static_cast<size_t>(INT_MAX - kEditRoom)) return;
    pendingUndo.kind = 0;
    pendingUndo.row = indexOf(currentItem);
    pendingUndo.text = start;
    delete[] editBuffer;
    editBufferSize = static_cast<int>(start.size()) + kEditRoom;
    editBuffer = new char[editBufferSize];
    std::memcpy(editBuffer, start.data(), start.size());
    editBuffer[start.size()] = '\0';
    modified = true;
    OpenKeyboard("Edit", editBuffer, editBufferSize, 0, edit_kbd_hndl);
}

void edit_kbd_hndl(char* text) {
    if (text && currentItem && mainScreen) {
        PBTextDisplay& view = mainScreen->textDisplay;
        currentItem->setText(text);
        view.modified = true;
        view.pushUndo(view.pendingUndo);
        view.relabel();
        view.update(true);
    }
    delete[] editBuffer;
    editBuffer = nullptr;
    editBufferSize = 0;
}

void PBTextDisplay::undo() {
    if (undoStack.empty()) {
        Message(ICON_ERROR, "Undo", "Nothing to undo", 60000);
        return;
    }
    undoRecord();
    relabel();
    update(true);
}

void PBTextDisplay::undoRecord() {
    if (undoStack.empty()) {
        Message(ICON_ERROR, "Undo", "Nothing to undo", 60000);
        return;
    }
    UndoRecord r = undoStack.back();
    switch (r.kind) {
        case 0: restoreText(*this, r); break;
        case 1:
            if (PBListBoxItem* row = rowAt(r.row)) {
                removeRow(row);
                currentItem = nullptr;
            }
            break;
        case 2:
            // Before no row (a position past the end) appends.
            currentItem = insertItemBefore(rowAt(r.row), r.text);
            break;
        case 3:
            for (int k = 0; k < r.count && undoStack.size() > 1; ++k) {
                undoStack.pop_back();
                restoreText(*this, undoStack.back());
            }
            break;
        case 4:
        case 5: undoRowGroup(r); break;
        case 6:
            undoStack.pop_back();
            undoRecord();
            undoRecord();
            break;
        default: break;
    }
    if (currentItem) reveal(currentItem);
    if (r.kind != 6 && !undoStack.empty()) undoStack.pop_back();
    // Back at the depth of the last read or save the text is the file's
    // again; at any other depth it differs.
    modified = undoStack.size() != cleanDepth;
}

void PBTextDisplay::pushUndo(const UndoRecord& r) {
    if (undoStack.size() < cleanDepth) cleanDepth = noCleanDepth;
    undoStack.push_back(r);
}

void PBTextDisplay::clearUndo() {
    undoStack.clear();
    cleanDepth = 0;
}

void PBTextDisplay::undoRowGroup(const UndoRecord& group) {
    bool removing = group.kind == 4;
    PBWidget* selection = currentChild();
    RowSequence rows(items);
    std::vector<PBListBoxItem*> removed;
    for (int k = 0; k < group.count && undoStack.size() > 1; ++k) {
        undoStack.pop_back();
        const UndoRecord& q = undoStack.back();
        if (removing) {
            if (q.row < 0 || static_cast<size_t>(q.row) >= rows.size()) continue;
            removed.push_back(rows.erase(static_cast<size_t>(q.row)));
            currentItem = nullptr;
        } else {
            // addItem makes the row as insertItemBefore would (flags 1, no
            // value); its place comes from the sequence below.
            PBListBoxItem* row = addItem(q.text, "", ALIGN_LEFT);
            size_t at = q.row < 0 ? rows.size() : std::min(static_cast<size_t>(q.row), rows.size());
            rows.insert(at, row);
            currentItem = row;
        }
    }
    if (!removed.empty() || !removing) {
        std::vector<PBListBoxItem*> before;
        if (removing) before.swap(items);
        items = rows.flatten();
        if (removing) dropRows(before, removed, selection);
        syncChildren();
        needsLayout = true;
    }
}

void PBTextDisplay::dropRows(const std::vector<PBListBoxItem*>& before,
                             const std::vector<PBListBoxItem*>& removed, PBWidget* selection) {
    std::unordered_set<PBWidget*> gone(removed.begin(), removed.end());
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](PBWidget* w) { return gone.count(w) != 0; }),
                   children.end());
    // As removing the rows one by one would: the selection, when it went,
    // passes to the first row after it that stayed, else to the last row.
    if (selection && gone.count(selection)) {
        PBListBoxItem* next = nullptr;
        auto at = std::find(before.begin(), before.end(), selection);
        for (auto it = at; it != before.end() && !next; ++it) {
            if (!gone.count(*it)) next = *it;
        }
        if (!next && !items.empty()) next = items.back();
        current = nullptr;
        if (next && focused) next->setFocus(true, false);
    }
    for (PBListBoxItem* row : removed) delete row;
}

void PBTextDisplay::removeRow(PBListBoxItem* row) {
    // Hand the focus on first, without a repaint: the command that removes
    // the row repaints once when it ends.
    if (currentChild() == row && focused) {
        int at = indexOf(row);
        PBListBoxItem* next = rowAt(at + 1);
        if (!next) next = rowAt(at - 1);
        if (next) next->setFocus(true, false);
    }
    removeItem(row, true);
}

void PBTextDisplay::insertRowsAfter(PBListBoxItem* anchor, size_t firstNew) {
    int at = indexOf(anchor);
    if (at >= 0) insertRowsAt(static_cast<size_t>(at) + 1, firstNew);
}

void PBTextDisplay::insertRowsAt(size_t at, size_t firstNew) {
    // The new rows were appended; move them into place in one pass instead
    // of one insertion (and one move of every later row) each.
    if (firstNew > items.size() || at > firstNew) return;
    std::rotate(items.begin() + static_cast<std::ptrdiff_t>(at),
                items.begin() + static_cast<std::ptrdiff_t>(firstNew), items.end());
    syncChildren();
    needsLayout = true;
}

void PBTextDisplay::orderChildren() {
    if (orderSeen_ != childListChanges) syncChildren();
}

void PBTextDisplay::syncChildren() {
    orderSeen_ = childListChanges;
    if (children.size() == items.size()) {
        // Only rows: the common case, one pass.
        if (!std::equal(items.begin(), items.end(), children.begin()))
            std::copy(items.begin(), items.end(), children.begin());
        return;
    }
    // Other children keep their places; the rows fill theirs in order.
    std::unordered_set<const PBWidget*> rows(items.begin(), items.end());
    size_t k = 0;
    for (PBWidget*& child : children) {
        if (k < items.size() && rows.count(child)) child = items[k++];
    }
}

void PBTextDisplay::removeRows(size_t first, size_t count) {
    if (first >= items.size() || count == 0) return;
    count = std::min(count, items.size() - first);
    PBWidget* selection = currentChild();
    std::vector<PBListBoxItem*> before = items;
    auto from = items.begin() + static_cast<std::ptrdiff_t>(first);
    auto to = from + static_cast<std::ptrdiff_t>(count);
    std::vector<PBListBoxItem*> removed(from, to);
    items.erase(from, to);
    dropRows(before, removed, selection);
    needsLayout = true;
}

void PBTextDisplay::renumber() {
    relabel();
    update(true);
}

void PBTextDisplay::relabel() {
    size_t n = items.size();
    if (n == 0) return;
    if (!showLineNumbers) {
        for (PBListBoxItem* row : items) {
            if (!row->label.empty()) row->setLabel("");
        }
        return;
    }
    char format[16];
    std::snprintf(format, sizeof format, "%%%dd", decimalDigits(n));
    char label[32];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(label, sizeof label, format, static_cast<int>(i + 1));
        // Only a label that changed costs the row a new measurement.
        if (items[i]->label != label) items[i]->setLabel(label);
    }
}

void PBTextDisplay::layoutNow() {
    if (!needsLayout) return;
    layout();
    needsLayout = false;
}

void PBTextDisplay::refit() {
    layoutNow();
    PBListBoxItem* row = selectedItem();
    if (row && scrollToItem(row)) layout();
}

void PBTextDisplay::reveal(PBListBoxItem* row) {
    // selectItem scrolls by the positions of the last layout, which rows
    // added or removed since have not got yet.
    layoutNow();
    selectItem(row, false);
}

int PBTextDisplay::indexOf(const PBListBoxItem* row) const {
    if (!row) return -1;
    size_t n = items.size();
    if (lastIndex_ < n && items[lastIndex_] == row) return static_cast<int>(lastIndex_);
    auto it = std::find(items.begin(), items.end(), row);
    if (it == items.end()) return -1;
    lastIndex_ = static_cast<size_t>(it - items.begin());
    return static_cast<int>(lastIndex_);
}

PBListBoxItem* PBTextDisplay::rowAt(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return nullptr;
    return items[static_cast<size_t>(i)];
}
