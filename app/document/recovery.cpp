#include "app/document/recovery.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <new>
#include <utility>

#include "app/document/textfile.h"

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// In the child writing a journal's copy, before each piece it writes: a
// save under way in the editor (told on gate, "S" as it begins and "E" as
// it ends) is waited out, since two large writes at once throttle each
// other and one's sync waits for the other's data. The editor gone (the
// end of the socket) or the socket failing, the copy goes on.
void standAsideWhileSaving(int gate) {
    if (gate < 0) return;
    bool saving = false;
    char told[64];
    for (;;) {
        ssize_t n = recv(gate, told, sizeof told, saving ? 0 : MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) return;
        if (n < 0) {
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && !saving) return;
            if (errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return;
        }
        for (ssize_t i = 0; i < n; ++i) saving = told[i] == 'S';
    }
}

// The base of doc: its file as it was read or last saved, or a new
// document when it has no file (yet). Read again only when that is not
// known: a file changed on disk since is no base for this text.
JournalBase baseOf(const Document& doc) {
    const std::string& path = doc.fileName();
    JournalBase base;
    if (path.empty()) return base;
    if (doc.fileStamp().known) return JournalBase::of(path, doc.fileStamp());
    if (JournalBase::ofFile(path, &base)) return base;
    return JournalBase();
}

// Applies one recorded change to doc, as the command did: the change and
// its record, or Undo. False when it does not fit the text.
bool apply(Document& doc, const JournalChange& c) {
    size_t n = doc.size();
    bool inside = c.row >= 0 && static_cast<size_t>(c.row) < n;
    size_t row = static_cast<size_t>(c.row < 0 ? 0 : c.row);
    switch (c.kind) {
        case JournalKind::edit:
            if (!inside) return false;
            doc.setText(row, c.newText);
            break;
        case JournalKind::insert:
            if (c.row < 0 || row > n) return false;
            doc.insert(row, c.text);
            break;
        case JournalKind::remove:
            if (!inside || doc.text(row) != c.text) return false;
            doc.erase(row, 1);
            break;
        case JournalKind::undo: doc.undo(); return true;
        default: break;
    }
    doc.pushUndo(toUndoRecord(c));
    return true;
}

// Whether the file at path holds exactly doc's text.
bool holdsText(const std::string& path, const Document& doc) {
    size_t i = 0;
    bool same = true;
    bool read = readTextLines(path, [&](std::string_view line) {
        same = same && i < doc.size() && doc.text(i) == line;
        ++i;
    });
    return read && same && i == doc.size();
}

// Reads the journal at path into c and replays it on scratch: the text it
// gives, with its history; *row the current row after it, *onFile whether
// the file holds the text at the history's clean mark. False, with *why,
// for a journal that cannot be recovered. Memory that runs out throws
// std::bad_alloc.
bool replayJournal(const std::string& path, JournalContents& c, Document& scratch, int* row,
                   bool* onFile, std::string* why) {
    if (!readJournal(path, &c, why)) return false;
    if (!c.hasSnapshot) {
        // The copy a child wrote beside it: the text and history the
        // journal's changes apply to, whatever became of the file.
        JournalContents copy;
        std::string ignored;
        waitForCopy(path);
        if (readJournal(Journal::copyPathFor(path), &copy, &ignored, &c.documentPath) &&
            copy.hasSnapshot && copy.createdNs == c.createdNs && copy.base == c.base) {
            c.hasSnapshot = true;
            c.lines = std::move(copy.lines);
            c.history = std::move(copy.history);
            c.cleanDepth = copy.cleanDepth;
            c.snapshotRow = copy.snapshotRow;
        }
    }
    *onFile = !c.base.newDocument && c.base.stillOnDisk();
    std::string refused = "The journal " + path + " is refused: ";
    // The text the changes apply to, replayed on a document of its own so
    // that a journal that does not fit leaves this one as it was.
    LineStore lines;
    if (c.hasSnapshot) {
        lines = std::move(c.lines);
    } else if (!*onFile) {
        *why = refused + "its file changed and it holds no copy of the text";
        return false;
    } else if (!readTextLines(c.base.path, [&](std::string_view l) { lines.append(l); })) {
        if (errno == ENOMEM) throw std::bad_alloc();
        *why = refused + "its file can no longer be read";
        return false;
    }
    scratch.replace(std::move(lines), std::string());
    int64_t clean = c.hasSnapshot ? c.cleanDepth : 0;
    for (size_t i = 0; i < c.history.size(); ++i) {
        if (static_cast<int64_t>(i) == clean) scratch.saved(std::string(), Document::Save::quiet);
        scratch.pushUndo(c.history[i]);
    }
    if (static_cast<int64_t>(c.history.size()) == clean)
        scratch.saved(std::string(), Document::Save::quiet);
    if (clean < 0 || clean > static_cast<int64_t>(c.history.size())) scratch.fileOverwritten();
    *row = c.snapshotRow;
    for (const JournalCommand& cmd : c.commands) {
        for (const JournalChange& ch : cmd.changes) {
            if (!apply(scratch, ch)) {
                *why = refused + "its changes do not fit its text";
                return false;
            }
        }
        *row = cmd.currentRow;
    }
    if (*row < -1 || *row >= static_cast<int>(scratch.size())) *row = -1;

    // A save that was killed after its file was written but before the
    // journal went leaves a file that holds the recovered text: the text is
    // that file's again.
    if (!*onFile && !c.base.newDocument && holdsText(c.base.path, scratch)) {
        *onFile = true;
        scratch.saved(std::string(), Document::Save::quiet);
    }
    return true;
}

}  // namespace

