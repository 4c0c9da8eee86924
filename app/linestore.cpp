/*
 * Keeps the lines of a text as records in blocks, with the bytes themselves in large chunks that
 * are only added to until a compaction copies the live ones together. Three Fenwick trees over the
 * blocks hold line counts, known heights and numbers of lines without a height, so a line is found
 * by index or by vertical offset without walking the text. A change to a block must reach both its
 * own sums and the trees, through addToSums or through recount and rebuildSums. Setting or erasing
 * lines may compact, which moves the bytes and ends earlier views of them.
 */
#include "app/linestore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace {

// Lines per block: inserting or removing a line moves at most this many
// records, and a block is the unit the sums are kept for.
constexpr size_t kBlockLines = 1024;
// The smallest and largest block of text bytes asked for at a time.
constexpr size_t kMinChunk = size_t{64} << 10;
constexpr size_t kMaxChunk = size_t{16} << 20;

// Sums the first blocks entries. Clearing the lowest set bit steps to the next range: blocks = 6
// adds tree[6], which covers blocks 5 and 6 counted from one, and tree[4], which covers 1 to 4.
int64_t prefix(const std::vector<int64_t>& tree, size_t blocks) {
    int64_t s = 0;
    for (size_t k = blocks; k > 0; k &= k - 1) s += tree[k];
    return s;
}

// Slot 0 of a tree is unused, so block 4 starts at k = 5; adding the lowest set bit then leads to
// 6 and 8, the next ranges that contain it.
void add(std::vector<int64_t>& tree, size_t block, int64_t delta) {
    for (size_t k = block + 1; k < tree.size(); k += k & (~k + 1)) tree[k] += delta;
}

// The largest number of whole blocks whose sum is at most value, and the
// sum left over: the descent of a Fenwick tree.
size_t descend(const std::vector<int64_t>& tree, int64_t& value) {
    size_t n = tree.size() - 1;
    size_t step = 1;
    while (step * 2 <= n) step *= 2;
    size_t pos = 0;
    for (; step; step /= 2) {
        // Taking sums equal to value steps past blocks that weigh nothing. With blocks of 3, 4 and
        // 5 lines and value 7, tree[2] = 7 is taken and the result is block 2 with 0 left over.
        if (pos + step <= n && tree[pos + step] <= value) {
            pos += step;
            value -= tree[pos];
        }
    }
    return pos;
}

int64_t knownPart(int32_t h) { return h > 0 ? h : 0; }

}  // namespace

// Even an empty store needs the trees' slot 0, since descend subtracts one from their size.
LineStore::LineStore() { rebuildSums(); }
LineStore::LineStore(LineStore&&) noexcept = default;
LineStore& LineStore::operator=(LineStore&&) noexcept = default;
LineStore::~LineStore() = default;

// An i below count_ gives that line's place; any other i gives the place just after the last line.
// Though const, this moves the hint, so reading changes the store's own state.
void LineStore::locate(size_t i, size_t& block, size_t& offset) const {
    if (i >= count_) {
        // Just past the end: the end of the last block.
        block = blocks_.empty() ? 0 : blocks_.size() - 1;
        offset = blocks_.empty() ? 0 : blocks_.back().lines.size();
        return;
    }
    // Walks over the lines in order (a save, a search) stay in one block or
    // step to the next: no descent for them.
    if (hintBlock_ < blocks_.size() && i >= hintStart_) {
        size_t off = i - hintStart_;
        size_t here = blocks_[hintBlock_].lines.size();
        if (off < here) {
            block = hintBlock_;
            offset = off;
            return;
        }
        if (hintBlock_ + 1 < blocks_.size() && off - here < blocks_[hintBlock_ + 1].lines.size()) {
            hintStart_ += here;
            block = ++hintBlock_;
            offset = off - here;
            return;
        }
    }
    int64_t rest = static_cast<int64_t>(i);
    block = descend(countSum_, rest);
    offset = static_cast<size_t>(rest);
    hintBlock_ = block;
    hintStart_ = i - offset;
}

const LineStore::Line& LineStore::line(size_t i) const {
    size_t b, o;
    locate(i, b, o);
    return blocks_[b].lines[o];
}

LineStore::Line& LineStore::line(size_t i) {
    size_t b, o;
    locate(i, b, o);
    return blocks_[b].lines[o];
}

std::string_view LineStore::text(size_t i) const {
    const Line& l = line(i);
    return std::string_view(l.data, l.size);
}

const char* LineStore::data(size_t i) const { return line(i).data; }

