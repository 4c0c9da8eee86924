#include "app/document/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "app/safefile.h"

namespace {

// The lines of the open file fd into sink; false when a read failed. Whole
// lines go to sink straight from the buffer; only a line that spans two
// reads is gathered first.
bool readAll(int fd, const std::function<void(std::string_view)>& sink, ByteHash* hash,
             uint64_t* size) {
    std::string line;
    bool pending = false;  // bytes after the last line end
    // Not zeroed: a short file touches only the pages it fills.
    constexpr size_t kRead = size_t{1} << 20;
    std::unique_ptr<char[]> buf(new char[kRead]);
    for (;;) {
        ssize_t n = read(fd, buf.get(), kRead);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        if (hash) hash->add(buf.get(), static_cast<size_t>(n));
        *size += static_cast<uint64_t>(n);
        const char* p = buf.get();
        const char* end = p + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!nl) {
                line.append(p, end);
                pending = true;
                break;
            }
            if (pending) {
                line.append(p, nl);
                sink(line);
                line.clear();
                pending = false;
            } else {
                sink(std::string_view(p, static_cast<size_t>(nl - p)));
            }
            p = nl + 1;
        }
    }
    if (pending) sink(line);
    return true;
}

}  // namespace

bool readTextLines(const std::string& path, const std::function<void(std::string_view)>& sink,
                   bool ownFileOnly, FileStamp* stamp) {
    // Read as saves write: never through a link another user planted in a
    // shared folder, which would put their choice of file in the document.
    if (!followsNoPlantedLink(path)) return false;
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
    std::unique_ptr<ByteHash> hash(stamp ? new ByteHash : nullptr);
    uint64_t size = 0;
    if (!error) {
        try {
            errno = 0;
            if (!readAll(fd, sink, hash.get(), &size)) error = errno ? errno : EIO;
        } catch (const std::bad_alloc&) {
            error = ENOMEM;
        } catch (const std::length_error&) {
            // A line of 2 GiB or more: no row can hold it.
            error = EFBIG;
        }
    }
    // The time after the last read: a change made while the file was read
    // shows in it, and the stamp then names no text the file holds.
    if (!error && stamp)
        *stamp = fstat(fd, &st) == 0 ? FileStamp::of(st, size, *hash) : FileStamp();
    close(fd);
    errno = error;
    return error == 0;
}

bool readTextLines(const std::string& path, std::vector<std::string>* lines, bool ownFileOnly) {
    std::vector<std::string> got;
    if (!readTextLines(
            path, [&got](std::string_view l) { got.emplace_back(l); }, ownFileOnly))
        return false;
    lines->swap(got);
    return true;
}

bool writeTextLines(const std::string& path, size_t count,
                    const std::function<std::string_view(size_t)>& row, std::string* keptCopy,
                    bool* unsynced, FileStamp* stamp) {
    // The bytes the last pass wrote (a save may write the text twice: to a
    // copy first, then over the file).
    std::unique_ptr<ByteHash> hash;
    uint64_t size = 0;
    bool ok = writeFileSafely(
        path,
        [&](std::FILE* f) {
            if (stamp) hash.reset(new ByteHash);
            size = 0;
            // Lines are gathered into large blocks: one write call per
            // megabyte instead of two per line.
            constexpr size_t kBlock = size_t{1} << 20;
            std::string block;
            block.reserve(kBlock);
            auto put = [&](const char* data, size_t n) {
                if (hash) hash->add(data, n);
                size += n;
                return std::fwrite(data, 1, n, f) == n;
            };
            auto flush = [&] {
                bool ok = put(block.data(), block.size());
                block.clear();
                return ok;
            };
            for (size_t i = 0; i < count; ++i) {
                std::string_view s = row(i);
                if (block.size() + s.size() + 1 > kBlock && !block.empty() && !flush())
                    return false;
                if (s.size() + 1 > kBlock) {
                    // A line larger than a block goes out as it is.
                    if (!put(s.data(), s.size()) || !put("\n", 1)) return false;
                    continue;
                }
                block.append(s.data(), s.size());
                block.push_back('\n');
            }
            return block.empty() || flush();
        },
        LinkPolicy::Follow, keptCopy, unsynced);
    if (ok && stamp) {
        // The file saved is at path, through the links the save followed.
        struct stat st;
        *stamp = stat(path.c_str(), &st) == 0 ? FileStamp::of(st, size, *hash) : FileStamp();
    }
    return ok;
}
