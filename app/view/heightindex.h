// The document view's heights of its rows: per row the height last
// measured for it, or none, and whether the row had room to spare. Sums of
// the known heights and counts of the unknown ones are kept in Fenwick
// trees over blocks of rows, so that "where is row i" and "which row is at
// this offset" cost O(log n) plus a scan inside one block, and a row coming
// or going costs one block. Four bytes a measured row: a block none of
// whose rows has a height keeps no entries at all, so that a long document
// costs next to nothing here until its rows are shown.
//
// The rows are the document's: the view keeps this index in step with the
// Document's change signals, and measures from the Document's text.
#ifndef KESTO_APP_VIEW_HEIGHTINDEX_H
#define KESTO_APP_VIEW_HEIGHTINDEX_H

#include <cstddef>
#include <cstdint>
#include <vector>

class HeightIndex {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    // A height not measured yet.
    static constexpr int32_t unknown = -1;

    HeightIndex();

    size_t size() const { return count_; }

    // count rows, none measured.
    void reset(size_t count);
    // count rows without a height at position at (at most size()). Out of
    // memory throws std::bad_alloc and leaves the index as it was.
    void insert(size_t at, size_t count);
    void erase(size_t first, size_t count);

    int32_t height(size_t i) const;
    // Forgets the heights of rows [from, to).
    void forget(size_t from, size_t to);
    void forgetAll();
    // Forgets every known height but those equal to keep.
    void forgetOtherThan(int32_t keep);
    // Forgets every known height not marked with slack, and clears the marks.
    void forgetWithoutSlack();

    // The sum of the known heights of rows [0, i), unknown ones counting 0.
    int64_t knownBefore(size_t i) const;
    // How many of the rows [0, i) have no known height.
    size_t unknownBefore(size_t i) const;
    int64_t knownTotal() const;
    size_t unknownTotal() const;
    // The first row at or after from without a known height, or npos.
    size_t firstUnknown(size_t from = 0) const;
    // The row whose band holds offset (offset >= 0) when each row without
    // a known height counts unknownHeight; size() past the end.
    size_t rowAtOffset(int64_t offset, int32_t unknownHeight) const;

    // Measures the rows of [from, to) without a known height, in order,
    // through measure(i, &slack) giving the height and setting slack when
    // the row would keep that height with a little less room; stops after
    // the first row whose end lies beyond offset stopAfter (an offset
    // counted in known heights).
    template <typename Measure>
    void fill(size_t from, size_t to, int64_t stopAfter, Measure measure);

private:
    // A row's entry: the height in the low 31 bits (all ones for none),
    // the slack mark in the top bit.
    using Entry = uint32_t;
    static constexpr Entry kNone = 0x7fffffffu;
    static constexpr Entry kSlack = 0x80000000u;
    static int32_t heightOf(Entry e) {
        Entry h = e & kNone;
        return h == kNone ? unknown : static_cast<int32_t>(h);
    }
    static int64_t knownPart(Entry e) { return heightOf(e) < 0 ? 0 : heightOf(e); }

    struct Block {
        // One entry a row, or none while no row of the block has a height.
        std::vector<Entry> rows;
        size_t count = 0;
        // The sums of this block alone, as the trees hold them.
        int64_t known = 0, unknownCount = 0;
        Entry at(size_t o) const { return rows.empty() ? kNone : rows[o]; }
        // The entries to write to: one per row.
        std::vector<Entry>& entries() {
            if (rows.empty()) rows.assign(count, kNone);
            return rows;
        }
    };

    void locate(size_t i, size_t& block, size_t& offset) const;
    // Recounts the block's sums from its entries, dropping them when no
    // row has a height.
    static void recount(Block& b);
    void rebuildSums();
    // Replaces every entry held by keep(entry).
    template <typename Keep>
    void forgetUnless(Keep keep);
    void addToSums(size_t block, int64_t rows, int64_t known, int64_t unknown);
    // tree's sum over the blocks before row i's, plus part(entry) over the
    // rows before i in its own block.
    template <typename Part>
    int64_t sumBefore(size_t i, const std::vector<int64_t>& tree, Part part) const;

    std::vector<Block> blocks_;
    // The block locate found last and its first row.
    mutable size_t hintBlock_ = npos, hintStart_ = 0;
    // Fenwick trees over blocks: row counts, known heights, unknown counts.
    std::vector<int64_t> countSum_, knownSum_, unknownSum_;
    size_t count_ = 0;
};

template <typename Measure>
void HeightIndex::fill(size_t from, size_t to, int64_t stopAfter, Measure measure) {
    to = to < count_ ? to : count_;
    if (from >= to) return;
    size_t b, o;
    locate(from, b, o);
    int64_t end = knownBefore(from);
    size_t i = from;
    for (; b < blocks_.size() && i < to; ++b, o = 0) {
        Block& block = blocks_[b];
        if (o == 0 && block.unknownCount == 0 && i + block.count <= to) {
            // Nothing to measure here; only its end matters.
            end += block.known;
            i += block.count;
            if (end > stopAfter) break;
            continue;
        }
        std::vector<Entry>& rows = block.entries();
        int64_t known = 0, found = 0;
        bool stop = false;
        for (; o < rows.size() && i < to; ++o, ++i) {
            Entry& e = rows[o];
            if (heightOf(e) < 0) {
                bool slack = false;
                int32_t h = measure(i, &slack);
                Entry v = h < 0 ? 0 : static_cast<Entry>(h) & kNone;
                if (v == kNone) --v;
                e = v | (slack ? kSlack : 0);
                known += v;
                ++found;
            }
            end += heightOf(e);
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
