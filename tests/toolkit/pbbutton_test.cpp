// Push buttons and check buttons: activation, width and the outline.
#include "toolkit/pbbutton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"
#include "toolkit/pbcheckbutton.h"

namespace {

// Two stacked buttons under one owner: first covers x 10 to 110 and y 10 to 40, second the same x
// and y 50 to 80. Each click appends its button to clicks, so a test can check both which button
// fired and how often.
class ButtonTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        owner.setGeometry(0, 0, 600, 300);
        owner.addChild(&first);
        owner.addChild(&second);
        first.setGeometry(10, 10, 100, 30);
        second.setGeometry(10, 50, 100, 30);
        first.clicked.connect([this](PBButton* b) { clicks.push_back(b); });
        second.clicked.connect([this](PBButton* b) { clicks.push_back(b); });
        // StringWidth measures with the current font, so the owner's font is selected before the
        // width test relies on it.
        SetFont(owner.getFont(), BLACK);
    }
    // Lines of the drawing log that start with prefix.
    static std::vector<std::string> drawn(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : emu::drawing())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    PBWidget owner{"", nullptr};
    PBButton first{"First", &owner};
    PBButton second{"Second", &owner};
    std::vector<PBButton*> clicks;
};

// The click comes from the release: the press leaves clicks empty, and a later repeat adds
// nothing. handle returns 0 each time, even when a click was emitted.
TEST_F(ButtonTest, OkReleaseClicksOnceButIsNotConsumed) {
    owner.setFocus(true, false);
    ASSERT_TRUE(first.focused);
    EXPECT_EQ(owner.handle(EVT_KEYPRESS, KEY_OK, 0), 0);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(owner.handle(EVT_KEYRELEASE, KEY_OK, 0), 0);
    EXPECT_EQ(clicks, std::vector<PBButton*>{&first});
    EXPECT_EQ(owner.handle(EVT_KEYREPEAT, KEY_OK, 1), 0);
    EXPECT_EQ(clicks.size(), 1u);
}

// With two buttons, Down and Right go forward and Left and Up go back, and moving the focus does
// not click.
TEST_F(ButtonTest, ArrowReleasesMoveTheFocus) {
    owner.setFocus(true, false);
    owner.handle(EVT_KEYRELEASE, KEY_DOWN, 0);
    EXPECT_TRUE(second.focused);
    owner.handle(EVT_KEYRELEASE, KEY_LEFT, 0);
    EXPECT_TRUE(first.focused);
    owner.handle(EVT_KEYRELEASE, KEY_RIGHT, 0);
    EXPECT_TRUE(second.focused);
    owner.handle(EVT_KEYRELEASE, KEY_UP, 0);
    EXPECT_TRUE(first.focused);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonTest, TapReleasedInsideFocusesThenClicks) {
    owner.setFocus(true, false);
    ASSERT_TRUE(first.focused);
    bool focusedWhenClicked = false;
    // Records the focus at the moment of the signal, since a check after handle returns could not
    // tell which came first.
    second.clicked.connect([&](PBButton* b) { focusedWhenClicked = b->focused; });

    EXPECT_EQ(owner.handle(EVT_POINTERUP, 50, 65), 1);
    EXPECT_EQ(clicks, std::vector<PBButton*>{&second});
    EXPECT_TRUE(focusedWhenClicked);
    EXPECT_FALSE(first.focused);

    // On the edge and just outside: nothing.
    clicks.clear();
    struct Point {
        int x, y;
    };
    // The first four points lie on the left, right, top and bottom edges, so a hit must be
    // strictly inside. They go to second directly, which tests its own bounds check without the
    // owner's dispatch.
    for (Point p : {Point{10, 60}, Point{110, 60}, Point{50, 50}, Point{50, 80}, Point{300, 60}}) {
        EXPECT_EQ(second.handle(EVT_POINTERUP, p.x, p.y), 0) << p.x << "," << p.y;
    }
    EXPECT_TRUE(clicks.empty());
}

// Clearing visible does not take the button out of pointer handling; code that hides one can still
// get its clicks.
TEST_F(ButtonTest, HiddenButtonStillTakesATap) {
    second.visible = false;
    owner.handle(EVT_POINTERUP, 50, 65);
    EXPECT_EQ(clicks, std::vector<PBButton*>{&second});
}

