// The recovery journal: every change of an open document goes to a file in
// the state folder before the next action is taken, so that a crash, a kill
// or an empty battery loses nothing that was typed.
//
// A journal starts from a base, the file the document was read from or
// last saved to (its path, size, modification time and checksum of its
// bytes), or a new document; optionally from a snapshot of the text, with
// the undo history and the clean mark, which makes it stand on its own
// whatever became of the file. Then come the changes, grouped by command:
// one write and one fdatasync per command. The changes map one to one onto
// the undo records the document pushes, so replaying them rebuilds both the
// text and its undo history. When the journal has grown past about twice
// the document's size it is compacted: rewritten, atomically, as a snapshot
// of the document, its undo history included, plus an empty tail.
//
// Journals live in the folder "journals" of the state folder, which must be
// the user's own and no symbolic link (created with mode 0700; the files
// are 0600). An open journal is locked, so a second editor on the same
// document neither writes into it nor offers it for recovery.
//
// The file, all integers little-endian:
//   header:  "KESTOJNL", u32 version (2), u32 n, then n bytes:
//            u8 base (0 new document, 1 file), u8 flags (1: a snapshot
//            follows), u64 size, i64 modification time in ns, u32 checksum
//            of the base's bytes, i64 creation time (ns since the epoch),
//            u32 length + bytes of the document's absolute path (its file's
//            when the base is a file; "" for a document never named); then
//            u32 checksum of everything before it.
//   records: u32 n, u32 checksum of (the four bytes of n and the payload),
//            then the n-byte payload: u8 kind, i32 a, i32 b, i32 c,
//            u32 length + bytes of text, u32 length + bytes of newText.
//            A snapshot is snapshotLines records (b lines, text holding each
//            as u32 length + bytes), snapshotUndo records (one UndoRecord:
//            a row, b count, c kind, text) and one snapshotEnd (a current
//            row, b line count, c clean depth or -1); then the commands,
//            each its changes and one commit record (a current row).
// Reading stops at the first record that is short or fails its checksum:
// a torn tail, which a kill leaves, is dropped, and so is a command whose
// commit record is missing. A damaged header, an unknown version or a
// journal of another document is refused.
#ifndef KESTO_APP_DOCUMENT_JOURNAL_H
#define KESTO_APP_DOCUMENT_JOURNAL_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/filestamp.h"
#include "app/document/linestore.h"
#include "app/document/undorecord.h"

// One change as the document reports it, one to one with the undo record
// it pushes (toUndoRecord gives that record):
//   edit         row's text went from text to newText   undoEdit {row, text}
//   insert       a row with text was put at row          undoInsert {row, text}
//   remove       the row at row, with text, was removed  undoDelete {row, text}
//   editGroup,   the count records before it are one     undoEditGroup,
//   insertGroup, command's, undone in one step           undoInsertGroup,
//   removeGroup                                          undoDeleteGroup {count}
//   pair         the two operations before it are        undoPair
//                undone together
//   undo         Undo ran once (it reverts the newest    (pops, pushes nothing)
//                record and its group, as it did)
// Replay applies each to the document and pushes its record, or for undo
// runs Undo, so the text and the undo stack come back as they were.
enum class JournalKind : uint8_t {
    edit = undoEdit,
    insert = undoInsert,
    remove = undoDelete,
    editGroup = undoEditGroup,
    insertGroup = undoInsertGroup,
    removeGroup = undoDeleteGroup,
    pair = undoPair,
    undo = 7,
};

struct JournalChange {
    JournalKind kind = JournalKind::edit;
    int row = 0;
    int count = 0;
    std::string text;     // edit: the old text; insert, remove: the row's
    std::string newText;  // edit: the new text
    bool operator==(const JournalChange& o) const {
        return kind == o.kind && row == o.row && count == o.count && text == o.text &&
               newText == o.newText;
    }
};

// The undo record a change pushes; for undo, kind is -1 (none).
UndoRecord toUndoRecord(const JournalChange& c);
// The change that pushed r; newText is the row's text after an edit (the
// record holds only the old one). False for a kind no change pushes.
bool fromUndoRecord(const UndoRecord& r, const std::string& newText, JournalChange* c);

// What a journal's changes apply to.
struct JournalBase {
    bool newDocument = true;
    std::string path;  // absolute; empty for a new document
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint32_t crc = 0;  // checksum of the file's bytes

    // The base of the file at path as it is on disk now (reads it whole).
    // False with errno when it cannot be read.
    static bool ofFile(const std::string& path, JournalBase* out);
    // The base of the file at path that held what stamp names (stamp known).
    static JournalBase of(const std::string& path, const FileStamp& stamp);
    // Whether the file is still what this names: the same size, time and
    // bytes. Always true for a new document.
    bool stillOnDisk() const;
    bool operator==(const JournalBase& o) const {
        return newDocument == o.newDocument && path == o.path && size == o.size &&
               mtimeNs == o.mtimeNs && crc == o.crc;
    }
};

// The document as a compaction (or a start) writes it.
struct JournalSnapshot {
    size_t lineCount = 0;
    std::function<std::string_view(size_t)> line;
    const std::vector<UndoRecord>* history = nullptr;  // none: no undo records
    // The undo stack's size when the text matched its file, or -1.
    int64_t cleanDepth = -1;
    int currentRow = -1;
};

// One command's changes, and the current row after it.
struct JournalCommand {
    std::vector<JournalChange> changes;
    int currentRow = -1;
};

