// The line store and the view's height index beside it, kept in step as
// the view keeps them, against a plain vector of lines and heights: random
// inserts, erases, edits, measurements and forgetting, across many blocks,
// with every query checked after each step, including the walks in order
// that reuse the last block found.
#include "app/document/linestore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/view/heightindex.h"
#include "tests/support/faults.h"

namespace {

struct Row {
    std::string text;
    int32_t height;  // HeightIndex::unknown when not measured
};

class LineStoreTest : public ::testing::Test {
protected:
    void expectSame(const LineStore& store, const HeightIndex& heights,
                    const std::vector<Row>& rows, const std::string& step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(store.size(), rows.size());
        ASSERT_EQ(heights.size(), rows.size());
        // In order, as a save walks the lines.
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(store.text(i), rows[i].text) << "line " << i;
            ASSERT_EQ(heights.height(i), rows[i].height) << "line " << i;
        }
        int64_t known = 0;
        size_t unknown = 0;
        std::vector<int64_t> provisional(rows.size() + 1, 0);  // tops, unknown rows as 7
        for (size_t i = 0; i < rows.size(); ++i) {
            provisional[i + 1] =
                provisional[i] + (rows[i].height < 0 ? kUnknownAs : rows[i].height);
            known += std::max(rows[i].height, 0);
            unknown += rows[i].height < 0;
        }
        EXPECT_EQ(heights.knownTotal(), known);
        EXPECT_EQ(heights.unknownTotal(), unknown);
        // Sampled positions, out of order, as the view asks for them.
        std::mt19937 pick(static_cast<unsigned>(rows.size()));
        for (int k = 0; k < 40 && !rows.empty(); ++k) {
            size_t i = pick() % (rows.size() + 1);
            int64_t kb = 0;
            size_t ub = 0, first = HeightIndex::npos;
            for (size_t j = 0; j < i; ++j) {
                kb += std::max(rows[j].height, 0);
                ub += rows[j].height < 0;
            }
            for (size_t j = i; j < rows.size() && first == HeightIndex::npos; ++j)
                if (rows[j].height < 0) first = j;
            EXPECT_EQ(heights.knownBefore(i), kb) << "before " << i;
            EXPECT_EQ(heights.unknownBefore(i), ub) << "before " << i;
            EXPECT_EQ(heights.firstUnknown(i), first) << "from " << i;
            int64_t offset =
                static_cast<int64_t>(pick() % static_cast<uint32_t>(provisional.back() + 3));
            size_t at = static_cast<size_t>(
                std::upper_bound(provisional.begin(), provisional.end(), offset) -
                provisional.begin() - 1);
            EXPECT_EQ(heights.rowAtOffset(offset, kUnknownAs), std::min(at, rows.size()))
                << "offset " << offset;
        }
    }

    static constexpr int32_t kUnknownAs = 7;
};