TEST_F(ButtonTest, WidthIsTheCaptionBoundedByMaxWidth) {
    int caption = StringWidth("First");
    struct Case {
        int width;
        int maxWidth;
        int expected;
    };
    // Without a set width, the result is the caption plus 8, cut to maxWidth when that is nonzero.
    // A set width wins even over a smaller maximum, as 75 over 10 shows.
    const Case cases[] = {
        {0, 0, caption + 8},
        {0, caption, caption},
        {0, caption + 100, caption + 8},
        {75, 10, 75},
    };
    for (const Case& c : cases) {
        first.width = c.width;
        first.setMaxWidth(c.maxWidth);
        EXPECT_EQ(first.getWidth(), c.expected) << c.width << " " << c.maxWidth;
    }
}

TEST_F(ButtonTest, UnfocusedOutlineHasCutCornersAndFocusedOneIsASelection) {
    emu::logDrawing(true);
    second.paint();
    EXPECT_EQ(drawn("DrawTextRect"),
              std::vector<std::string>{"DrawTextRect 14 50 96 30 0x21 \"Second\""});
    // Each corner is cut by 2 pixels: the top edge runs from 12 to 108 instead of 10 to 110, and
    // the last four lines join the shortened edges diagonally.
    const std::vector<std::string> outline = {
        "DrawLine 12 50 108 50 0x000000",  "DrawLine 12 80 108 80 0x000000",
        "DrawLine 10 52 10 78 0x000000",   "DrawLine 110 52 110 78 0x000000",
        "DrawLine 12 50 10 52 0x000000",   "DrawLine 12 80 10 78 0x000000",
        "DrawLine 110 52 108 50 0x000000", "DrawLine 110 78 108 80 0x000000",
    };
    EXPECT_EQ(drawn("DrawLine"), outline);
    EXPECT_TRUE(drawn("DrawSelection").empty());

    emu::clearDrawing();
    second.setFocus(true, false);
    second.paint();
    EXPECT_EQ(drawn("DrawSelection"),
              std::vector<std::string>{"DrawSelection 10 50 100 30 0x000000"});
    EXPECT_TRUE(drawn("DrawLine").empty());
}

class CheckButtonTest : public ButtonTest {
protected:
    void SetUp() override {
        ButtonTest::SetUp();
        owner.addChild(&check);
        check.setGeometry(20, 100, 200, 30);
    }
    PBCheckButton check{"Match case", &owner};
};

// The slot reads checked as it runs, so true, false, true shows that the flip precedes the signal
// for taps and for the OK key.
TEST_F(CheckButtonTest, OwnerSlotsSeeTheStateAlreadyFlipped) {
    std::vector<bool> seen;
    check.clicked.connect([&](PBButton*) { seen.push_back(check.checked); });
    check.handle(EVT_POINTERUP, 50, 115);
    check.handle(EVT_KEYRELEASE, KEY_OK, 0);
    check.handle(EVT_POINTERUP, 50, 115);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(check.checked);
}

TEST_F(CheckButtonTest, ToggleRepaintsOnlyTheCheckButton) {
    emu::clearTrace();
    check.toggle(nullptr);
    std::vector<std::string> updates;
    for (const std::string& line : emu::trace())
        if (line.rfind("PartialUpdate", 0) == 0) updates.push_back(line);
    // The rectangle is the check button's own geometry; a single entry means that the owner and
    // siblings are not updated.
    EXPECT_EQ(updates, std::vector<std::string>{"PartialUpdate 20 100 200 30"});
}

TEST_F(CheckButtonTest, BoxTickAndCaptionGeometry) {
    emu::logDrawing(true);
    check.paint();
    // The box is inset by 4 in a square of the widget's height: 20 + 4, 100 + 4 and 30 - 8 = 22 a
    // side.
    EXPECT_EQ(drawn("DrawRect"), std::vector<std::string>{"DrawRect 24 104 22 22 0x000000"});
    EXPECT_TRUE(drawn("DrawLine").empty());
    // The caption starts 8 past that square, at 20 + 30 + 8 = 58, and takes the remaining 200 - 38
    // = 162.
    EXPECT_EQ(drawn("DrawTextRect"),
              std::vector<std::string>{"DrawTextRect 58 100 162 30 0x21 \"Match case\""});

    emu::clearDrawing();
    check.checked = true;
    check.setFocus(true, false);
    check.paint();
    // Two strokes meeting at the bottom, drawn a second time slightly inside the first to thicken
    // the tick.
    const std::vector<std::string> tick = {
        "DrawLine 26 115 35 125 0x000000",
        "DrawLine 35 125 45 104 0x000000",
        "DrawLine 27 115 35 124 0x000000",
        "DrawLine 35 124 44 104 0x000000",
    };
    EXPECT_EQ(drawn("DrawLine"), tick);
    EXPECT_EQ(drawn("DrawSelection"),
              std::vector<std::string>{"DrawSelection 20 100 200 30 0x000000"});
}

}  // namespace
