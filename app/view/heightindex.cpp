/*
 * Keeps row heights in blocks of up to 2 * kBlockRows rows and answers position queries by
 * combining tree sums over whole blocks with a scan inside one. Each block repeats its own sums,
 * which must agree with the three trees: addToSums changes both together, while recount changes a
 * block alone and needs rebuildSums after it. A change that keeps the number of blocks adjusts the
 * trees in place; one that adds or removes blocks rebuilds them. A block's entry vector is either
 * empty or exactly count long, and empty stands for no known heights.
 */
#include "app/view/heightindex.h"

#include <algorithm>
#include <utility>

#include "app/document/fenwick.h"

namespace {

// Rows per block: a row coming or going moves at most this many entries,
// and a block is the unit the sums are kept for.
constexpr size_t kBlockRows = 1024;

}  // namespace

// Gives the trees their single leading 0, so the totals have something to read while there are no
// blocks.
HeightIndex::HeightIndex() { rebuildSums(); }

void HeightIndex::locate(size_t i, size_t& block, size_t& offset) const {
    fenwick::locate(countSum_, blocks_.size(), count_, i, hintBlock_, hintStart_, block, offset,
                    [this](size_t b) { return blocks_[b].count; });
}

// Starts from all rows unknown and takes one off for each height found: 1024 rows with heights 20,
// 20 and 40 known give known 80 and unknownCount 1021. The trees are not touched.
void HeightIndex::recount(Block& b) {
    b.known = 0;
    b.unknownCount = static_cast<int64_t>(b.count);
    for (Entry e : b.rows) {
        b.known += knownPart(e);
        b.unknownCount -= heightOf(e) >= 0;
    }
    // Swapping with an empty temporary gives the memory back, which clear() need not do.
    if (b.unknownCount == static_cast<int64_t>(b.count)) std::vector<Entry>().swap(b.rows);
}

void HeightIndex::rebuildSums() {
    // The remembered block may have moved, gone or got another first row.
    hintBlock_ = npos;
    size_t n = blocks_.size();
    countSum_.assign(n + 1, 0);
    knownSum_.assign(n + 1, 0);
    unknownSum_.assign(n + 1, 0);
    for (size_t b = 0; b < n; ++b) {
        // The trees count from 1: block b goes in at b + 1, and element 0 stays 0.
        countSum_[b + 1] = static_cast<int64_t>(blocks_[b].count);
        knownSum_[b + 1] = blocks_[b].known;
        unknownSum_[b + 1] = blocks_[b].unknownCount;
    }
    for (std::vector<int64_t>* tree : {&countSum_, &knownSum_, &unknownSum_}) fenwick::build(*tree);
}

// Takes signed differences for one block. The caller changes the block's count itself; only the
// known and unknown sums are brought up to date here.
void HeightIndex::addToSums(size_t block, int64_t rows, int64_t known, int64_t unknownCount) {
    if (rows) {
        fenwick::add(countSum_, block, rows);
        // More or fewer rows here shift the first row of the blocks after it, so the hint is
        // dropped; a change of heights alone leaves it good.
        hintBlock_ = npos;
    }
    if (known) fenwick::add(knownSum_, block, known);
    if (unknownCount) fenwick::add(unknownSum_, block, unknownCount);
    blocks_[block].known += known;
    blocks_[block].unknownCount += unknownCount;
}

void HeightIndex::reset(size_t count) {
    // Rounds up: 2500 rows make blocks of 1024, 1024 and 452, and 0 rows make none.
    std::vector<Block> blocks((count + kBlockRows - 1) / kBlockRows);
    for (size_t b = 0; b < blocks.size(); ++b) {
        blocks[b].count = std::min(kBlockRows, count - b * kBlockRows);
        blocks[b].unknownCount = static_cast<int64_t>(blocks[b].count);
    }
    blocks_ = std::move(blocks);
    count_ = count;
    rebuildSums();
}