TEST_F(LineStoreTest, RandomChangesAgreeWithAPlainList) {
    std::mt19937 rng(42);
    LineStore store;
    HeightIndex heights;
    std::vector<Row> rows;
    // Now and then a line of 128 bytes or more, whose length the store
    // keeps in more than one byte.
    auto randomText = [&rng] {
        size_t size = rng() % 9 == 0 ? 120 + rng() % 200 : rng() % 12;
        return std::string(size, static_cast<char>('a' + rng() % 26));
    };
    for (int step = 0; step < 400; ++step) {
        std::string what;
        size_t n = rows.size();
        switch (rng() % 8) {
            case 0:
            case 1: {
                // Sometimes many lines at once, enough for several blocks.
                size_t k = rng() % 5 == 0 ? 1500 + rng() % 1500 : 1 + rng() % 3;
                size_t at = rng() % (n + 1);
                LineStore more;
                std::vector<Row> added;
                for (size_t j = 0; j < k; ++j) {
                    added.push_back({randomText(), HeightIndex::unknown});
                    more.append(added.back().text);
                }
                if (k == 1) {
                    store.insert(at, added[0].text);
                } else {
                    store.insert(at, std::move(more));
                }
                heights.insert(at, k);
                rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), added.begin(),
                            added.end());
                what = "insert " + std::to_string(k) + " at " + std::to_string(at);
                break;
            }
            case 2: {
                if (n == 0) continue;
                size_t first = rng() % n;
                size_t count =
                    std::min(n - first, static_cast<size_t>(1 + rng() % (rng() % 4 ? 3 : 2500)));
                store.erase(first, count);
                heights.erase(first, count);
                rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(first),
                           rows.begin() + static_cast<std::ptrdiff_t>(first + count));
                what = "erase " + std::to_string(count) + " at " + std::to_string(first);
                break;
            }
            case 3: {
                if (n == 0) continue;
                size_t i = rng() % n;
                rows[i] = {randomText(), HeightIndex::unknown};
                store.setText(i, rows[i].text);
                heights.forget(i, i + 1);
                what = "edit " + std::to_string(i);
                break;
            }
            case 4:
            case 5: {
                // Measure a stretch in order, as the view fills heights.
                if (n == 0) continue;
                size_t from = rng() % n, to = std::min(n, from + rng() % 3000);
                heights.fill(from, to, INT64_MAX, [&](size_t i, bool*) {
                    EXPECT_EQ(store.text(i), rows[i].text);
                    return static_cast<int32_t>(10 + store.text(i).size());
                });
                for (size_t i = from; i < to; ++i)
                    if (rows[i].height < 0)
                        rows[i].height = static_cast<int32_t>(10 + rows[i].text.size());
                what = "measure " + std::to_string(from) + ".." + std::to_string(to);
                break;
            }
            case 6: {
                if (n == 0) continue;
                size_t from = rng() % n, to = std::min(n, from + rng() % 100);
                heights.forget(from, to);
                for (size_t i = from; i < to; ++i) rows[i].height = HeightIndex::unknown;
                what = "forget " + std::to_string(from) + ".." + std::to_string(to);
                break;
            }
            default: {
                bool all = rng() % 2 == 0;
                if (all)
                    heights.forgetAll();
                else
                    heights.forgetOtherThan(10);
                for (Row& r : rows)
                    if (all || r.height != 10) r.height = HeightIndex::unknown;
                what = all ? "forget all" : "forget all but 10";
                break;
            }
        }
        expectSame(store, heights, rows, "step " + std::to_string(step) + ": " + what);
        if (HasFailure()) return;
    }
}

// Room made ahead is room enough: the changes after it allocate nothing,
// even after a compaction moved every line.
TEST_F(LineStoreTest, ChangesAfterTheirRoomWasMadeAllocateNothing) {
    for (size_t at : {size_t{0}, size_t{1500}, size_t{2047}, size_t{5000}}) {
        SCOPED_TRACE(at);
        LineStore store;
        std::vector<std::string> plain;
        for (int i = 0; i < 5000; ++i) {
            plain.push_back("line " + std::to_string(i));
            store.append(plain.back());
        }
        // Texts that leave most bytes held by lines that changed: the last
        // setText compacts.
        std::vector<std::string> texts(200, std::string(40000, 'x'));
        size_t bytes = 0;
        for (std::string& t : texts) {
            t[0] = static_cast<char>('a' + (&t - texts.data()) % 26);
            bytes += LineStore::footprint(t.size());
        }
        store.reserve(bytes);
        LineStore more;
        for (int i = 0; i < 3000; ++i) more.append("more " + std::to_string(i));
        store.reserveInsert(more);
        // The first ones compact the store as they go (a compaction that
        // finds no memory simply does not happen); every allocation after
        // that throws.
        for (size_t k = 0; k < 150; ++k) store.setText(k % 3, texts[k]);
        faults::failAllocation(1, 0);
        EXPECT_NO_THROW({
            for (size_t k = 150; k < texts.size(); ++k) store.setText(k % 3, texts[k]);
            store.insert(at, std::move(more));
        });
        faults::clear();
        for (size_t k = 0; k < texts.size(); ++k) plain[k % 3] = texts[k];
        std::vector<std::string> extra;
        for (int i = 0; i < 3000; ++i) extra.push_back("more " + std::to_string(i));
        plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), extra.begin(), extra.end());
        ASSERT_EQ(store.size(), plain.size());
        for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(store.text(i), plain[i]) << i;
        EXPECT_TRUE(more.empty());
    }
}

}  // namespace
