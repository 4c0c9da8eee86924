#include "app/safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Six characters that mkstemp replaces.
constexpr size_t kUniqueChars = 6;
// Bytes of a copy's readable name part in the state folder.
constexpr size_t kCopyNameBytes = 64;

std::string folderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void closeKeepingErrno(int fd) {
    int saved = errno;
    close(fd);
    errno = saved;
}

std::string hashOf(const std::string& s) {
    // 64-bit FNV-1a: short, and two names of one folder practically never meet.
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    static const char digits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = digits[h & 15];
    return out;
}

// A link another user planted in a shared folder (sticky and writable by
// all, as /tmp) is not followed unless the folder's owner made it.
bool mayFollow(const std::string& link, const struct stat& st) {
    struct stat dir;
    if (stat(folderOf(link).c_str(), &dir) != 0) return false;
    bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || st.st_uid == geteuid() || st.st_uid == dir.st_uid;
}

// What the link at path (st: its lstat) names, when the planted-link rule
// lets it be followed; false with errno (EACCES for a planted link).
bool followLink(const std::string& path, const struct stat& st, std::string* target) {
    if (!mayFollow(path, st)) {
        errno = EACCES;
        return false;
    }
    std::vector<char> buf(st.st_size > 0 ? st.st_size + 1 : PATH_MAX);
    ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0) return false;
    target->assign(buf.data(), static_cast<size_t>(n));
    return true;
}

// The parts of path between slashes, last first, so that the next part to
// walk is at the back.
void pushParts(const std::string& path, std::vector<std::string>* parts) {
    std::vector<std::string> got;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) got.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    parts->insert(parts->end(), got.rbegin(), got.rend());
}

// The file a chain of symbolic links ends at (which need not exist yet: a
// dangling link is saved to where it points). Gives up after a bounded
// number of links, as the kernel does, so a loop is an error.
bool resolveLinks(const std::string& path, std::string* out) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            *out = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            *out = current;
            return true;
        }
        std::string target;
        if (!followLink(current, st, &target)) return false;
        if (target.empty()) {
            errno = ENOENT;
            return false;
        }
        current = target[0] == '/' ? target : folderOf(current) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A new file name + "XXXXXX" in a folder, locked for as long as fd is open
// so that no other save takes it for a leftover. -1 with errno on failure;
// a file made and then not taken is removed again.
int makeLockedFile(const std::string& pattern, std::string* name) {
    // The name's room first: nothing allocates once a file is made.
    name->reserve(pattern.size() + kUniqueChars);
    for (int tries = 0; tries < 8; ++tries) {
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.insert(buf.end(), kUniqueChars, 'X');
        buf.push_back('\0');
        int fd = mkostemp(buf.data(), O_CLOEXEC);
        if (fd < 0) return -1;
        struct stat mine, named;
        bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        int error = locked ? 0 : errno;
        bool known = fstat(fd, &mine) == 0;
        if (!known && !error) error = errno;
        // Between making and locking, another save may have taken the file
        // for a leftover and removed it: then make another.
        bool same = known && lstat(buf.data(), &named) == 0 && mine.st_ino == named.st_ino &&
                    mine.st_dev == named.st_dev;
        if (locked && same) {
            name->assign(buf.data());
            return fd;
        }
        // The name is still this file's, or nothing tells otherwise: it goes.
        if (same || !known) unlink(buf.data());
        close(fd);
        // A lock or a check that fails outright fails again.
        if (error && error != EWOULDBLOCK) {
            errno = error;
            return -1;
        }
    }
    errno = EAGAIN;
    return -1;
}

// Removes the files of folder named prefix + six characters that are this
// user's own, regular and held by no running save: what saves of the same
// target left when they were killed.
void removeLeftovers(const std::string& folder, const std::string& prefix) {
    DIR* d = opendir(folder.c_str());
    if (!d) return;
    int dfd = dirfd(d);
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() != prefix.size() + kUniqueChars || name.compare(0, prefix.size(), prefix))
            continue;
        int fd = openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st, named;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            fstatat(dfd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_ino == st.st_ino && named.st_dev == st.st_dev)
            unlinkat(dfd, name.c_str(), 0);
        close(fd);
    }
    closedir(d);
}

