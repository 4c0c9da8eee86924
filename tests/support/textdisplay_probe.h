// A test's and a benchmark's way into the document view: the reference
// mode in which it measures every row, the true offset, and what it cost.
#ifndef KESTO_TESTS_SUPPORT_TEXTDISPLAY_PROBE_H
#define KESTO_TESTS_SUPPORT_TEXTDISPLAY_PROBE_H

#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/view/textdisplay.h"

struct TextDisplayProbe {
    // Every view measures all its rows whenever it places them, as a list
    // of row widgets does, so that it never counts a row it has not
    // measured and a changed row is measured with the offset kept.
    static void measureEveryRow(bool on) { PBTextDisplay::measureEveryRow_ = on; }

    // The scroll offset with every row above the view measured, given each
    // row's true height; measures nothing.
    static int64_t trueOffset(const PBTextDisplay& v, const std::function<int(size_t)>& heightOf) {
        int64_t offset = v.scrollOffset;
        for (size_t i = 0, top = v.topRow(); i < top; ++i) {
            if (v.heights_.height(i) < 0) offset += heightOf(i) - v.minRowHeight_;
        }
        return offset;
    }

    // Rows measured and layouts that forgot every height, since the view
    // was made.
    static long long measurements(const PBTextDisplay& v) { return v.counters_.measurements; }
    static long long layouts(const PBTextDisplay& v) { return v.counters_.layouts; }
};

#endif
