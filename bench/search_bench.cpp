// Find in a document of a million lines whose only match is the last one:
// the worst case a person waits for after pressing "Find". The scan alone,
// and the whole press (scan, scrolling the view to the last row from the
// top, repaints), each with the bytes compared as they are and with
// "Ignore Case" (the pattern then differs in case from the row).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "app/dialogs/search.h"
#include "app/view/textdisplay.h"
#include "platform/host/emulator.h"
#include "platform/host/trace.h"

namespace {

constexpr int kRows = 1000000;

// Lines of ordinary prose, some Cyrillic, none holding the needle.
std::string lineText(int i) {
    static const char* const words[] = {"the",  "list", "of",    "rows",   "editor", "line",
                                        "text", "file", "Книга", "Привет", "мир",    "page"};
    unsigned h = static_cast<unsigned>(i) * 2654435761u;
    int n = 3 + static_cast<int>(h % 8);
    std::string s;
    for (int k = 0; k < n; ++k) {
        if (k) s += ' ';
        s += words[(h >> (k % 16)) % 12];
    }
    return s;
}

struct Document {
    std::unique_ptr<PBTextDisplay> view;
    std::unique_ptr<SearchDialog> dialog;
};

// Built once: filling a million rows takes a while.
Document& document() {
    static Document doc;
    if (!doc.view) {
        emu::reset();
        host::setTraceKept(false);  // every update would be kept otherwise
        doc.view.reset(new PBTextDisplay("ta", nullptr));
        doc.view->setGeometry(0, 0, 600, 800);
        LineStore lines;
        for (int i = 0; i < kRows - 1; ++i) lines.append(lineText(i));
        lines.append("the last line holds the Needle in Привет");
        doc.view->document.replace(std::move(lines), std::string());
        doc.view->setFocus(true, false);
        doc.view->update(false);
        doc.dialog.reset(new SearchDialog("Find", doc.view.get(), 0));
        doc.dialog->show(nullptr);
    }
    return doc;
}

void setUp(SearchDialog& d, bool fold) {
    d.ignoreCaseCheck.checked = fold;
    d.backward = false;
    // Folded, the case differs from the row's; unfolded, the bytes match.
    d.searchBox.setText(fold ? "nEEDLE IN пРИВЕТ" : "Needle in Привет");
}

void BM_FindScan(benchmark::State& state) {
    Document& doc = document();
    bool fold = state.range(0) != 0;
    setUp(*doc.dialog, fold);
    std::string pattern = doc.dialog->searchBox.getText();
    for (auto _ : state) {
        int row = doc.dialog->findRow(pattern, fold, 0);
        if (row != kRows - 1) state.SkipWithError("the last row was not found");
        benchmark::DoNotOptimize(row);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FindScan)->ArgName("fold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FindPressFromTop(benchmark::State& state) {
    Document& doc = document();
    SearchDialog& d = *doc.dialog;
    bool fold = state.range(0) != 0;
    setUp(d, fold);
    for (auto _ : state) {
        state.PauseTiming();
        // The view back at the top with the first row focused, as when Find
        // is chosen there.
        doc.view->selectIndex(0, false);
        d.startIndex = 0;
        state.ResumeTiming();
        d.findNext();
        if (doc.view->selectedIndex() != kRows - 1) state.SkipWithError("not selected");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FindPressFromTop)->ArgName("fold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
