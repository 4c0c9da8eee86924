#include "app/document/document.h"

#include <algorithm>
#include <new>
#include <utility>

Document::Document() { keep(currentItem); }

std::string Document::string(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= lines_.size()) return std::string();
    return std::string(lines_.text(static_cast<size_t>(i)));
}

// Changes to the text.

void Document::setText(size_t i, std::string_view text) {
    if (i >= lines_.size()) return;
    // The text's room first: nobody hears of a change that does not come.
    lines_.reserve(LineStore::footprint(text.size()));
    if (!quiet_) changing.emit(i, 1);
    lines_.setText(i, text);
    ++revision_;
    ++textRevision_;
    modified_ = true;
    if (!quiet_) changed.emit(i, 1);
}

void Document::insert(size_t at, std::string_view text) {
    at = std::min(at, lines_.size());
    lines_.reserve(LineStore::footprint(text.size()));
    if (!quiet_) changing.emit(at, 0);
    lines_.insert(at, text);
    announceInserted(at, 1);
}

void Document::insert(size_t at, LineStore&& lines) {
    size_t count = lines.size();
    if (count == 0) return;
    at = std::min(at, lines_.size());
    lines_.reserveInsert(lines);
    if (!quiet_) changing.emit(at, 0);
    lines_.insert(at, std::move(lines));
    announceInserted(at, count);
}

void Document::announceInserted(size_t at, size_t count) {
    ++revision_;
    ++textRevision_;
    try {
        if (!quiet_) inserted.emit(at, count);
    } catch (const std::bad_alloc&) {
        // An observer could not follow: the rows go again, so that the
        // document and what observes it stay alike. Within an Undo they
        // stay (they may exist nowhere else), untold.
        if (!inUndoStep_) {
            lines_.erase(at, count);
            --revision_;
            --textRevision_;
            throw;
        }
        shiftRefs(at, static_cast<int64_t>(count));
        modified_ = true;
        throw;
    }
    shiftRefs(at, static_cast<int64_t>(count));
    modified_ = true;
}

void Document::erase(size_t first, size_t count) {
    size_t n = lines_.size();
    if (first >= n || count == 0) return;
    count = std::min(count, n - first);
    if (!quiet_) changing.emit(first, count);
    lines_.erase(first, count);
    ++revision_;
    ++textRevision_;
    shiftRefs(first, -static_cast<int64_t>(count));
    modified_ = true;
    if (!quiet_) removed.emit(first, count);
}

void Document::replace(LineStore&& lines, const std::string& fileName, const FileStamp& stamp) {
    lines_ = std::move(lines);
    fileName_ = fileName;
    fileStamp_ = stamp;
    for (RowRef* r : refs_) *r = RowRef();
    // The records name positions in the text that is gone.
    undoStack_.clear();
    cleanDepth_ = 0;
    ++revision_;
    ++textRevision_;
    reset.emit();
}

void Document::adopt(Document& from, const std::string& fileName, bool onFile) {
    lines_ = std::move(from.lines_);
    from.lines_ = LineStore();
    undoStack_.swap(from.undoStack_);
    from.undoStack_.clear();
    // A mark above the history (Undo went past the save) is never reached
    // again, as none is: there is no redo, and a new record drops it.
    cleanDepth_ = onFile && from.cleanDepth_ <= undoStack_.size() ? from.cleanDepth_ : noCleanDepth;
    from.cleanDepth_ = 0;
    fileName_ = fileName;
    fileStamp_ = FileStamp();
    modified_ = true;
    ++revision_;
    ++textRevision_;
    for (RowRef* r : refs_) *r = RowRef();
    from.reset.emit();
    reset.emit();
}

