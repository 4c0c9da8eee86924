#include "app/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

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

// The file a chain of symbolic links ends at (which need not exist yet: a
// dangling link is saved to where it points). Gives up after a bounded
// number of links, as the kernel does, so a loop is an error.
bool resolveLinks(const std::string& path, std::string* out) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = current;
            return true;
        }
        std::vector<char> buf(st.st_size > 0 ? st.st_size + 1 : PATH_MAX);
        ssize_t n = readlink(current.c_str(), buf.data(), buf.size());
        if (n < 0) return false;
        std::string target(buf.data(), static_cast<size_t>(n));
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

// Runs body on fd through a stream, then flushes and syncs; closes fd.
bool writeAndSync(int fd, const std::function<bool(std::FILE*)>& body) {
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        int saved = errno;
        close(fd);
        errno = saved;
        return false;
    }
    bool ok = body(f);
    int saved = ok ? 0 : errno;
    if (ok && std::fflush(f) != 0) {
        ok = false;
        saved = errno;
    }
    if (ok && fsync(fileno(f)) != 0 && errno != EINVAL && errno != EROFS) {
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
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        int saved = errno;
        close(fd);
        errno = saved;
        return false;
    }
    return writeAndSync(fd, body);
}

}  // namespace

bool writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& body,
                     LinkPolicy links) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string target = path;
    if (links == LinkPolicy::Follow && !resolveLinks(path, &target)) return false;

    struct stat st;
    bool exists = lstat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // Only regular files are replaced by rename; a device or a pipe is
    // written as it is.
    if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return writeInPlace(target, body);
    // A file we may not write stays untouched, even where its folder would
    // let us replace it.
    if (exists && S_ISREG(st.st_mode) && access(target.c_str(), W_OK) != 0) return false;

    std::string folder = folderOf(target);
    std::string staged = folder + "/." + baseOf(target) + ".kesto-XXXXXX";
    std::vector<char> name(staged.begin(), staged.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        // No room for a second file in this folder (no write permission on
        // the folder, say): the old file cannot be kept, write it in place.
        if (links == LinkPolicy::Follow) return writeInPlace(target, body);
        return false;
    }
    staged.assign(name.data());
    mode_t mode = exists && S_ISREG(st.st_mode) ? (st.st_mode & 07777) : newFileMode();
    // A failure here is no reason to lose the save: the content matters
    // more than its permission bits.
    (void)fchmod(fd, mode);
    bool ok = writeAndSync(fd, body);
    if (ok && rename(staged.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        int saved = errno;
        unlink(staged.c_str());
        errno = saved;
        return false;
    }
    // Make the rename itself durable.
    int dirfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        fsync(dirfd);
        close(dirfd);
    }
    return true;
}
