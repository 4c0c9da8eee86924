// The rules every list follows over row indexes and heights, whatever its
// rows are made of (widgets in PBListBox, the lines of a document in the
// editor's view): where the rows and the scroll bar sit, which taps and
// held keys page, and how far a page goes. The numbers are named here
// once.
#ifndef KESTO_TOOLKIT_PBLISTRULES_H
#define KESTO_TOOLKIT_PBLISTRULES_H

#include <cstdint>

class PBListRules {
public:
    // Rows start this far right of the list's left edge and are this much
    // narrower than the list (the margins and the scroll bar).
    static constexpr int rowInset = 4;
    static constexpr int rowWidthLoss = 16;
    // The first row's top lies this far below the caption, and the list
    // clips its rows this far below it.
    static constexpr int rowsBelowCaption = 8;
    static constexpr int clipBelowCaption = 3;
    // The content height is the rows' heights and the caption plus this.
    static constexpr int contentMargin = 18;
    // A page is this share of the list's height.
    static constexpr double pageShare = 0.9;

    static int rowLeft(int listX) { return listX + rowInset; }
    static int rowWidth(int listWidth) { return listWidth - rowWidthLoss; }
    // Whether px lies across a row's width, not in the margins or over the
    // scroll bar.
    static bool inRowColumn(int px, int listX, int listWidth) {
        return px > rowLeft(listX) && px < rowLeft(listX) + rowWidth(listWidth);
    }

    // Which way a tap released at (px, py) on a list at (x, y), w by h,
    // pages when the list can go that way: in its right third, the lower
    // third forward and the upper third back.
    enum Paging { noPaging, pageBack, pageForward };
    static Paging tapPaging(int px, int py, int x, int y, int w, int h);
    // Which way the first repeat of a held key pages: Right and Prev
    // forward, Left and Next back.
    static Paging keyPaging(int key);
    // Whether the release that ends the hold of a paging key must be kept
    // from moving the focus (Right and Left would leave the list).
    static bool latchesRelease(int key);
};

#endif
