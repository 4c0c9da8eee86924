/*
 * Checks how a single list row measures, places and draws its text, label, image and selection
 * mark. The rows sit in a real list, because position, width, font and focus come from it: a test
 * adds a row, lets the list's update lay out and paint, and compares the row's height and the
 * logged calls with the fixed geometry and the platform's own measuring. Images are replaced by a
 * fake that logs its draw calls, and one test reads pixels back from the emulator.
 */
#include "toolkit/pblistboxitem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "tests/support/headless.h"
#include "tests/toolkit/drawing_log.h"
#include "toolkit/pblistbox.h"

namespace {

using drawlog::call;
using drawlog::drawingOf;
using drawlog::has;

// A list of rows at (20, 30), 400 x 300: rows start at x 24, 384 wide.
class ListItemTest : public HeadlessTest {
protected:
    // The static fonts and the latch are shared with other tests, so they are reset. The emulator
    // gets no event target, as these tests call the list and its rows directly.
    void SetUp() override {
        HeadlessTest::SetUp();
        PBWidget::defaultFont = PBWidget::defaultBoldFont = PBWidget::captionFont = nullptr;
        PBListBox::repeatLatch = false;
        list.setGeometry(20, 30, 400, 300);
    }

    // Measures in the list's font, as its layout does.
    int textHeight(int width, const std::string& s) {
        SetFont(list.getFont(), 0);
        // An empty text is measured as "I", so it counts as one line. Passing c_str() ends the
        // measured text at its first zero byte.
        return TextRectHeight(width, s.empty() ? "I" : s.c_str(), 1);
    }
    int stringWidth(const std::string& s) {
        SetFont(list.getFont(), 0);
        return StringWidth(s.c_str());
    }

    PBListBox list{"", nullptr};
};

// An image that records how it is drawn.
class FakeImage : public PBImage {
public:
    // The log is borrowed, not owned, and has to live as long as the image may still be drawn.
    FakeImage(int w, int h, std::vector<std::string>* log) : w_(w), h_(h), log_(log) {}
    int getWidth() const override { return w_; }
    int getHeight() const override { return h_; }
    void draw(int x, int y, int w, int h, int flags) override {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%d %d %d %d %d", x, y, w, h, flags);
        log_->push_back(buf);
    }

private:
    int w_, h_;
    std::vector<std::string>* log_;
};

TEST_F(ListItemTest, EmptyRowIsOneLineHighWithItsTextThreePixelsIn) {
    PBListBoxItem* row = list.addItem("", "", 1);
    std::vector<std::string> lines = drawingOf([&] { list.update(false); });
    // The row sits at 20 + 4 and 30 + 8. Its text starts 3 pixels further in, at 27 and 41, and is
    // 384 - 6 = 378 wide; the text's box is h - 3 high and so ends at the row's bottom edge.
    int h = textHeight(384 - 6, "I") + 6;
    EXPECT_EQ(row->getHeight(), h);
    EXPECT_EQ(row->x, 24);
    EXPECT_EQ(row->y, 38);
    EXPECT_TRUE(has(lines, call("DrawTextRect", 27, 41, 378, h - 3, "0x1 \"\"")));
}

// A text that fits the 381 pixels right of the margin but not the 378 it is
// measured in: the row is two lines high, and its second line shows ink
// (drawn in 381 pixels it would stand on one line over an empty one).
TEST_F(ListItemTest, TextIsDrawnOnTheLinesItsHeightWasMeasuredFor) {
    std::string text;
    // Looks for a text 379 to 381 pixels wide in whatever font is present: the m's bring it near,
    // and the i's close the gap in small steps. The "a " in front gives it a place to break, so in
    // 378 pixels the long word goes to the second line.
    for (int wide = 0; wide < 40 && text.empty(); ++wide) {
        for (int narrow = 0; narrow < 120 && text.empty(); ++narrow) {
            std::string s = "a " + std::string(wide, 'm') + std::string(narrow, 'i');
            int w = stringWidth(s);
            if (w > 378 && w <= 381) text = s;
        }
    }
    ASSERT_FALSE(text.empty()) << "no text of that width in this font";
    PBListBoxItem* row = list.addItem(text, "", 1);
    int line = textHeight(1000, "I");
    list.update(false);
    ASSERT_EQ(row->getHeight(), 2 * line + 6);
    bool secondLineInked = false;
    // The second line's strip starts 3 pixels plus one line below the row's top. A pixel value
    // below 128 counts as ink.
    for (int y = row->y + 3 + line; y < row->y + 3 + 2 * line && !secondLineInked; ++y)
        for (int x = row->x + 3; x < row->x + row->getWidth() - 1; ++x)
            if (emu::pixel(x, y) < 128) secondLineInked = true;
    EXPECT_TRUE(secondLineInked) << "the row's second line is empty";
}

TEST_F(ListItemTest, LabelTakesAGreyColumnOfItsOwnWidth) {
    PBListBoxItem* row = list.addItem("text", "", 1);
    row->setLabel(" 12");
    std::vector<std::string> lines = drawingOf([&] { list.update(false); });
    int lw = stringWidth(" 12");
    ASSERT_GT(lw, 0);
    int h = row->getHeight();
    // The label's width comes off the text's before the height is measured. With a label 20 wide,
    // the text starts at 24 + 20 + 3 = 47 and gets 384 - 20 - 6 = 358 pixels.
    EXPECT_EQ(h, textHeight(384 - lw - 6, "text") + 6);
    std::string fill = call("FillArea", 24, 38, lw, h, "0xaaaaaa");
    std::string label = call("DrawTextRect", 25, 41, lw, h - 3, "0x4 \" 12\"");
    std::string text = call("DrawTextRect", 24 + lw + 3, 41, 384 - lw - 6, h - 3, "0x1 \"text\"");
    auto at = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l); };
    ASSERT_TRUE(has(lines, fill) && has(lines, label) && has(lines, text));
    EXPECT_LT(at(text), at(fill)) << "the column is drawn over the row's background";
    EXPECT_LT(at(fill), at(label));
}

