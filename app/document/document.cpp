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
    changing.emit(i, 1);
    lines_.setText(i, text);
    modified_ = true;
    changed.emit(i, 1);
}

void Document::insert(size_t at, std::string_view text) {
    at = std::min(at, lines_.size());
    changing.emit(at, 0);
    lines_.insert(at, text);
    announceInserted(at, 1);
}

void Document::insert(size_t at, LineStore&& lines) {
    size_t count = lines.size();
    if (count == 0) return;
    at = std::min(at, lines_.size());
    changing.emit(at, 0);
    lines_.insert(at, std::move(lines));
    announceInserted(at, count);
}

void Document::announceInserted(size_t at, size_t count) {
    try {
        inserted.emit(at, count);
    } catch (const std::bad_alloc&) {
        // An observer could not follow: the rows go again, so that the
        // document and what observes it stay alike.
        lines_.erase(at, count);
        throw;
    }
    shiftRefs(at, static_cast<int64_t>(count));
    modified_ = true;
}

void Document::erase(size_t first, size_t count) {
    size_t n = lines_.size();
    if (first >= n || count == 0) return;
    count = std::min(count, n - first);
    changing.emit(first, count);
    lines_.erase(first, count);
    shiftRefs(first, -static_cast<int64_t>(count));
    modified_ = true;
    removed.emit(first, count);
}

void Document::replace(LineStore&& lines, const std::string& fileName) {
    lines_ = std::move(lines);
    fileName_ = fileName;
    for (RowRef* r : refs_) *r = RowRef();
    // The records name positions in the text that is gone.
    undoStack_.clear();
    cleanDepth_ = 0;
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
    for (UndoRecord& r : records) pushUndo(std::move(r));
    return true;
}

void Document::eraseRecorded(size_t first, size_t end) {
    end = std::min(end, lines_.size());
    if (first >= end) return;
    int p = static_cast<int>(first);
    for (size_t i = first; i < end; ++i) record(undoDelete, p, 0, string(static_cast<int>(i)));
    erase(first, end - first);
    record(undoDeleteGroup, 0, static_cast<int>(end - first), std::string());
}

size_t Document::rewrite(size_t first, size_t end,
                         const std::function<std::string(const std::string&)>& rewrite) {
    size_t changedRows = 0;
    for (size_t i = first; i < end; ++i) {
        std::string old = string(static_cast<int>(i));
        std::string text = rewrite(old);
        if (text == old) continue;
        record(undoEdit, static_cast<int>(i), 0, old);
        setText(i, text);
        ++changedRows;
    }
    if (changedRows > 0) record(undoEditGroup, 0, static_cast<int>(changedRows), std::string());
    return changedRows;
}

// The history.

void Document::pushUndo(const UndoRecord& r) { pushUndo(UndoRecord(r)); }

void Document::pushUndo(UndoRecord&& r) {
    if (undoStack_.size() < cleanDepth_) cleanDepth_ = noCleanDepth;
    undoStack_.push_back(std::move(r));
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
    undoing.emit(true);
    undoRecord();
    undoing.emit(false);
    return true;
}

void Document::undoRecord() {
    if (undoStack_.empty()) {
        nothingToUndo.emit();
        return;
    }
    UndoRecord r = undoStack_.back();
    int n = static_cast<int>(lines_.size());
    auto restoreText = [this](const UndoRecord& e) {
        if (e.row < 0 || static_cast<size_t>(e.row) >= lines_.size()) return;
        setText(static_cast<size_t>(e.row), e.text);
        currentItem = RowRef::at(e.row);
    };
    switch (r.kind) {
        case undoEdit: restoreText(r); break;
        case undoInsert:
            if (r.row >= 0 && r.row < n) {
                erase(static_cast<size_t>(r.row), 1);
                currentItem = RowRef();
            }
            break;
        case undoDelete: {
            // Before no row (a position past the end) appends.
            size_t at = r.row < 0 || r.row >= n ? lines_.size() : static_cast<size_t>(r.row);
            insert(at, r.text);
            currentItem = RowRef::at(static_cast<int>(at));
            break;
        }
        case undoEditGroup:
            for (int k = 0; k < r.count && undoStack_.size() > 1; ++k) {
                undoStack_.pop_back();
                restoreText(undoStack_.back());
            }
            break;
        case undoInsertGroup:
        case undoDeleteGroup: undoRowGroup(r); break;
        case undoPair:
            undoStack_.pop_back();
            undoRecord();
            undoRecord();
            break;
        default: break;
    }
    if (r.kind != undoPair && !undoStack_.empty()) undoStack_.pop_back();
    // Back at the depth of the last read or save the text is the file's
    // again; at any other depth it differs.
    modified_ = undoStack_.size() != cleanDepth_;
    undone.emit(r);
}

void Document::undoRowGroup(const UndoRecord& group) {
    bool removing = group.kind == undoInsertGroup;
    for (int k = 0; k < group.count && undoStack_.size() > 1; ++k) {
        undoStack_.pop_back();
        const UndoRecord& q = undoStack_.back();
        size_t n = lines_.size();
        if (removing) {
            if (q.row < 0 || static_cast<size_t>(q.row) >= n) continue;
            erase(static_cast<size_t>(q.row), 1);
            currentItem = RowRef();
        } else {
            size_t at = q.row < 0 ? n : std::min(static_cast<size_t>(q.row), n);
            // A copy: inserting tells observers, who may look at the history.
            std::string text = q.text;
            insert(at, text);
            currentItem = RowRef::at(static_cast<int>(at));
        }
    }
}

// The changed mark.

void Document::lineEditOpened() { modified_ = true; }

void Document::saved(const std::string& path, Save how) {
    fileName_ = path;
    // The file holds this text now, whichever save wrote it: Undo back to
    // here is the file's text again.
    cleanDepth_ = undoStack_.size();
    if (how == Save::command) modified_ = false;
    savedToFile.emit();
}

void Document::fileOverwritten() {
    modified_ = true;
    cleanDepth_ = noCleanDepth;
}
