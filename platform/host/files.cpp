// File wrappers, the reader's book data files and OpenBook.
//
// A book's data file lives in the state folder (KESTO_STATE, else
// $XDG_STATE_HOME/kesto when that is absolute, else ~/.local/state/kesto) as
//   books/HHHHHHHHHHHHHHHH-NAME.dat
// where H... is the 64-bit FNV-1a hash of the book's absolute path (made
// absolute against the working folder and tidied of "." and ".." without
// following links), in lower-case hex, and NAME is the path's last
// component with every byte other than A-Z a-z 0-9 . _ - replaced by '_',
// cut to 64 bytes; an index other than 0 adds ".INDEX" before ".dat".
// The hash keeps two books of one name apart; the name lets a person find
// the file. A data file holds the page the reader shows as a 32-bit
// little-endian integer at byte offset 4.
//
// OpenBook stands in for the reader: it makes the data file when there is
// none (8 zero bytes) and shows "Opening PATH" and "page N" in a message
// (icon 1, title "Book", 5 s), so a person sees that a link worked.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "../inkview.h"
#include "app/safefile.h"
#include "folders.h"
#include "trace.h"

namespace {

constexpr size_t kMaxNameBytes = 64;
constexpr int kPageOffset = 4;
constexpr size_t kDataFileBytes = 8;

// path made absolute against the working folder (the root when that cannot
// be read) and tidied as the toolkit's tidyPath tidies: the lexical normal
// form, without a trailing slash but the root's.
std::string absolutePath(const std::string& path) {
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) cwd = "/";
    // An absolute path replaces cwd.
    std::string out = (cwd / path).lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

uint64_t fnv1a64(const std::string& s) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string safeName(const std::string& absolute) {
    std::string base = absolute.substr(absolute.rfind('/') + 1);
    if (base.empty()) base = "book";
    if (base.size() > kMaxNameBytes) base.resize(kMaxNameBytes);
    for (char& c : base) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) c = '_';
    }
    return base;
}

// The page stored in a data file; false when the file is missing or short,
// or is not a regular file of the user's own (a pipe there would block the
// reader for good; a link or another user's file is not the reader's).
bool readPage(const char* path, int32_t* page) {
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    unsigned char b[4];
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
              pread(fd, b, sizeof b, kPageOffset) == static_cast<ssize_t>(sizeof b);
    close(fd);
    if (ok) {
        uint32_t u =
            uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
        std::memcpy(page, &u, sizeof u);
    }
    return ok;
}

}  // namespace

extern "C" {

FILE* iv_fopen(const char* path, const char* mode) {
    if (!path || !mode) return nullptr;
    return std::fopen(path, mode);
}

int iv_fseek(FILE* f, long offset, int whence) { return f ? std::fseek(f, offset, whence) : -1; }

size_t iv_fwrite(const void* data, size_t size, size_t count, FILE* f) {
    return f && data ? std::fwrite(data, size, count, f) : 0;
}

int iv_fclose(FILE* f) { return f ? std::fclose(f) : EOF; }

DIR* iv_opendir(const char* path) { return path ? opendir(path) : nullptr; }

struct dirent* iv_readdir(DIR* dir) {
    return dir ? readdir(dir) : nullptr;
}

int iv_closedir(DIR* dir) { return dir ? closedir(dir) : -1; }

char* GetAssociatedFile(const char* book, int index) {
    // The platform hands out one buffer, rewritten by every call.
    static std::string result;
    if (!book || !*book) return nullptr;
    std::string absolute = absolutePath(book);
    std::string folder = stateFolder() + "/books";
    host::makeFolders(folder);
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016" PRIx64, fnv1a64(absolute));
    result = folder + "/" + hash + "-" + safeName(absolute);
    // Other indexes name further files of the same book.
    if (index != 0) result += "." + std::to_string(index);
    result += ".dat";
    return &result[0];
}

void OpenBook(const char* path, const char* /*parameters*/, int /*flags*/) {
    host::trace("OpenBook " + host::quoted(path));
    if (!path) return;
    std::string shown = path;
    std::string text = "Opening " + shown;
    const char* data = GetAssociatedFile(path, 0);
    int32_t page = 0;
    // A book opened for the first time gets a data file, as the reader
    // makes one: zeroes, so page 0. An existing file is never rewritten.
    if (data) {
        // O_EXCL makes a new file only, never one through a link.
        int fd = open(data, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            const unsigned char zeros[kDataFileBytes] = {};
            ssize_t n = write(fd, zeros, sizeof zeros);
            (void)n;  // a short file reads as page 0
            close(fd);
        }
        if (!readPage(data, &page)) page = 0;
    }
    text += "\npage " + std::to_string(page);
    Message(ICON_INFORMATION, "Book", text.c_str(), 5000);
}

}  // extern "C"