// What a journal holds, as readJournal found it.
struct JournalContents {
    std::string documentPath;  // absolute; empty for a document never named
    JournalBase base;
    int64_t createdNs = 0;
    bool hasSnapshot = false;
    LineStore lines;                  // the snapshot's text
    std::vector<UndoRecord> history;  // the snapshot's undo stack
    int64_t cleanDepth = -1;
    int snapshotRow = -1;
    std::vector<JournalCommand> commands;
    // Where the whole commands end, and how many bytes after that were
    // dropped (a torn tail).
    uint64_t validBytes = 0;
    uint64_t droppedBytes = 0;
};

// The result of writing: written; failed (the first failure since the
// journal started: the caller says so once); off (an earlier failure
// stopped the journal; nothing was written, nothing to say).
enum class JournalStatus { written, failed, off };

class Journal {
public:
    Journal() = default;
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    // Closes the file and leaves it where it is.
    ~Journal();

    // The journals' folder, and the journal of the document at
    // documentPath there: a readable tail of its name and a hash of its
    // absolute path ("" for a new document).
    static std::string folder();
    static std::string pathFor(const std::string& documentPath);

    // A fresh journal for documentPath on base (a file base is the file at
    // documentPath; a named document whose file does not exist yet has a
    // new-document base), replacing whatever was
    // there (the caller has offered it first), starting from snapshot when
    // one is given. written or failed; the reason is in error().
    JournalStatus start(const std::string& documentPath, const JournalBase& base,
                        const JournalSnapshot* snapshot = nullptr);
    // Goes on with a journal that was recovered: its torn tail (if any) is
    // cut, and new commands follow the recovered ones.
    JournalStatus resume(const std::string& documentPath, const JournalContents& recovered);

    // Adds a change to the command being built; nothing is written yet.
    void stage(const JournalChange& c);
    // Writes the staged changes and a commit record with currentRow in one
    // write and syncs the data. With nothing staged, a command that only
    // moved the current row is written the same way.
    JournalStatus commit(int currentRow);

    // Whether the journal is larger than about twice a document of
    // documentBytes (and than a floor, so that a small document is not
    // rewritten on every command).
    bool wantsCompaction(uint64_t documentBytes) const;
    // Rewrites the journal as snapshot plus an empty tail, on the same
    // base: a new file, synced, renamed over the old one, the folder
    // synced. On failure the old journal stays and is written to further.
    JournalStatus compact(const JournalSnapshot& snapshot);
    // The document matches a file again (saved): a fresh journal on base.
    JournalStatus reset(const std::string& documentPath, const JournalBase& base,
                        const JournalSnapshot* snapshot = nullptr);

    // The copy of the text the journal stands on, written beside it
    // (<journal>.copy) when the journal started without a snapshot: the
    // same header, then the snapshot, no changes. openCopy makes and locks
    // its file (-1 when it cannot); finishCopy writes it, syncs it, renames
    // it into place, so that it is there whole or not at all, and closes
    // fd. finishCopy may run in a child process of the editor, the file
    // opened and locked before the fork, so that a next start sees it being
    // written from the first moment: it touches nothing but that file.
    // beforeEachWrite, when given, runs before each piece of the copy is
    // written and before it is synced.
    int openCopy() const;
    bool finishCopy(int fd, const JournalSnapshot& snapshot,
                    const std::function<void()>& beforeEachWrite = {}) const;
    // Where the copy of the journal at path is.
    static std::string copyPathFor(const std::string& journalPath);
    // In a child process about to write the copy: closes its share of the
    // journal's file, whose lock then ends with the editor, so that a next
    // start after a kill offers the journal while the copy is still being
    // written. Nothing else may be done with this journal afterwards but
    // finishCopy.
    void leaveToEditor();

    // Ends the journal and deletes its file and its copy (the changes were
    // dropped).
    bool remove();
    // Ends the journal and renames its file to <name>.declined-<time>, for
    // a person to look at; *aside gets the new path.
    bool keepAside(std::string* aside = nullptr);

    bool isOpen() const { return fd_ >= 0; }
    bool isOff() const { return off_; }
    const std::string& path() const { return path_; }
    uint64_t bytes() const { return size_; }
    // Why the last operation failed, for the message the caller shows.
    const std::string& error() const { return error_; }

private:
    JournalStatus fail(const std::string& what);
    JournalStatus write(const std::string& documentPath, const JournalBase& base,
                        const JournalSnapshot* snapshot);
    void close();

    int fd_ = -1;
    int dirFd_ = -1;
    std::string path_, name_;
    std::string documentPath_;
    JournalBase base_;
    int64_t createdNs_ = 0;
    uint64_t size_ = 0;
    // The size the journal is let grow to before it is compacted again
    // (raised when a compaction failed, so it is not retried every command).
    uint64_t floor_ = 0;
    std::string staged_;
    bool off_ = false;
    std::string error_;
};

// Reads the journal at path. False, with *why saying so, for a file that is
// no journal, a damaged header, an unknown version, a link or another
// user's file, a journal in use by a running editor, or (when documentPath
// is given, not null) a journal of another document.
bool readJournal(const std::string& path, JournalContents* out, std::string* why,
                 const std::string* documentPath = nullptr);

// Renames the journal file at path, open or not, to <path>.declined-<time>
// for a person to look at; *aside gets the new path. False, with *why, when
// it cannot.
bool keepJournalAside(const std::string& path, std::string* aside, std::string* why);
// Waits, half a minute at most, while the copy of the journal at path is
// still being written (by a child of an editor that was killed).
void waitForCopy(const std::string& journalPath);
// Whether a running editor holds the journal at path (it writes there).
bool journalHeld(const std::string& path);

// The journal files left in the folder (no declined ones), for start-up.
std::vector<std::string> leftJournals();

#endif
