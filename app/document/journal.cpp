/*
 * Keeps a recovery journal on disk, from which the unsaved text of a document can be rebuilt. A
 * header tells the document and the state of its file; a snapshot of the text may follow, then the
 * changes, each command closed by a commit record. A journal is opened by start, reset or resume;
 * then stage gathers a command's changes in memory and commit writes and syncs them in one piece.
 * Whole files are written under a staging name and renamed into place, and flock marks a journal
 * as held. readJournal reads the same records back, up to the first that does not check.
 */
#include "app/document/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/document/filestamp.h"
#include "app/safefile.h"

namespace {

constexpr char kMagic[8] = {'K', 'E', 'S', 'T', 'O', 'J', 'N', 'L'};
// parseHeader refuses a journal with any other number, so this must change with the layout of the
// header or the records.
constexpr uint32_t kVersion = 2;
constexpr const char* kSuffix = ".journal";
constexpr const char* kNewDocument = "new-document";
// Bytes of a journal's readable name part.
constexpr size_t kNameBytes = 64;
// A record's length and checksum, and its payload's fixed part.
constexpr size_t kRecordHead = 8;
// The kind, three 32-bit numbers and the lengths of two texts: 21 bytes. A record with the texts
// "abc" and "" has a payload of 24 bytes and takes 32 in the file.
constexpr size_t kPayloadFixed = 1 + 12 + 4 + 4;
// Lines per snapshot record are packed up to about this many bytes.
constexpr size_t kChunkBytes = 64 * 1024;
// Snapshot writes go out in pieces of this size.
constexpr size_t kWriteBytes = 1024 * 1024;
// A journal below this size is never compacted.
constexpr uint64_t kCompactionFloor = 64 * 1024;

// Record kinds beyond the changes' own (JournalKind).
enum : uint8_t {
    // These values are stored in the file. readJournal refuses a kind between the last change kind
    // and this one, and tests the three snapshot kinds as a range, so they must stay together.
    recordCommit = 16,
    recordSnapshotLines = 17,
    recordSnapshotUndo = 18,
    recordSnapshotEnd = 19,
};
// Right only while undo is the highest JournalKind: readJournal would refuse a kind added after
// it.
constexpr uint8_t kLastChangeKind = static_cast<uint8_t>(JournalKind::undo);

constexpr uint8_t flagSnapshot = 1;

uint32_t checksumOf(const void* data, size_t n) { return ByteHash::of(data, n); }

// The lowest byte goes first whatever the machine's own order: 0x01020304 is written as 04 03 02
// 01. Negative numbers are cast on the way in and come back the same from Reader::i32.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void setU32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}
// With the length in front, the text may hold any byte, newlines and zero bytes included.
void putText(std::string& out, std::string_view s) {
    putU32(out, static_cast<uint32_t>(s.size()));
    out.append(s.data(), s.size());
}

// Appends one record; false when its texts are too long for one.
bool putRecord(std::string& out, uint8_t kind, int32_t a, int32_t b, int32_t c, std::string_view s1,
               std::string_view s2 = {}) {
    uint64_t n = kPayloadFixed + uint64_t{s1.size()} + s2.size();
    // Tested before anything is appended, so a refused record leaves out as it was.
    if (n > UINT32_MAX) return false;
    size_t start = out.size();
    putU32(out, static_cast<uint32_t>(n));
    // Holds the place of the checksum, which setU32 fills in once the payload stands.
    putU32(out, 0);
    out.push_back(static_cast<char>(kind));
    putU32(out, static_cast<uint32_t>(a));
    putU32(out, static_cast<uint32_t>(b));
    putU32(out, static_cast<uint32_t>(c));
    putText(out, s1);
    putText(out, s2);
    // The checksum covers the length and the payload and skips its own four bytes between them.
    // readJournal must add the same two pieces in the same order.
    setU32(out, start + 4,
           ByteHash()
               .add(out.data() + start, 4)
               .add(out.data() + start + kRecordHead, static_cast<size_t>(n))
               .value());
    return true;
}

// Reads little-endian fields off a piece of bytes; ok turns false at the
// first read past its end.
struct Reader {
    const char* p;
    size_t left;
    bool ok = true;

