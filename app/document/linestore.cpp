#include "app/document/linestore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "app/document/fenwick.h"

namespace {

// Lines per block: inserting or removing a line moves at most this many
// records, and a block is the unit the sums are kept for.
constexpr size_t kBlockLines = 1024;
// The smallest and largest block of text bytes asked for at a time.
constexpr size_t kMinChunk = size_t{64} << 10;
constexpr size_t kMaxChunk = size_t{16} << 20;

}  // namespace

LineStore::LineStore() { rebuildSums(); }
LineStore::LineStore(LineStore&&) noexcept = default;
LineStore& LineStore::operator=(LineStore&&) noexcept = default;
LineStore::~LineStore() = default;

void LineStore::locate(size_t i, size_t& block, size_t& offset) const {
    fenwick::locate(countSum_, blocks_.size(), count_, i, hintBlock_, hintStart_, block, offset,
                    [this](size_t b) { return blocks_[b].lines.size(); });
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
    return std::string_view(l.data, sizeOf(l));
}

const char* LineStore::data(size_t i) const { return line(i).data; }

// A line's length sits in front of its bytes: one byte below 128, else
// four bytes and a marker byte.
size_t LineStore::prefixOf(size_t size) { return size < 0x80 ? 1 : 5; }

size_t LineStore::footprint(size_t size) { return prefixOf(size) + size + 1; }

size_t LineStore::sizeOf(const Line& l) {
    auto marker = static_cast<unsigned char>(l.data[-1]);
    if (marker < 0x80) return marker;
    uint32_t size;
    std::memcpy(&size, l.data - 5, sizeof size);
    return size;
}

const char* LineStore::store(std::string_view text) {
    if (text.size() >= (uint32_t{1} << 31)) throw std::length_error("line too long");
    size_t need = footprint(text.size());
    if (chunks_.empty() || chunkSize_ - chunkUsed_ < need) {
        size_t size = std::min(kMaxChunk, std::max(kMinChunk, heldBytes_ / 4));
        size = std::max(size, need);
        chunks_.push_back(std::unique_ptr<char[]>(new char[size]));
        chunkSize_ = size;
        chunkUsed_ = 0;
    }
    char* p = chunks_.back().get() + chunkUsed_;
    if (text.size() < 0x80) {
        *p++ = static_cast<char>(text.size());
    } else {
        auto size = static_cast<uint32_t>(text.size());
        std::memcpy(p, &size, sizeof size);
        p[4] = static_cast<char>(0x80);
        p += 5;
    }
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    chunkUsed_ += need;
    heldBytes_ += need;
    reserved_ -= std::min(reserved_, need);
    return p;
}

void LineStore::reserve(size_t bytes) {
    if (!chunks_.empty() && chunkSize_ - chunkUsed_ >= bytes) {
        reserved_ = std::max(reserved_, bytes);
        return;
    }
    size_t size = bytes;
    if (!chunks_.empty())
        size = std::max(size, std::min(kMaxChunk, std::max(kMinChunk, heldBytes_ / 4)));
    chunks_.reserve(chunks_.size() + 1);
    chunks_.push_back(std::unique_ptr<char[]>(new char[std::max<size_t>(size, 1)]));
    chunkSize_ = std::max<size_t>(size, 1);
    chunkUsed_ = 0;
    reserved_ = bytes;
}

void LineStore::reserveInsert(const LineStore& other) {
    size_t blocks = blocks_.size() + other.blocks_.size() + 1;
    size_t widest = 0;
    for (const Block& b : blocks_) widest = std::max(widest, b.lines.size());
    // All of it first, then nothing that could fail: the store stays as it
    // was when any of it runs out. Room made before is kept.
    std::vector<Block> table;
    if (spareBlocks_.capacity() < blocks) table.reserve(blocks);
    std::vector<Line> tail;
    if (spareLines_.capacity() < widest) tail.reserve(widest);
    chunks_.reserve(chunks_.size() + other.chunks_.size());
    countSum_.reserve(blocks + 1);
    if (table.capacity() > spareBlocks_.capacity()) spareBlocks_.swap(table);
    if (tail.capacity() > spareLines_.capacity()) spareLines_.swap(tail);
}

void LineStore::released(const Line& l) { liveBytes_ -= footprint(sizeOf(l)); }

void LineStore::rebuildSums() {
    hintBlock_ = npos;
    size_t n = blocks_.size();
    countSum_.assign(n + 1, 0);
    for (size_t b = 0; b < n; ++b) countSum_[b + 1] = static_cast<int64_t>(blocks_[b].lines.size());
    fenwick::build(countSum_);
}

void LineStore::addToSums(size_t block, int64_t lines) {
    if (!lines) return;
    fenwick::add(countSum_, block, lines);
    hintBlock_ = npos;
}

