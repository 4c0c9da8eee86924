// The document reader on any file, with reads that fail part-way: the
// first two bytes of the input give the byte offset from which reads of
// the file fail (0xFFFF: none), the rest is the file.
//
// Beyond memory safety: a whole read gives exactly the file's lines (each
// 0x0A ends one, bytes after the last form one more); a read that fails
// gives false with EIO and leaves the lines as they were.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/document/textfile.h"
#include "fuzz/fuzz_support.h"

namespace {

// Reads of the file with this inode fail with EIO from byte failFrom on,
// as the tests' fault injection has it (which, with its operator new,
// cannot stand beside libFuzzer's allocator).
bool armed = false;
ino_t failInode = 0;
off_t failFrom = 0;

std::vector<std::string> plainLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return out;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t count) {
    static auto real = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(dlsym(RTLD_NEXT, "read"));
    struct stat st;
    if (armed && fstat(fd, &st) == 0 && st.st_ino == failInode) {
        off_t pos = lseek(fd, 0, SEEK_CUR);
        if (pos >= failFrom) {
            errno = EIO;
            return -1;
        }
        if (pos >= 0 && static_cast<off_t>(count) > failFrom - pos)
            count = static_cast<size_t>(failFrom - pos);
    }
    return real(fd, buf, count);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    unsigned failAt = in.byte();
    failAt = failAt << 8 | in.byte();
    std::string text = in.rest();
    fuzz::put("doc.txt", text);
    bool fails = failAt != 0xFFFF;
    // A read that starts at or past the offset fails, the one at the end too.
    bool whole = !fails || failAt > text.size();
    struct stat st;
    fuzz::check(stat(fuzz::at("doc.txt").c_str(), &st) == 0, "the file is there");
    failInode = st.st_ino;
    failFrom = static_cast<off_t>(failAt);
    armed = fails;
    std::vector<std::string> lines = {"before"};
    errno = 0;
    bool ok = readTextLines(fuzz::at("doc.txt"), &lines);
    int error = errno;
    armed = false;
    fuzz::check(ok == whole, "a read fails exactly when a read of the file fails");
    if (ok) {
        fuzz::check(lines == plainLines(text), "the lines are the file's");
    } else {
        fuzz::check(error == EIO, "the failure tells why");
        fuzz::check(lines == std::vector<std::string>{"before"}, "a failed read changes nothing");
    }
    return 0;
}
