// Header-only: the reader needs no library for it.
#define XXH_INLINE_ALL
#include "app/document/filestamp.h"

#include <sys/stat.h>
#include <xxhash.h>

struct ByteHash::State {
    XXH3_state_t xxh;
};

ByteHash::ByteHash() : state_(new State) { XXH3_64bits_reset(&state_->xxh); }

// Defined here and not in the header, since unique_ptr can delete State only where the type is
// complete.
ByteHash::~ByteHash() = default;

ByteHash& ByteHash::add(const void* data, size_t n) {
    XXH3_64bits_update(&state_->xxh, data, n);
    return *this;
}

// Digesting leaves the state as it is, so more bytes may be added afterwards.
uint32_t ByteHash::value() const { return static_cast<uint32_t>(XXH3_64bits_digest(&state_->xxh)); }

uint32_t ByteHash::of(const void* data, size_t n) {
    return static_cast<uint32_t>(XXH3_64bits(data, n));
}

int64_t modifiedNs(const struct stat& st) {
    return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}

FileStamp FileStamp::of(const struct stat& st, uint64_t bytes, const ByteHash& hash) {
    FileStamp s;
    // A file of 100 bytes of which 90 passed through hash gets the default stamp, with known
    // false.
    if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != bytes) return s;
    s.known = true;
    s.size = bytes;
    s.mtimeNs = modifiedNs(st);
    s.hash = hash.value();
    return s;
}
