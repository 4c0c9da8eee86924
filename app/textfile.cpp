#include "app/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/safefile.h"

bool readTextLines(const std::string& path, const std::function<void(std::string&)>& sink) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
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
    std::FILE* f = error ? nullptr : fdopen(fd, "rb");
    if (!f) {
        if (!error) error = errno;
        close(fd);
        errno = error;
        return false;
    }
    std::string line;
    char buf[65536];
    bool pending = false;  // bytes after the last line end
    for (;;) {
        size_t n = std::fread(buf, 1, sizeof buf, f);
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
            sink(line);
            line.clear();
            pending = false;
            p = nl + 1;
        }
    }
    if (pending) sink(line);
    std::fclose(f);
    return true;
}

bool writeTextLines(const std::string& path, size_t count,
                    const std::function<const std::string&(size_t)>& row) {
    return writeFileSafely(path, [&](std::FILE* f) {
        for (size_t i = 0; i < count; ++i) {
            const std::string& s = row(i);
            if (std::fwrite(s.data(), 1, s.size(), f) != s.size()) return false;
            if (std::fputc('\n', f) == EOF) return false;
        }
        return true;
    });
}
