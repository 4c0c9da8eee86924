// Single commands of the editor on documents of 10^4 to 10^6 lines, with
// line numbers off and on: each command's cost should not grow with the
// document. Counters give the rows measured and the layouts that forgot
// every height, per command.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/commands/linecommands.h"
#include "app/screen/mainscreen.h"
#include "bench/editor_workspace.h"
#include "platform/host/emulator.h"
#include "tests/support/textdisplay_probe.h"

namespace {

PBTextDisplay& view() { return editor().mainScreen->textDisplay; }

// The editor on n lines, line numbers as asked, the middle row selected and
// current after a jump to the last line and back, as a person would reach
// it: the rows passed over stay unmeasured.
void prepare(benchmark::State& state) {
    long n = state.range(0);
    startEditor(document(n));
    editor().mainScreen->setLineNumbers(state.range(1) != 0);
    editor().mainScreen->gotoLine(-1);
    editor().mainScreen->gotoLine(static_cast<int>(n / 2));
    view().currentItem = RowRef::at(view().selectedIndex());
}

// The counters of the timed parts only: what a benchmark does between
// pause() and resume() (putting the document back) is not counted.
struct Counted {
    explicit Counted(benchmark::State& s) : state(s) { take(measured, layouts, updates); }
    ~Counted() {
        long long m, l;
        size_t u;
        take(m, l, u);
        double n = static_cast<double>(state.iterations());
        state.counters["measured"] = static_cast<double>(m - measured - pausedMeasured) / n;
        state.counters["layouts"] = static_cast<double>(l - layouts - pausedLayouts) / n;
        state.counters["updates"] = static_cast<double>(u - updates - pausedUpdates) / n;
        resetKesto();
    }
    void pause() {
        state.PauseTiming();
        take(pauseMeasured, pauseLayouts, pauseUpdates);
    }
    void resume() {
        long long m, l;
        size_t u;
        take(m, l, u);
        pausedMeasured += m - pauseMeasured;
        pausedLayouts += l - pauseLayouts;
        pausedUpdates += u - pauseUpdates;
        state.ResumeTiming();
    }
    void take(long long& m, long long& l, size_t& u) {
        m = TextDisplayProbe::measurements(view());
        l = TextDisplayProbe::layouts(view());
        const auto& t = emu::trace();
        for (; traced < t.size(); ++traced) updatesSeen += t[traced].rfind("PartialUpdate", 0) == 0;
        u = updatesSeen;
    }
    benchmark::State& state;
    size_t traced = 0, updatesSeen = 0;
    long long measured = 0, layouts = 0, pauseMeasured = 0, pauseLayouts = 0;
    long long pausedMeasured = 0, pausedLayouts = 0;
    size_t updates = 0, pauseUpdates = 0, pausedUpdates = 0;
};

void BM_KeyDown(benchmark::State& state) {
    prepare(state);
    Counted c(state);
    bool down = true;
    for (auto _ : state) {
        run(down ? "key DOWN" : "key UP");
        down = !down;
    }
}

void BM_PageForward(benchmark::State& state) {
    prepare(state);
    Counted c(state);
    bool forward = true;
    for (auto _ : state) {
        run(forward ? "hold RIGHT" : "hold LEFT");
        forward = !forward;
    }
}

void BM_EditLine(benchmark::State& state) {
    prepare(state);
    Counted c(state);
    for (auto _ : state) {
        run("key OK");
        run("type an edited line of some length, as a person would type it");
        c.pause();
        view().undo();
        view().currentItem = RowRef::at(view().selectedIndex());
        c.resume();
    }
}

void BM_InsertAfter(benchmark::State& state) {
    prepare(state);
    Counted c(state);
    for (auto _ : state) {
        insertLine(editor(), true);
        run("type a new line");
        c.pause();
        view().undo();
        view().undo();
        editor().mainScreen->gotoLine(static_cast<int>(state.range(0) / 2));
        view().currentItem = RowRef::at(view().selectedIndex());
        c.resume();
    }
}

void BM_Delete(benchmark::State& state) {
    prepare(state);
    Counted c(state);
    for (auto _ : state) {
        deleteLine(editor());
        c.pause();
        view().undo();
        c.resume();
    }
}

void BM_UndoDelete(benchmark::State& state) {
    prepare(state);
    Counted c(state);
    for (auto _ : state) {
        c.pause();
        deleteLine(editor());
        c.resume();
        view().undo();
    }
}

void BM_UndoInsert(benchmark::State& state) {
    prepare(state);
    Counted c(state);
    for (auto _ : state) {
        c.pause();
        insertLine(editor(), true);
        run("cancel");
        c.resume();
        view().undo();
        c.pause();
        view().currentItem = RowRef::at(view().selectedIndex());
        c.resume();
    }
}

void BM_GotoLine(benchmark::State& state) {
    prepare(state);
    Counted c(state);
    long n = state.range(0);
    long k = 0;
    for (auto _ : state) {
        // Far jumps across the whole document.
        k = (k + n / 3 + 7) % n;
        editor().mainScreen->gotoLine(static_cast<int>(k + 1));
    }
}

void sizes(benchmark::internal::Benchmark* b) {
    for (long n : {10000L, 100000L, 1000000L})
        for (int numbers : {0, 1}) b->Args({n, numbers});
    b->ArgNames({"lines", "numbers"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_KeyDown)->Apply(sizes);
BENCHMARK(BM_PageForward)->Apply(sizes);
BENCHMARK(BM_EditLine)->Apply(sizes);
BENCHMARK(BM_InsertAfter)->Apply(sizes);
// At exactly 10^k lines a Delete, and its Undo, take the labels across a
// power of ten; one line more shows the same commands off the boundary.
void sizesAndOffTheBoundary(benchmark::internal::Benchmark* b) {
    sizes(b);
    b->Args({1000001L, 1});
}

BENCHMARK(BM_Delete)->Apply(sizesAndOffTheBoundary);
BENCHMARK(BM_UndoDelete)->Apply(sizesAndOffTheBoundary);
BENCHMARK(BM_UndoInsert)->Apply(sizes);
BENCHMARK(BM_GotoLine)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