void Document::shiftRefs(size_t at, int64_t count) {
    for (RowRef* ref : refs_) {
        int cur = ref->index();
        if (cur < 0 || static_cast<size_t>(cur) < at) continue;
        if (count > 0) {
            *ref = RowRef::at(cur + static_cast<int>(count));
        } else {
            size_t gone = static_cast<size_t>(-count);
            *ref = static_cast<size_t>(cur) < at + gone ? RowRef()
                                                        : RowRef::at(cur - static_cast<int>(gone));
        }
    }
}

void Document::keep(RowRef& ref) { refs_.push_back(&ref); }

void Document::release(RowRef& ref) {
    refs_.erase(std::remove(refs_.begin(), refs_.end(), &ref), refs_.end());
}

// Changes with their records.

bool Document::insertRecorded(size_t at, LineStore&& lines) {
    size_t count = lines.size();
    if (count == 0) return true;
    at = std::min(at, lines_.size());
    bool wasModified = modified_;
    try {
        insert(at, std::move(lines));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return recordInserted(at, count, wasModified);
}

bool Document::recordInserted(size_t first, size_t count, bool wasModified) {
    if (count == 0) return true;
    // Every allocation happens before the first record is pushed, so that
    // observers of the history never hear of records that then vanish.
    std::vector<UndoRecord> records;
    try {
        records.reserve(count + 1);
        for (size_t k = 0; k < count; ++k) {
            int row = static_cast<int>(first + k);
            records.push_back({undoInsert, row, 0, string(row)});
        }
        records.push_back({undoInsertGroup, 0, static_cast<int>(count), std::string()});
        undoStack_.reserve(undoStack_.size() + records.size());
    } catch (const std::bad_alloc&) {
        erase(first, count);
        modified_ = wasModified;
        return false;
    }
    pushAll(records);
    return true;
}

namespace {

UndoRecord makeRecord(UndoKind kind, size_t row, size_t count, std::string text) {
    return UndoRecord{kind, static_cast<int>(row), static_cast<int>(count), std::move(text)};
}

}  // namespace

void Document::eraseRecorded(size_t first, size_t end) {
    end = std::min(end, lines_.size());
    if (first >= end) return;
    std::vector<UndoRecord> records;
    records.reserve(end - first + 1);
    for (size_t i = first; i < end; ++i)
        records.push_back(makeRecord(undoDelete, first, 0, string(static_cast<int>(i))));
    records.push_back(makeRecord(undoDeleteGroup, 0, end - first, std::string()));
    reserveRecords(records.size());
    changeThenRecord([&] { erase(first, end - first); }, records);
}

void Document::eraseRowRecorded(size_t at) {
    if (at >= lines_.size()) return;
    std::vector<UndoRecord> records;
    records.push_back(makeRecord(undoDelete, at, 0, string(static_cast<int>(at))));
    reserveRecords(1);
    changeThenRecord([&] { erase(at, 1); }, records);
}

void Document::changeThenRecord(const std::function<void()>& change,
                                std::vector<UndoRecord>& records) {
    uint64_t before = revision_;
    try {
        change();
    } catch (const std::bad_alloc&) {
        // Not told in full (an emission ran out of memory): what happened
        // keeps its records, so that Undo takes it back; nothing happened,
        // nothing is recorded.
        if (revision_ != before) pushQuietly(records);
        throw;
    }
    pushAll(records);
}

void Document::pushQuietly(UndoRecord&& r) {
    // The room is reserved: nothing here allocates. Observers that follow
    // the history hear of it no more than of the change that failed.
    if (undoStack_.size() < cleanDepth_) cleanDepth_ = noCleanDepth;
    undoStack_.push_back(std::move(r));
    ++revision_;
    modified_ = true;
}

void Document::pushQuietly(std::vector<UndoRecord>& records) {
    for (UndoRecord& r : records) pushQuietly(std::move(r));
}

void Document::pushAll(std::vector<UndoRecord>& records) {
    size_t k = 0;
    try {
        for (; k < records.size(); ++k) pushUndo(std::move(records[k]));
    } catch (const std::bad_alloc&) {
        // Pushed, not told: the rest follow it.
        for (++k; k < records.size(); ++k) pushQuietly(std::move(records[k]));
        throw;
    }
}

size_t Document::rewrite(size_t first, size_t end,
                         const std::function<std::string(const std::string&)>& rewrite) {
    end = std::min(end, lines_.size());
    std::vector<UndoRecord> records;
    std::vector<std::string> texts;
    size_t bytes = 0;
    for (size_t i = first; i < end; ++i) {
        std::string old = string(static_cast<int>(i));
        std::string text = rewrite(old);
        if (text == old) continue;
        bytes += LineStore::footprint(text.size());
        records.push_back(makeRecord(undoEdit, i, 0, std::move(old)));
        texts.push_back(std::move(text));
    }
    size_t changedRows = texts.size();
    if (changedRows == 0) return 0;
    records.push_back(makeRecord(undoEditGroup, 0, changedRows, std::string()));
    reserveRecords(records.size());
    lines_.reserve(bytes);
    // Each row's change, then its record. Cut short (an emission out of
    // memory), the rows changed so far keep their records and a group of
    // them: one Undo takes the part back.
    size_t base = undoStack_.size();
    try {
        for (size_t k = 0; k < changedRows; ++k) {
            uint64_t before = revision_;
            try {
                setText(static_cast<size_t>(records[k].row), texts[k]);
            } catch (const std::bad_alloc&) {
                if (revision_ != before) pushQuietly(std::move(records[k]));
                throw;
            }
            pushUndo(std::move(records[k]));
        }
    } catch (const std::bad_alloc&) {
        size_t done = undoStack_.size() - base;
        if (done > 0) {
            records.back().count = static_cast<int>(done);
            pushQuietly(std::move(records.back()));
        }
        throw;
    }
    pushUndo(std::move(records.back()));
    return changedRows;
}

void Document::setTextRecorded(size_t i, std::string_view text, const UndoRecord& r) {
    std::vector<UndoRecord> records{r};
    reserveRecords(1);
    lines_.reserve(LineStore::footprint(text.size()));
    changeThenRecord([&] { setText(i, text); }, records);
}

void Document::insertRowRecorded(size_t at, std::string_view text) {
    std::vector<UndoRecord> records{makeRecord(undoInsert, at, 0, std::string())};
    reserveRecords(1);
    changeThenRecord([&] { insert(at, text); }, records);
}

void Document::moveRecorded(size_t first, size_t end, size_t place, LineStore&& lines) {
    end = std::min(end, lines_.size());
    size_t gone = first < end ? end - first : 0;
    size_t count = lines.size();
    if (gone == 0 || count == 0) return;
    place = std::min(place, lines_.size() - gone);
    std::vector<UndoRecord> records;
    records.reserve(gone + count + 3);
    for (size_t i = first; i < end; ++i)
        records.push_back(makeRecord(undoDelete, first, 0, string(static_cast<int>(i))));
    records.push_back(makeRecord(undoDeleteGroup, 0, gone, std::string()));
    for (size_t k = 0; k < count; ++k)
        records.push_back(makeRecord(undoInsert, place + k, 0, std::string(lines.text(k))));
    records.push_back(makeRecord(undoInsertGroup, 0, count, std::string()));
    records.push_back(UndoRecord{undoPair, -1, 0, std::string()});
    reserveRecords(records.size());
    // The new rows come in first, where they stand once the old ones went:
    // the one step that can run out of memory, before anything changed.
    // The old rows' going allocates nothing.
    bool before = place <= first;
    size_t at = before ? place : place + gone;
    uint64_t start = revision_;
    insert(at, std::move(lines));
    uint64_t inserted = revision_;
    try {
        erase(before ? first + count : first, gone);
    } catch (const std::bad_alloc&) {
        if (revision_ != inserted) {
            // Both halves happened, the second not told in full.
            pushQuietly(records);
        } else {
            // The old rows stayed: the new ones go again, so that nothing
            // stands twice.
            takeOutUntold(at, count, start);
        }
        throw;
    }
    pushAll(records);
}

// The history.

void Document::pushUndo(const UndoRecord& r) { pushUndo(UndoRecord(r)); }

void Document::pushUndo(UndoRecord&& r) {
    if (undoStack_.size() < cleanDepth_) cleanDepth_ = noCleanDepth;
    undoStack_.push_back(std::move(r));
    ++revision_;
    recorded.emit(undoStack_.back());
}

void Document::record(UndoKind kind, int row, int count, const std::string& text) {
    UndoRecord r;
    r.kind = kind;
    r.row = row;
    r.count = count;
    r.text = text;
    pushUndo(r);
}

bool Document::undo() {
    if (undoStack_.empty()) {
        nothingToUndo.emit();
        return false;
    }
    // Everything Undo allocates is made first, a pair's second half too,
    // so that it reverts all or nothing.
    std::vector<UndoStep> steps;
    size_t bytes = 0;
    planUndo(static_cast<long>(undoStack_.size()) - 1, steps, bytes);
    lines_.reserve(bytes);
    for (UndoStep& s : steps) {
        if (s.rows.empty()) continue;
        lines_.reserveInsert(s.rows);
        break;
    }
    size_t next = 0;
    undoing.emit(true);
    try {
        undoRecord(steps, next);
    } catch (const std::bad_alloc&) {
        quiet_ = false;
        // The end is told however the undo ended, when it can be.
        try {
            undoing.emit(false);
        } catch (const std::bad_alloc&) {
        }
        throw;
    }
    quiet_ = false;
    undoing.emit(false);
    return true;
}

namespace {

bool isGroup(int kind) {
    return kind == undoEditGroup || kind == undoInsertGroup || kind == undoDeleteGroup;
}

}  // namespace

long Document::planUndo(long index, std::vector<UndoStep>& steps, size_t& bytes) const {
    steps.emplace_back();
    UndoStep& step = steps.back();
    if (index < 0) {
        step.none = true;
        return index;
    }
    const UndoRecord& r = undoStack_[static_cast<size_t>(index)];
    step.record = r;
    if (r.kind == undoPair) {
        long half = planUndo(index - 1, steps, bytes);
        return planUndo(half, steps, bytes);
    }
    // A group takes as many members as there are records below it.
    long members = isGroup(r.kind) ? std::max(0L, std::min<long>(r.count, index)) : 0;
    switch (r.kind) {
        case undoEdit: bytes += LineStore::footprint(r.text.size()); break;
        case undoDelete:
            step.rows.reserve(LineStore::footprint(r.text.size()));
            step.rows.append(r.text);
            break;
        case undoEditGroup:
            for (long k = 1; k <= members; ++k)
                bytes +=
                    LineStore::footprint(undoStack_[static_cast<size_t>(index - k)].text.size());
            break;
        case undoDeleteGroup: {
            // Members newest first go back one by one at their row; when
            // they share one, that is all of them at once, oldest first.
            step.bulk = members > 0 && undoStack_[static_cast<size_t>(index - 1)].row >= 0;
            size_t rowBytes = 0;
            for (long k = 1; k <= members; ++k) {
                const UndoRecord& q = undoStack_[static_cast<size_t>(index - k)];
                step.bulk = step.bulk && q.row == undoStack_[static_cast<size_t>(index - 1)].row;
                rowBytes += LineStore::footprint(q.text.size());
            }
            if (!step.bulk) break;
            step.rows.reserve(rowBytes);
            for (long k = members; k >= 1; --k)
                step.rows.append(undoStack_[static_cast<size_t>(index - k)].text);
            break;
        }
        default: break;
    }
    return index - members - 1;
}

void Document::undoRecord(std::vector<UndoStep>& steps, size_t& next) {
    UndoStep& step = steps[next++];
    if (undoStack_.empty() || step.none) {
        nothingToUndo.emit();
        return;
    }
    const UndoRecord& r = step.record;
    int n = static_cast<int>(lines_.size());
    auto restoreText = [this](const UndoRecord& e) {
        if (e.row < 0 || static_cast<size_t>(e.row) >= lines_.size()) return;
        undoStep([&] { setText(static_cast<size_t>(e.row), e.text); });
        currentItem = RowRef::at(e.row);
    };
    switch (r.kind) {
        case undoEdit: restoreText(r); break;
        case undoInsert:
            if (r.row >= 0 && r.row < n) {
                undoStep([&] { erase(static_cast<size_t>(r.row), 1); });
                currentItem = RowRef();
            }
            break;
        case undoDelete: {
            // Before no row (a position past the end) appends.
            size_t at = r.row < 0 || r.row >= n ? lines_.size() : static_cast<size_t>(r.row);
            undoStep([&] { insert(at, std::move(step.rows)); });
            currentItem = RowRef::at(static_cast<int>(at));
            break;
        }
        case undoEditGroup:
            for (int k = 0; k < r.count && undoStack_.size() > 1; ++k) {
                popRecord();
                restoreText(undoStack_.back());
            }
            break;
        case undoDeleteGroup:
            if (step.bulk) {
                // The group and its members but the oldest, which goes last
                // as for any record.
                size_t members = step.rows.size();
                size_t at = static_cast<size_t>(undoStack_[undoStack_.size() - 2].row);
                at = std::min(at, lines_.size());
                undoStep([&] { insert(at, std::move(step.rows)); });
                undoStack_.resize(undoStack_.size() - members);
                ++revision_;
                currentItem = RowRef::at(static_cast<int>(at));
                break;
            }
            undoRowGroup(r);
            break;
        case undoInsertGroup: undoRowGroup(r); break;
        case undoPair:
            if (undoMove(steps, next)) break;
            popRecord();
            undoRecord(steps, next);
            undoRecord(steps, next);
            break;
        default: break;
    }
    if (r.kind != undoPair && !undoStack_.empty()) popRecord();
    // Back at the depth of the last read or save the text is the file's
    // again; at any other depth it differs.
    modified_ = undoStack_.size() != cleanDepth_;
    if (!quiet_) undone.emit(r);
}

void Document::undoStep(const std::function<void()>& change) {
    if (quiet_) {
        change();
        return;
    }
    uint64_t before = textRevision_;
    inUndoStep_ = true;
    try {
        change();
        inUndoStep_ = false;
    } catch (const std::bad_alloc&) {
        inUndoStep_ = false;
        // Its telling ran out of memory: it (when it did not happen) and
        // the rest of this Undo are done untold, so that the Undo is
        // whole; the screen and the journal find the text again by its
        // revisions.
        quiet_ = true;
        if (textRevision_ == before) change();
    }
}

bool Document::undoMove(std::vector<UndoStep>& steps, size_t& next) {
    if (next + 1 >= steps.size()) return false;
    UndoStep& out = steps[next];
    UndoStep& back = steps[next + 1];
    if (out.record.kind != undoInsertGroup || back.record.kind != undoDeleteGroup || !back.bulk)
        return false;
    // The newer half, below the pair: rows [p, p + k) that came in, a
    // record each.
    if (undoStack_.size() < 2) return false;
    size_t top = undoStack_.size() - 2;
    size_t k = out.record.count > 0 ? static_cast<size_t>(out.record.count) : 0;
    size_t m = back.rows.size();
    if (k == 0 || top < k + 1 + m) return false;
    int p = undoStack_[top - k].row;
    for (size_t j = 0; j < k; ++j) {
        const UndoRecord& q = undoStack_[top - k + j];
        if (q.kind != undoInsert || p < 0 || q.row != p + static_cast<int>(j)) return false;
    }
    size_t n = lines_.size();
    if (static_cast<size_t>(p) + k > n) return false;
    // The older half: m rows that go back at one row once the newer half
    // is undone.
    size_t olderTop = top - k - 1;
    size_t at = std::min(static_cast<size_t>(undoStack_[olderTop - 1].row), n - k);
    // The rows come back first, at the place they have while the others
    // are still there: the one step that allocates, before anything
    // changed. The others' going allocates nothing.
    bool before = at <= static_cast<size_t>(p);
    size_t backAt = before ? at : at + k;
    uint64_t start = revision_;
    insert(backAt, std::move(back.rows));
    uint64_t cameBack = revision_;
    bool told = true;
    try {
        erase(before ? static_cast<size_t>(p) + m : static_cast<size_t>(p), k);
    } catch (const std::bad_alloc&) {
        told = false;
        if (revision_ == cameBack) {
            // The newer rows stayed (their going was not told): the rows
            // that came back go again, so that nothing stands twice; the
            // history stays whole for another try.
            takeOutUntold(backAt, m, start);
            throw;
        }
    }
    next += 2;
    // Both halves are undone in the text: the history follows at once,
    // before anyone is told, so that a telling that runs out of memory
    // leaves no half to undo twice.
    undoStack_.resize(olderTop - m);
    ++revision_;
    modified_ = undoStack_.size() != cleanDepth_;
    currentItem = RowRef::at(static_cast<int>(at));
    if (!told) throw std::bad_alloc();
    // Told as when the halves are undone one after the other.
    if (quiet_) return true;
    currentItem = RowRef();
    undone.emit(out.record);
    currentItem = RowRef::at(static_cast<int>(at));
    undone.emit(back.record);
    return true;
}

void Document::takeBack(const Marks& before) {
    if (undoStack_.empty()) return;
    undo();
    modified_ = before.modified;
    cleanDepth_ = before.cleanDepth;
    // As it was: the command that failed changed nothing in the end.
    revision_ = before.revision;
}

void Document::takeOutUntold(size_t at, size_t count, uint64_t revision) {
    lines_.erase(at, count);
    shiftRefs(at, -static_cast<int64_t>(count));
    // As before the change; the text's own count moves on, so that the view,
    // told of the rows' coming and not of their going, finds them again.
    revision_ = revision;
    ++textRevision_;
}

void Document::popRecord() {
    undoStack_.pop_back();
    ++revision_;
}

void Document::undoRowGroup(const UndoRecord& group) {
    bool removing = group.kind == undoInsertGroup;
    for (int k = 0; k < group.count && undoStack_.size() > 1; ++k) {
        popRecord();
        const UndoRecord& q = undoStack_.back();
        size_t n = lines_.size();
        if (removing) {
            if (q.row < 0 || static_cast<size_t>(q.row) >= n) continue;
            undoStep([&] { erase(static_cast<size_t>(q.row), 1); });
            currentItem = RowRef();
        } else {
            size_t at = q.row < 0 ? n : std::min(static_cast<size_t>(q.row), n);
            // A copy: inserting tells observers, who may look at the history.
            std::string text = q.text;
            undoStep([&] { insert(at, text); });
            currentItem = RowRef::at(static_cast<int>(at));
        }
    }
}

// The changed mark.

void Document::lineEditOpened() { modified_ = true; }

void Document::saved(const std::string& path, Save how, const FileStamp& stamp) {
    fileName_ = path;
    fileStamp_ = stamp;
    // The file holds this text now, whichever save wrote it: Undo back to
    // here is the file's text again.
    cleanDepth_ = undoStack_.size();
    if (how == Save::command) modified_ = false;
    savedToFile.emit();
}

void Document::fileOverwritten() {
    modified_ = true;
    fileStamp_ = FileStamp();
    cleanDepth_ = noCleanDepth;
}