// Copies text into the last chunk and returns its new address. No chunk is freed or resized here,
// so text may itself be a view into this store.
const char* LineStore::store(std::string_view text) {
    if (text.size() >= (uint32_t{1} << 31)) throw std::length_error("line too long");
    // One more byte for the closing zero; zero bytes inside the text are kept, as the size is
    // recorded apart.
    size_t need = text.size() + 1;
    if (chunks_.empty() || chunkSize_ - chunkUsed_ < need) {
        // Chunks grow with the text: 40 MiB held asks for 10 MiB, a small text for 64 KiB, and
        // none exceeds 16 MiB unless one line needs it.
        size_t size = std::min(kMaxChunk, std::max(kMinChunk, heldBytes_ / 4));
        size = std::max(size, need);
        chunks_.push_back(std::unique_ptr<char[]>(new char[size]));
        chunkSize_ = size;
        chunkUsed_ = 0;
    }
    char* p = chunks_.back().get() + chunkUsed_;
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    chunkUsed_ += need;
    heldBytes_ += need;
    return p;
}

void LineStore::released(const Line& l) { liveBytes_ -= size_t{l.size} + 1; }

void LineStore::recount(Block& b) {
    b.known = 0;
    b.unknownCount = 0;
    for (const Line& l : b.lines) {
        b.known += knownPart(l.height);
        b.unknownCount += l.height < 0;
    }
}

void LineStore::rebuildSums() {
    hintBlock_ = npos;
    size_t n = blocks_.size();
    countSum_.assign(n + 1, 0);
    knownSum_.assign(n + 1, 0);
    unknownSum_.assign(n + 1, 0);
    // From each block's own sums, which every change keeps up to date.
    for (size_t b = 0; b < n; ++b) {
        countSum_[b + 1] = static_cast<int64_t>(blocks_[b].lines.size());
        knownSum_[b + 1] = blocks_[b].known;
        unknownSum_[b + 1] = blocks_[b].unknownCount;
    }
    // In place, from sums per block to the Fenwick layout.
    for (std::vector<int64_t>* tree : {&countSum_, &knownSum_, &unknownSum_}) {
        // Ascending order matters: slot k is complete by the time it is added to its parent, as 1
        // goes into 2 and 2 then into 4.
        for (size_t k = 1; k <= n; ++k) {
            size_t up = k + (k & (~k + 1));
            if (up <= n) (*tree)[up] += (*tree)[k];
        }
    }
}

void LineStore::addToSums(size_t block, int64_t lines, int64_t known, int64_t unknownCount) {
    if (lines) {
        add(countSum_, block, lines);
        hintBlock_ = npos;
    }
    if (known) add(knownSum_, block, known);
    if (unknownCount) add(unknownSum_, block, unknownCount);
    // The block's own sums must follow the trees, since the next rebuildSums starts from them.
    blocks_[block].known += known;
    blocks_[block].unknownCount += unknownCount;
}

void LineStore::balance(size_t block) {
    std::vector<Line>& lines = blocks_[block].lines;
    // Splitting only above twice the block size keeps splits rare: 2049 lines become 1024 and
    // 1025, and each half can grow again by about a thousand.
    if (lines.size() <= 2 * kBlockLines) return;
    Block tail;
    tail.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(kBlockLines), lines.end());
    lines.resize(kBlockLines);
    recount(blocks_[block]);
    recount(tail);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(tail));
    rebuildSums();
}

void LineStore::append(std::string_view text) { insert(count_, text); }

void LineStore::insert(size_t at, std::string_view text) {
    at = std::min(at, count_);
    // Appending starts a new block at 1024 lines instead of leaving balance to split one, so lines
    // appended in order leave full blocks.
    if (blocks_.empty() || (at == count_ && blocks_.back().lines.size() >= kBlockLines)) {
        blocks_.emplace_back();
        try {
            rebuildSums();
        } catch (...) {
            blocks_.pop_back();
            rebuildSums();
            throw;
        }
    }
    size_t b, o;
    locate(at, b, o);
    std::vector<Line>& lines = blocks_[b].lines;
    const char* p = store(text);
    // If this throws, the bytes just stored are only wasted, never shown.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(o),
                 Line{p, static_cast<uint32_t>(text.size()), 0, unknown});
    ++count_;
    liveBytes_ += text.size() + 1;
    addToSums(b, 1, 0, 1);
    balance(b);
}

