// The document: its lines, their undo history, the mark of the text its
// file holds, and the file's name. It knows no view: the document view,
// and whatever else follows the text (a recovery journal), observe it
// through its signals. Every change to the text goes through it, and so
// does every change to the changed mark (modified).
#ifndef KESTO_APP_DOCUMENT_DOCUMENT_H
#define KESTO_APP_DOCUMENT_DOCUMENT_H

#include <sigc++/sigc++.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/filestamp.h"
#include "app/document/linestore.h"
#include "app/document/undorecord.h"

// A row of the document by its position, or none. The document keeps the
// references it was given (Document::keep) on their lines while rows are
// inserted or removed before them, and clears one when its line goes.
class RowRef {
public:
    RowRef() = default;
    static RowRef at(int index) {
        RowRef r;
        r.index_ = index < 0 ? -1 : index;
        return r;
    }
    explicit operator bool() const { return index_ >= 0; }
    // -1 for none.
    int index() const { return index_; }
    bool operator==(const RowRef& o) const { return index_ == o.index_; }
    bool operator!=(const RowRef& o) const { return index_ != o.index_; }

private:
    int index_ = -1;
};

class Document {
public:
    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The lines.
    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    // The row's text; valid until the document changes.
    std::string_view text(size_t i) const { return lines_.text(i); }
    // The same bytes as a C string (cut at a zero byte in the line).
    const char* data(size_t i) const { return lines_.data(i); }
    // A copy of the row's text, or "" outside the document.
    std::string string(int i) const;

    // Changes to the text. Each makes the document modified and records
    // nothing; none shows anything. Out of memory throws std::bad_alloc
    // with the document as it was.
    void setText(size_t i, std::string_view text);
    // at may be size(): appends.
    void insert(size_t at, std::string_view text);
    // Moves every line of lines in at position at; lines is left empty.
    void insert(size_t at, LineStore&& lines);
    void erase(size_t first, size_t count);
    // The text becomes lines, read from fileName (empty: none): a text of
    // its own, with no history, which its file holds. modified stays.
    // stamp: what the file held as it was read (when known).
    void replace(LineStore&& lines, const std::string& fileName,
                 const FileStamp& stamp = FileStamp());

    // The changes with their undo records, for the commands that change
    // many rows at once, so that one Undo takes the whole change back.
    // Inserts the rows of lines at at, an undoInsert record each, then the
    // undoInsertGroup; nothing for none. Whole or not at all: false, with
    // the text, the history and both marks as they were, when memory ran
    // out.
    bool insertRecorded(size_t at, LineStore&& lines);
    // The records insertRecorded leaves, for count rows already inserted
    // at first. When memory runs out for them the rows go again and the
    // changed mark becomes wasModified, what it was before they came:
    // false then, with the history as it was.
    bool recordInserted(size_t first, size_t count, bool wasModified);
    // Those below throw std::bad_alloc when memory runs out, with the
    // text, the history and both marks as they were and nothing told:
    // every new text and record, and room for them, is made before the
    // first change.
    // Removes rows [first, end), an undoDelete record each, then the
    // undoDeleteGroup; nothing for none.
    void eraseRecorded(size_t first, size_t end);
    // Gives each row in [first, end) the text rewrite makes of it; every
    // row that changes leaves an undoEdit record with its old text, and
    // the undoEditGroup follows. How many rows changed (no records for none).
    size_t rewrite(size_t first, size_t end,
                   const std::function<std::string(const std::string&)>& rewrite);
    // Row i gets text, and r is pushed: the line editor's edit.
    void setTextRecorded(size_t i, std::string_view text, const UndoRecord& r);
    // Inserts one row at at with its undoInsert record (no group).
    void insertRowRecorded(size_t at, std::string_view text);
    // Removes the row at at with its undoDelete record (no group).
    void eraseRowRecorded(size_t at);
    // Rows [first, end) go and lines take their place at place (counted
    // after they went), with the records eraseRecorded and insertRecorded
    // leave and an undoPair above both: one Undo moves them back.
    void moveRecorded(size_t first, size_t end, size_t place, LineStore&& lines);

    // The history, newest last.
    const std::vector<UndoRecord>& undoStack() const { return undoStack_; }
    // Pushes r as the newest record. A change made below the clean mark
    // (after undoing past it) leaves no depth at which the text is the
    // file's.
    void pushUndo(const UndoRecord& r);
    void pushUndo(UndoRecord&& r);
    void record(UndoKind kind, int row, int count, const std::string& text);
    // Reverts the newest record (a group with its members, a pair's two
    // halves); false, with nothingToUndo told, when there is none. Out of
    // memory throws std::bad_alloc with nothing reverted.
    bool undo();
    // The marks a command may have to put back.
    struct Marks {
        bool modified;
        size_t cleanDepth;
        uint64_t revision;
    };
    Marks marks() const { return {modified_, cleanDepth_, revision_}; }
    // Takes the newest record's change back, as Undo does and told as Undo
    // tells it, for a command that could not finish after it; the marks
    // become before, what they were when the command started.
    void takeBack(const Marks& before);

