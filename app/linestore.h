// The document's lines in a compact form: their bytes in a few large
// blocks of memory, and per line a 16-byte record with the height the view
// last measured for it. Positions and heights are summed in Fenwick trees
// over blocks of lines, so that "where is line i" and "which line is at
// this offset" cost O(log n) plus a scan inside one block, and inserting or
// removing a line costs one block, whatever the length of the document.
#ifndef KESTO_APP_LINESTORE_H
#define KESTO_APP_LINESTORE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LineStore {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    // A height the view has not measured yet.
    static constexpr int32_t unknown = -1;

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

    // Each of these forgets the height of the lines it makes or changes.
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

    int32_t height(size_t i) const;
    void forgetHeights();

    // The sum of the known heights of lines [0, i), unknown ones counting 0.
    int64_t knownBefore(size_t i) const;
    // How many of the lines [0, i) have no known height.
    size_t unknownBefore(size_t i) const;
    int64_t knownTotal() const;
    size_t unknownTotal() const { return unknownBefore(count_); }
    // The first line at or after from without a known height, or npos.
    size_t firstUnknown(size_t from = 0) const;
    // The line whose band holds offset (offset >= 0) when each line without
    // a known height counts unknownHeight; size() past the end.
    size_t lineAtOffset(int64_t offset, int32_t unknownHeight) const;

    // Measures the lines of [from, to) without a known height, in order,
    // through measure(i, text, size, &slack) giving the height and setting
    // slack when the row would keep that height with a little less room;
    // stops after the first line whose end lies beyond offset stopAfter (an
    // offset counted in known heights).
    template <typename Measure>
    void fillHeights(size_t from, size_t to, int64_t stopAfter, Measure measure);

    // Forgets every known height but those equal to keep.
    void forgetHeightsOtherThan(int32_t keep);
    // Forgets every known height not marked with slack, and clears the marks.
    void forgetHeightsWithoutSlack();
    // Forgets the heights of lines [from, to).
    void forgetHeights(size_t from, size_t to);

private:
    struct Line {
        const char* data;
        uint32_t size : 31;
        // The measured row has room to spare (see fillHeights).
        uint32_t slack : 1;
        int32_t height;
    };
    struct Block {
        std::vector<Line> lines;
        // The sums of this block alone, as the trees hold them.
        int64_t known = 0, unknownCount = 0;
    };

    // The block holding line i and i's place in it.
    void locate(size_t i, size_t& block, size_t& offset) const;
    const Line& line(size_t i) const;
    Line& line(size_t i);
    // Copies text (and a zero byte) into the blocks of bytes.
    const char* store(std::string_view text);
    void released(const Line& l);
    // A block's own sums from its lines.
    static void recount(Block& b);
    // Rebuilds the trees from the blocks' own sums after blocks were split,
    // joined or removed.
    void rebuildSums();
    void addToSums(size_t block, int64_t lines, int64_t known, int64_t unknown);
    // Splits a block grown too long; rebuilds the sums when it did.
    void balance(size_t block);
    // Writes the live text into fresh blocks when most of the bytes held
    // belong to lines that changed or went.
    void compactIfWasteful();

    std::vector<Block> blocks_;
    // The block locate found last and its first line: the next look-up
    // starts there. Dropped whenever a block's line count changes.
    mutable size_t hintBlock_ = npos, hintStart_ = 0;
    // Fenwick trees over blocks: line counts, known heights, unknown counts.
    std::vector<int64_t> countSum_, knownSum_, unknownSum_;
    size_t count_ = 0;

    std::vector<std::unique_ptr<char[]>> chunks_;
    size_t chunkUsed_ = 0, chunkSize_ = 0;
    size_t liveBytes_ = 0, heldBytes_ = 0;
};

template <typename Measure>
void LineStore::fillHeights(size_t from, size_t to, int64_t stopAfter, Measure measure) {
    to = to < count_ ? to : count_;
    if (from >= to) return;
    size_t b, o;
    locate(from, b, o);
    int64_t end = knownBefore(from);
    size_t i = from;
    for (; b < blocks_.size() && i < to; ++b, o = 0) {
        std::vector<Line>& lines = blocks_[b].lines;
        if (o == 0 && blocks_[b].unknownCount == 0 && i + lines.size() <= to) {
            // Nothing to measure here; only its end matters.
            end += blocks_[b].known;
            i += lines.size();
            if (end > stopAfter) break;
            continue;
        }
        int64_t known = 0, found = 0;
        bool stop = false;
        for (; o < lines.size() && i < to; ++o, ++i) {
            Line& l = lines[o];
            if (l.height < 0) {
                bool slack = false;
                int32_t h = measure(i, l.data, size_t{l.size}, &slack);
                l.height = h < 0 ? 0 : h;
                l.slack = slack ? 1 : 0;
                known += l.height;
                ++found;
            }
            end += l.height;
            if (end > stopAfter) {
                stop = true;
                ++i;
                break;
            }
        }
        addToSums(b, 0, known, -found);
        if (stop) break;
    }
}

#endif
