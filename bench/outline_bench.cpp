// Outline mode on large documents, in process on the headless emulator:
// the outline view of a 10^5-line outline, and Demote and Move Down of a
// 10^4-line subtree inside a 10^5-line document, each with its Undo.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/commands/outlineview.h"
#include "app/document/outline.h"
#include "app/kesto.h"
#include "app/menu.h"
#include "app/screen/mainscreen.h"
#include "bench/editor_workspace.h"
#include "platform/host/emulator.h"

namespace {

// A line of an outline at level (1 to 4) with some markup: bullets, a
// split line now and then, a hidden line with a child now and then.
std::string outlineLine(long i, int level) {
    std::string s(static_cast<size_t>(level - 1) * 2, ' ');
    if (i % 7 == 0) s += "* ";
    s += "entry " + std::to_string(i);
    if (i % 11 == 0) s += "_more_detail";
    if (i % 53 == 0) s = std::string(s.size() - s.find_first_not_of(' '), ' ') + "#hidden";
    s.resize(std::max<size_t>(s.size(), 40), 'x');
    return s;
}

std::string outlineDocument(long n) {
    std::string doc;
    const int levels[] = {1, 2, 3, 3, 2, 3, 4, 4, 2};
    for (long i = 0; i < n; ++i) doc += outlineLine(i, levels[i % 9]) + "\n";
    return doc;
}

// n lines: top-level lines, with a root at the middle whose subtree has
// subtree lines, then a next sibling with three children and more lines.
std::string subtreeDocument(long n, long subtree) {
    std::string doc;
    long root = n / 2;
    long i = 0;
    for (; i < root; ++i) doc += "top " + std::to_string(i) + "\n";
    doc += "root\n";
    for (long k = 1; k < subtree; ++k) doc += std::string(2 + 2 * (k % 3), ' ') + "child\n";
    i += subtree;
    doc += "next\n  n1\n  n2\n  n3\n";
    i += 4;
    for (; i < n; ++i) doc += "after " + std::to_string(i) + "\n";
    return doc;
}

void BM_OutlineView(benchmark::State& state) {
    long n = state.range(0);
    startEditor(workspace().write("outline.txt", outlineDocument(n)));
    editor().mainScreen->textDisplay.selectIndex(static_cast<int>(n / 2), false);
    for (auto _ : state) {
        outlineAction(editor(), 39);
        state.PauseTiming();
        if (editor().outline.count < n / 2) std::abort();
        emu::command("cancel");
        emu::clearTrace();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
    resetKesto();
}
BENCHMARK(BM_OutlineView)->Arg(100000)->Unit(benchmark::kMillisecond);

// The builder alone, without the table's copy into the contents view.
void BM_OutlineBuild(benchmark::State& state) {
    long n = state.range(0);
    startEditor(workspace().write("outline.txt", outlineDocument(n)));
    const PBTextDisplay& view = editor().mainScreen->textDisplay;
    for (auto _ : state) {
        long long position = 0;
        auto entries = buildOutline(
            view.rowCount(),
            [&view, scratch = std::string()](size_t i) mutable -> const std::string& {
                scratch.assign(view.rowText(i));
                return scratch;
            },
            static_cast<size_t>(n / 2), &position);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
    resetKesto();
}
BENCHMARK(BM_OutlineBuild)->Arg(100000)->Unit(benchmark::kMillisecond);

// action is 51 (Demote) or 53 (Move Down); undo selects which half is
// timed: the command, or the Undo that takes it back.
void subtreeCommand(benchmark::State& state, int action, bool timeUndo) {
    long n = state.range(0), subtree = state.range(1);
    startEditor(workspace().write("subtree.txt", subtreeDocument(n, subtree)));
    PBTextDisplay& view = editor().mainScreen->textDisplay;
    int root = static_cast<int>(n / 2);
    for (auto _ : state) {
        if (timeUndo) state.PauseTiming();
        view.selectIndex(root, false);
        outlineAction(editor(), action);
        if (timeUndo) {
            state.ResumeTiming();
        } else {
            state.PauseTiming();
        }
        view.undo();
        if (timeUndo) state.PauseTiming();
        if (view.rowText(static_cast<size_t>(root)) != "root" || !view.document.undoStack().empty())
            std::abort();
        emu::clearTrace();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * subtree);
    resetKesto();
}

void BM_DemoteSubtree(benchmark::State& state) { subtreeCommand(state, 51, false); }
void BM_DemoteSubtreeUndo(benchmark::State& state) { subtreeCommand(state, 51, true); }
void BM_MoveDownSubtree(benchmark::State& state) { subtreeCommand(state, 53, false); }
void BM_MoveDownSubtreeUndo(benchmark::State& state) { subtreeCommand(state, 53, true); }
BENCHMARK(BM_DemoteSubtree)->Args({100000, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoteSubtreeUndo)->Args({100000, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveDownSubtree)->Args({100000, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveDownSubtreeUndo)->Args({100000, 10000})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
