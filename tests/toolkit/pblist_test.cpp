// The list's rules over row indexes alone, on a list of a million rows that
// are no widgets: rows 20 pixels high, one under the other, in a list at
// (0, 0), 300 x 200, without a caption. The rules must move and page as the
// list box does, and ask about a handful of rows whatever their number.
#include "toolkit/pblist.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/inkview.h"
#include "tests/support/headless.h"
#include "toolkit/pblistrules.h"

namespace {

class IndexList : public PBList {
public:
    static constexpr int kRowH = 20;

    explicit IndexList(std::size_t n) : PBList("", nullptr), rows(n) {
        // The selection is the list's current child, as in every list.
        addChild(&selection);
        contentHeight = static_cast<int>(n) * kRowH + PBListRules::contentMargin;
    }

    bool scrollToIndex(int index) override {
        std::size_t r = static_cast<std::size_t>(index);
        int64_t shift = shiftToShow(rowTop(r), rowHeight(r));
        scrollOffset += static_cast<int>(shift);
        return shift != 0;
    }
    void selectIndex(int index, bool redraw) override {
        scrollToIndex(index);
        focusIndex(index, redraw);
    }
    void clear() override { rows = 0; }
    int selectedIndex() override { return selected; }
    void focusIndex(int index, bool) override {
        selected = index;
        current = &selection;
    }

    std::size_t rows;
    int selected = -1;
    std::set<std::size_t> unfocusable;
    long long asked = 0;  // rows whose place or height the rules asked for
    PBWidget selection{"", this};

protected:
    std::size_t rowCount() const override { return rows; }
    int rowTop(std::size_t i) override {
        ++asked;
        return origin() + static_cast<int>(i) * kRowH;
    }
    int rowHeight(std::size_t) override {
        ++asked;
        return kRowH;
    }
    bool rowFocusable(std::size_t i) override { return unfocusable.count(i) == 0; }
    std::size_t firstRowBelow(int top) override {
        int offset = top - origin();
        return offset < 0 ? 0 : static_cast<std::size_t>(offset / kRowH) + 1;
    }
    bool rowsInOrder() override { return true; }
    void offerToRows(int, int, int) override {}
    void paintRows(int, int) override {}

private:
    int origin() const { return y + PBListRules::rowsBelowCaption - scrollOffset; }
};

class PBListTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        PBList::repeatLatch = false;
        list.setGeometry(0, 0, 300, 200);
    }

    IndexList list{1000000};
};

// Row i's bottom edge lies at 28 + 20 i - scrollOffset: row 8 is the last
// wholly inside, row 9 reaches 8 pixels below.
TEST_F(PBListTest, UpAndDownMoveOverFocusableRowsAndScrollJustEnough) {
    struct Case {
        const char* name;
        int from;  // -1: no row selected
        int offset;
        std::set<std::size_t> unfocusable;
        int key;
        int selected;
        int offsetAfter;
    } cases[] = {
        {"down inside", 3, 0, {}, KEY_DOWN, 4, 0},
        {"down past the bottom edge", 8, 0, {}, KEY_DOWN, 9, 8},
        {"up past the top edge", 10, 220, {}, KEY_UP, 9, 188},
        {"down over rows without the focus", 3, 0, {4, 5}, KEY_DOWN, 6, 0},
        {"nothing selected: down takes the first", -1, 0, {}, KEY_DOWN, 0, 0},
        // Up scrolls only to bring a row's top edge in: the last row, far
        // below, is selected where it is.
        {"nothing selected: up takes the last", -1, 0, {}, KEY_UP, 999999, 0},
        {"up on the first row stays", 0, 0, {}, KEY_UP, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.scrollOffset = c.offset;
        list.unfocusable = c.unfocusable;
        if (c.from >= 0) {
            list.focusIndex(c.from, false);
        } else {
            list.selected = -1;
            list.current = nullptr;
        }
        list.asked = 0;
        EXPECT_EQ(list.handle(EVT_KEYRELEASE, c.key, 0), 1);
        EXPECT_EQ(list.selected, c.selected);
        EXPECT_EQ(list.scrollOffset, c.offsetAfter);
        EXPECT_LE(list.asked, 4) << "the rules asked about rows they did not need";
    }
}

// A page is 180 pixels; held keys page by the list's height, so the last
// page ends at content - 200 = 20000018 - 200.
TEST_F(PBListTest, HeldKeysPageAndFocusTheFirstRowInside) {
    struct Case {
        const char* name;
        int offset;
        int key;
        int offsetAfter;
        int selected;
        bool latched;
    } cases[] = {
        {"right pages forward", 0, KEY_RIGHT, 180, 9, true},
        {"prev pages forward without the latch", 0, KEY_PREV, 180, 9, false},
        {"left pages back", 360, KEY_LEFT, 180, 9, true},
        {"back no further than the top", 100, KEY_NEXT, 0, 0, false},
        {"forward no further than the last page", 19999700, KEY_RIGHT, 19999818, 999991, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PBList::repeatLatch = false;
        list.scrollOffset = c.offset;
        list.focusIndex(500, false);
        list.asked = 0;
        EXPECT_EQ(list.handle(EVT_KEYREPEAT, c.key, 1), 1);
        EXPECT_EQ(list.scrollOffset, c.offsetAfter);
        EXPECT_EQ(list.selected, c.selected);
        EXPECT_EQ(PBList::repeatLatch, c.latched);
        EXPECT_LE(list.asked, 2) << "the rules asked about rows they did not need";
    }
}

TEST_F(PBListTest, TapsInTheRightThirdPageAndALongPressNamesTheSelectedRow) {
    list.focusIndex(2, false);
    EXPECT_EQ(list.handle(EVT_POINTERUP, 250, 190), 1);
    EXPECT_EQ(list.scrollOffset, 180);
    EXPECT_EQ(list.handle(EVT_POINTERUP, 250, 10), 1);
    EXPECT_EQ(list.scrollOffset, 0);
    EXPECT_EQ(list.handle(EVT_POINTERUP, 100, 190), 0) << "the left of the list does not page";

    int pressed = -2;
    list.itemLongPressed.connect([&pressed](PBList*, int i) { pressed = i; });
    // Row 2 spans 48 to 68, across the row column.
    EXPECT_EQ(list.handle(EVT_POINTERLONG, 100, 50), 1);
    EXPECT_EQ(pressed, 2);
    pressed = -2;
    EXPECT_EQ(list.handle(EVT_POINTERLONG, 100, 80), 0) << "a long press beside the selection";
    EXPECT_EQ(pressed, -2);
}

}  // namespace