TEST_F(ListItemTest, SelectionMarkWhileFocusedUnderlineWhileTheListIsNot) {
    PBListBoxItem* row = list.addItem("a", "", 1);
    list.addItem("b", "", 1);
    row->setLabel("7");
    // Focusing the list selects its first row. The mark begins after the label column: with a
    // label 10 wide it runs from x 34 to 408, the row's right edge.
    list.setFocus(true, false);
    ASSERT_TRUE(row->focused);
    int lw = stringWidth("7");
    std::vector<std::string> lines = drawingOf([&] { list.update(false); });
    int h = row->getHeight();
    std::string mark = call("DrawSelection", 24 + lw, 38, 384 - lw, h, "0x000000");
    std::string underline = "DrawLine " + std::to_string(24 + lw) + " " +
                            std::to_string(38 + h - 4) + " " + std::to_string(24 + 384) + " " +
                            std::to_string(38 + h - 4) + " 0x000000";
    EXPECT_TRUE(has(lines, mark));
    EXPECT_FALSE(has(lines, underline));

    list.setFocus(false, false);
    lines = drawingOf([&] { list.update(false); });
    EXPECT_FALSE(has(lines, mark));
    EXPECT_TRUE(has(lines, underline)) << "still the list's selection";

    row->setFocusable(false);
    lines = drawingOf([&] { list.update(false); });
    EXPECT_FALSE(has(lines, underline)) << "an unfocusable row is no selection to show";
}

TEST_F(ListItemTest, HiddenRowContainsNoPoint) {
    PBListBoxItem* row = list.addItem("a", "", 1);
    list.update(false);
    int cx = row->x + 10, cy = row->y + 5;
    EXPECT_TRUE(row->contains(cx, cy));
    row->visible = false;
    EXPECT_FALSE(row->contains(cx, cy));
}