void LineStore::balance(size_t block) {
    std::vector<Line>& lines = blocks_[block].lines;
    if (lines.size() <= 2 * kBlockLines) return;
    Block tail;
    tail.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(kBlockLines), lines.end());
    lines.resize(kBlockLines);
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(tail));
    rebuildSums();
}

void LineStore::append(std::string_view text) {
    // Loading appends every line: a last block with room takes it without
    // a look-up or a split.
    if (blocks_.empty() || blocks_.back().lines.size() >= kBlockLines) {
        insert(count_, text);
        return;
    }
    std::vector<Line>& lines = blocks_.back().lines;
    const char* p = store(text);
    // If this throws, the bytes just stored are only wasted, never shown.
    lines.push_back(Line{p});
    ++count_;
    liveBytes_ += footprint(text.size());
    addToSums(blocks_.size() - 1, 1);
}

void LineStore::insert(size_t at, std::string_view text) {
    at = std::min(at, count_);
    if (blocks_.empty() || (at == count_ && blocks_.back().lines.size() >= kBlockLines)) {
        // A new last block adds one entry to the sums: loading stays
        // linear. Both allocations come first.
        countSum_.reserve(countSum_.size() + 1);
        blocks_.emplace_back();
        fenwick::push(countSum_, 0);
    }
    size_t b, o;
    locate(at, b, o);
    std::vector<Line>& lines = blocks_[b].lines;
    const char* p = store(text);
    // If this throws, the bytes just stored are only wasted, never shown.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(o), Line{p});
    ++count_;
    liveBytes_ += footprint(text.size());
    addToSums(b, 1);
    balance(b);
}

void LineStore::insert(size_t at, LineStore&& other) {
    if (other.empty()) return;
    if (empty()) {
        *this = std::move(other);
        return;
    }
    // Everything that allocates comes first: out of memory, both stores
    // stay as they were. Nothing after it allocates.
    reserveInsert(other);
    at = std::min(at, count_);
    size_t b, o;
    locate(at, b, o);
    std::vector<Block> merged = std::move(spareBlocks_);
    spareBlocks_ = std::vector<Block>();
    merged.clear();
    Block right;
    right.lines = std::move(spareLines_);
    spareLines_ = std::vector<Line>();
    right.lines.clear();
    std::vector<Line>& split = blocks_[b].lines;
    right.lines.assign(split.begin() + static_cast<std::ptrdiff_t>(o), split.end());
    split.resize(o);

    for (size_t k = 0; k <= b; ++k)
        if (!blocks_[k].lines.empty()) merged.push_back(std::move(blocks_[k]));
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
    other.count_ = other.liveBytes_ = other.heldBytes_ = other.reserved_ = 0;
    other.chunkUsed_ = other.chunkSize_ = 0;
    other.rebuildSums();
    rebuildSums();
}

void LineStore::setText(size_t i, std::string_view text) {
    if (i >= count_) return;
    size_t b, o;
    locate(i, b, o);
    Line& l = blocks_[b].lines[o];
    const char* p = store(text);
    released(l);
    l = Line{p};
    liveBytes_ += footprint(text.size());
    compactIfWasteful();
}

void LineStore::erase(size_t first, size_t count) {
    if (first >= count_ || count == 0) return;
    count = std::min(count, count_ - first);
    size_t b, o;
    locate(first, b, o);
    bool emptied = fenwick::eraseRuns(
        blocks_, b, o, count, [](Block& k) -> std::vector<Line>& { return k.lines; },
        [this](size_t k, size_t at, size_t n) {
            std::vector<Line>& lines = blocks_[k].lines;
            for (size_t j = at; j < at + n; ++j) released(lines[j]);
            addToSums(k, -static_cast<int64_t>(n));
        });
    count_ -= count;
    if (emptied) rebuildSums();
    compactIfWasteful();
}

void LineStore::clear() { *this = LineStore(); }

void LineStore::compactIfWasteful() {
    size_t waste = heldBytes_ - liveBytes_;
    if (waste <= std::max(liveBytes_, size_t{4} << 20)) return;
    // Without the memory for a fresh copy the old bytes simply stay. The
    // room promised by reserve stays free in the fresh copy.
    size_t size = std::max<size_t>(liveBytes_ + reserved_, 1);
    std::unique_ptr<char[]> fresh(new (std::nothrow) char[size]);
    if (!fresh) return;
    char* p = fresh.get();
    for (Block& b : blocks_) {
        for (Line& l : b.lines) {
            size_t n = sizeOf(l), prefix = prefixOf(n);
            std::memcpy(p, l.data - prefix, prefix + n + 1);
            l.data = p + prefix;
            p += prefix + n + 1;
        }
    }
    chunks_.clear();
    chunks_.push_back(std::move(fresh));
    chunkSize_ = size;
    chunkUsed_ = static_cast<size_t>(p - chunks_.back().get());
    heldBytes_ = liveBytes_;
}