void HeightIndex::insert(size_t at, size_t count) {
    if (count == 0) return;
    at = std::min(at, count_);
    size_t b = 0, o = 0;
    if (!blocks_.empty()) locate(at, b, o);
    if (!blocks_.empty()) {
        Block& block = blocks_[b];
        // A block may grow to twice kBlockRows before it is split, so single rows coming in rarely
        // change the number of blocks. Entries are shifted here only when their vector already has
        // the capacity.
        if (block.count + count <= 2 * kBlockRows &&
            (block.rows.empty() || block.rows.capacity() >= block.count + count)) {
            // Room in the block, or no entries to move: nothing to allocate.
            if (!block.rows.empty())
                block.rows.insert(block.rows.begin() + static_cast<std::ptrdiff_t>(o), count,
                                  kNone);
            block.count += count;
            count_ += count;
            addToSums(b, static_cast<int64_t>(count), 0, static_cast<int64_t>(count));
            return;
        }
    }
    // Everything that allocates comes first: out of memory, the index
    // stays as it was.
    std::vector<Entry> joined;
    size_t oldCount = blocks_.empty() ? 0 : blocks_[b].count;
    size_t total = oldCount + count;
    bool anyKnown = !blocks_.empty() && !blocks_[b].rows.empty();
    // Without entries there is nothing to join: the new pieces stay without them too.
    if (anyKnown) {
        const std::vector<Entry>& old = blocks_[b].rows;
        joined.reserve(total);
        joined.insert(joined.end(), old.begin(), old.begin() + static_cast<std::ptrdiff_t>(o));
        joined.insert(joined.end(), count, kNone);
        joined.insert(joined.end(), old.begin() + static_cast<std::ptrdiff_t>(o), old.end());
    }
    // A total of 2048 stays one block; 2100 becomes pieces of 1024, 1024 and 52.
    std::vector<Block> pieces(total <= 2 * kBlockRows ? 1 : (total + kBlockRows - 1) / kBlockRows);
    for (size_t p = 0; p < pieces.size(); ++p) {
        size_t first = p * kBlockRows;
        pieces[p].count = p + 1 < pieces.size() ? kBlockRows : total - first;
        if (anyKnown) {
            auto from = joined.begin() + static_cast<std::ptrdiff_t>(first);
            pieces[p].rows.assign(from, from + static_cast<std::ptrdiff_t>(pieces[p].count));
        }
    }
    // Works out each piece's sums, and drops the entries of a piece that received nothing but
    // unmeasured rows.
    for (Block& p : pieces) recount(p);
    if (!blocks_.empty() && pieces.size() == 1) {
        Block& block = blocks_[b];
        // Only the entries and the count come from the piece. The block keeps its old sums,
        // because addToSums adds the new unknown rows to them; taking the piece's sums as well
        // would count those rows twice.
        block.rows.swap(pieces[0].rows);
        block.count = total;
        count_ += count;
        addToSums(b, static_cast<int64_t>(count), 0, static_cast<int64_t>(count));
        return;
    }
    size_t blocks = blocks_.size() + pieces.size();
    // With this room set aside, neither the insertion of pieces nor the assignments in rebuildSums
    // have to allocate once blocks_ has begun to change.
    blocks_.reserve(blocks);
    for (std::vector<int64_t>* tree : {&countSum_, &knownSum_, &unknownSum_})
        tree->reserve(blocks + 1);

    if (blocks_.empty()) {
        blocks_ = std::move(pieces);
    } else {
        blocks_[b] = std::move(pieces[0]);
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1,
                       std::make_move_iterator(pieces.begin() + 1),
                       std::make_move_iterator(pieces.end()));
    }
    count_ += count;
    rebuildSums();
}

void HeightIndex::erase(size_t first, size_t count) {
    if (first >= count_ || count == 0) return;
    // Clipped by subtraction, which cannot wrap since first < count_ here, whereas first + count
    // could.
    count = std::min(count, count_ - first);
    size_t b, o;
    locate(first, b, o);
    bool emptied = false;
    // Later blocks are entered at their first row. With blocks of 1024, erasing 100 rows from row
    // 1000 takes 24 from the first and 76 from the second.
    for (size_t left = count; left > 0; ++b, o = 0) {
        Block& block = blocks_[b];
        size_t take = std::min(left, block.count - o);
        int64_t known = 0, unknownCount = static_cast<int64_t>(take);
        if (!block.rows.empty()) {
            auto from = block.rows.begin() + static_cast<std::ptrdiff_t>(o);
            auto to = from + static_cast<std::ptrdiff_t>(take);
            for (auto e = from; e != to; ++e) {
                known += knownPart(*e);
                unknownCount -= heightOf(*e) >= 0;
            }
            block.rows.erase(from, to);
        }
        block.count -= take;
        addToSums(b, -static_cast<int64_t>(take), -known, -unknownCount);
        // An emptied block stays in place until the loop ends, so that block numbers still match
        // the trees that addToSums updates.
        emptied = emptied || block.count == 0;
        left -= take;
    }
    count_ -= count;
    if (emptied) {
        blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(),
                                     [](const Block& k) { return k.count == 0; }),
                      blocks_.end());
        rebuildSums();
    }
}

int32_t HeightIndex::height(size_t i) const {
    if (i >= count_) return unknown;
    size_t b, o;
    locate(i, b, o);
    return heightOf(blocks_[b].at(o));
}

void HeightIndex::forget(size_t from, size_t to) {
    to = std::min(to, count_);
    if (from >= to) return;
    size_t b, o;
    locate(from, b, o);
    for (size_t i = from; b < blocks_.size() && i < to; ++b, o = 0) {
        Block& block = blocks_[b];
        if (block.rows.empty()) {
            // Nothing to forget here. This may carry i past to, which just ends the loop.
            i += block.count - o;
            continue;
        }
        std::vector<Entry>& rows = block.rows;
        int64_t known = 0, found = 0;
        for (; o < rows.size() && i < to; ++o, ++i) {
            if (heightOf(rows[o]) < 0) continue;
            known += heightOf(rows[o]);
            ++found;
            rows[o] = kNone;
        }
        // The forgotten rows turn unknown. This comes before the test below, which reads the
        // unknownCount it updates.
        addToSums(b, 0, -known, found);
        if (block.unknownCount == static_cast<int64_t>(block.count))
            std::vector<Entry>().swap(block.rows);
    }
}

