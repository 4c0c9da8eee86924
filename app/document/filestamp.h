// What a file held when the document read or wrote it, taken from the
// bytes that passed: enough to tell later whether the file still holds
// them, without reading it again at the first change.
#ifndef KESTO_APP_DOCUMENT_FILESTAMP_H
#define KESTO_APP_DOCUMENT_FILESTAMP_H

#include <cstddef>
#include <cstdint>
#include <memory>

// The low 32 bits of XXH3 over the bytes given, in order: the journal's
// checksums, and the hash of a file's bytes.
class ByteHash {
public:
    ByteHash();
    ~ByteHash();
    ByteHash(const ByteHash&) = delete;
    ByteHash& operator=(const ByteHash&) = delete;
    ByteHash& add(const void* data, size_t n);
    uint32_t value() const;
    // The same over one piece at once.
    static uint32_t of(const void* data, size_t n);

private:
    struct State;
    std::unique_ptr<State> state_;
};

struct stat;

struct FileStamp {
    bool known = false;  // false: nothing is known of the file
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint32_t hash = 0;  // ByteHash of its bytes

    // The stamp of the file st describes, once bytes bytes of it passed
    // through hash: not known when it is no regular file or its size says
    // that it holds other bytes.
    static FileStamp of(const struct stat& st, uint64_t bytes, const ByteHash& hash);

    bool operator==(const FileStamp& o) const {
        return known == o.known && size == o.size && mtimeNs == o.mtimeNs && hash == o.hash;
    }
};

// The modification time of st in nanoseconds.
int64_t modifiedNs(const struct stat& st);

#endif
