// The shared list rules at their edges: the tap zones of a 300 by 600 list
// at (0, 100) and the keys that page.
#include "toolkit/pblistrules.h"

#include <gtest/gtest.h>

#include "platform/inkview.h"

namespace {

TEST(PBListRulesTest, TapsPageOnlyInTheRightThirdsOuterBands) {
    struct Case {
        int px, py;
        PBListRules::Paging expected;
    };
    // clang-format off
    const Case cases[] = {
        {200, 600, PBListRules::noPaging},     // on the right third's edge
        {201, 600, PBListRules::pageForward},  // just inside, low
        {201, 500, PBListRules::noPaging},     // exactly two thirds down
        {201, 501, PBListRules::pageForward},
        {201, 300, PBListRules::noPaging},     // exactly one third down
        {201, 299, PBListRules::pageBack},
        {201, 400, PBListRules::noPaging},     // the middle band
        {100, 150, PBListRules::noPaging},     // the left of the list
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(PBListRules::tapPaging(c.px, c.py, 0, 100, 300, 600), c.expected)
            << "tap at " << c.px << "," << c.py;
    }
}

TEST(PBListRulesTest, HeldKeysPageAndOnlyRightAndLeftLatch) {
    struct Case {
        int key;
        PBListRules::Paging expected;
        bool latches;
    };
    const Case cases[] = {
        {KEY_RIGHT, PBListRules::pageForward, true}, {KEY_PREV, PBListRules::pageForward, false},
        {KEY_LEFT, PBListRules::pageBack, true},     {KEY_NEXT, PBListRules::pageBack, false},
        {KEY_DOWN, PBListRules::noPaging, false},    {KEY_OK, PBListRules::noPaging, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PBListRules::keyPaging(c.key), c.expected) << "key " << c.key;
        EXPECT_EQ(PBListRules::latchesRelease(c.key), c.latches) << "key " << c.key;
    }
}

TEST(PBListRulesTest, TheRowColumnLeavesTheMarginsAndTheScrollBar) {
    // A list at x 10, 600 wide: rows from 14 to 598 (exclusive at both ends).
    EXPECT_FALSE(PBListRules::inRowColumn(14, 10, 600));
    EXPECT_TRUE(PBListRules::inRowColumn(15, 10, 600));
    EXPECT_TRUE(PBListRules::inRowColumn(597, 10, 600));
    EXPECT_FALSE(PBListRules::inRowColumn(598, 10, 600));
}

}  // namespace
