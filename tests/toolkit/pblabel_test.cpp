// Labels: automatic width, centred text, focus moves without consuming.
#include "toolkit/pblabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"

namespace {

class LabelTest : public HeadlessTest {
protected:
    // The second label gives the focus somewhere to go when the first one lets go of it.
    void SetUp() override {
        HeadlessTest::SetUp();
        owner.addChild(&label);
        owner.addChild(&next);
        // Measuring uses the font selected on the platform.
        SetFont(owner.getFont(), BLACK);
    }
    PBWidget owner{"", nullptr};
    PBLabel label{"Pattern:", &owner};
    PBLabel next{"", &owner};
};

TEST_F(LabelTest, StartsWithoutFrameAndCannotTakeFocus) {
    EXPECT_FALSE(label.border);
    EXPECT_FALSE(label.focusable);
    // Focus is refused both when it is given to the label directly and when the owner receives it.
    label.setFocus(true, false);
    EXPECT_FALSE(label.focused);
    owner.setFocus(true, false);
    EXPECT_FALSE(label.focused);
}

TEST_F(LabelTest, WidthFollowsTheTextBoundedByMaxWidth) {
    int text = StringWidth("Pattern:");
    // Guards the table below: a bound of 20 only tests cutting if the text is wider than that.
    ASSERT_GT(text, 20);
    struct Case {
        int width;
        int maxWidth;
        int expected;
    };
    // With a text 60 wide, for example, the automatic width is 68; a bound of 68 leaves it alone
    // and a bound of 60 cuts it to 60.
    const Case cases[] = {
        {0, 0, text + 8},         // automatic
        {0, -5, text + 8},        // a bound of 0 or less is no bound
        {0, text + 8, text + 8},  // exactly at the bound
        {0, text, text},          // cut to the bound
        {0, 20, 20},
        {120, 20, 120},  // a set width wins over the bound
    };
    for (const Case& c : cases) {
        label.width = c.width;
        label.setMaxWidth(c.maxWidth);
        EXPECT_EQ(label.getMaxWidth(), c.maxWidth);
        EXPECT_EQ(label.getWidth(), c.expected) << "width " << c.width << " max " << c.maxWidth;
    }
}

TEST_F(LabelTest, DrawsTheTextCentredFourPixelsIn) {
    label.setGeometry(10, 20, 200, 30);
    emu::logDrawing(true);
    label.paint();
    const std::vector<std::string>& log = emu::drawing();
    ASSERT_FALSE(log.empty());
    // The text box starts at 10 + 4 and is 200 - 4 wide, so the inset is on the left only and the
    // right edge stays at 210.
    EXPECT_EQ(log.back(), "DrawTextRect 14 20 196 30 0x22 \"Pattern:\"");
    for (const std::string& line : log)
        EXPECT_NE(line.rfind("DrawRect", 0), 0u) << "a label has no frame: " << line;
}

TEST_F(LabelTest, FocusableLabelMovesTheFocusOnArrowReleasesOnly) {
    label.setFocusable(true);
    next.setFocusable(true);
    struct Case {
        int type;
        int key;
        bool moves;
        bool forward;
    };
    const Case cases[] = {
        {EVT_KEYRELEASE, KEY_DOWN, true, true},  {EVT_KEYRELEASE, KEY_RIGHT, true, true},
        {EVT_KEYRELEASE, KEY_UP, true, false},   {EVT_KEYRELEASE, KEY_LEFT, true, false},
        {EVT_KEYRELEASE, KEY_OK, false, false},  {EVT_KEYPRESS, KEY_DOWN, false, false},
        {EVT_KEYREPEAT, KEY_DOWN, false, false},
    };
    for (const Case& c : cases) {
        // The slot refers to this vector, which ends with this pass of the loop; the connection
        // has to be cut before then, or the next case would write to a dead vector.
        std::vector<bool> leaves;
        sigc::connection conn =
            label.focusLeave.connect([&](PBWidget*, bool forward) { leaves.push_back(forward); });
        // The answer is 0 even when the focus moves, so only the signal tells a caller that it
        // did.
        EXPECT_EQ(label.handle(c.type, c.key, 0), 0) << c.type << " " << c.key;
        conn.disconnect();
        if (c.moves)
            EXPECT_EQ(leaves, std::vector<bool>{c.forward}) << c.type << " " << c.key;
        else
            EXPECT_TRUE(leaves.empty()) << c.type << " " << c.key;
    }
}

}  // namespace
