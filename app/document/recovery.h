// The keeper of a document's recovery journal: it follows the document's
// changes and undo records, writes each command's changes to the journal
// before the screen shows them, and rebuilds a document from a journal a
// killed editor left.
//
// The journal exists only while the document has unsaved changes: it
// starts at the first change after an open, a New or a save, with a
// snapshot of the text and its history (so that it stands on its own
// whatever becomes of the file), and ends when a save makes the file hold
// the text, when the text is replaced (Open, New) and when Quit drops the
// changes.
#ifndef KESTO_APP_DOCUMENT_RECOVERY_H
#define KESTO_APP_DOCUMENT_RECOVERY_H

#include <sigc++/sigc++.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/document/document.h"
#include "app/document/journal.h"

class RecoveryKeeper : public sigc::trackable {
public:
    // doc: observed, not owned; it outlives the keeper or the keeper is
    // not called once it is gone. currentRow: the row the person sees
    // selected, kept with each command. tell: shows a message to the
    // person (a journal that cannot be written, once).
    RecoveryKeeper(Document& doc, std::function<int()> currentRow,
                   std::function<void(const std::string&)> tell);
    // Closes the journal and leaves it for the next start.
    ~RecoveryKeeper();
    RecoveryKeeper(const RecoveryKeeper&) = delete;
    RecoveryKeeper& operator=(const RecoveryKeeper&) = delete;

    // Writes the changes of the command just handled (one write and one
    // sync), or a move of the current row; compacts when the journal has
    // grown. Called before every repaint of the main screen and at the end
    // of every handled event; does nothing when nothing changed.
    void commit();
    // The same before a repaint, unless a change still waits for its record
    // within the event: then the event's end writes them together.
    void commitShown();
    // Quit drops the changes: the journal goes.
    void drop();

    // The journal left for the document as it is now (its file name, or a
    // new document), when there is one no running editor holds: its path.
    std::string leftJournal() const;
    // The document as the person knows it: its file name, or "".
    const std::string& documentName() const { return doc_.fileName(); }
    // Whether a file was opened for which a journal is left, not yet
    // asked about; true once.
    bool takeOfferDue() {
        bool due = offerDue_;
        offerDue_ = false;
        return due;
    }
    // Replaces the document with what the journal at path holds: the text,
    // its undo history and the current row as they were, marked changed.
    // Applied to its file when that file is still the journal's base; else
    // the text becomes a new, unsaved document and the journal is kept
    // aside. The journal then goes on from there. False, with *why, and
    // the document and the journal file as they were, for a journal that
    // is damaged, foreign or does not replay.
    struct Result {
        bool baseChanged = false;  // the text is a new document now
        int row = -1;              // the current row as it was, or -1
        std::string aside;         // where the journal went (base changed)
    };
    bool recover(const std::string& path, Result* out, std::string* why);
    // Renames the journal at path aside (<name>.declined-<time>), so that
    // nothing overwrites it; *aside gets the new path.
    bool keepAside(const std::string& path, std::string* aside = nullptr);
    // The journal, or the whole copy a save cut short left, that the
    // start-up question is about while it is up ("" when none is).
    std::string asked;
    bool askedAboutCopy = false;

    // The journal itself (for tests).
    const Journal& journal() const { return journal_; }

private:
    // A change of the text as the document's signals tell it, one row each.
    struct RowOp {
        JournalKind kind;  // edit, insert or remove
        int row;
        std::string text;  // edit, insert: the new text; remove: the old one
    };

    void onChanging(size_t first, size_t count);
    void onChanged(size_t first, size_t count);
    void onInserted(size_t at, size_t count);
    void onRemoved(size_t first, size_t count);
    void onRecorded(const UndoRecord& r);
    void onUndoing(bool begins);
    void onReset();
    void onWriting(bool begins);
    void onSaved();

    // Starts the journal, when none is open, with a snapshot of the text
    // as it is before the change about to come.
    // recordFirst: the newest record is in the history already and goes
    // to the journal as the command's first change.
    void beginChange(bool recordFirst = false);
    // Pairs the oldest row change with the oldest record.
    void pair();
    void stageChange(JournalChange&& c);
    // The journal cannot tell this command as changes: it is written as a
    // snapshot instead.
    void lose() { unpaired_ = true; }
    void report(JournalStatus s);
    // Writes the copy of the text the journal stands on from a child
    // process, which has the text as it is now (copy on write): the first
    // change costs a fork rather than a write of the whole text. Without a
    // child the journal takes the copy itself.
    void startCopy(const JournalSnapshot& snapshot);
    // Reaps the child once it has ended (wait: waits for it); a copy that
    // failed is made good by writing the text into the journal.
    void reapCopy(bool wait);
    // Ends the child's copy unfinished (the journal goes).
    void stopCopy();
    void closeGate();
    // commit, which may run out of memory.
    void commitNow();
    // Forgets the changes followed and not yet written.
    void dropQueued();
    void endJournal();
    JournalSnapshot snapshot() const;
    uint64_t documentBytes() const;

    Document& doc_;
    std::function<int()> currentRow_;
    std::function<void(const std::string&)> tell_;
    Journal journal_;
    // Replay or an undo in progress: the document's signals are not changes
    // to journal.
    bool replaying_ = false;
    std::deque<RowOp> ops_;
    std::deque<UndoRecord> records_;
    // Old texts of the rows about to change or go, from changing.
    std::vector<std::string> before_;
    // Within an Undo, whose changes are the Undo's.
    bool inUndo_ = false;
    std::vector<JournalChange> staged_;
    uint64_t stagedBytes_ = 0;
    bool unpaired_ = false;
    bool offerDue_ = false;
    // The journal could not be started for this text.
    bool failed_ = false;
    bool changed_ = false;
    // A commit ran out of memory and said so; said again only after one
    // that did not.
    bool memoryShort_ = false;
    // The child writing the journal's copy, or -1, and the editor's end of
    // the socket that tells it of saves (-1: none).
    int copyChild_ = -1;
    int copyGate_ = -1;
    // The document's revision after the last change followed in full.
    uint64_t seenRevision_ = 0;
    int lastRow_ = -1;
    // The document's size in bytes (lines and their ends) while the
    // journal is open, for the compaction's threshold.
    uint64_t bytes_ = 0;
};

// The document's text as bytes of a text file: each line and its line end.
uint64_t textBytes(const Document& doc);

#endif
