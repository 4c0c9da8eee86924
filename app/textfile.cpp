/*
 * Loads a regular file into a vector of lines and writes rows back, one newline after each.
 * Reading checks the opened descriptor before taking any bytes and reports failure through errno;
 * writing hands writeFileSafely a callback that streams the rows.
 */
#include "app/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "app/safefile.h"

namespace {

// The lines of the open file fd into *lines; false when a read failed.
bool readAll(int fd, std::vector<std::string>* lines) {
    std::string line;
    bool pending = false;  // bytes after the last line end
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        const char* p = buf;
        const char* end = buf + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!nl) {
                line.append(p, end);
                pending = true;
                break;
            }
            line.append(p, nl);
            lines->push_back(std::move(line));
            // A moved-from string has unspecified contents, so it is emptied before the next line
            // collects in it.
            line.clear();
            pending = false;
            p = nl + 1;
        }
    }
    // "a\nb" gives two lines and "a\n" only one; an empty file gives none.
    if (pending) lines->push_back(std::move(line));
    return true;
}

}  // namespace

bool readTextLines(const std::string& path, std::vector<std::string>* lines, bool ownFileOnly) {
    // Without O_NONBLOCK, opening a pipe that has no writer would wait here, before fstat could
    // reject it.
    int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
    if (ownFileOnly) flags |= O_NOFOLLOW;
    int fd = open(path.c_str(), flags);
    if (fd < 0) return false;
    struct stat st;
    int error = 0;
    // A folder opens for reading but is no document; neither is a pipe or
    // a device that could block the editor for good.
    if (fstat(fd, &st) != 0)
        error = errno;
    else if (S_ISDIR(st.st_mode))
        error = EISDIR;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if (ownFileOnly && st.st_uid != geteuid())
        error = EACCES;
    if (!error) {
        // Lines collect here and are swapped in only on success, so a failed read leaves the
        // caller's *lines as it was.
        std::vector<std::string> got;
        try {
            if (readAll(fd, &got))
                lines->swap(got);
            else
                error = errno ? errno : EIO;
        } catch (const std::bad_alloc&) {
            error = ENOMEM;
        }
    }
    close(fd);
    // Set after close, which may itself change errno; success leaves it 0.
    errno = error;
    return error == 0;
}

bool writeTextLines(const std::string& path, size_t count,
                    const std::function<const std::string&(size_t)>& row, std::string* keptCopy) {
    return writeFileSafely(
        path,
        [&](std::FILE* f) {
            // The last row gets a newline too, so a file read without one gains it when written
            // back.
            for (size_t i = 0; i < count; ++i) {
                const std::string& s = row(i);
                if (std::fwrite(s.data(), 1, s.size(), f) != s.size()) return false;
                if (std::fputc('\n', f) == EOF) return false;
            }
            return true;
        },
        LinkPolicy::Follow, keptCopy);
}
