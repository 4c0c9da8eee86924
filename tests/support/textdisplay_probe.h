// A test's and a benchmark's way into the document view: the reference
// mode in which it measures every row, the true offset, and what it cost.
// Including this header watches every view the program makes.
#ifndef KESTO_TESTS_SUPPORT_TEXTDISPLAY_PROBE_H
#define KESTO_TESTS_SUPPORT_TEXTDISPLAY_PROBE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "app/view/textdisplay.h"

struct TextDisplayProbe {
    // Every view measures all its rows whenever it places them, as a list
    // of row widgets does, so that it never counts a row it has not
    // measured and a changed row is measured with the offset kept.
    static void measureEveryRow(bool on) { watch.everyRow = on; }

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
    static long long measurements(const PBTextDisplay& v) { return watch.of(v).measurements; }
    static long long layouts(const PBTextDisplay& v) { return watch.of(v).layouts; }

private:
    struct Costs {
        long long measurements = 0;
        long long layouts = 0;
    };

    struct Watch final : PBTextDisplay::Watcher {
        Watch() { PBTextDisplay::watcher_ = this; }
        ~Watch() { PBTextDisplay::watcher_ = nullptr; }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

        void noted(const PBTextDisplay& v, Step step) override {
            switch (step) {
                case made: of(v) = Costs(); break;
                case gone:
                    costs.erase(&v);
                    last = nullptr;
                    break;
                case heightsForgotten: ++of(v).layouts; break;
            }
        }

        void measured(const PBTextDisplay& v, size_t rows) override {
            of(v).measurements += static_cast<long long>(rows);
        }

        // The costs of v; the view asked about last is nearly always the
        // one measuring.
        Costs& of(const PBTextDisplay& v) {
            if (last != &v) {
                lastCosts = &costs[&v];
                last = &v;
            }
            return *lastCosts;
        }

        void placing(PBTextDisplay& v) override {
            // Rows measured all along have no height only when they changed
            // or a relayout forgot them: measured, the rows above the view
            // keep it where it is.
            if (everyRow && v.heights_.unknownTotal() > 0)
                v.measureRows(0, v.document.size(), INT64_MAX, true);
        }

        bool everyRow = false;
        // Its elements stay where they are until erased.
        std::unordered_map<const PBTextDisplay*, Costs> costs;
        const PBTextDisplay* last = nullptr;
        Costs* lastCosts = nullptr;
    };

    static inline Watch watch;
};

#endif