void LineStore::insert(size_t at, LineStore&& other) {
    if (other.empty()) return;
    // An empty store may hold no chunk, and the splice below inserts before the last one.
    if (empty()) {
        *this = std::move(other);
        return;
    }
    at = std::min(at, count_);
    size_t b, o;
    locate(at, b, o);
    // Everything that allocates comes first: out of memory, both stores
    // stay as they were.
    std::vector<Block> merged;
    merged.reserve(blocks_.size() + other.blocks_.size() + 1);
    Block left, right;
    std::vector<Line>& split = blocks_[b].lines;
    // Block b is cut in two at o, and the other store's blocks go between the halves. The lines
    // are copied, not moved, so block b is still whole if an allocation fails.
    left.lines.assign(split.begin(), split.begin() + static_cast<std::ptrdiff_t>(o));
    right.lines.assign(split.begin() + static_cast<std::ptrdiff_t>(o), split.end());
    recount(left);
    recount(right);
    chunks_.reserve(chunks_.size() + other.chunks_.size());
    size_t sums = merged.capacity() + 1;
    // Room for the largest possible number of blocks, so that the closing rebuildSums allocates
    // nothing once the blocks have moved.
    for (std::vector<int64_t>* tree : {&countSum_, &knownSum_, &unknownSum_}) tree->reserve(sums);

    for (size_t k = 0; k < b; ++k) merged.push_back(std::move(blocks_[k]));
    if (!left.lines.empty()) merged.push_back(std::move(left));
    for (Block& ob : other.blocks_)
        if (!ob.lines.empty()) merged.push_back(std::move(ob));
    if (!right.lines.empty()) merged.push_back(std::move(right));
    for (size_t k = b + 1; k < blocks_.size(); ++k) merged.push_back(std::move(blocks_[k]));
    blocks_ = std::move(merged);
    // The other store's bytes stay where they are and become ours; new
    // lines go on in our own last chunk, which stays last.
    for (auto& c : other.chunks_) chunks_.insert(chunks_.end() - 1, std::move(c));
    count_ += other.count_;
    liveBytes_ += other.liveBytes_;
    heldBytes_ += other.heldBytes_;
    other.blocks_.clear();
    other.chunks_.clear();
    other.count_ = other.liveBytes_ = other.heldBytes_ = 0;
    other.chunkUsed_ = other.chunkSize_ = 0;
    other.rebuildSums();
    rebuildSums();
}

void LineStore::setText(size_t i, std::string_view text) {
    if (i >= count_) return;
    size_t b, o;
    locate(i, b, o);
    Line& l = blocks_[b].lines[o];
    // Stored first: if this throws, the line keeps its old text and the sums are unchanged. The
    // old bytes are not reused, only counted as waste.
    const char* p = store(text);
    released(l);
    // A line of height 30 takes 30 from the known sum and adds one to the lines without a height;
    // a line already without one changes neither.
    addToSums(b, 0, -knownPart(l.height), l.height < 0 ? 0 : 1);
    l = Line{p, static_cast<uint32_t>(text.size()), 0, unknown};
    liveBytes_ += text.size() + 1;
    compactIfWasteful();
}

void LineStore::erase(size_t first, size_t count) {
    if (first >= count_ || count == 0) return;
    count = std::min(count, count_ - first);
    size_t b, o;
    locate(first, b, o);
    size_t left = count;
    bool emptied = false;
    while (left > 0) {
        std::vector<Line>& lines = blocks_[b].lines;
        size_t take = std::min(left, lines.size() - o);
        int64_t known = 0, unknownCount = 0;
        for (size_t k = o; k < o + take; ++k) {
            known += knownPart(lines[k].height);
            unknownCount += lines[k].height < 0;
            released(lines[k]);
        }
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(o),
                    lines.begin() + static_cast<std::ptrdiff_t>(o + take));
        addToSums(b, -static_cast<int64_t>(take), -known, -unknownCount);
        // Emptied blocks stay in place until the loop ends, so that b keeps naming the next block.
        emptied = emptied || lines.empty();
        left -= take;
        ++b;
        o = 0;
    }
    count_ -= count;
    if (emptied) {
        blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(),
                                     [](const Block& k) { return k.lines.empty(); }),
                      blocks_.end());
        rebuildSums();
    }
    compactIfWasteful();
}

void LineStore::clear() { *this = LineStore(); }

int32_t LineStore::height(size_t i) const { return i < count_ ? line(i).height : unknown; }

void LineStore::forgetHeights(size_t from, size_t to) {
    to = std::min(to, count_);
    if (from >= to) return;
    size_t b, o;
    locate(from, b, o);
    for (size_t i = from; b < blocks_.size() && i < to; ++b, o = 0) {
        std::vector<Line>& lines = blocks_[b].lines;
        int64_t known = 0, found = 0;
        for (; o < lines.size() && i < to; ++o, ++i) {
            if (lines[o].height < 0) continue;
            known += lines[o].height;
            ++found;
            lines[o].height = unknown;
        }
        addToSums(b, 0, -known, found);
    }
}

