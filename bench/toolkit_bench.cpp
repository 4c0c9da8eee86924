// The list box as the document view uses it: one row per line, with
// line-number labels, at 10^3 to 10^6 rows. What a person waits for: a layout
// after one line changed, a repaint, a jump to a far line, inserting and
// deleting a line in the middle; and what a row costs in memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/host/emulator.h"
#include "platform/host/trace.h"
#include "toolkit/pblistbox.h"

namespace {

const int kSizes[] = {1000, 10000, 100000, 1000000};

// Lines of a plain-text document: mostly short, some long enough to wrap.
std::string lineText(int i) {
    static const char* const words[] = {"the",   "list", "of",   "rows",   "editor", "line",
                                        "kesto", "text", "file", "reader", "ink",    "page"};
    unsigned h = static_cast<unsigned>(i) * 2654435761u;
    int n = 2 + static_cast<int>(h % 9);
    if (h % 13 == 0) n += 20;  // a paragraph that wraps
    std::string s;
    for (int k = 0; k < n; ++k) {
        if (k) s += ' ';
        s += words[(h >> (k % 16)) % 12];
    }
    return s;
}

std::string labelFor(int i, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%*d", static_cast<int>(std::to_string(n).size()), i + 1);
    return buf;
}

void fill(PBListBox& list, int n) {
    for (int i = 0; i < n; ++i) list.addItem(lineText(i), "", 1)->setLabel(labelFor(i, n));
}

// One document view at a time: the benchmarks of one size share it, since
// filling and first measuring a million rows takes a while.
struct View {
    int rows = 0;
    std::unique_ptr<PBListBox> list;
};

View view;

void releaseView() {
    view.list.reset();
    view.rows = 0;
}

PBListBox& viewOf(int rows) {
    if (view.rows != rows || !view.list) {
        view.list.reset();
        emu::reset();
        host::setTraceKept(false);  // every update would be kept otherwise
        view.list.reset(new PBListBox("", nullptr));
        view.list->setGeometry(0, 0, 600, 800);
        fill(*view.list, rows);
        view.list->setFocus(true, false);
        view.list->update(false);  // the first layout measures every row
        view.rows = rows;
    }
    return *view.list;
}

void layoutAfterOneRowChange(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    PBListBox& list = viewOf(n);
    PBListBoxItem* row = list.items[n / 2];
    std::string a = row->text;
    std::string b = a + " and a good many more words, so that the line wraps onto a second row";
    bool flip = false;
    for (auto _ : state) {
        row->setText((flip = !flip) ? b : a);
        list.layout();
    }
    row->setText(a);
    list.layout();
}

void paint(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    PBListBox& list = viewOf(n);
    list.selectIndex(n / 2, false);
    for (auto _ : state) list.update(false);
}

void paintWithLayout(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    PBListBox& list = viewOf(n);
    list.selectIndex(n / 2, false);
    for (auto _ : state) list.update(true);
}

void selectIndexFarAway(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    PBListBox& list = viewOf(n);
    bool end = false;
    for (auto _ : state) list.selectIndex((end = !end) ? n - 1 : 0, true);
}

void insertItemAfterInTheMiddle(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    PBListBox& list = viewOf(n);
    for (auto _ : state) {
        PBListBoxItem* row = list.insertItemAfter(list.items[n / 2], "a new line");
        state.PauseTiming();
        list.removeItem(row, true);
        state.ResumeTiming();
    }
    list.update(true);
}

void removeItemInTheMiddle(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    PBListBox& list = viewOf(n);
    for (auto _ : state) {
        state.PauseTiming();
        PBListBoxItem* row = list.insertItemAfter(list.items[n / 2], "a new line");
        state.ResumeTiming();
        list.removeItem(row, true);
    }
    list.update(true);
}

// A finger on the selected row: pointer events go down the whole tree, so
// this shows what offering them costs in a long document.
void pointerEvent(benchmark::State& state, int type) {
    int n = static_cast<int>(state.range(0));
    PBListBox& list = viewOf(n);
    list.selectIndex(n / 2, false);
    list.update(false);
    PBListBoxItem* row = list.items[n / 2];
    for (auto _ : state) list.handle(type, row->x + 20, row->y + 5);
}

void pointerDownOnARow(benchmark::State& state) { pointerEvent(state, EVT_POINTERDOWN); }
void pointerMoveOnARow(benchmark::State& state) { pointerEvent(state, EVT_POINTERMOVE); }

// A finger beside the rows (over the scroll bar) of a focused list: no row
// takes it and nothing is redrawn, so this is the hit test alone.
void pointerDownBesideTheRows(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    PBListBox& list = viewOf(n);
    list.selectIndex(n / 2, false);
    list.update(false);
    PBListBoxItem* row = list.items[n / 2];
    for (auto _ : state) list.handle(EVT_POINTERDOWN, list.x + list.getWidth() - 5, row->y + 5);
}

// Heap in use before and after building and laying out a list: rows, their
// strings and labels, their signal connections, the list's vectors.
void memoryPerRow(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    double perRow = 0;
    releaseView();
    for (auto _ : state) {
        emu::reset();
        host::setTraceKept(false);
        size_t before = mallinfo2().uordblks;
        auto* list = new PBListBox("", nullptr);
        list->setGeometry(0, 0, 600, 800);
        fill(*list, n);
        list->update(false);
        size_t after = mallinfo2().uordblks;
        perRow = static_cast<double>(after - before) / n;
        delete list;
    }
    state.counters["bytes_per_row"] = perRow;
}

}  // namespace

int main(int argc, char** argv) {
    // Size-major, so that the benchmarks of one size share one built view.
    struct Bench {
        const char* name;
        void (*run)(benchmark::State&);
    };
    const Bench benches[] = {
        {"layoutAfterOneRowChange", layoutAfterOneRowChange},
        {"paint", paint},
        {"paintWithLayout", paintWithLayout},
        {"selectIndexFarAway", selectIndexFarAway},
        {"insertItemAfterInTheMiddle", insertItemAfterInTheMiddle},
        {"removeItemInTheMiddle", removeItemInTheMiddle},
        {"pointerDownOnARow", pointerDownOnARow},
        {"pointerMoveOnARow", pointerMoveOnARow},
        {"pointerDownBesideTheRows", pointerDownBesideTheRows},
    };
    for (int n : kSizes) {
        std::string s = "/" + std::to_string(n);
        for (const Bench& b : benches) {
            benchmark::RegisterBenchmark((b.name + s).c_str(), b.run)
                ->Arg(n)
                ->Unit(benchmark::kMicrosecond);
        }
        benchmark::RegisterBenchmark(("memoryPerRow" + s).c_str(), memoryPerRow)
            ->Arg(n)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