    // Only tests that n bytes are left; the caller moves p and left. Once false, ok stays false,
    // so a run of reads can be tested once at its end.
    bool take(size_t n) {
        if (!ok || n > left) return ok = false;
        return true;
    }
    uint64_t bytes(int n) {
        if (!take(static_cast<size_t>(n))) return 0;
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        p += n;
        left -= static_cast<size_t>(n);
        return v;
    }
    uint32_t u32() { return static_cast<uint32_t>(bytes(4)); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() { return bytes(8); }
    // The view points into the bytes being read and is valid only as long as they are.
    std::string_view text() {
        uint32_t n = u32();
        if (!take(n)) return {};
        std::string_view s(p, n);
        p += n;
        left -= n;
        return s;
    }
};

// Magic, version, body length, body, then a checksum over all of it; parseHeader reads the fields
// in this order. The body is 34 bytes plus the path, so the header for "/a/b" takes 16 + 38 + 4 =
// 58 bytes.
std::string header(const JournalBase& base, const std::string& document, int64_t createdNs,
                   bool snapshot) {
    std::string body;
    body.push_back(base.newDocument ? 0 : 1);
    body.push_back(static_cast<char>(snapshot ? flagSnapshot : 0));
    putU64(body, base.size);
    putU64(body, static_cast<uint64_t>(base.mtimeNs));
    putU32(body, base.crc);
    putU64(body, static_cast<uint64_t>(createdNs));
    putText(body, document);
    std::string out(kMagic, sizeof kMagic);
    putU32(out, kVersion);
    putU32(out, static_cast<uint32_t>(body.size()));
    out += body;
    putU32(out, checksumOf(out.data(), out.size()));
    return out;
}

int64_t nowNs() {
    timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

// Reads errno, so it must be called before a close or an unlink can change it.
std::string errorText(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string folderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path as from the root, its folder's links resolved (the file itself
// need not exist yet).
std::string absolutePath(const std::string& path) {
    if (path.empty()) return path;
    std::string::size_type slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string folder = folderOf(path);
    // Only the folder is resolved: a link in the last part of the path stays as it is. When the
    // folder can't be resolved, a relative one is put behind the working directory instead.
    if (char* real = realpath(folder.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    } else if (folder[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd)) folder = std::string(cwd) + "/" + folder;
    }
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// The hash of the whole path tells apart documents of one name in different folders; the part
// before it is for people to read. "/home/u/my notes.txt" gives "my_notes.txt-", eight hex digits
// and ".journal".
std::string nameFor(const std::string& documentPath) {
    if (documentPath.empty()) return std::string(kNewDocument) + kSuffix;
    std::string absolute = absolutePath(documentPath);
    std::string tail = absolute.substr(absolute.rfind('/') + 1).substr(0, kNameBytes);
    for (char& c : tail) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '_' || c == '-';
        if (!plain) c = '_';
    }
    char hash[9];
    std::snprintf(hash, sizeof hash, "%08x", checksumOf(absolute.data(), absolute.size()));
    return tail + "-" + hash + kSuffix;
}

// A folder or file the journal may trust: this user's own, and reached
// without following a link (O_NOFOLLOW refused one already).
bool ownedBy(int fd, bool folder, std::string* why, const std::string& what) {
    // Asks the open descriptor and not the path, so the answer is about the very file that will be
    // used, even when its name changes hands meanwhile.
    struct stat st;
    if (fstat(fd, &st) != 0) {
        *why = errorText(what);
        return false;
    }
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) {
        *why = what + (folder ? " is not a folder" : " is not a regular file");
        return false;
    }
    if (st.st_uid != geteuid()) {
        *why = what + " belongs to another user";
        return false;
    }
    return true;
}

// Why opening path without following a link failed (a link to a folder
// opened as a folder fails as no folder).
std::string openFailure(const std::string& what, const std::string& path) {
    struct stat st;
    // lstat may change errno, and the message must tell why the open failed.
    int saved = errno;
    if ((saved == ELOOP || saved == ENOTDIR) && lstat(path.c_str(), &st) == 0 &&
        S_ISLNK(st.st_mode))
        return what + " is a symbolic link";
    errno = saved;
    return errorText(what);
}

// The journals' folder, made private when missing; -1 with *why.
int openFolder(std::string* why) {
    std::string state = stateFolder();
    // Makes each folder on the way, as mkdir makes one level only: for "/home/u/x" it tries
    // "/home", "/home/u" and the whole path. One that exists is fine; whether the last is a folder
    // shows when it is opened.
    for (size_t i = 1; i <= state.size(); ++i) {
        if (i < state.size() && state[i] != '/') continue;
        if (mkdir(state.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) {
            *why = errorText("Can't make the state folder " + state);
            return -1;
        }
    }
    int s = open(state.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (s < 0) {
        *why = openFailure("The state folder " + state, state);
        return -1;
    }
    std::string where = Journal::folder();
    int fd = -1;
    if (ownedBy(s, true, why, "The state folder " + state)) {
        if (mkdirat(s, "journals", 0700) != 0 && errno != EEXIST) {
            *why = errorText("Can't make the folder " + where);
        } else {
            // Opened from s, the folder just checked, so the path is not walked a second time.
            fd = openat(s, "journals", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd < 0) {
                *why = openFailure("The folder " + where, where);
            } else if (!ownedBy(fd, true, why, "The folder " + where)) {
                ::close(fd);
                fd = -1;
            } else {
                // Ours, so it is made private as it should have been.
                struct stat st;
                if (fstat(fd, &st) == 0 && (st.st_mode & 077)) fchmod(fd, 0700);
            }
        }
    }
    ::close(s);
    return fd;
}

// Opens a journal file of the folder, refusing a link, another user's file
// and one a running editor holds; -1 with *why (errno ENOENT when there is
// none).
int openFile(int dir, const std::string& name, int flags, int lock, std::string* why) {
    // O_NONBLOCK keeps the open from waiting when the name is a pipe's; ownedBy then refuses it as
    // no regular file.
    int fd = openat(dir, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    std::string what = "The journal " + Journal::folder() + "/" + name;
    if (fd < 0) {
        *why = openFailure(what, Journal::folder() + "/" + name);
        return -1;
    }
    if (!ownedBy(fd, false, why, what)) {
        ::close(fd);
        // Set after the close, which may change errno. write takes ENOENT to mean that there is no
        // journal, so a refusal must not look like that.
        errno = EPERM;
        return -1;
    }
    // A held file is reported at once instead of waited for. The lock lasts until the descriptor
    // and its duplicates are closed, so a journal is in use for as long as its editor has it open.
    if (flock(fd, lock | LOCK_NB) != 0) {
        *why = what + " is in use by another running editor";
        ::close(fd);
        errno = EWOULDBLOCK;
        return -1;
    }
    return fd;
}

// pwrite may take less than it was given, so the loop goes on where it stopped. On false some of
// the data may be in the file already; commit cuts such a rest off.
bool writeAll(int fd, const char* data, size_t n, uint64_t at) {
    while (n > 0) {
        ssize_t w = pwrite(fd, data, n, static_cast<off_t>(at));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            // A write of no bytes sets no errno, and errorText needs a reason to tell.
            if (w == 0) errno = ENOSPC;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
        at += static_cast<uint64_t>(w);
    }
    return true;
}

// Writes what it is given in large pieces at the end of a new file.
struct Output {
    int fd = -1;
    uint64_t at = 0;
    std::string buf;
    bool ok = true;
    std::function<void()> beforeWrite;

    void flushIfFull() {
        if (buf.size() >= kWriteBytes) flush();
    }
    void flush() {
        if (ok && !buf.empty() && beforeWrite) beforeWrite();
        if (ok && !buf.empty()) ok = writeAll(fd, buf.data(), buf.size(), at);
        // at moves on even when the write failed, so it is the file's size only while ok holds.
        // The buffer is emptied in either case and does not pile up.
        at += buf.size();
        buf.clear();
    }
};

// False means that a text is too long for a record. A failed write only shows in out.ok, which the
// caller must test after flushing what is left in the buffer.
bool writeSnapshot(Output& out, const JournalSnapshot& s) {
    std::string chunk;
    int32_t inChunk = 0;
    auto putChunk = [&] {
        if (inChunk == 0) return true;
        bool fits = putRecord(out.buf, recordSnapshotLines, 0, inChunk, 0, chunk);
        chunk.clear();
        inChunk = 0;
        out.flushIfFull();
        return fits;
    };
    for (size_t i = 0; i < s.lineCount && out.ok; ++i) {
        std::string_view line = s.line(i);
        putText(chunk, line);
        ++inChunk;
        // Tested after the line went in, so a line longer than a chunk still goes out whole. Lines
        // of 100 bytes take 104 with their length: a chunk closes at 631 of them, with 65624
        // bytes.
        if (chunk.size() >= kChunkBytes && !putChunk()) return false;
    }
    if (!putChunk()) return false;
    if (s.history) {
        for (const UndoRecord& r : *s.history) {
            if (!putRecord(out.buf, recordSnapshotUndo, r.row, r.count, r.kind, r.text))
                return false;
            out.flushIfFull();
        }
    }
    // A depth too large for the field becomes -1, no clean depth at all, rather than a wrong one.
    int32_t clean =
        s.cleanDepth < 0 || s.cleanDepth > INT32_MAX ? -1 : static_cast<int32_t>(s.cleanDepth);
    return putRecord(out.buf, recordSnapshotEnd, s.currentRow, static_cast<int32_t>(s.lineCount),
                     clean, {});
}

// EINVAL and EROFS say that the file can't be synced at all, which is not taken as a failed write.
// Other errors, such as EIO, are.
bool syncData(int fd) { return fdatasync(fd) == 0 || errno == EINVAL || errno == EROFS; }

// Reads a whole open file.
bool readAll(int fd, std::string* out) {
    out->clear();
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out->append(buf, static_cast<size_t>(n));
    }
}

// The header of a journal's bytes; the offset after it, or 0 with *why.
size_t parseHeader(const std::string& bytes, JournalContents* out, bool* snapshot,
                   std::string* why) {
    Reader r{bytes.data(), bytes.size(), true};
    if (!r.take(sizeof kMagic) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        *why = "it is not a recovery journal";
        return 0;
    }
    r.p += sizeof kMagic;
    r.left -= sizeof kMagic;
    uint32_t version = r.u32();
    uint32_t n = r.u32();
    // r.left < 4 comes first, as r.left - 4 would otherwise wrap round to a huge number and let
    // any n pass.
    if (!r.ok || r.left < 4 || n > r.left - 4) {
        *why = "its header is cut short";
        return 0;
    }
    size_t end = sizeof kMagic + 8 + n;
    Reader crc{bytes.data() + end, 4, true};
    if (crc.u32() != checksumOf(bytes.data(), end)) {
        *why = "its header is damaged";
        return 0;
    }
    // Compared after the checksum, so that a damaged version number is told as damage and not as
    // another version.
    if (version != kVersion) {
        *why = "it was written by another version of the editor";
        return 0;
    }
    Reader b{bytes.data() + sizeof kMagic + 8, n, true};
    uint64_t kind = b.bytes(1);
    uint64_t flags = b.bytes(1);
    JournalBase& base = out->base;
    base.newDocument = kind == 0;
    base.size = b.u64();
    base.mtimeNs = static_cast<int64_t>(b.u64());
    base.crc = b.u32();
    out->createdNs = static_cast<int64_t>(b.u64());
    out->documentPath = std::string(b.text());
    if (!base.newDocument) base.path = out->documentPath;
    if (!b.ok || kind > 1) {
        *why = "its header is damaged";
        return 0;
    }
    *snapshot = flags & flagSnapshot;
    // At least 20, which leaves 0 free to mean failure.
    return end + 4;
}

}  // namespace

// An undo change becomes kind -1. newText has no place in an UndoRecord and is dropped.
UndoRecord toUndoRecord(const JournalChange& c) {
    UndoRecord r;
    r.kind = c.kind == JournalKind::undo ? -1 : static_cast<int>(c.kind);
    r.row = c.row;
    r.count = c.count;
    r.text = c.text;
    return r;
}

// Relies on UndoKind and JournalKind having the same numbers from undoEdit to undoPair. The record
// of an edit holds its old text, so the caller must bring the new one. On false *c is left as it
// was.
bool fromUndoRecord(const UndoRecord& r, const std::string& newText, JournalChange* c) {
    if (r.kind < undoEdit || r.kind > undoPair) return false;
    c->kind = static_cast<JournalKind>(r.kind);
    c->row = r.row;
    c->count = r.count;
    c->text = r.text;
    c->newText = r.kind == undoEdit ? newText : std::string();
    return true;
}

bool JournalBase::ofFile(const std::string& path, JournalBase* out) {
    // Not blocking: a pipe or a device is no base, and opening a pipe
    // would wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        errno = EINVAL;
    }
    ByteHash hash;
    uint64_t size = 0;
    char buf[65536];
    while (ok) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        hash.add(buf, static_cast<size_t>(n));
        size += static_cast<uint64_t>(n);
    }
    // Grown or cut while it was read: what was read is no base either.
    FileStamp stamp = ok ? FileStamp::of(st, size, hash) : FileStamp();
    // No call failed here, so errno is set by hand. A file of 100 bytes at fstat that gave 120
    // ends here.
    if (ok && !stamp.known) {
        ok = false;
        errno = EAGAIN;
    }
    // The close must not replace the error the caller will read.
    int saved = errno;
    ::close(fd);
    errno = saved;
    if (ok) *out = of(path, stamp);
    return ok;
}

JournalBase JournalBase::of(const std::string& path, const FileStamp& stamp) {
    JournalBase b;
    b.newDocument = false;
    b.path = absolutePath(path);
    b.size = stamp.size;
    b.mtimeNs = stamp.mtimeNs;
    b.crc = stamp.hash;
    return b;
}

bool JournalBase::stillOnDisk() const {
    if (newDocument) return true;
    struct stat st;
    // The cheap test comes first. Only when size and time both match is the whole file read and
    // hashed, since its bytes may have changed with both kept.
    if (stat(path.c_str(), &st) != 0 || static_cast<uint64_t>(st.st_size) != size ||
        modifiedNs(st) != mtimeNs)
        return false;
    JournalBase now;
    return ofFile(path, &now) && now.size == size && now.crc == crc;
}

Journal::~Journal() { close(); }

std::string Journal::folder() { return stateFolder() + "/journals"; }

std::string Journal::pathFor(const std::string& documentPath) {
    return folder() + "/" + nameFor(documentPath);
}

// Closing fd_ gives up the lock. name_ stays, so that a start under another path lets write remove
// the journal of the old one.
void Journal::close() {
    if (fd_ >= 0) ::close(fd_);
    if (dirFd_ >= 0) ::close(dirFd_);
    fd_ = dirFd_ = -1;
    staged_.clear();
}

// The first failure gives failed and later ones off, so a caller can tell the person once. The
// journal takes no more changes until start, reset, resume or compact clears off_.
JournalStatus Journal::fail(const std::string& what) {
    bool first = !off_;
    off_ = true;
    error_ = what;
    staged_.clear();
    return first ? JournalStatus::failed : JournalStatus::off;
}

JournalStatus Journal::start(const std::string& documentPath, const JournalBase& base,
                             const JournalSnapshot* snapshot) {
    // Closed first, so that write finds no open journal and tests whether another editor holds the
    // name.
    close();
    off_ = false;
    createdNs_ = nowNs();
    return write(documentPath, base, snapshot);
}

// Unlike start, this keeps the old journal open and locked until the new file has taken its place.
JournalStatus Journal::reset(const std::string& documentPath, const JournalBase& base,
                             const JournalSnapshot* snapshot) {
    // A journal that failed is tried afresh: the disk may have room again.
    off_ = false;
    createdNs_ = nowNs();
    return write(documentPath, base, snapshot);
}

JournalStatus Journal::compact(const JournalSnapshot& snapshot) {
    if (off_ || fd_ < 0) return JournalStatus::off;
    // The document, the base and the time of creation stay; the changes so far give way to the
    // text they led to.
    JournalStatus s = write(documentPath_, base_, &snapshot);
    if (s != JournalStatus::written) {
        // The old journal is whole and goes on; compaction waits until it
        // has grown as much again.
        off_ = false;
        floor_ = 2 * size_;
        return JournalStatus::failed;
    }
    return s;
}

// Writes header and snapshot to a new file, syncs it and renames it over
// the journal's name; the journal then appends to it.
JournalStatus Journal::write(const std::string& documentPath, const JournalBase& base,
                             const JournalSnapshot* snapshot) {
    std::string why;
    int dir = dirFd_ >= 0 ? dirFd_ : openFolder(&why);
    if (dir < 0) return fail(why);
    dirFd_ = dir;
    std::string name = nameFor(documentPath);
    // Skipped for the journal already open: flock sets two open files of one process against each
    // other, so this object's own lock would look like another editor's.
    if (fd_ < 0 || name != name_) {
        // A journal another editor holds is not ours to replace.
        int old = openFile(dir, name, O_RDONLY, LOCK_EX, &why);
        if (old < 0 && errno != ENOENT) return fail(why);
        if (old >= 0) ::close(old);
    }
    std::string staging = "." + name + ".new";
    // A staging file left by a write that was cut short would make O_EXCL fail.
    unlinkat(dir, staging.c_str(), 0);
    int fd = openat(dir, staging.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(errorText("Can't write the journal in " + folder()));
    // Locked before the rename, so the journal does not appear under its name unlocked. The lock
    // belongs to the open file and goes along with it.
    flock(fd, LOCK_EX | LOCK_NB);
    // The base is the document's own file (a save or a read of it).
    JournalBase b = base;
    b.path = b.newDocument ? std::string() : absolutePath(documentPath);
    Output out;
    out.fd = fd;
    out.buf = header(b, absolutePath(documentPath), createdNs_, snapshot != nullptr);
    bool fits = !snapshot || writeSnapshot(out, *snapshot);
    out.flush();
    // The bytes are synced before the rename. The other way round, a crash could leave the name on
    // an incomplete file with the old journal gone.
    bool ok = fits && out.ok && (fsync(fd) == 0 || errno == EINVAL || errno == EROFS) &&
              renameat(dir, staging.c_str(), dir, name.c_str()) == 0;
    if (!ok) {
        why = fits ? errorText("Can't write the journal " + folder() + "/" + name)
                   : "A line is too long for the journal";
        unlinkat(dir, staging.c_str(), 0);
        ::close(fd);
        return fail(why);
    }
    // The new file has the name now, whatever the folder's sync says: it is
    // the one to append to.
    bool synced = fsync(dir) == 0 || errno == EINVAL || errno == EROFS;
    if (!synced) why = errorText("Can't write the journal " + folder() + "/" + name);
    if (fd_ >= 0) ::close(fd_);
    // The document has another path now. Its old journal goes, or leftJournals would still find
    // it.
    if (!name_.empty() && name_ != name) {
        unlinkat(dir, name_.c_str(), 0);
        unlinkat(dir, (name_ + ".copy").c_str(), 0);
    }
    fd_ = fd;
    name_ = name;
    path_ = folder() + "/" + name;
    documentPath_ = documentPath;
    base_ = b;
    size_ = out.at;
    // A new journal of 100 KiB is not compacted before it passes 200 KiB, one of 10 KiB not before
    // 64 KiB.
    floor_ = std::max(kCompactionFloor, 2 * size_);
    staged_.clear();
    error_.clear();
    return synced ? JournalStatus::written : fail(why);
}

// recovered must come from readJournal on this same journal, as the file is cut at its validBytes.
// A journal that is gone is not made anew: openFile fails and so does resume.
JournalStatus Journal::resume(const std::string& documentPath, const JournalContents& recovered) {
    close();
    off_ = false;
    std::string why;
    int dir = openFolder(&why);
    if (dir < 0) return fail(why);
    dirFd_ = dir;
    std::string name = nameFor(documentPath);
    int fd = openFile(dir, name, O_RDWR, LOCK_EX, &why);
    if (fd < 0) return fail(why);
    // New commands must follow the last whole one, not a torn tail.
    if (ftruncate(fd, static_cast<off_t>(recovered.validBytes)) != 0 || fsync(fd) != 0) {
        why = errorText("Can't write the journal " + folder() + "/" + name);
        ::close(fd);
        return fail(why);
    }
    fd_ = fd;
    name_ = name;
    path_ = folder() + "/" + name;
    documentPath_ = documentPath;
    base_ = recovered.base;
    createdNs_ = recovered.createdNs;
    size_ = recovered.validBytes;
    floor_ = std::max(kCompactionFloor, 2 * size_);
    error_.clear();
    return JournalStatus::written;
}

// Changes reach the file only with commit. When one does not fit, fail drops the command's earlier
// changes too, so that no half command is written.
void Journal::stage(const JournalChange& c) {
    if (off_ || fd_ < 0) return;
    if (!putRecord(staged_, static_cast<uint8_t>(c.kind), c.row, c.count, 0, c.text, c.newText))
        fail("A line is too long for the journal");
}

JournalStatus Journal::commit(int currentRow) {
    if (off_ || fd_ < 0) {
        staged_.clear();
        return JournalStatus::off;
    }
    // Marks the command as whole; readJournal drops changes without it. It has no text, so it
    // fits. With nothing staged it goes out alone, 29 bytes that keep currentRow.
    putRecord(staged_, recordCommit, currentRow, 0, 0, {});
    if (!writeAll(fd_, staged_.data(), staged_.size(), size_) || !syncData(fd_)) {
        // The message is made before ftruncate can change errno.
        JournalStatus s = fail(errorText("Can't write the journal " + path_));
        // What went out of the failed command is a torn tail: cut it, as a
        // reader would drop it.
        if (ftruncate(fd_, static_cast<off_t>(size_)) == 0) syncData(fd_);
        return s;
    }
    // Moved on only after the sync, so size_ is the end of the last whole command: where the next
    // is written and a failed one is cut.
    size_ += staged_.size();
    staged_.clear();
    return JournalStatus::written;
}

// With a floor of 64 KiB and a text of 150 KiB, the journal is compacted once it passes 300 KiB.
bool Journal::wantsCompaction(uint64_t documentBytes) const {
    return fd_ >= 0 && !off_ && size_ > std::max(2 * documentBytes, floor_);
}

std::string Journal::copyPathFor(const std::string& journalPath) { return journalPath + ".copy"; }

void waitForCopy(const std::string& journalPath) {
    std::string copy = Journal::copyPathFor(journalPath);
    std::string folder = folderOf(copy);
    // The name openCopy gives its file: for "/s/a.journal" it is "/s/.a.journal.copy.new". The two
    // must stay alike.
    std::string staging = folder + "/." + copy.substr(folder.size() + 1) + ".new";
    // A child of the editor that was killed may still be writing it; it
    // takes a moment, and a busy disk seconds; half a minute bounds it.
    for (int tries = 0; tries < 30000; ++tries) {
        int fd = open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) fd = open(staging.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return;
        // openCopy's exclusive lock refuses this shared one while the writer has the file open.
        // The rename does not end the lock, so it shows under either name.
        bool busy = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (!busy) return;
        usleep(1000);
    }
}

// The caller gets the locked staging file for finishCopy to fill, or -1 when no journal is open or
// the file can't be made.
int Journal::openCopy() const {
    if (fd_ < 0 || dirFd_ < 0) return -1;
    std::string staging = "." + name_ + ".copy.new";
    unlinkat(dirFd_, staging.c_str(), 0);
    int fd =
        openat(dirFd_, staging.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    // Held until the copy is whole under its name: a next start waits for
    // it (waitForCopy) rather than find it half there.
    flock(fd, LOCK_EX | LOCK_NB);
    return fd;
}

// Takes over fd and closes it, whatever the outcome. It uses dirFd_ and name_ but not fd_, so it
// also works after leaveToEditor.
bool Journal::finishCopy(int fd, const JournalSnapshot& snapshot,
                         const std::function<void()>& beforeEachWrite) const {
    if (fd < 0) return false;
    std::string name = name_ + ".copy";
    std::string staging = "." + name + ".new";
    Output out;
    out.fd = fd;
    out.beforeWrite = beforeEachWrite;
    out.buf = header(base_, absolutePath(documentPath_), createdNs_, true);
    bool fits = writeSnapshot(out, snapshot);
    out.flush();
    // Called once more before the sync and the rename, even when the flush had nothing left to
    // write.
    if (beforeEachWrite) beforeEachWrite();
    bool ok = fits && out.ok && (fsync(fd) == 0 || errno == EINVAL || errno == EROFS) &&
              renameat(dirFd_, staging.c_str(), dirFd_, name.c_str()) == 0;
    ::close(fd);
    if (!ok) {
        unlinkat(dirFd_, staging.c_str(), 0);
        return false;
    }
    return fsync(dirFd_) == 0 || errno == EINVAL || errno == EROFS;
}

// Closes without unlocking. After a fork both processes share one lock, and LOCK_UN here would
// take it from the other as well. dirFd_ and name_ stay for finishCopy.
void Journal::leaveToEditor() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// With no journal open nothing is removed and the result is true.
bool Journal::remove() {
    // The journal first: a kill in between leaves no journal without the
    // copy it stands on.
    bool ok = fd_ < 0 || unlinkat(dirFd_, name_.c_str(), 0) == 0;
    if (fd_ >= 0) {
        unlinkat(dirFd_, (name_ + ".copy").c_str(), 0);
        // A copy whose writer was stopped half way.
        unlinkat(dirFd_, ("." + name_ + ".copy.new").c_str(), 0);
    }
    if (ok && fd_ >= 0) fsync(dirFd_);
    if (!ok) error_ = errorText("Can't remove the journal " + path_);
    close();
    name_.clear();
    return ok;
}

namespace {

// The name a journal kept aside gets: its own and the time it was set aside.
std::string asideName(const std::string& name) {
    char stamp[32];
    time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The name no longer ends in kSuffix, so leftJournals passes over it.
    return name + ".declined-" + stamp;
}

}  // namespace

bool Journal::keepAside(std::string* aside) {
    if (fd_ < 0) return false;
    std::string to = asideName(name_);
    bool ok = renameat(dirFd_, name_.c_str(), dirFd_, to.c_str()) == 0;
    if (ok) {
        // The result is not looked at, as a journal may have no copy.
        renameat(dirFd_, (name_ + ".copy").c_str(), dirFd_, (to + ".copy").c_str());
        fsync(dirFd_);
        if (aside) *aside = folder() + "/" + to;
    } else {
        error_ = errorText("Can't keep the journal " + path_ + " aside");
    }
    close();
    // Cleared even when the rename failed: with the name kept, a later start under another path
    // would have write delete the file.
    name_.clear();
    return ok;
}

// A file that can't be opened counts as not held. A journal this process itself has open counts as
// held, since the two open files conflict. The shared lock goes with the close.
bool journalHeld(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// For a journal known by its path alone. asideName only adds to the end, so the file stays in its
// folder.
bool keepJournalAside(const std::string& path, std::string* aside, std::string* why) {
    std::string to = asideName(path);
    if (rename(path.c_str(), to.c_str()) != 0) {
        if (why) *why = errorText("Can't keep the journal " + path + " aside");
        return false;
    }
    rename(Journal::copyPathFor(path).c_str(), Journal::copyPathFor(to).c_str());
    int dir = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    if (aside) *aside = to;
    return true;
}

bool readJournal(const std::string& path, JournalContents* out, std::string* why,
                 const std::string* documentPath) {
    std::string reason;
    int dir = openFolder(&reason);
    std::string name = path.substr(path.rfind('/') + 1);
    int fd = -1;
    // openFile looks up the bare name in the journals' folder, so a path elsewhere would read
    // another file of that name.
    if (dir >= 0 && folderOf(path) != Journal::folder()) {
        reason = path + " is not in " + Journal::folder();
    } else if (dir >= 0) {
        fd = openFile(dir, name, O_RDONLY, LOCK_SH, &reason);
    }
    if (dir >= 0) ::close(dir);
    std::string bytes;
    if (fd >= 0) {
        if (!readAll(fd, &bytes)) reason = errorText("Can't read the journal " + path);
        ::close(fd);
        // The file is closed; from here fd only tells whether the bytes were read (0) or not (-1).
        fd = reason.empty() ? 0 : -1;
    }
    if (fd < 0) {
        *why = reason;
        return false;
    }
    JournalContents c;
    bool snapshot = false;
    size_t at = parseHeader(bytes, &c, &snapshot, &reason);
    if (at == 0) {
        *why = "The journal " + path + " is refused: " + reason;
        return false;
    }
    // Without documentPath a journal of any document is taken. Both sides are absolute paths, so a
    // relative one given here still matches.
    if (documentPath && c.documentPath != absolutePath(*documentPath)) {
        *why = "The journal " + path + " belongs to another file: " +
               (c.documentPath.empty() ? "a new document" : c.documentPath);
        return false;
    }
    c.hasSnapshot = snapshot;
    bool inSnapshot = snapshot;
    JournalCommand command;
    c.validBytes = at;
    // A break ends the reading for good; validBytes stays at the last commit or the snapshot's
    // end. After a header of 58 bytes and a command of 32 + 29, a torn record of 10 bytes leaves
    // validBytes 119 and droppedBytes 10.
    while (at + kRecordHead <= bytes.size()) {
        Reader head{bytes.data() + at, kRecordHead, true};
        uint32_t n = head.u32();
        uint32_t sum = head.u32();
        // Tested before the payload is touched. The loop's condition leaves room for a head, so
        // the subtraction can't wrap.
        if (n < kPayloadFixed || n > bytes.size() - at - kRecordHead) break;
        const char* payload = bytes.data() + at + kRecordHead;
        if (ByteHash().add(bytes.data() + at, 4).add(payload, n).value() != sum) break;
        Reader r{payload, n, true};
        auto kind = static_cast<uint8_t>(r.bytes(1));
        int32_t a = r.i32(), b = r.i32(), cc = r.i32();
        std::string_view s1 = r.text(), s2 = r.text();
        if (!r.ok || r.left != 0) break;
        bool snapshotKind = kind >= recordSnapshotLines && kind <= recordSnapshotEnd;
        // Snapshot records may come only before the snapshot's end, and changes and commits only
        // after it.
        if (snapshotKind != inSnapshot || (kind > kLastChangeKind && kind < recordCommit) ||
            kind > recordSnapshotEnd)
            break;
        at += kRecordHead + n;
        if (kind == recordSnapshotLines) {
            Reader lines{s1.data(), s1.size(), true};
            for (int32_t k = 0; k < b && lines.ok; ++k) {
                std::string_view line = lines.text();
                if (lines.ok) c.lines.append(line);
            }
            if (!lines.ok || lines.left != 0) break;
        } else if (kind == recordSnapshotUndo) {
            UndoRecord u;
            u.row = a;
            u.count = b;
            u.kind = cc;
            u.text = std::string(s1);
            c.history.push_back(std::move(u));
        } else if (kind == recordSnapshotEnd) {
            // A wrong count leaves inSnapshot true, and the journal is refused below.
            if (static_cast<size_t>(b) != c.lines.size()) break;
            c.snapshotRow = a;
            c.cleanDepth = cc;
            inSnapshot = false;
            c.validBytes = at;
        } else if (kind == recordCommit) {
            command.currentRow = a;
            c.commands.push_back(std::move(command));
            command = JournalCommand();
            c.validBytes = at;
        } else {
            // Waits in command until a commit record comes; what follows the last commit is
            // dropped with it.
            JournalChange change;
            change.kind = static_cast<JournalKind>(kind);
            change.row = a;
            change.count = b;
            change.text = std::string(s1);
            change.newText = std::string(s2);
            command.changes.push_back(std::move(change));
        }
    }
    if (inSnapshot) {
        // The snapshot was renamed into place whole: a gap in it is damage.
        *why = "The journal " + path + " is refused: its copy of the text is damaged";
        return false;
    }
    c.droppedBytes = bytes.size() - c.validBytes;
    *out = std::move(c);
    return true;
}

// Staging files begin with a dot, and copies and journals set aside end otherwise, so neither is
// listed. A folder that can't be opened gives an empty list.
std::vector<std::string> leftJournals() {
    std::vector<std::string> found;
    DIR* d = opendir(Journal::folder().c_str());
    if (!d) return found;
    size_t suffix = std::strlen(kSuffix);
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name[0] != '.' && name.size() > suffix &&
            name.compare(name.size() - suffix, suffix, kSuffix) == 0)
            found.push_back(Journal::folder() + "/" + name);
    }
    closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}
