/*
 * Defines the C library calls and allocation operators that the test executable then uses in place
 * of the library's own, each failing on demand. The functions in faults set the file-scope state
 * at the top, and the replacements read it on every call, then either fail with the chosen error
 * or pass the call on through a pointer from next. Most faults are a single error number where 0
 * means not armed. Read and write faults instead name a file and an offset, and stay armed until
 * cleared, unless set to fire once.
 */
#include "tests/support/faults.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// A file is told by its device and inode, so that any path to it counts.
struct FileFault {
    std::atomic<bool> armed{false};
    dev_t dev = 0;
    ino_t ino = 0;
    off_t at = 0;
    std::atomic<bool> once{false};

    // The file must exist already, since its identity is taken here; a missing one aborts the test
    // run. A file later renamed over the same path has another inode and is not hit.
    void arm(const std::string& path, off_t bytes) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) std::abort();
        dev = st.st_dev;
        ino = st.st_ino;
        at = bytes;
        once = false;
        // Set last, as hits looks at it first: by then the identity and offset are in place.
        armed = true;
    }
    bool hits(int fd) const {
        struct stat st;
        return armed && fstat(fd, &st) == 0 && st.st_dev == dev && st.st_ino == ino;
    }
};

FileFault readFault;
FileFault writeFault;
std::atomic<int> fchmodError{0};
std::atomic<int> folderSyncError{0};
// lstat faults are told by the name, as lstat is asked by name.
std::mutex lstatLock;
std::string lstatPath;
std::atomic<int> lstatError{0};
int lstatSkip = 0;
std::atomic<int> flockError{0};
std::atomic<int> listAttributesError{0};
std::atomic<int> readAttributeError{0};
std::atomic<std::size_t> allocationBytes{0};  // 0: not armed
std::atomic<int> allocationSkip{0};
std::atomic<bool> allocationFired{false};

template <typename F>
F next(const char* name) {
    // RTLD_NEXT looks past this executable's own definition. A plain call by name would come back
    // here and recurse without end.
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool allocationFails(std::size_t n) {
    std::size_t bytes = allocationBytes.load(std::memory_order_relaxed);
    if (bytes == 0 || n < bytes) return false;
    // fetch_sub gives the count before the decrement: with a skip of 2, the calls see 2, 1 and 0,
    // and the third fails. Only allocations that are large enough use up the count.
    if (allocationSkip.fetch_sub(1) > 0) return false;
    // Disarmed before the throw, so that allocations made while the failure is handled go through.
    allocationBytes = 0;
    allocationFired = true;
    return true;
}

}  // namespace

namespace faults {

void failReadsAt(const std::string& path, off_t bytes) { readFault.arm(path, bytes); }
void failWritesAt(const std::string& path, off_t bytes) { writeFault.arm(path, bytes); }
void failWritesOnceAt(const std::string& path, off_t bytes) {
    writeFault.arm(path, bytes);
    // Must follow arm, which resets it to false.
    writeFault.once = true;
}
void failNextFchmod(int error) { fchmodError = error; }
void failNextFolderSync(int error) { folderSyncError = error; }

void failLstat(const std::string& path, int error, int skip) {
    std::lock_guard<std::mutex> hold(lstatLock);
    lstatPath = path;
    lstatSkip = skip;
    lstatError = error;
}

void failNextFlock(int error) { flockError = error; }
void failNextAttributeList(int error) { listAttributesError = error; }
void failNextAttributeRead(int error) { readAttributeError = error; }

void failAllocation(std::size_t bytes, int skip) {
    allocationFired = false;
    allocationSkip = skip;
    // The size arms the fault, so it comes after the skip count and the fired flag. A size of 0
    // leaves it unarmed.
    allocationBytes = bytes;
}

bool allocationFailed() { return allocationFired; }

// allocationFired is left alone, so allocationFailed still answers after a clear; the next
// failAllocation resets it.
void clear() {
    readFault.armed = false;
    writeFault.armed = false;
    fchmodError = 0;
    folderSyncError = 0;
    lstatError = 0;
    flockError = 0;
    listAttributesError = 0;
    readAttributeError = 0;
    allocationBytes = 0;
}

}  // namespace faults