uint64_t textBytes(const Document& doc) {
    uint64_t n = 0;
    for (size_t i = 0; i < doc.size(); ++i) n += doc.text(i).size() + 1;
    return n;
}

RecoveryKeeper::RecoveryKeeper(Document& doc, std::function<int()> currentRow,
                               std::function<void(const std::string&)> tell)
    : doc_(doc),
      currentRow_(std::move(currentRow)),
      tell_(std::move(tell)),
      seenRevision_(doc.revision()) {
    // The observers never throw into the document: out of memory while
    // following a change, the command is written as the whole text when it
    // ends.
    auto following = [this](auto follow) {
        return [this, follow](auto... args) {
            try {
                (this->*follow)(args...);
                seenRevision_ = doc_.revision();
            } catch (const std::bad_alloc&) {
                dropQueued();
                lose();
            }
        };
    };
    doc.changing.connect(sigc::track_obj(following(&RecoveryKeeper::onChanging), *this));
    doc.changed.connect(sigc::track_obj(following(&RecoveryKeeper::onChanged), *this));
    doc.inserted.connect(sigc::track_obj(following(&RecoveryKeeper::onInserted), *this));
    doc.removed.connect(sigc::track_obj(following(&RecoveryKeeper::onRemoved), *this));
    doc.recorded.connect(sigc::track_obj(following(&RecoveryKeeper::onRecorded), *this));
    doc.undoing.connect(sigc::track_obj(following(&RecoveryKeeper::onUndoing), *this));
    doc.reset.connect(sigc::mem_fun(*this, &RecoveryKeeper::onReset));
    doc.writing.connect(sigc::mem_fun(*this, &RecoveryKeeper::onWriting));
    doc.savedToFile.connect(sigc::mem_fun(*this, &RecoveryKeeper::onSaved));
}