// The staged file's name beside the target: short enough to fit beside any
// name the folder allows, and the same for every save of one target.
std::string stagedPrefix(const std::string& target) {
    return folderOf(target) + "/.kesto-" + hashOf(baseOf(target)) + "-";
}

// Where copies of target's text go in the state folder: a readable part of
// its name and a hash of its folder and name, which keeps files of one
// name apart.
std::string copyPrefix(const std::string& target) {
    std::string folder = folderOf(target);
    if (char* real = realpath(folder.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    }
    std::string name = baseOf(target).substr(0, kCopyNameBytes);
    for (char& c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '_' || c == '-';
        if (!plain) c = '_';
    }
    return stateFolder() + "/saves/" + name + "-" + hashOf(folder + "/" + baseOf(target)) + "-";
}

// The state folder's copies are the user's alone.
bool makePrivateFolders(const std::string& dir) {
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        if (mkdir(dir.substr(0, i).c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Runs body on fd through a stream, then flushes and syncs; fd stays open.
bool writeAndSync(int fd, const std::function<bool(std::FILE*)>& body) {
    int own = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    std::FILE* f = own < 0 ? nullptr : fdopen(own, "wb");
    if (!f) {
        if (own >= 0) closeKeepingErrno(own);
        return false;
    }
    bool ok;
    // A body out of memory is a failed write; the stream still closes.
    try {
        ok = body(f);
    } catch (const std::bad_alloc&) {
        ok = false;
        errno = ENOMEM;
    }
    int saved = ok ? 0 : errno;
    if (ok && std::fflush(f) != 0) {
        ok = false;
        saved = errno;
    }
    if (ok && fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        ok = false;
        saved = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok) errno = saved ? saved : EIO;
    return ok;
}

bool writeInPlace(const std::string& target, const std::function<bool(std::FILE*)>& body) {
    // Opening a pipe nobody reads would wait for a reader for good: without
    // one the open fails (ENXIO) instead. The writes themselves block as usual.
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return false;
    int flags = fcntl(fd, F_GETFL);
    bool ok = flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && writeAndSync(fd, body);
    int saved = errno;
    if (close(fd) != 0 && ok) return false;
    errno = saved;
    return ok;
}

// A file system without extended attributes has none to keep.
bool noAttributes(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// Extended attributes of from onto fd, where the file system takes them:
// a name it does not support or does not let this user set is skipped.
// Attributes that cannot be listed or read fail the save: the old file
// keeps them.
bool copyAttributes(const std::string& from, int fd) {
    ssize_t size = llistxattr(from.c_str(), nullptr, 0);
    if (size < 0) return noAttributes(errno);
    if (size == 0) return true;
    std::vector<char> names(static_cast<size_t>(size));
    size = llistxattr(from.c_str(), names.data(), names.size());
    if (size < 0) return false;
    for (size_t i = 0; i < static_cast<size_t>(size);) {
        const char* name = names.data() + i;
        i += std::char_traits<char>::length(name) + 1;
        ssize_t n = lgetxattr(from.c_str(), name, nullptr, 0);
        // ENODATA: removed since the listing, so not the file's any more.
        if (n < 0 && errno == ENODATA) continue;
        if (n < 0) return false;
        std::vector<char> value(static_cast<size_t>(n) + 1);
        n = lgetxattr(from.c_str(), name, value.data(), value.size());
        if (n < 0 && errno == ENODATA) continue;
        if (n < 0) return false;
        if (fsetxattr(fd, name, value.data(), static_cast<size_t>(n), 0) != 0 &&
            !noAttributes(errno) && errno != EPERM && errno != EACCES)
            return false;
    }
    return true;
}

// The old file's owner, group and attributes on the staged file fd; gives
// the permission bits it may have. A set-user-ID or set-group-ID bit is
// kept only with the owner or the group it was set for.
bool keepAttributes(int fd, const std::string& old, const struct stat& st, mode_t* mode) {
    struct stat mine;
    if (fstat(fd, &mine) != 0) return false;
    *mode = st.st_mode & 07777;
    bool owner = mine.st_uid == st.st_uid;
    bool group = mine.st_gid == st.st_gid;
    if (!owner || !group) {
        if (fchown(fd, st.st_uid, st.st_gid) == 0) {
            owner = group = true;
        } else if (!group && fchown(fd, static_cast<uid_t>(-1), st.st_gid) == 0) {
            group = true;
        }
    }
    if (!owner) *mode &= ~static_cast<mode_t>(S_ISUID);
    if (!group) *mode &= ~static_cast<mode_t>(S_ISGID);
    return copyAttributes(old, fd);
}

// The permission bits once the text is written: a write, like a change of
// owner, clears the set-ID bits. Synced with the rest of the file.
bool setModeLast(int fd, mode_t mode) {
    return fchmod(fd, mode) == 0 && (fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
}

// Syncs the folder, so that a rename in it is on the disk. A folder this
// user may not open for reading, or a file system without folder syncs,
// leaves nothing to report.
bool syncFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES || errno == EPERM;
    bool ok = fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    closeKeepingErrno(fd);
    return ok;
}

// The old permission bits on a file rewritten in place, where the write
// cleared a set-ID bit and this user may set it again.
bool restoreMode(int fd, mode_t mode) {
    struct stat now;
    if (fstat(fd, &now) != 0) return false;
    if ((now.st_mode & 07777) == mode) return true;
    return setModeLast(fd, mode) || errno == EPERM;
}

// Writes all of from (from its start) over the start of fd and cuts fd
// there; then syncs it.
bool copyInto(int from, int fd) {
    char buf[65536];
    off_t at = 0;
    for (;;) {
        ssize_t n = pread(from, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = pwrite(fd, buf + done, static_cast<size_t>(n - done), at + done);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                if (w == 0) errno = EIO;
                return false;
            }
            done += w;
        }
        at += n;
    }
    return ftruncate(fd, at) == 0 && (fsync(fd) == 0 || errno == EINVAL || errno == EROFS);
}

// The target cannot be replaced by a rename: its text goes whole to a copy
// in the state folder first, then over the target itself, which keeps its
// inode, links, owner and attributes. The copy goes once the target is
// synced; when the target was cut part-way it stays for the person.
bool rewriteFromCopy(const std::string& target, const struct stat& st,
                     const std::function<bool(std::FILE*)>& body, std::string* keptCopy) {
    std::string prefix = copyPrefix(target);
    if (!makePrivateFolders(folderOf(prefix))) return false;
    std::string copy;
    int cfd = makeLockedFile(prefix, &copy);
    if (cfd < 0) return false;
    auto dropCopy = [&] {
        int saved = errno;
        unlink(copy.c_str());
        close(cfd);
        errno = saved;
    };
    bool copied;
    try {
        copied = writeAndSync(cfd, body) && syncFolder(folderOf(copy));
    } catch (const std::bad_alloc&) {
        copied = false;
        errno = ENOMEM;
    }
    if (!copied) {
        dropCopy();
        return false;
    }
    int fd = open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat now;
    if (fd >= 0 && (fstat(fd, &now) != 0 || now.st_ino != st.st_ino || now.st_dev != st.st_dev)) {
        // Another file took the name meanwhile: it is not ours to overwrite.
        close(fd);
        fd = -1;
        errno = EAGAIN;
    }
    if (fd < 0) {
        dropCopy();
        return false;
    }
    // A write that failed once is tried once more from the whole copy
    // (the cause may have passed); the permission bits go back after it,
    // as the write cleared any set-ID bit.
    bool ok = copyInto(cfd, fd) || copyInto(cfd, fd);
    ok = ok && restoreMode(fd, st.st_mode & 07777);
    ok = close(fd) == 0 && ok;
    if (!ok) {
        int saved = errno ? errno : EIO;
        if (keptCopy) *keptCopy = copy;
        close(cfd);
        errno = saved;
        return false;
    }
    dropCopy();
    removeLeftovers(folderOf(prefix), baseOf(prefix));
    return true;
}

}  // namespace

bool followsNoPlantedLink(const std::string& path) {
    // Walked part by part as the kernel resolves it: done never holds a
    // link, so ".." after one goes up from where the link led.
    std::vector<std::string> parts;
    pushParts(path, &parts);
    std::string done = !path.empty() && path[0] == '/' ? "" : ".";
    for (int hops = 0; !parts.empty();) {
        std::string part = parts.back();
        parts.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            done = done.empty() ? "" : done == "." ? ".." : done + "/..";
            continue;
        }
        std::string next = done + "/" + part;
        struct stat st;
        if (lstat(next.c_str(), &st) != 0) {
            // What is not there yet is no link to follow.
            if (errno == ENOENT) return true;
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (++hops > 40) {
            errno = ELOOP;
            return false;
        }
        std::string target;
        if (!followLink(next, st, &target)) return false;
        if (!target.empty() && target[0] == '/') done = "";
        pushParts(target, &parts);
    }
    return true;
}

std::string stateFolder() {
    const char* state = std::getenv("KESTO_STATE");
    if (state && *state) return state;
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/kesto";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/kesto";
}

namespace {

bool writeSafely(const std::string& path, const std::function<bool(std::FILE*)>& body,
                 LinkPolicy links, std::string* keptCopy, bool* unsynced) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    bool replace = links == LinkPolicy::Replace;
    std::string target = path;
    if (!replace && (!followsNoPlantedLink(path) || !resolveLinks(path, &target))) return false;

    struct stat st;
    bool exists = lstat(target.c_str(), &st) == 0;
    // Only a file that is not there is saved as a new one: a target that
    // cannot be looked at could be anyone's, with any mode and links.
    if (!exists && errno != ENOENT) return false;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    bool regular = exists && S_ISREG(st.st_mode);
    // Only regular files are replaced by rename; a device or a pipe the
    // user named is written as it is. What stands at a replaced path is
    // never written into.
    if (!replace && exists && !regular) return writeInPlace(target, body);
    // A file we may not write stays untouched, even where its folder would
    // let us replace it.
    if (!replace && regular && access(target.c_str(), W_OK) != 0) return false;

    std::string prefix = stagedPrefix(target);
    removeLeftovers(folderOf(target), baseOf(prefix));
    bool keep = !replace && regular;
    // A rename would part the target from its other names.
    if (keep && st.st_nlink > 1) return rewriteFromCopy(target, st, body, keptCopy);

    std::string staged;
    int fd = makeLockedFile(prefix, &staged);
    if (fd < 0) {
        // No file can be made beside the target (no permission to create
        // one, no free inode): never cut the only copy by writing over it
        // bare.
        bool cannotCreate = errno == EACCES || errno == EPERM || errno == ENOSPC ||
                            errno == EDQUOT || errno == EMLINK;
        if (keep && cannotCreate) return rewriteFromCopy(target, st, body, keptCopy);
        return false;
    }
    mode_t mode = replace ? 0600 : newFileMode();
    bool ok;
    // Out of memory with the staged file made, it goes as on any failure.
    try {
        ok = (!keep || keepAttributes(fd, target, st, &mode)) && writeAndSync(fd, body) &&
             setModeLast(fd, mode) && rename(staged.c_str(), target.c_str()) == 0;
    } catch (const std::bad_alloc&) {
        ok = false;
        errno = ENOMEM;
    }
    if (!ok) {
        int saved = errno;
        unlink(staged.c_str());
        close(fd);
        errno = saved;
        return false;
    }
    close(fd);
    // Copies that killed rewrites of this target left are outdated now.
    if (keep) {
        std::string copies = copyPrefix(target);
        removeLeftovers(folderOf(copies), baseOf(copies));
    }
    // The file holds the new text; only a power cut could still lose it.
    if (!syncFolder(folderOf(target)) && unsynced) *unsynced = true;
    return true;
}

}  // namespace

bool writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& body,
                     LinkPolicy links, std::string* keptCopy, bool* unsynced) {
    // Memory that runs out is a failed save like any other: the old file
    // stands, nothing staged stays.
    try {
        return writeSafely(path, body, links, keptCopy, unsynced);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
}