void LineStore::forgetHeightsOtherThan(int32_t keep) {
    for (Block& b : blocks_) {
        for (Line& l : b.lines)
            if (l.height != keep) l.height = unknown;
        recount(b);
    }
    rebuildSums();
}

void LineStore::forgetHeightsWithoutSlack() {
    for (Block& b : blocks_) {
        for (Line& l : b.lines) {
            if (!l.slack) l.height = unknown;
            // The flag lasts for one call: a line spared now loses its height next time unless
            // slack is set again.
            l.slack = 0;
        }
        recount(b);
    }
    rebuildSums();
}

void LineStore::forgetHeights() {
    for (Block& b : blocks_) {
        for (Line& l : b.lines) l.height = unknown;
        recount(b);
    }
    rebuildSums();
}

int64_t LineStore::knownBefore(size_t i) const {
    if (i >= count_) return knownTotal();
    size_t b, o;
    locate(i, b, o);
    int64_t s = prefix(knownSum_, b);
    const std::vector<Line>& lines = blocks_[b].lines;
    for (size_t k = 0; k < o; ++k) s += knownPart(lines[k].height);
    return s;
}

size_t LineStore::unknownBefore(size_t i) const {
    if (i >= count_) return static_cast<size_t>(prefix(unknownSum_, blocks_.size()));
    size_t b, o;
    locate(i, b, o);
    int64_t s = prefix(unknownSum_, b);
    const std::vector<Line>& lines = blocks_[b].lines;
    for (size_t k = 0; k < o; ++k) s += lines[k].height < 0;
    return static_cast<size_t>(s);
}

int64_t LineStore::knownTotal() const { return prefix(knownSum_, blocks_.size()); }

size_t LineStore::firstUnknown(size_t from) const {
    if (from >= count_) return npos;
    size_t before = unknownBefore(from);
    if (before >= unknownTotal()) return npos;
    // The wanted line is the unknown one with exactly this many unknown lines before it. With 2, 0
    // and 3 unknown per block and rest 2, descend lands on block 2 with rest 0, so its first
    // unknown line is the answer.
    int64_t rest = static_cast<int64_t>(before);
    size_t b = descend(unknownSum_, rest);
    size_t start = static_cast<size_t>(prefix(countSum_, b));
    const std::vector<Line>& lines = blocks_[b].lines;
    for (size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].height >= 0) continue;
        if (rest == 0) return start + k;
        --rest;
    }
    return npos;
}

size_t LineStore::lineAtOffset(int64_t offset, int32_t unknownHeight) const {
    if (offset < 0 || blocks_.empty()) return 0;
    // The descent of descend() over both trees at once: a block weighs its
    // known heights plus unknownHeight for each line without one.
    size_t n = knownSum_.size() - 1;
    size_t step = 1;
    while (step * 2 <= n) step *= 2;
    size_t b = 0;
    int64_t rest = offset;
    for (; step; step /= 2) {
        if (b + step > n) continue;
        int64_t w = knownSum_[b + step] + unknownSum_[b + step] * unknownHeight;
        if (w <= rest) {
            b += step;
            rest -= w;
        }
    }
    if (b >= blocks_.size()) return count_;
    size_t start = static_cast<size_t>(prefix(countSum_, b));
    const std::vector<Line>& lines = blocks_[b].lines;
    for (size_t k = 0; k < lines.size(); ++k) {
        int64_t h = lines[k].height < 0 ? unknownHeight : lines[k].height;
        if (rest < h) return start + k;
        rest -= h;
    }
    return start + lines.size();
}

void LineStore::compactIfWasteful() {
    size_t waste = heldBytes_ - liveBytes_;
    // Waste must exceed both 4 MiB and the live bytes, so a compaction copies fewer bytes than it
    // gives up.
    if (waste <= std::max(liveBytes_, size_t{4} << 20)) return;
    // Without the memory for a fresh copy the old bytes simply stay.
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[std::max<size_t>(liveBytes_, 1)]);
    if (!fresh) return;
    char* p = fresh.get();
    for (Block& b : blocks_) {
        for (Line& l : b.lines) {
            std::memcpy(p, l.data, size_t{l.size} + 1);
            l.data = p;
            p += size_t{l.size} + 1;
        }
    }
    chunks_.clear();
    chunks_.push_back(std::move(fresh));
    // Marks the chunk as full, so the next store opens a new one.
    chunkSize_ = chunkUsed_ = std::max<size_t>(liveBytes_, 1);
    heldBytes_ = liveBytes_;
}
