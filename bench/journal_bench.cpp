// The recovery journal beside the document it follows: a one-line change
// with and without the journal (the journal's part is one small append and
// one fdatasync, whatever the document's length), through the document and
// its keeper as the editor makes it and on the journal alone; the first
// change after an open or a save, which writes the whole document once; and
// a compaction, which writes the whole document too. The journal goes to a folder made in the
// working folder, so that the syncs reach the disk the build is on.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/document/document.h"
#include "app/document/journal.h"
#include "app/document/linestore.h"
#include "app/document/recovery.h"
#include "app/document/textfile.h"

namespace {

// A folder of its own for the journals, removed at exit.
struct StateFolder {
    std::string path;
    StateFolder() {
        char tmpl[] = "journal-bench-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        path = tmpl;
        setenv("KESTO_STATE", path.c_str(), 1);
    }
    ~StateFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
};

StateFolder& state() {
    static StateFolder s;
    return s;
}

// A document of n lines of some 40 bytes, as text is.
LineStore document(long n) {
    LineStore lines;
    for (long i = 0; i < n; ++i)
        lines.append("Line " + std::to_string(i) + " of a document that has some text");
    return lines;
}

// The change a committed edit of the middle row makes: the text and an
// undo record; with the journal on, its change and one commit.
void oneLineChange(benchmark::State& s, bool journal) {
    state();
    LineStore lines = document(s.range(0));
    std::vector<UndoRecord> undo;
    Journal j;
    if (journal && j.start("", JournalBase()) != JournalStatus::written) {
        s.SkipWithError(j.error().c_str());
        return;
    }
    size_t row = lines.size() / 2;
    uint64_t before = j.bytes();
    long k = 0;
    for (auto _ : s) {
        std::string old(lines.text(row));
        std::string text = old.substr(0, 20) + std::to_string(k++ & 1023);
        UndoRecord r;
        r.kind = undoEdit;
        r.row = static_cast<int>(row);
        r.text = old;
        undo.push_back(r);
        lines.setText(row, text);
        if (journal) {
            JournalChange c;
            fromUndoRecord(r, text, &c);
            j.stage(c);
            if (j.commit(static_cast<int>(row)) != JournalStatus::written) {
                s.SkipWithError(j.error().c_str());
                break;
            }
        }
        benchmark::DoNotOptimize(lines.text(row).data());
    }
    if (journal && s.iterations() > 0)
        s.counters["bytes"] = static_cast<double>(j.bytes() - before) / s.iterations();
    j.remove();
}

void BM_OneLineChange(benchmark::State& s) { oneLineChange(s, false); }
void BM_OneLineChangeJournal(benchmark::State& s) { oneLineChange(s, true); }

// A compaction of a journal that follows n lines: the whole text (some
// 47 bytes a line) and its undo records, written, synced and renamed.
void BM_Compaction(benchmark::State& s) {
    state();
    LineStore lines = document(s.range(0));
    std::vector<UndoRecord> undo(1000);
    for (size_t i = 0; i < undo.size(); ++i) {
        undo[i].row = static_cast<int>(i);
        undo[i].text = std::string(lines.text(i));
    }
    Journal j;
    if (j.start("", JournalBase()) != JournalStatus::written) {
        s.SkipWithError(j.error().c_str());
        return;
    }
    JournalSnapshot snap;
    snap.lineCount = lines.size();
    snap.line = [&](size_t i) { return lines.text(i); };
    snap.history = &undo;
    for (auto _ : s) {
        if (j.compact(snap) != JournalStatus::written) {
            s.SkipWithError(j.error().c_str());
            break;
        }
    }
    s.counters["bytes"] = static_cast<double>(j.bytes());
    j.remove();
}

// The same edit as the editor makes it: through the document, with the
// keeper observing it and committing at the end of the command, or
// without a keeper. The document is named after a file on disk, as one
// that was opened.
struct EditedDocument {
    Document doc;
    std::string path;
    explicit EditedDocument(long n) {
        path = state().path + "/doc-" + std::to_string(n) + ".txt";
        LineStore lines = document(n);
        {
            std::ofstream out(path, std::ios::binary);
            for (size_t i = 0; i < lines.size(); ++i) out << lines.text(i) << '\n';
        }
        doc.replace(std::move(lines), path);
    }
    void edit(long k) {
        size_t row = doc.size() / 2;
        std::string old(doc.text(row));
        doc.setText(row, old.substr(0, 20) + std::to_string(k & 1023));
        doc.record(undoEdit, static_cast<int>(row), 0, old);
    }
};

void documentEdit(benchmark::State& s, bool journal) {
    EditedDocument d(s.range(0));
    std::unique_ptr<RecoveryKeeper> keeper;
    if (journal)
        keeper = std::make_unique<RecoveryKeeper>(
            d.doc, [] { return 0; }, nullptr);
    // The first change starts the journal with its snapshot: not measured here.
    d.edit(0);
    if (keeper) keeper->commit();
    uint64_t before = keeper ? keeper->journal().bytes() : 0;
    long k = 1;
    for (auto _ : s) {
        d.edit(k++);
        if (keeper) keeper->commit();
    }
    if (keeper && s.iterations() > 0) {
        s.counters["bytes"] =
            static_cast<double>(keeper->journal().bytes() - before) / s.iterations();
        keeper->drop();
    }
}

void BM_DocumentEdit(benchmark::State& s) { documentEdit(s, false); }
void BM_DocumentEditJournal(benchmark::State& s) { documentEdit(s, true); }

// The first change after an open or a save: the journal starts with the
// file's base and a snapshot of the whole text, then the change itself.
// Second argument 1: the base is the stamp the open or the save took as
// the bytes passed, as in the editor; 0: the file is read again for it.
void BM_FirstChange(benchmark::State& s) {
    EditedDocument d(s.range(0));
    FileStamp stamp;
    if (s.range(1) && !readTextLines(
                          d.path, [](std::string_view) {}, false, &stamp)) {
        s.SkipWithError("the document's file cannot be read");
        return;
    }
    RecoveryKeeper keeper(
        d.doc, [] { return 0; }, nullptr);
    long k = 0;
    for (auto _ : s) {
        d.edit(k++);
        keeper.commit();
        s.PauseTiming();
        s.counters["bytes"] = static_cast<double>(keeper.journal().bytes());
        // A save ends the journal; the next change starts another.
        d.doc.saved(d.path, Document::Save::quiet, stamp);
        s.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_DocumentEdit)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_DocumentEditJournal)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_FirstChange)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_OneLineChange)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_OneLineChangeJournal)->Arg(10000)->Arg(1000000);
BENCHMARK(BM_Compaction)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