TEST_F(ListItemTest, ImageIsPlacedByTheTextFlags) {
    // The row is 384 wide and has no label: 381 pixels for the image.
    struct Case {
        // Centred: 24 + (381 - 100) / 2 = 164. Right-aligned: 24 + 384 - 100 = 308, flush with the
        // row's edge. Scaled: 500 x 40 becomes 381 wide and 40 * 381 / 500 = 30 high, rounded
        // down, and then starts at the left margin in spite of its flag.
        int flags, iw, ih;
        const char* drawn;
        const char* why;
    } cases[] = {
        {1, 100, 40, "27 41 100 40 0", "left, 3 pixels in"},
        {2, 100, 40, "164 41 100 40 0", "centred in the free width"},
        {4, 100, 40, "308 41 100 40 0", "right-aligned"},
        {1, 381, 40, "27 41 381 40 0", "exactly as wide as the room"},
        {4, 500, 40, "27 41 381 30 0", "wider than the room: scaled down"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        // Takes out the previous case's row before the next update can draw it, as its image
        // points to a log that is gone.
        list.clear();
        PBListBoxItem* row = list.addImageItem(
            boost::shared_ptr<PBImage>(new FakeImage(c.iw, c.ih, &log)), "v", c.flags);
        list.update(false);
        // The row is as high as the image itself, without the 6 pixels a text gets, and stays at
        // 40 where the image is drawn 30 high.
        EXPECT_EQ(row->getHeight(), c.ih) << c.why;
        EXPECT_EQ(row->value, "v");
        ASSERT_EQ(log.size(), 1u) << c.why;
        EXPECT_EQ(log[0], c.drawn) << c.why;
    }
}

TEST_F(ListItemTest, LongTextWrapsToSeveralLines) {
    std::string words;
    for (int i = 0; i < 60; ++i) words += "word ";
    PBListBoxItem* row = list.addItem(words, "", 1);
    list.update(false);
    int line = textHeight(378, "I");
    EXPECT_EQ(row->getHeight(), textHeight(378, words) + 6);
    EXPECT_GE(row->getHeight(), 3 * line + 6);
}

// A row given children of its own shows, and is as high as, its text
// followed by theirs, and follows a change of theirs at once.
TEST_F(ListItemTest, RowWithChildrenShowsTheirTextsAfterItsOwn) {
    std::string words;
    for (int i = 0; i < 30; ++i) words += "word ";
    PBListBoxItem* row = list.addItem("own ", "", 1);
    PBWidget first("first ", row);
    PBWidget second(words, row);
    row->addChild(&first);
    row->addChild(&second);
    // The texts are joined without a separator, which is why the pieces bring their own blanks.
    std::string shown = "own first " + words;
    std::vector<std::string> lines = drawingOf([&] { list.update(false); });
    int h = textHeight(378, shown) + 6;
    EXPECT_EQ(row->getHeight(), h);
    std::string drawn =
        "DrawTextRect 27 41 378 " + std::to_string(h - 3) + " 0x1 \"" + shown + "\"";
    EXPECT_TRUE(has(lines, drawn)) << drawn;
    // No update comes in between, so getHeight itself has to notice the child's new text.
    second.setText("short");
    EXPECT_EQ(row->getHeight(), textHeight(378, "own first short") + 6);
    row->removeChild(&first);
    row->removeChild(&second);
}

// A row measures itself again whenever what its height depends on changed,
// however it changed; a stale height would misplace every row after it.
TEST_F(ListItemTest, HeightFollowsEveryChangeItDependsOn) {
    ifont* big = OpenFont("LiberationSans", 40, 1);
    ASSERT_NE(big, nullptr);
    // Text that just fits one line of the row, so that any narrowing wraps it.
    auto oneFullLine = [&](int width) {
        std::string s;
        while (stringWidth(s + "ab ab") <= width) s += "ab ";
        // The loop adds a word while two more would fit, so the closing "ab" still fits and the
        // room left over is too narrow for another " ab".
        return s + "ab";
    };
    struct Case {
        const char* what;
        std::function<void(PBListBoxItem*)> change;
    };
    // The second and third cases write past the row's setters and keep the text's length: 'a'
    // turns into the wider 'W', and the first six characters turn into two line breaks and "abcd".
    // A height remembered by the text's length would miss both.
    std::vector<Case> cases = {
        {"setText", [](PBListBoxItem* r) { r->setText(r->text + " more words here and there"); }},
        {"a direct write of text in place",
         [](PBListBoxItem* r) { std::replace(r->text.begin(), r->text.end(), 'a', 'W'); }},
        {"a direct write of text, same length",
         [](PBListBoxItem* r) { r->text.replace(0, 6, "\n\nabcd"); }},
        {"setLabel", [](PBListBoxItem* r) { r->setLabel("99999"); }},
        {"the list's width", [this](PBListBoxItem*) { list.setGeometry(20, 30, 300, 300); }},
        {"the list's font", [&](PBListBoxItem*) { list.setFont(big); }},
    };
    for (const Case& c : cases) {
        list.clear();
        // The last two cases change the list, not the row, so its font and geometry are put back
        // for each case.
        list.setFont(PBWidget::defaultFont);
        list.setGeometry(20, 30, 400, 300);
        PBListBoxItem* row = list.addItem("", "", 1);
        PBListBoxItem* next = list.addItem("next", "", 1);
        list.update(false);
        row->text = oneFullLine(384 - 6);
        list.update(true);
        int before = row->getHeight();
        ASSERT_EQ(before, textHeight(378, "I") + 6) << "one line to start with";

        c.change(row);
        list.update(true);
        // Worked out after the change from the list's present width, font and label, so one
        // formula serves the whole table; at a list width of 300 without a label it is 300 - 16 -
        // 6 = 278. EXPECT_NE then guards the table against a change that would prove nothing.
        int width = list.getWidth() - 16 - stringWidth(row->label) - 6;
        int expected = textHeight(width, row->text) + 6;
        EXPECT_NE(expected, before) << c.what << " should change the height";
        EXPECT_EQ(row->getHeight(), expected) << c.what;
        EXPECT_EQ(next->y, row->y + expected) << c.what;
    }
}

TEST_F(ListItemTest, RowsOfAnyBytesMeasureDrawAndWrap) {
    std::string zero("ab\0cd", 5);
    std::string invalid = "\xff\xfe\xc0\xaf \xed\xa0\x80 \xf4\x90\x80\x80 \xe2\x82";
    // 1 << 20 is 1048576 letters with no place to break. Even at one pixel a letter, 378 to a
    // line, they need over 2700 lines.
    std::string noSpace(1 << 20, 'm');
    PBListBoxItem* z = list.addItem(zero, "", 1);
    PBListBoxItem* bad = list.addItem(invalid, "", 0x21);
    PBListBoxItem* big = list.addItem(noSpace, "", 4);
    PBListBoxItem* after = list.addItem("after", "", 1);
    list.setFocus(true, false);
    list.update(false);
    int line = textHeight(378, "I");
    EXPECT_EQ(z->getHeight(), line + 6) << "the text ends at its zero byte";
    EXPECT_EQ(z->getText(), zero) << "but the row keeps every byte";
    EXPECT_GE(bad->getHeight(), line + 6);
    EXPECT_GT(big->getHeight(), 100 * line) << "a word wider than the row breaks anywhere";
    EXPECT_EQ(after->y, big->y + big->getHeight());
    // Row 2 is many times taller than the list and cannot be shown whole; selecting it and then
    // the row after it must still end on row 3.
    list.selectIndex(2, true);
    list.selectIndex(3, true);
    EXPECT_EQ(list.selectedIndex(), 3);
}

}  // namespace