extern "C" {

ssize_t read(int fd, void* buf, size_t count) {
    static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    if (readFault.hits(fd)) {
        off_t pos = lseek(fd, 0, SEEK_CUR);
        if (pos >= readFault.at) {
            errno = EIO;
            return -1;
        }
        // With the fault at 100, a read of 50 bytes from position 90 is cut to 10, and the next
        // one starts at 100 and fails. A descriptor that cannot seek gives a position of -1 and is
        // left uncut.
        if (pos >= 0 && static_cast<off_t>(count) > readFault.at - pos)
            count = static_cast<size_t>(readFault.at - pos);
    }
    return real(fd, buf, count);
}

// With 64-bit file offsets the C library's header names pwrite pwrite64,
// and so this definition: the call passed on must be the 64-bit one too, as
// a 32-bit system's pwrite takes a 32-bit offset.
#ifdef __USE_FILE_OFFSET64
constexpr const char* kPwriteName = "pwrite64";
#else
constexpr const char* kPwriteName = "pwrite";
#endif

ssize_t pwrite(int fd, const void* buf, size_t count, off_t offset) {
    static auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>(kPwriteName);
    if (writeFault.hits(fd)) {
        if (offset >= writeFault.at) {
            // Only a write that fails uses up the fault. One cut short below leaves it armed for
            // the write that follows at the limit.
            if (writeFault.once) writeFault.armed = false;
            errno = EFBIG;
            return -1;
        }
        if (static_cast<off_t>(count) > writeFault.at - offset)
            count = static_cast<size_t>(writeFault.at - offset);
    }
    return real(fd, buf, count, offset);
}

int fchmod(int fd, mode_t mode) {
    static auto real = next<int (*)(int, mode_t)>("fchmod");
    // The exchange reads and disarms in one step, so a single call takes the error even when
    // threads compete.
    if (int error = fchmodError.exchange(0)) {
        errno = error;
        return -1;
    }
    return real(fd, mode);
}

int fsync(int fd) {
    static auto real = next<int (*)(int)>("fsync");
    struct stat st;
    // Syncing a regular file leaves the fault armed for the folder's sync that may come later.
    if (folderSyncError.load() && fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        if (int error = folderSyncError.exchange(0)) {
            errno = error;
            return -1;
        }
    }
    return real(fd);
}

// With 64-bit file offsets on a 32-bit system the header names lstat64.
#if defined(_FILE_OFFSET_BITS) && _FILE_OFFSET_BITS == 64 && !defined(__LP64__)
#define KESTO_LSTAT_NAME "lstat64"
#else
#define KESTO_LSTAT_NAME "lstat"
#endif

int lstat(const char* path, struct stat* st) {
    static auto real = next<int (*)(const char*, struct stat*)>(KESTO_LSTAT_NAME);
    if (lstatError.load()) {
        std::lock_guard<std::mutex> hold(lstatLock);
        // Read again under the lock, as another thread may have taken the fault since the first
        // look. The path must match as text: "a//b" does not match "a/b".
        if (int error = lstatError.load(); error && lstatPath == path) {
            if (lstatSkip-- == 0) {
                lstatError = 0;
                errno = error;
                return -1;
            }
        }
    }
    return real(path, st);
}

int flock(int fd, int operation) {
    static auto real = next<int (*)(int, int)>("flock");
    if (int error = flockError.exchange(0)) {
        errno = error;
        return -1;
    }
    return real(fd, operation);
}

ssize_t llistxattr(const char* path, char* list, size_t size) {
    static auto real = next<ssize_t (*)(const char*, char*, size_t)>("llistxattr");
    if (int error = listAttributesError.exchange(0)) {
        errno = error;
        return -1;
    }
    return real(path, list, size);
}

ssize_t lgetxattr(const char* path, const char* name, void* value, size_t size) {
    static auto real = next<ssize_t (*)(const char*, const char*, void*, size_t)>("lgetxattr");
    if (int error = readAttributeError.exchange(0)) {
        errno = error;
        return -1;
    }
    return real(path, name, value, size);
}

}  // extern "C"

void* operator new(std::size_t n) {
    if (allocationFails(n)) throw std::bad_alloc();
    for (;;) {
        // malloc may return null for a size of 0, while operator new must return a distinct
        // pointer, so 1 byte is asked for.
        if (void* p = std::malloc(n ? n : 1)) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        // A new handler frees some memory, throws or ends the program; if it returns, the
        // allocation is tried again.
        handler();
    }
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Arrays and the nothrow forms too, as the C++ library forwards them: where
// a sanitizer serves them itself, they would not come here, and would not
// be freed where they came from.
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        // Going through the throwing form lets an armed allocation fault reach nothrow callers
        // too, as a null pointer.
        return ::operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return ::operator new(n, std::nothrow);
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