// A copy under way is let finish: the journal is left for the next start.
// Nothing is said any more: those told may be gone already.
RecoveryKeeper::~RecoveryKeeper() {
    // Not waited out by a copy that stands aside for a save: the end of
    // its socket lets it go on.
    closeGate();
    while (copyChild_ >= 0 && waitpid(copyChild_, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Following the document.

void RecoveryKeeper::beginChange(bool recordFirst) {
    changed_ = true;
    if (journal_.isOpen() || replaying_ || failed_) return;
    const std::string& name = doc_.fileName();
    // A journal a killed editor left for this document that was not
    // recovered: set aside, never overwritten.
    std::string left = Journal::pathFor(name);
    // One another running editor writes stays where it is: this editor
    // then goes on without a journal, and says so once.
    if (exists(left) && !journalHeld(left)) keepAside(left);
    JournalSnapshot snap = snapshot();
    std::vector<UndoRecord> before;
    if (recordFirst && !doc_.undoStack().empty()) {
        before.assign(doc_.undoStack().begin(), doc_.undoStack().end() - 1);
        snap.history = &before;
    }
    bytes_ = textBytes(doc_);
    JournalStatus s = journal_.start(name, baseOf(doc_), nullptr);
    // Said once; tried again after the next save or open, not at every
    // change of this text.
    failed_ = s != JournalStatus::written;
    report(s);
    if (!failed_) startCopy(snap);
}

void RecoveryKeeper::startCopy(const JournalSnapshot& snapshot) {
    stopCopy();
    int fd = journal_.openCopy();
    // Without the socket the copy is written without standing aside.
    int gate[2] = {-1, -1};
    if (fd >= 0 && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gate) != 0)
        gate[0] = gate[1] = -1;
    pid_t pid = fd < 0 ? -1 : fork();
    if (pid == 0) {
        // Nothing but the copy: no handler, no buffer of the parent's runs.
        // A group of its own (set on both sides, so that it holds before
        // either goes on): the system closing the editor's process group
        // leaves the copy to finish.
        setpgid(0, 0);
        journal_.leaveToEditor();
        if (gate[0] >= 0) ::close(gate[0]);
        int mine = gate[1];
        _exit(journal_.finishCopy(fd, snapshot, [mine] { standAsideWhileSaving(mine); }) ? 0 : 1);
    }
    if (fd >= 0) ::close(fd);
    if (gate[1] >= 0) ::close(gate[1]);
    if (pid < 0) {
        if (gate[0] >= 0) ::close(gate[0]);
        report(journal_.compact(snapshot));
        return;
    }
    setpgid(pid, pid);
    copyChild_ = pid;
    copyGate_ = gate[0];
}

void RecoveryKeeper::onWriting(bool begins) {
    // Dropped when the writer is gone or (never so far) its socket is full.
    if (copyGate_ >= 0) send(copyGate_, begins ? "S" : "E", 1, MSG_DONTWAIT | MSG_NOSIGNAL);
}

void RecoveryKeeper::closeGate() {
    if (copyGate_ >= 0) ::close(copyGate_);
    copyGate_ = -1;
}

void RecoveryKeeper::reapCopy(bool wait) {
    if (copyChild_ < 0) return;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(copyChild_, &status, wait ? 0 : WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return;
    copyChild_ = -1;
    closeGate();
    bool ok = got > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The text as it is now, with its history, in the journal itself.
    if (!ok && journal_.isOpen()) report(journal_.compact(snapshot()));
}

void RecoveryKeeper::stopCopy() {
    if (copyChild_ < 0) return;
    kill(copyChild_, SIGKILL);
    while (waitpid(copyChild_, nullptr, 0) < 0 && errno == EINTR) {
    }
    copyChild_ = -1;
    closeGate();
}

void RecoveryKeeper::onChanging(size_t first, size_t count) {
    if (replaying_ || inUndo_) return;
    beginChange();
    before_.clear();
    for (size_t i = first; i < first + count && i < doc_.size(); ++i)
        before_.emplace_back(doc_.text(i));
}

void RecoveryKeeper::onChanged(size_t first, size_t count) {
    if (replaying_ || inUndo_) return;
    for (size_t k = 0; k < count && first + k < doc_.size(); ++k) {
        std::string_view now = doc_.text(first + k);
        if (k < before_.size()) bytes_ += now.size() - before_[k].size();
        ops_.push_back({JournalKind::edit, static_cast<int>(first + k), std::string(now)});
        pair();
    }
}

void RecoveryKeeper::onInserted(size_t at, size_t count) {
    if (replaying_ || inUndo_) return;
    for (size_t k = 0; k < count; ++k) {
        std::string_view now = doc_.text(at + k);
        bytes_ += now.size() + 1;
        ops_.push_back({JournalKind::insert, static_cast<int>(at + k), std::string(now)});
        pair();
    }
}

void RecoveryKeeper::onRemoved(size_t first, size_t count) {
    if (replaying_ || inUndo_) return;
    for (size_t k = 0; k < count; ++k) {
        std::string old = k < before_.size() ? std::move(before_[k]) : std::string();
        bytes_ -= old.size() + 1;
        ops_.push_back({JournalKind::remove, static_cast<int>(first), std::move(old)});
        pair();
    }
    before_.clear();
}

void RecoveryKeeper::onRecorded(const UndoRecord& r) {
    if (replaying_ || inUndo_) return;
    JournalChange c;
    bool rowChange = r.kind == undoEdit || r.kind == undoInsert || r.kind == undoDelete;
    beginChange(true);
    if (rowChange) {
        records_.push_back(r);
        pair();
        return;
    }
    // A group closes its members, which must all have met their changes.
    if (!ops_.empty() || !records_.empty() || !fromUndoRecord(r, std::string(), &c)) {
        lose();
        return;
    }
    stageChange(std::move(c));
}

void RecoveryKeeper::stageChange(JournalChange&& c) {
    if (unpaired_) return;
    stagedBytes_ += c.text.size() + c.newText.size();
    // A command that changes most of the text (a conversion) is written as
    // the text and its history rather than held in memory as its changes,
    // old and new texts.
    if (stagedBytes_ > std::max<uint64_t>(bytes_, 1 << 16)) {
        lose();
        staged_.clear();
        staged_.shrink_to_fit();
        return;
    }
    staged_.push_back(std::move(c));
}

void RecoveryKeeper::pair() {
    while (!ops_.empty() && !records_.empty()) {
        RowOp op = std::move(ops_.front());
        UndoRecord r = std::move(records_.front());
        ops_.pop_front();
        records_.pop_front();
        JournalChange c;
        if (!fromUndoRecord(r, op.text, &c) || c.kind != op.kind || c.row != op.row ||
            (op.kind != JournalKind::edit && c.text != op.text)) {
            lose();
            continue;
        }
        stageChange(std::move(c));
    }
}

void RecoveryKeeper::onUndoing(bool begins) {
    if (replaying_) return;
    if (!begins) {
        inUndo_ = false;
        return;
    }
    // The snapshot, when the journal starts here, is the text before it.
    beginChange();
    // What changes in the text is the undo's own doing, replayed by it.
    if (!ops_.empty() || !records_.empty()) lose();
    inUndo_ = true;
    JournalChange c;
    c.kind = JournalKind::undo;
    stageChange(std::move(c));
}

void RecoveryKeeper::onReset() {
    seenRevision_ = doc_.revision();
    if (replaying_) return;
    // Open and New end the old text's journal: its changes are dropped.
    endJournal();
    offerDue_ = !doc_.fileName().empty() && !leftJournal().empty();
}

void RecoveryKeeper::onSaved() {
    seenRevision_ = doc_.revision();
    if (replaying_) return;
    // The file holds the text: nothing is left to recover.
    endJournal();
}

void RecoveryKeeper::dropQueued() {
    ops_.clear();
    records_.clear();
    before_.clear();
    staged_.clear();
    stagedBytes_ = 0;
}

void RecoveryKeeper::endJournal() {
    // The journal goes first: killed at any point of this, the editor
    // leaves a journal with its copy under way, or none.
    std::string copy = journal_.isOpen() ? Journal::copyPathFor(journal_.path()) : std::string();
    if (journal_.isOpen()) journal_.remove();
    stopCopy();
    if (!copy.empty()) unlink(copy.c_str());
    dropQueued();
    unpaired_ = changed_ = failed_ = false;
    lastRow_ = -1;
}

void RecoveryKeeper::drop() { endJournal(); }

// Writing.

JournalSnapshot RecoveryKeeper::snapshot() const {
    JournalSnapshot s;
    s.lineCount = doc_.size();
    const Document& doc = doc_;
    s.line = [&doc](size_t i) { return doc.text(i); };
    s.history = &doc_.undoStack();
    s.cleanDepth = doc_.cleanDepth();
    s.currentRow = currentRow_();
    return s;
}

void RecoveryKeeper::commitShown() {
    // A change whose record is still to come (a row inserted, shown, then
    // recorded) waits for the end of its event, where the record is.
    if (!ops_.empty() || !records_.empty()) return;
    commit();
}

void RecoveryKeeper::commit() {
    try {
        commitNow();
        memoryShort_ = false;
    } catch (const std::bad_alloc&) {
        // Tried again, as the whole text, at the next commit.
        dropQueued();
        lose();
        changed_ = true;
        if (!memoryShort_ && tell_)
            tell_("Not enough memory to keep the changes for recovery.\nEditing goes on.");
        memoryShort_ = true;
    }
}

void RecoveryKeeper::commitNow() {
    reapCopy(false);
    if (!journal_.isOpen()) {
        staged_.clear();
        stagedBytes_ = 0;
        changed_ = unpaired_ = false;
        return;
    }
    // An Undo never spans commands; one whose end was not told is over.
    inUndo_ = false;
    // A change the document could not tell in full (its telling ran out of
    // memory) shows in its revision: the whole text goes instead.
    if (doc_.revision() != seenRevision_) {
        changed_ = true;
        lose();
    }
    int row = currentRow_();
    if (!changed_ && row == lastRow_) return;
    // A change that came without its record, or a record without its
    // change, cannot be told as changes: the whole text goes instead.
    if (!ops_.empty() || !records_.empty()) lose();
    if (unpaired_) {
        report(journal_.compact(snapshot()));
    } else {
        for (const JournalChange& c : staged_) journal_.stage(c);
        report(journal_.commit(row));
        if (journal_.wantsCompaction(bytes_)) report(journal_.compact(snapshot()));
    }
    ops_.clear();
    records_.clear();
    staged_.clear();
    stagedBytes_ = 0;
    unpaired_ = changed_ = false;
    lastRow_ = row;
    seenRevision_ = doc_.revision();
}

void RecoveryKeeper::report(JournalStatus s) {
    if (s == JournalStatus::failed && tell_) {
        tell_(journal_.error() + "\nEditing goes on; the changes are not kept for recovery.");
    }
}

// Recovery.

std::string RecoveryKeeper::leftJournal() const {
    std::string path = Journal::pathFor(doc_.fileName());
    if (journal_.isOpen() && journal_.path() == path) return std::string();
    if (!exists(path)) return std::string();
    // An editor killed as its journal began, before the first change was
    // written and the copy made, left a journal that holds nothing: it goes
    // without a question.
    JournalContents c;
    std::string why;
    if (readJournal(path, &c, &why) && !c.hasSnapshot && c.commands.empty() &&
        !exists(Journal::copyPathFor(path))) {
        unlink(path.c_str());
        return std::string();
    }
    return path;
}

bool RecoveryKeeper::keepAside(const std::string& path, std::string* aside) {
    std::string why;
    if (keepJournalAside(path, aside, &why)) return true;
    if (tell_) tell_(why);
    return false;
}

bool RecoveryKeeper::recover(const std::string& path, Result* out, std::string* why) {
    JournalContents c;
    Document scratch;
    int row = -1;
    bool onFile = false;
    // Memory that runs out while the journal is read and replayed leaves
    // this document and the journal as they were, for another try.
    try {
        if (!replayJournal(path, c, scratch, &row, &onFile, why)) return false;
    } catch (const std::bad_alloc&) {
        *why = "Not enough memory to recover the journal " + path +
               ".\nIt is kept for the next start.";
        return false;
    }
    // A base that changed on disk takes no changes: the recovered text is a
    // new document, and the journal stays aside for a person to compare.
    bool keepName = onFile || c.base.newDocument;
    std::string name = keepName ? c.documentPath : std::string();
    {
        // Over however the document's observers take it.
        struct Replaying {
            bool& flag;
            explicit Replaying(bool& f) : flag(f) { flag = true; }
            ~Replaying() { flag = false; }
        } replaying(replaying_);
        doc_.adopt(scratch, name, onFile);
        doc_.currentItem = RowRef::at(row);
    }
    endJournal();
    out->baseChanged = !keepName;
    out->row = row;
    out->aside.clear();
    if (keepName) {
        report(journal_.resume(c.documentPath, c));
    } else {
        keepAside(path, &out->aside);
        beginChange();
    }
    lastRow_ = row;
    changed_ = false;
    seenRevision_ = doc_.revision();
    return true;
}
