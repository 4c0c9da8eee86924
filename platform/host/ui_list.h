// A column of equal rows for the platform UIs' lists: which row is
// current, which are shown, and where each lies. A list that cannot show
// every row either scrolls with its current row (arrow strips above and
// below its rows, tapped to page) or turns whole pages (a paged list, whose
// owner draws its own page controls).
#ifndef KESTO_HOST_UI_LIST_H
#define KESTO_HOST_UI_LIST_H

#include "geometry.h"

namespace host {

class UiList {
public:
    // box: where the list goes; strip: height of each arrow strip (0: none).
    void place(const Rect& box, int rowHeight, int strip, bool paged);
    void setCount(int n);
    int count() const { return count_; }
    int current() const { return current_; }
    // Clamped to the rows; the view follows.
    void setCurrent(int i);
    int top() const { return top_; }
    // Rows a page holds, at least one.
    int shown() const;
    // One past the last row shown.
    int end() const;
    bool scrolls() const { return count_ > rowsFit(box_); }

    // Row i's rectangle, for top() <= i < end().
    Rect rowRect(int i) const;
    // The row shown at (x, y), or -1.
    int rowAt(int x, int y) const;
    // -1 on the upper arrow strip, 1 on the lower, else 0.
    int stripAt(int x, int y) const;

    void move(int delta);
    // A page on (dir 1) or back (-1); the current row moves by as much.
    void page(int dir);

    // The arrows of a scrolling list, black where there is more to see.
    void drawStrips() const;

private:
    int rowsFit(const Rect& r) const;
    Rect rowsBox() const;
    void follow();

    Rect box_;
    int rowH_ = 1, strip_ = 0;
    bool paged_ = false;
    int count_ = 0, current_ = 0, top_ = 0;
};

}  // namespace host

#endif
