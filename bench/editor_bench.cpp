// The editor on large documents, run in process on the headless emulator:
// a whole session beside the same work done by vim, start-up on a file to
// its first screen (with the layouts, rows measured and updates it took),
// saving it, editing a line and deleting one (each with its repaint), and
// the Undo of a group of re-inserted rows. Lines are 60 bytes, as a
// typical note.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/document/cmdline.h"
#include "app/kesto.h"
#include "app/screen/mainscreen.h"
#include "bench/editor_workspace.h"
#include "platform/host/emulator.h"
#include "tests/support/document_probe.h"
#include "tests/support/textdisplay_probe.h"

namespace {

// Counters per start: layouts that measured afresh, rows measured, and
// screen updates, up to the first screen.
void BM_StartOnFile(benchmark::State& state) {
    std::string file = document(state.range(0));
    double layouts = 0, measured = 0, updates = 0, shown = 0;
    for (auto _ : state) {
        startEditor(file);
        PBTextDisplay& view = editor().mainScreen->textDisplay;
        layouts += static_cast<double>(TextDisplayProbe::layouts(view));
        measured += static_cast<double>(TextDisplayProbe::measurements(view));
        for (const std::string& line : emu::trace())
            updates += line.rfind("PartialUpdate", 0) == 0 || line.rfind("FullUpdate", 0) == 0;
        // Rows wholly or partly on the glass, for comparison.
        int last = view.rowAtY(view.y + view.getHeight() - 1);
        int first = view.rowAtY(view.y + 8);
        if (last < 0) last = view.rowCount() - 1;
        shown += first < 0 ? 0 : last - first + 1;
    }
    double n = static_cast<double>(state.iterations());
    state.counters["layouts"] = layouts / n;
    state.counters["measured"] = measured / n;
    state.counters["updates"] = updates / n;
    state.counters["rows_shown"] = shown / n;
    state.SetItemsProcessed(state.iterations() * state.range(0));
    resetKesto();
}
BENCHMARK(BM_StartOnFile)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SaveFile(benchmark::State& state) {
    std::string file = document(state.range(0));
    startEditor(file);
    std::string target = workspace().path("saved.txt");
    for (auto _ : state) {
        if (!editor().mainScreen->saveFile(target)) std::abort();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 60);
    resetKesto();
}
BENCHMARK(BM_SaveFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// OK on the last row, a new text, commit: the keyboard round trip and one
// repaint, with line numbers shown.
void BM_EditLastLine(benchmark::State& state) {
    std::string file = document(state.range(0));
    startEditor(file);
    editor().mainScreen->setLineNumbers(true);
    editor().mainScreen->gotoLine(-1);
    for (auto _ : state) {
        run("key OK");
        run("type edited");
    }
    resetKesto();
}
BENCHMARK(BM_EditLastLine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Delete of the middle row and its Undo, through the menu. At 10^k rows
// each step changes the labels' width, so every height known is forgotten;
// 50,000 shows the usual case.
void BM_DeleteAndUndo(benchmark::State& state) {
    std::string file = document(state.range(0));
    startEditor(file);
    editor().mainScreen->setLineNumbers(true);
    editor().mainScreen->gotoLine(static_cast<int>(state.range(0) / 2));
    for (auto _ : state) {
        run("hold OK");
        run("menu Edit > Delete");
        run("longtap 300 400");
        run("menu Undo");
    }
    resetKesto();
}
BENCHMARK(BM_DeleteAndUndo)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One Undo that puts back range(1) rows deleted one after the other at the
// same place of a range(0)-row document (a group of kind 5), with its one
// repaint.
void BM_UndoDeletedGroup(benchmark::State& state) {
    std::string file = document(state.range(0));
    startEditor(file);
    PBTextDisplay& view = editor().mainScreen->textDisplay;
    const int at = static_cast<int>(state.range(0) / 10);
    const int count = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        DocumentProbe::clearHistory(view.document);
        for (int i = 0; i < count; ++i) {
            view.document.pushUndo({undoDelete, at, 0, view.rowString(at)});
            view.document.erase(static_cast<size_t>(at), 1);
        }
        view.document.pushUndo({undoDeleteGroup, -1, count, ""});
        state.ResumeTiming();
        view.undo();
    }
    if (view.rowCount() != static_cast<size_t>(state.range(0))) std::abort();
    resetKesto();
}
BENCHMARK(BM_UndoDeletedGroup)
    ->Args({100000, 10000})
    ->Args({100000, 1000})
    ->Iterations(5)  // the untimed set-up of each run costs more than the Undo
    ->Unit(benchmark::kMillisecond);

// This process's peak resident memory starts again from what it holds now,
// after handing back what earlier benchmarks freed (where the kernel allows
// it; else the peak stays that of the process).
void resetPeakMemory() {
    malloc_trim(0);
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The peak since resetPeakMemory, in megabytes.
double peakMegabytes() {
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        long kb = -1;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        }
        std::fclose(f);
        if (kb >= 0) return static_cast<double>(kb) / 1024.0;
    }
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return static_cast<double>(ru.ru_maxrss) / 1024.0;
}

// Start on the file to the first screen, go to the last line, edit it,
// insert a line after it and delete it, undo the deletion, save, close.
void BM_WholeSession(benchmark::State& state) {
    std::string file = document(state.range(0));
    std::string target = workspace().path("session.txt");
    resetPeakMemory();
    for (auto _ : state) {
        startEditor(file);
        editor().mainScreen->gotoLine(-1);
        run("key OK");
        run("type edited");
        run("hold OK");
        run("menu Edit > Insert After");
        run("type inserted");
        run("hold OK");
        run("menu Edit > Delete");
        run("longtap 300 400");
        run("menu Undo");
        if (!editor().mainScreen->saveFile(target)) std::abort();
        resetKesto();
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_WholeSession)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same work in vim, started as its own process, for comparison: go to
// the last line, change it, append a line, delete it, write, quit.
void BM_VimSession(benchmark::State& state) {
    if (std::system("vim --version >/dev/null 2>&1") != 0) {
        state.SkipWithError("vim is not installed");
        return;
    }
    std::string file = document(state.range(0));
    std::string target = workspace().path("vim.txt");
    // The commands of one -es run form one undo step, so vim's "undo" would
    // take back all of them: it is left out.
    std::string command =
        "vim -u NONE -i NONE -n -es -c '$' -c 's/.*/edited/' "
        "-c 'call append(line(\"$\"), \"inserted\")' -c '$' -c 'delete' -c 'w! " +
        target + "' -c 'q!' '" + file + "' </dev/null >/dev/null 2>&1";
    // A child forked from here would count this process's memory as its
    // own; time(1) reports vim's alone.
    std::string peakFile = workspace().path("vim-peak.txt");
    bool timed = access("/usr/bin/time", X_OK) == 0;
    if (timed) command = "/usr/bin/time -f %M -o '" + peakFile + "' " + command;
    long peakKb = 0;
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("vim failed");
            return;
        }
        state.PauseTiming();
        long kb = 0;
        if (std::FILE* f = timed ? std::fopen(peakFile.c_str(), "r") : nullptr) {
            if (std::fscanf(f, "%ld", &kb) != 1) kb = 0;
            std::fclose(f);
        }
        if (kb > peakKb) peakKb = kb;
        state.ResumeTiming();
    }
    if (timed) state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_VimSession)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
