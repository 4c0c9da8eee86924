// Fenwick trees over blocks of lines, as the line store and the view's
// height index keep them: tree[k] for k in 1..n, tree[0] unused, so that a
// prefix sum or a change costs O(log n).
#ifndef KESTO_APP_DOCUMENT_FENWICK_H
#define KESTO_APP_DOCUMENT_FENWICK_H

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace fenwick {

// The sum of the first blocks entries.
inline int64_t prefix(const std::vector<int64_t>& tree, size_t blocks) {
    int64_t s = 0;
    for (size_t k = blocks; k > 0; k &= k - 1) s += tree[k];
    return s;
}

inline void add(std::vector<int64_t>& tree, size_t block, int64_t delta) {
    for (size_t k = block + 1; k < tree.size(); k += k & (~k + 1)) tree[k] += delta;
}

// The highest power of two at most n: where a descent starts.
inline size_t topStep(size_t n) {
    size_t step = 1;
    while (step * 2 <= n) step *= 2;
    return step;
}

// The largest number of whole blocks whose sum is at most value, and the
// sum left over.
inline size_t descend(const std::vector<int64_t>& tree, int64_t& value) {
    size_t n = tree.size() - 1;
    size_t pos = 0;
    for (size_t step = topStep(n); step; step /= 2) {
        if (pos + step <= n && tree[pos + step] <= value) {
            pos += step;
            value -= tree[pos];
        }
    }
    return pos;
}

// Adds a block with sum value after the last one: O(log n). The tree must
// have room for one more entry (no allocation here).
inline void push(std::vector<int64_t>& tree, int64_t value) {
    size_t k = tree.size();
    size_t low = k & (~k + 1);
    for (size_t j = k - 1; j > k - low; j &= j - 1) value += tree[j];
    tree.push_back(value);
}

// Turns per-block sums in tree[1..n] into the tree, in place.
inline void build(std::vector<int64_t>& tree) {
    size_t n = tree.size() - 1;
    for (size_t k = 1; k <= n; ++k) {
        size_t up = k + (k & (~k + 1));
        if (up <= n) tree[up] += tree[k];
    }
}

// Finds the block holding row i of count rows (and i's place in it) for
// blocks whose sizes are counted in countSum, where blockSize(b) is the
// size of block b. Walks over the rows in order (a save, a paint) stay in
// one block or step to the next: hintBlock and hintStart, the block found
// last and its first row, let them skip the descent. Past the end: the end
// of the last block.
template <typename BlockSize>
void locate(const std::vector<int64_t>& countSum, size_t blocks, size_t count, size_t i,
            size_t& hintBlock, size_t& hintStart, size_t& block, size_t& offset,
            BlockSize blockSize) {
    if (i >= count) {
        block = blocks == 0 ? 0 : blocks - 1;
        offset = blocks == 0 ? 0 : blockSize(blocks - 1);
        return;
    }
    if (hintBlock < blocks && i >= hintStart) {
        size_t off = i - hintStart;
        size_t here = blockSize(hintBlock);
        if (off < here) {
            block = hintBlock;
            offset = off;
            return;
        }
        if (hintBlock + 1 < blocks && off - here < blockSize(hintBlock + 1)) {
            hintStart += here;
            block = ++hintBlock;
            offset = off - here;
            return;
        }
    }
    int64_t rest = static_cast<int64_t>(i);
    block = descend(countSum, rest);
    offset = static_cast<size_t>(rest);
    hintBlock = block;
    hintStart = i - offset;
}

// Erases count rows from block b, place o, on through the blocks after it,
// where rowsOf(block) is a block's vector of rows; taken(block, o, n) hears
// of each run before it goes. Blocks left empty are removed; true when any
// was, and the sums must be rebuilt.
template <typename Blocks, typename RowsOf, typename Taken>
bool eraseRuns(Blocks& blocks, size_t b, size_t o, size_t count, RowsOf rowsOf, Taken taken) {
    bool emptied = false;
    for (size_t left = count; left > 0; ++b, o = 0) {
        auto& rows = rowsOf(blocks[b]);
        size_t take = left < rows.size() - o ? left : rows.size() - o;
        taken(b, o, take);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(o),
                   rows.begin() + static_cast<std::ptrdiff_t>(o + take));
        emptied = emptied || rows.empty();
        left -= take;
    }
    if (emptied) {
        size_t kept = 0;
        for (size_t k = 0; k < blocks.size(); ++k) {
            if (rowsOf(blocks[k]).empty()) continue;
            if (k != kept) blocks[kept] = std::move(blocks[k]);
            ++kept;
        }
        blocks.resize(kept);
    }
    return emptied;
}

}  // namespace fenwick

#endif
