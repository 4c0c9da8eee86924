/*
 * Keeps a current row and a first shown row in step and derives row rectangles and hit tests from
 * them. Changes to the box, count or current row all end in follow(), which brings the current row
 * into view. move() and page() get there through setCurrent(), so they stop at the ends.
 */
#include "ui_list.h"

#include <algorithm>

#include "../inkview.h"
#include "ui_style.h"

namespace host {

void UiList::place(const Rect& box, int rowHeight, int strip, bool paged) {
    box_ = box;
    // At least 1, since rowsFit() divides by it.
    rowH_ = std::max(1, rowHeight);
    strip_ = std::max(0, strip);
    paged_ = paged;
    follow();
}

void UiList::setCount(int n) {
    count_ = std::max(0, n);
    // An empty list keeps current row 0, not -1.
    current_ = std::clamp(current_, 0, std::max(0, count_ - 1));
    follow();
}

void UiList::setCurrent(int i) {
    current_ = std::clamp(i, 0, std::max(0, count_ - 1));
    follow();
}

int UiList::rowsFit(const Rect& r) const { return std::max(1, r.h / rowH_); }

Rect UiList::rowsBox() const {
    // scrolls() measures the whole box, so taking the strips off here cannot change its answer.
    if (!scrolls() || strip_ == 0) return box_;
    return Rect{box_.x, box_.y + strip_, box_.w, std::max(0, box_.h - 2 * strip_)};
}

int UiList::shown() const { return rowsFit(rowsBox()); }

int UiList::end() const { return std::min(count_, top_ + shown()); }

Rect UiList::rowRect(int i) const {
    Rect r = rowsBox();
    return Rect{r.x, r.y + (i - top_) * rowH_, r.w, rowH_};
}

int UiList::rowAt(int x, int y) const {
    // A row taller than the space left still counts as shown, so the point must lie in rowsBox()
    // too.
    for (int i = top_; i < end(); ++i)
        if (rowRect(i).contains(x, y) && rowsBox().contains(x, y)) return i;
    return -1;
}

int UiList::stripAt(int x, int y) const {
    if (!scrolls() || strip_ == 0 || !box_.contains(x, y)) return 0;
    if (y < box_.y + strip_) return -1;
    if (y >= box_.y + box_.h - strip_) return 1;
    return 0;
}

void UiList::move(int delta) { setCurrent(current_ + delta); }

void UiList::page(int dir) { setCurrent(current_ + dir * shown()); }

void UiList::follow() {
    int n = shown();
    if (paged_) {
        // Rounds down to the page's first row: with 5 rows a page, row 7 gives 5.
        top_ = current_ / n * n;
        return;
    }
    if (current_ < top_) top_ = current_;
    if (current_ >= top_ + n) top_ = current_ - n + 1;
    // After the count shrinks or the box grows, this pulls the view back to fill it: 10 rows, 5
    // shown, top at most 5.
    top_ = std::clamp(top_, 0, std::max(0, count_ - n));
}

void UiList::drawStrips() const {
    if (!scrolls() || strip_ == 0) return;
    int t = strip_ * 3 / 4;
    Rect up{box_.x + box_.w / 2 - t, box_.y + (strip_ - t) / 2, 2 * t, t};
    Rect down{up.x, box_.y + box_.h - strip_ + (strip_ - t) / 2, 2 * t, t};
    drawTriangle(up, Pointing::Up, top_ > 0 ? BLACK : LGRAY);
    drawTriangle(down, Pointing::Down, end() < count_ ? BLACK : LGRAY);
}

}  // namespace host