// The forgetting of many heights at once walks only the blocks that hold
// any: a relayout of a long document costs what was shown of it.
template <typename Keep>
void HeightIndex::forgetUnless(Keep keep) {
    for (Block& b : blocks_) {
        if (b.rows.empty()) continue;
        // keep is given the entries without a height too, and has to leave those without one.
        for (Entry& e : b.rows) e = keep(e);
        recount(b);
    }
    rebuildSums();
}

void HeightIndex::forgetOtherThan(int32_t keep) {
    // A height that stays keeps its slack mark as well.
    forgetUnless([keep](Entry e) { return heightOf(e) == keep ? e : kNone; });
}

void HeightIndex::forgetWithoutSlack() {
    // The mark vouches for one loss of room, so a kept height gives it up: 0x80000014 becomes
    // 0x14, height 20, while an unmarked 0x14 becomes kNone.
    forgetUnless([](Entry e) { return (e & kSlack) ? (e & kNone) : kNone; });
}

void HeightIndex::forgetAll() {
    forgetUnless([](Entry) { return kNone; });
}

template <typename Part>
int64_t HeightIndex::sumBefore(size_t i, const std::vector<int64_t>& tree, Part part) const {
    // Callers answer i >= count_ from the totals, so i is a real row here. In blocks of 1024, row
    // 1100 takes the first block from the tree and scans 76 entries of the second.
    size_t b, o;
    locate(i, b, o);
    int64_t s = fenwick::prefix(tree, b);
    const Block& block = blocks_[b];
    for (size_t k = 0; k < o; ++k) s += part(block.at(k));
    return s;
}

int64_t HeightIndex::knownBefore(size_t i) const {
    if (i >= count_) return knownTotal();
    return sumBefore(i, knownSum_, knownPart);
}

size_t HeightIndex::unknownBefore(size_t i) const {
    if (i >= count_) return unknownTotal();
    return static_cast<size_t>(sumBefore(i, unknownSum_, [](Entry e) { return heightOf(e) < 0; }));
}

int64_t HeightIndex::knownTotal() const { return fenwick::prefix(knownSum_, blocks_.size()); }

size_t HeightIndex::unknownTotal() const {
    return static_cast<size_t>(fenwick::prefix(unknownSum_, blocks_.size()));
}

size_t HeightIndex::firstUnknown(size_t from) const {
    if (from >= count_) return npos;
    size_t before = unknownBefore(from);
    if (before >= unknownTotal()) return npos;
    // The row sought has exactly this many unknown rows before it. descend lowers rest to the part
    // left inside the block found: with 5 before and 3 of them in the first block, the third
    // unknown row of a later block may be the one.
    int64_t rest = static_cast<int64_t>(before);
    size_t b = fenwick::descend(unknownSum_, rest);
    size_t start = static_cast<size_t>(fenwick::prefix(countSum_, b));
    const Block& block = blocks_[b];
    for (size_t k = 0; k < block.count; ++k) {
        if (heightOf(block.at(k)) >= 0) continue;
        if (rest == 0) return start + k;
        --rest;
    }
    return npos;
}

size_t HeightIndex::rowAtOffset(int64_t offset, int32_t unknownHeight) const {
    if (offset < 0 || blocks_.empty()) return 0;
    // A descent over both trees at once: a block weighs its known heights
    // plus unknownHeight for each row without one.
    size_t n = knownSum_.size() - 1;
    size_t b = 0;
    int64_t rest = offset;
    for (size_t step = fenwick::topStep(n); step; step /= 2) {
        if (b + step > n) continue;
        int64_t w = knownSum_[b + step] + unknownSum_[b + step] * unknownHeight;
        // An offset exactly at the end of a run of blocks belongs to the block after it, hence <=
        // and not <.
        if (w <= rest) {
            b += step;
            rest -= w;
        }
    }
    if (b >= blocks_.size()) return count_;
    size_t start = static_cast<size_t>(fenwick::prefix(countSum_, b));
    const Block& block = blocks_[b];
    if (block.rows.empty()) {
        // Without entries the rows are equally high, so a division replaces the scan: 95 pixels at
        // 20 a row is row 4 of the block. The max keeps a height of 0 from dividing by zero.
        size_t k = static_cast<size_t>(rest / std::max(unknownHeight, 1));
        return start + std::min(k, block.count);
    }
    for (size_t k = 0; k < block.count; ++k) {
        int64_t h = heightOf(block.rows[k]) < 0 ? unknownHeight : heightOf(block.rows[k]);
        // A row's band excludes its end. With heights 20, unknown and 40, and unknownHeight 15,
        // offset 34 is in the second row and 35 in the third.
        if (rest < h) return start + k;
        rest -= h;
    }
    return start + block.count;
}
