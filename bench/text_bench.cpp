// Text layout cost per row of a document: the list draws and measures every
// visible row, and measures all of them to scroll, so rows per second is the
// figure that matters. Rows are 60 bytes of words, some of them Cyrillic.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/screen.h"
#include "platform/host/text.h"
#include "platform/inkview.h"

namespace {

constexpr size_t kRowBytes = 60;

const std::vector<std::string>& rows() {
    static const std::vector<std::string> all = [] {
        const char* words[] = {"the",   "editor", "line", "of",  "text",  "Привет",
                               "wraps", "at",     "a",    "мир", "space", "e-ink",
                               "list",  "row",    "with", "font"};
        std::vector<std::string> out;
        uint32_t seed = 12345;
        for (int i = 0; i < 1000; ++i) {
            std::string row;
            while (row.size() < kRowBytes) {
                seed = seed * 1103515245u + 12345u;
                std::string w = words[(seed >> 16) % (sizeof words / sizeof *words)];
                if (!row.empty()) w = " " + w;
                if (row.size() + w.size() > kRowBytes) w = std::string(kRowBytes - row.size(), 'x');
                row += w;
            }
            out.push_back(row);
        }
        return out;
    }();
    return all;
}

// Rows of plain ASCII words, as in the session benchmark's documents.
const std::vector<std::string>& asciiRows() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 1000; ++i) {
            char row[kRowBytes + 1];
            std::snprintf(row, sizeof row, "%09d the quick brown fox jumps over the lazy dog 0123",
                          i);
            out.push_back(row);
        }
        return out;
    }();
    return all;
}

void openScreen() {
    setenv("KESTO_SCREEN", "600x800", 1);
    host::Screen::get().open();
    SetFont(OpenFont("LiberationSans", 20, 1), BLACK);
}

// Width 560 is a list row at full width (one line each); 200 wraps every row.
void BM_DrawTextRect(benchmark::State& state) {
    openScreen();
    const int width = static_cast<int>(state.range(0));
    const auto& all = rows();
    size_t i = 0;
    for (auto _ : state) {
        const std::string& row = all[i++ % all.size()];
        int y = static_cast<int>((i * 30) % 750);
        DrawTextRect(20, y, width, 80, row.c_str(), ALIGN_LEFT | VALIGN_MIDDLE);
    }
    benchmark::DoNotOptimize(host::Screen::get().frame()[0]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawTextRect)->Arg(560)->Arg(200);

// Second argument 1: ASCII rows only.
void BM_TextRectHeight(benchmark::State& state) {
    openScreen();
    const int width = static_cast<int>(state.range(0));
    const auto& all = state.range(1) ? asciiRows() : rows();
    size_t i = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::string& row = all[i++ % all.size()];
        benchmark::DoNotOptimize(TextRectHeight(width, row.c_str(), ALIGN_LEFT));
        bytes += static_cast<int64_t>(row.size());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_TextRectHeight)->Args({560, 0})->Args({200, 0})->Args({560, 1})->Args({200, 1});

void BM_StringWidth(benchmark::State& state) {
    openScreen();
    const auto& all = rows();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(StringWidth(all[i++ % all.size()].c_str()));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StringWidth);

// Measuring a whole document of 100,000 rows, as scrolling to its end does;
// argument 1: ASCII rows only.
void BM_MeasureDocument(benchmark::State& state) {
    openScreen();
    const auto& all = state.range(0) ? asciiRows() : rows();
    int64_t bytes = 0;
    for (auto _ : state) {
        int64_t total = 0;
        for (int r = 0; r < 100000; ++r) {
            const std::string& row = all[r % all.size()];
            total += TextRectHeight(560, row.c_str(), ALIGN_LEFT) + 6;
            bytes += static_cast<int64_t>(row.size());
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_MeasureDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