    // Whether Quit must ask: the text differs from the one last saved by
    // the Save command, or the line editor opened since.
    bool isModified() const { return modified_; }
    // The line editor opened: a change, even when the edit is cancelled.
    void lineEditOpened();
    // How a save moves the changed mark. The Save command clears it; a
    // quick save and an autosave only record that the file holds this
    // text (Undo back to it makes the text the file's again), so that Quit
    // still asks about changes made since the person last saved.
    enum class Save { command, quiet };
    // A save of the text is about to write its file (true), or is over,
    // however it went (false); saved follows when it went.
    void writingToFile(bool begins) { writing.emit(begins); }
    // The text, its history and its clean mark become from's (from is
    // left empty), named fileName: a recovered text, in whole, moved
    // without allocating. onFile false: no Undo brings back a text the
    // file holds. Modified: the text is in no file, so Quit asks.
    void adopt(Document& from, const std::string& fileName, bool onFile);
    // The text was written to path; stamp: what the file held then (when
    // known).
    void saved(const std::string& path, Save how, const FileStamp& stamp = FileStamp());
    // The history's depth at which the text is its file's, or -1 when no
    // Undo brings that text back.
    int64_t cleanDepth() const {
        return cleanDepth_ == noCleanDepth ? -1 : static_cast<int64_t>(cleanDepth_);
    }
    // The file was overwritten with other text (a subtree exported onto
    // it): no Undo brings back a text the file holds.
    void fileOverwritten();

    const std::string& fileName() const { return fileName_; }
    // Counts the changes of the text and its history: a command that
    // changed something leaves it higher (one taken back, as it was).
    uint64_t revision() const { return revision_; }
    // Counts the changes of the text alone, told or not: an observer that
    // followed every change it was told of and finds another number missed
    // one (its telling ran out of memory).
    uint64_t textRevision() const { return textRevision_; }
    // What the file held when this text was last read from it or written
    // to it; not known when neither happened or the file was overwritten
    // since.
    const FileStamp& fileStamp() const { return fileStamp_; }

    // The row line commands act on, or none; kept on its line.
    RowRef currentItem;
    // Keeps ref on its line as currentItem is kept, until release; ref
    // must outlive the document or be released first.
    void keep(RowRef& ref);
    void release(RowRef& ref);

    // What observers hear, with first row and count. changing comes
    // before rows [first, first + count) change or go, or (count 0)
    // before rows come at first; the others after the change.
    sigc::signal<void, size_t, size_t> changing;
    sigc::signal<void, size_t, size_t> changed;
    sigc::signal<void, size_t, size_t> inserted;
    sigc::signal<void, size_t, size_t> removed;
    // The whole text was replaced (replace).
    sigc::signal<void> reset;
    // A record was pushed; a group's record closes the group.
    sigc::signal<void, const UndoRecord&> recorded;
    // A record was undone (a group with its members; each half of a pair,
    // then the pair), with currentItem where the record puts it.
    sigc::signal<void, const UndoRecord&> undone;
    // Undo found the history empty.
    sigc::signal<void> nothingToUndo;
    // An Undo with a record to revert begins (true), before anything
    // changes, and ends (false), after its last undone.
    sigc::signal<void, bool> undoing;
    // A save writes the text (writingToFile).
    sigc::signal<void, bool> writing;
    // The text was written to its file (saved), which holds it now.
    sigc::signal<void> savedToFile;

private:
    // No depth of the history holds the text the file has.
    static constexpr size_t noCleanDepth = SIZE_MAX;

    // What undoing one record needs, made before anything changes: a copy
    // of the record, and the rows an undoDelete or an undoDeleteGroup puts
    // back (bulk: a group whose rows all go back at one place at once).
    struct UndoStep {
        UndoRecord record;
        LineStore rows;
        bool bulk = false;
        bool none = false;
    };
    // The steps undoing the record at index takes, in order, and the
    // bytes of text they put back; the index of the record that is newest
    // afterwards (-1 for none).
    long planUndo(long index, std::vector<UndoStep>& steps, size_t& bytes) const;
    // Undo of the newest record, by the next of steps.
    void undoRecord(std::vector<UndoStep>& steps, size_t& next);
    void undoRowGroup(const UndoRecord& group);
    // Undo of a pair as Move leaves it (rows that came in above rows that
    // went, all at one place), with the rows coming back before the others
    // go; false, with nothing done, for a pair of another shape.
    bool undoMove(std::vector<UndoStep>& steps, size_t& next);
    // The room pushing n more records needs.
    void reserveRecords(size_t n) { undoStack_.reserve(undoStack_.size() + n); }
    void popRecord();
    // Rows [at, at + count) that came in, told, go again untold: a change
    // of two halves whose second could not happen; revision is the
    // document's before the change.
    void takeOutUntold(size_t at, size_t count, uint64_t revision);
    // One change of an Undo (see quiet_).
    void undoStep(const std::function<void()>& change);
    // Runs change, then pushes records (room reserved). Out of memory part
    // way, a change that happened keeps its records, pushed quietly (the
    // observers missed the change too); one that did not happen leaves
    // none; the exception goes on.
    void changeThenRecord(const std::function<void()>& change, std::vector<UndoRecord>& records);
    // Pushes without telling observers; allocates nothing in the room
    // reserved.
    void pushQuietly(UndoRecord&& r);
    void pushQuietly(std::vector<UndoRecord>& records);
    // Pushes each, told; one whose telling runs out of memory is pushed
    // and the rest follow quietly, then the exception goes on.
    void pushAll(std::vector<UndoRecord>& records);
    // Tells the observers of rows just inserted, then moves the references.
    void announceInserted(size_t at, size_t count);
    // Keeps the references on their lines after count rows came (count > 0)
    // or went (count < 0) at at.
    void shiftRefs(size_t at, int64_t count);

    LineStore lines_;
    std::vector<UndoRecord> undoStack_;
    // undoStack_'s size when the text last matched its file, or
    // noCleanDepth when no Undo can bring that text back.
    size_t cleanDepth_ = 0;
    bool modified_ = false;
    std::string fileName_;
    FileStamp fileStamp_;
    uint64_t revision_ = 0;
    uint64_t textRevision_ = 0;
    // An Undo whose telling ran out of memory finishes untold.
    bool quiet_ = false;
    bool inUndoStep_ = false;
    std::vector<RowRef*> refs_;

    friend struct DocumentProbe;
};

#endif
