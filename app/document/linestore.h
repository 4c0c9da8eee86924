// The document's lines in a compact form: their bytes in a few large
// blocks of memory, each after its length, and per line a pointer to
// them: 8 bytes (4 on a 32-bit reader) and one byte for a line shorter than
// 128 bytes. Line counts are summed in a Fenwick tree over blocks of lines,
// so that "where is line i" costs O(log n) plus a step inside one block,
// and inserting or removing a line costs one block, whatever the length of
// the document. Text only: the view keeps its heights beside it.
#ifndef KESTO_APP_DOCUMENT_LINESTORE_H
#define KESTO_APP_DOCUMENT_LINESTORE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LineStore {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    LineStore();
    LineStore(LineStore&&) noexcept;
    LineStore& operator=(LineStore&&) noexcept;
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;
    ~LineStore();

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // The line's bytes without its line end; they are followed by a zero
    // byte, so that data(i) is also a C string (cut at the line's first
    // zero byte, if it has one). Valid until the line or the store changes.
    std::string_view text(size_t i) const;
    const char* data(size_t i) const;

    // Lines of 2 GiB or more throw std::length_error; a store out of
    // memory throws std::bad_alloc and stays as it was.
    void append(std::string_view text);
    void insert(size_t at, std::string_view text);
    // Moves every line of other to position at (at most size()), leaving
    // other empty.
    void insert(size_t at, LineStore&& other);
    void setText(size_t i, std::string_view text);
    void erase(size_t first, size_t count);
    void clear();

    // Room made ahead, for a change that must not run out of memory half
    // way; each throws std::bad_alloc and leaves the store as it was.
    // Room for texts of bytes in all (each text's footprint): setText
    // calls that store no more than that allocate nothing afterwards. A
    // store still empty gets exactly that room, for lines to be moved in.
    void reserve(size_t bytes);
    // The bytes a line of size bytes takes in the store, for reserve.
    static size_t footprint(size_t size);
    // Room for insert(at, std::move(other)) at any at: it allocates
    // nothing afterwards while no line comes in first.
    void reserveInsert(const LineStore& other);

private:
    struct Line {
        const char* data;
    };
    static_assert(sizeof(Line) == sizeof(const char*), "a line's record is its pointer alone");
    struct Block {
        std::vector<Line> lines;
    };

    // The block holding line i and i's place in it.
    void locate(size_t i, size_t& block, size_t& offset) const;
    const Line& line(size_t i) const;
    Line& line(size_t i);
    // Copies text (and a zero byte) into the blocks of bytes.
    const char* store(std::string_view text);
    void released(const Line& l);
    // The bytes before a line's text that hold its length, and all a line
    // of size bytes takes with them and its zero byte.
    static size_t prefixOf(size_t size);
    static size_t sizeOf(const Line& l);
    // Rebuilds the trees from the blocks' own sums after blocks were split,
    // joined or removed.
    void rebuildSums();
    void addToSums(size_t block, int64_t lines);
    // Splits a block grown too long; rebuilds the sums when it did.
    void balance(size_t block);
    // Writes the live text into fresh blocks when most of the bytes held
    // belong to lines that changed or went.
    void compactIfWasteful();

    std::vector<Block> blocks_;
    // The block locate found last and its first line: the next look-up
    // starts there. Dropped whenever a block's line count changes.
    mutable size_t hintBlock_ = npos, hintStart_ = 0;
    // A Fenwick tree over blocks: their line counts.
    std::vector<int64_t> countSum_;
    size_t count_ = 0;

    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t chunkUsed_ = 0, chunkSize_ = 0;
    size_t liveBytes_ = 0, heldBytes_ = 0;
    // Bytes of the last chunk that reserve promised and no text took yet:
    // a compaction leaves them free.
    size_t reserved_ = 0;
    // What reserveInsert made: the new table of blocks, and the lines of
    // the block split at the insertion point that go after it.
    std::vector<Block> spareBlocks_;
    std::vector<Line> spareLines_;
};

#endif
