// Fonts and text layout through the public calls: what DrawTextRect puts in
// the frame buffer, and that the measuring calls agree with it.
#include "platform/host/text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "platform/host/screen.h"
#include "platform/host/trace.h"
#include "platform/host/ui.h"
#include "platform/inkview.h"

namespace {

using host::Rect;
using host::Screen;

struct Ink {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // x1, y1 exclusive
    bool empty() const { return x1 == INT_MIN; }
};

// The box around every frame pixel that is not white.
Ink inkOf(const Rect& r = Screen::get().bounds()) {
    Ink ink;
    const Screen& s = Screen::get();
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            if (s.framePixel(x, y) != 255) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x + 1);
                ink.y1 = std::max(ink.y1, y + 1);
            }
    return ink;
}

std::vector<uint8_t> frameCopy() {
    const Screen& s = Screen::get();
    return std::vector<uint8_t>(s.frame(), s.frame() + s.width() * s.height());
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A platform UI another test left open would draw itself back on
        // at the first update.
        host::UiStack::get().reset();
        setenv("KESTO_SCREEN", "600x800", 1);
        Screen::get().open();
        host::resetFonts();
        host::setDrawLogEnabled(false);
        font = OpenFont("LiberationSans", 20, 1);
        ASSERT_NE(font, nullptr) << "fonts-liberation is needed";
        SetFont(font, BLACK);
        lh = font->height;
    }
    void TearDown() override {
        host::setDrawLogEnabled(false);
        host::clearDrawLog();
    }

    ifont* font = nullptr;
    int lh = 0;
};

// A rectangle's width, given as the width of some text plus a few pixels.
struct Width {
    const char* fit;  // nullptr: a wide rectangle
    int delta;
    int get() const { return fit ? StringWidth(fit) + delta : 500; }
};

struct LayoutCase {
    const char* why;
    const char* text;
    Width width;
    int flags;
    std::vector<std::string> lines;  // as each would be drawn alone
};

// One case a row reads better than the formatter's columns.
// clang-format off
const LayoutCase kLayout[] = {
    {"empty text is one empty line", "", {nullptr, 0}, 1, {""}},
    {"short text stays on one line", "hello world", {nullptr, 0}, 1, {"hello world"}},
    {"an exact fit does not wrap", "aaa bbb", {"aaa bbb", 0}, 1, {"aaa bbb"}},
    {"one pixel short wraps at the space", "aaa bbb", {"aaa bbb", -1}, 1, {"aaa", "bbb"}},
    {"wraps at the last space that fits", "aaa bbb ccc", {"aaa bbb", 0}, 1, {"aaa bbb", "ccc"}},
    {"spaces at a wrap point hang past the edge", "aaa      bbb", {"aaa", 0}, 1, {"aaa", "bbb"}},
    {"trailing spaces do not wrap", "aaa bbb     ", {"aaa bbb", 0}, 1, {"aaa bbb"}},
    {"a long word breaks between characters", "xxxxxxxxxx", {"xxxx", 0}, 1,
     {"xxxx", "xxxx", "xx"}},
    {"a long word after a short one starts its own line", "ab xxxxxxxx", {"xxxx", 0}, 1,
     {"ab", "xxxx", "xxxx"}},
    {"a line end starts a new line", "a\nb", {nullptr, 0}, 1, {"a", "b"}},
    {"empty lines count", "a\n\nb", {nullptr, 0}, 1, {"a", "", "b"}},
    {"a final line end leaves an empty line", "a\n", {nullptr, 0}, 1, {"a", ""}},
    {"wrapping and line ends together", "aaa bbb\nccc", {"aaa", 0}, 1, {"aaa", "bbb", "ccc"}},
    {"leading spaces stay as indentation", "  aaa bbb", {"  aaa", 0}, 1, {"  aaa", "bbb"}},
    {"UTF-8 text wraps at spaces", "Привет мир", {"Привет", 0}, 1, {"Привет", "мир"}},
    {"an invalid byte measures as U+FFFD", "a\xff b", {"a\xef\xbf\xbd", 0}, 1,
     {"a\xef\xbf\xbd", "b"}},
    {"an overlong sequence is two bad bytes, and the text goes on", "\xc0\xaf end",
     {nullptr, 0}, 1, {"\xef\xbf\xbd\xef\xbf\xbd end"}},
    {"a truncated sequence at the end", "ab\xe2\x82", {nullptr, 0}, 1,
     {"ab\xef\xbf\xbd\xef\xbf\xbd"}},
    {"a surrogate is three bad bytes", "\xed\xa0\x80z", {nullptr, 0}, 1,
     {"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbdz"}},
    {"a tab is a space", "aaa\tbbb", {"aaa", 0}, 1, {"aaa", "bbb"}},
    {"no flag is left and top", "aaa bbb", {"aaa", 0}, 0, {"aaa", "bbb"}},
    {"centred lines are centred one by one", "aaa bbbbbb", {"bbbbbb", 0}, ALIGN_CENTER,
     {"aaa", "bbbbbb"}},
    {"right-aligned lines end at the edge", "aaa bbbbbb", {"bbbbbb", 0}, ALIGN_RIGHT,
     {"aaa", "bbbbbb"}},
    {"right alignment leaves out trailing spaces", "aaa    bbbbbb", {"bbbbbb", 0}, ALIGN_RIGHT,
     {"aaa", "bbbbbb"}},
    {"the block is centred vertically", "aaa bbb", {"aaa", 0}, VALIGN_MIDDLE, {"aaa", "bbb"}},
    {"0x21 is left and middle", "aaa bbb ccc", {"aaa", 0}, 0x21, {"aaa", "bbb", "ccc"}},
    {"0x22 is centred and middle", "a bbbbbb", {"bbbbbb", 0}, 0x22, {"a", "bbbbbb"}},
};
// clang-format on

constexpr int kX = 20, kY = 30, kH = 400;

// Each case is drawn whole, then line by line in the slots the layout
// promises; the two frames must be identical, and TextRectHeight must give
// the same number of lines.
TEST_F(TextTest, LayoutMatchesTheTable) {
    for (const LayoutCase& c : kLayout) {
        SCOPED_TRACE(c.why);
        int w = c.width.get();
        int n = static_cast<int>(c.lines.size());
        EXPECT_EQ(TextRectHeight(w, c.text, c.flags), n * lh) << host::quoted(c.text);

        ClearScreen();
        DrawTextRect(kX, kY, w, kH, c.text, c.flags);
        std::vector<uint8_t> whole = frameCopy();

        ClearScreen();
        int top = (c.flags & VALIGN_MIDDLE) ? kY + (kH - n * lh) / 2 : kY;
        for (int i = 0; i < n; ++i)
            DrawTextRect(kX, top + i * lh, w, lh, c.lines[i].c_str(), c.flags & 7);
        EXPECT_TRUE(whole == frameCopy()) << host::quoted(c.text) << " is not laid out as expected";
    }
}

// Independently of the line table: the ink of a drawing ends in the last
// line slot TextRectHeight counts, never below it.
TEST_F(TextTest, MeasuringEqualsDrawing) {
    for (const LayoutCase& c : kLayout) {
        if (c.lines.back().empty()) continue;  // nothing to see in the last slot
        SCOPED_TRACE(c.why);
        int w = c.width.get();
        int height = TextRectHeight(w, c.text, c.flags);
        ClearScreen();
        DrawTextRect(kX, kY, w, height + 200, c.text, c.flags & 7);
        Ink ink = inkOf();
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.y0, kY);
        EXPECT_LE(ink.y1, kY + height) << "drawn below what was measured";
        EXPECT_GT(ink.y1, kY + height - lh) << "the last measured line is empty";
        EXPECT_GE(ink.x0, kX);
    }
}

// Whatever the text, font, size and width, DrawTextRect draws exactly the
// lines TextRectHeight counted: in a box of that height every line slot
// shows ink, and in a taller box nothing comes after the last of them.
// The texts have no line ends, so every line holds a letter.
TEST_F(TextTest, DrawnLinesAreTheMeasuredLinesForRandomTexts) {
    const char* const words[] = {"a",      "of",        "the",   "line", "wraps",
                                 "Привет", "мир",       "книга", "I",    "mmmm",
                                 "ilil",   "editorial", "ёжик",  "W",    "x"};
    const char* const gaps[] = {" ", " ", " ", "  ", "   ", "\t"};
    const std::vector<std::string> fonts = {"LiberationSans", "LiberationSerif", "LiberationMono",
                                            "LiberationSans-Bold"};
    std::mt19937 rng(20270103);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int checked = 0;
    for (int round = 0; round < 600; ++round) {
        ifont* f = OpenFont(fonts[pick(4)].c_str(), 8 + pick(33), 1);
        ASSERT_NE(f, nullptr);
        SetFont(f, BLACK);
        std::string text(pick(3) == 0 ? pick(3) : 0, ' ');  // sometimes indented
        int tokens = 1 + pick(14);
        for (int t = 0; t < tokens; ++t) {
            if (t) text += gaps[pick(6)];
            if (pick(8) == 0) {
                text += std::string(10 + pick(40), pick(2) ? 'n' : 'w');  // a long word
            } else {
                text += words[pick(15)];
            }
        }
        if (pick(3) == 0) text += std::string(1 + pick(4), ' ');  // trailing spaces
        // Narrow boxes break long words between letters; a box narrower than
        // a letter would clip away the ink this test looks for.
        int w = pick(4) == 0 ? 40 + pick(40) : 40 + pick(520);
        int line = f->height;
        int height = TextRectHeight(w, text.c_str(), ALIGN_LEFT);
        ASSERT_EQ(height % line, 0);
        int lines = height / line;
        if (kY + height + 2 * line > Screen::get().height()) continue;
        SCOPED_TRACE(testing::Message() << f->name << " " << f->size << ", width " << w << ": "
                                        << host::quoted(text.c_str()));
        // The middle half of a slot, where every letter has ink.
        auto inked = [&](int slot) {
            Ink ink = inkOf(Rect{0, kY + slot * line + line / 4, Screen::get().width(), line / 2});
            return !ink.empty();
        };
        ClearScreen();
        DrawTextRect(kX, kY, w, height, text.c_str(), ALIGN_LEFT);
        for (int slot = 0; slot < lines; ++slot) EXPECT_TRUE(inked(slot)) << "line " << slot;
        ClearScreen();
        DrawTextRect(kX, kY, w, height + 2 * line, text.c_str(), ALIGN_LEFT);
        EXPECT_FALSE(inked(lines)) << "a line more than measured";
        ++checked;
    }
    EXPECT_GT(checked, 400);
}

TEST_F(TextTest, AlignmentPlacesTheLineInTheRectangle) {
    const char* text = "Align me";
    const int x = 100, y = 100, w = 300, h = 200;
    int tw = StringWidth(text);
    struct Case {
        int flags;
        int left, top;  // where a top-left drawing of the text must start
    } cases[] = {
        {ALIGN_LEFT, x, y},
        {0, x, y},
        {ALIGN_CENTER, x + (w - tw) / 2, y},
        {ALIGN_RIGHT, x + w - tw, y},
        {VALIGN_MIDDLE, x, y + (h - lh) / 2},
        {ALIGN_LEFT | VALIGN_MIDDLE, x, y + (h - lh) / 2},
        {ALIGN_CENTER | VALIGN_MIDDLE, x + (w - tw) / 2, y + (h - lh) / 2},
        {ALIGN_RIGHT | VALIGN_MIDDLE, x + w - tw, y + (h - lh) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
        ClearScreen();
        DrawTextRect(x, y, w, h, text, c.flags);
        std::vector<uint8_t> aligned = frameCopy();
        ClearScreen();
        DrawTextRect(c.left, c.top, tw + 40, lh + 40, text, ALIGN_LEFT);
        EXPECT_TRUE(aligned == frameCopy());
        Ink ink = inkOf();
        EXPECT_LE(ink.x0 - c.left, 3);  // the ink starts at the pen, give or take a bearing
        EXPECT_GE(ink.x0, c.left);
    }
}

TEST_F(TextTest, TextStaysInsideItsRectangleAndTheClip) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "WWWW MMMM ";
    struct Case {
        const char* why;
        Rect clip;
        Rect box;
        Rect expected;  // the ink must stay in here
    } cases[] = {
        {"the rectangle cuts the text", {0, 0, 600, 800}, {50, 50, 100, 40}, {50, 50, 100, 40}},
        {"the clip cuts the rectangle", {60, 60, 20, 20}, {50, 50, 100, 40}, {60, 60, 20, 20}},
        {"a rectangle off the screen's edge",
         {0, 0, 600, 800},
         {550, 770, 200, 200},
         {550, 770, 50, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ClearScreen();
        SetClip(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
        DrawTextRect(c.box.x, c.box.y, c.box.w, c.box.h, text.c_str(), ALIGN_LEFT);
        SetClip(0, 0, 600, 800);
        Ink ink = inkOf();
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.x0, c.expected.x);
        EXPECT_GE(ink.y0, c.expected.y);
        EXPECT_LE(ink.x1, c.expected.x + c.expected.w);
        EXPECT_LE(ink.y1, c.expected.y + c.expected.h);
    }
}

TEST_F(TextTest, WhollyClippedTextDrawsNothing) {
    struct Case {
        const char* why;
        Rect clip, box;
    } cases[] = {
        {"rectangle left of the clip", {300, 300, 100, 100}, {0, 300, 300, 100}},
        {"rectangle below the clip", {300, 300, 100, 100}, {300, 400, 100, 100}},
        {"zero width", {0, 0, 600, 800}, {10, 10, 0, 100}},
        {"negative width", {0, 0, 600, 800}, {10, 10, -50, 100}},
        {"zero height", {0, 0, 600, 800}, {10, 10, 100, 0}},
        {"an empty clip", {10, 10, 0, 0}, {0, 0, 600, 800}},
        {"far off the screen", {0, 0, 600, 800}, {INT_MAX - 10, INT_MIN, INT_MAX, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ClearScreen();
        SetClip(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
        DrawTextRect(c.box.x, c.box.y, c.box.w, c.box.h, "Some text that would show", 0x22);
        SetClip(0, 0, 600, 800);
        EXPECT_TRUE(inkOf().empty());
    }
}

TEST_F(TextTest, TinyRectanglesStillProgress) {
    struct Case {
        int width;
        const char* text;
        int lines;
    } cases[] = {
        {0, "abc", 3},   // one character per line
        {-40, "ab", 2},  // a negative width is as narrow as 0
        {1, "a b", 2},   // the space hangs after the first
        {1, "  ab", 2},  // leading spaces ride with the first character
        {0, "", 1},     {0, "a\n\nb", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextRectHeight(c.width, c.text, 0), c.lines * lh)
            << "width " << c.width << " " << host::quoted(c.text);
    }
    // A one-pixel rectangle shows that column of the centred glyphs, no more.
    ClearScreen();
    DrawTextRect(100, 100, 1, 500, "MMM", ALIGN_CENTER);
    Ink ink = inkOf();
    ASSERT_FALSE(ink.empty());
    EXPECT_EQ(ink.x0, 100);
    EXPECT_EQ(ink.x1, 101);
}

// A text too long for its box stays on the box's own lines: the last line
// the box holds keeps the rest up to the next line end, drawn from the
// box's left edge and cut at its right one, never wrapped out of the box.
TEST_F(TextTest, TextTooLongForItsBoxStaysOnTheBoxesLines) {
    struct Case {
        const char* why;
        const char* text;
        Width width;
        int height;  // in tenths of a line
        int flags;
        std::vector<std::string> lines;  // as drawn; the last may be cut
    } cases[] = {
        {"a label one line high",
         "Search: more words",
         {"Search:", -5},
         13,
         0x22,
         {"Search: more words"}},
        {"a caption bar right-aligned",
         "Go to Line: 1234567890",
         {"Go to", 0},
         12,
         ALIGN_RIGHT,
         {"Go to Line: 1234567890"}},
        {"a box lower than a line holds one", "aaa bbb", {"aaa", 0}, 5, 0x21, {"aaa bbb"}},
        {"two lines: a wrap, then the rest",
         "aaa bbb ccc ddd eee",
         {"aaa bbb", 0},
         25,
         0x21,
         {"aaa bbb", "ccc ddd eee"}},
        {"the rest ends at a line end", "aaa bbb\nccc", {"aaa", 0}, 10, 0, {"aaa bbb"}},
        {"what fits is laid out as ever", "aaa bbb", {"aaa", 0}, 20, ALIGN_CENTER, {"aaa", "bbb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        int w = c.width.get();
        int h = c.height * lh / 10;
        int n = static_cast<int>(c.lines.size());
        ClearScreen();
        DrawTextRect(kX, kY, w, h, c.text, c.flags);
        Ink ink = inkOf();
        std::vector<uint8_t> whole = frameCopy();

        ClearScreen();
        int top = (c.flags & VALIGN_MIDDLE) ? kY + (h - n * lh) / 2 : kY;
        for (int i = 0; i < n; ++i) {
            bool cut = StringWidth(c.lines[i].c_str()) > w;
            // A slot as high as the box's rest, cut to the box's bottom.
            SetClip(kX, kY, w, h);
            DrawTextRect(kX, top + i * lh, w, lh, c.lines[i].c_str(),
                         cut ? ALIGN_LEFT : c.flags & 7);
        }
        SetClip(0, 0, 600, 800);
        EXPECT_TRUE(whole == frameCopy()) << host::quoted(c.text) << " is not laid out as expected";
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.y0, kY);
        EXPECT_LE(ink.y1, kY + std::max(h, lh));
        EXPECT_LE(ink.x0 - kX, 3);
        EXPECT_LE(ink.x1, kX + w);
    }
    // The box's height never changes what is measured: all the lines.
    EXPECT_EQ(TextRectHeight(StringWidth("aaa"), "aaa bbb ccc", 0), 3 * lh);
}

TEST_F(TextTest, AMegabyteWithoutASpace) {
    std::string text(1 << 20, 'x');
    int per = 600 / CharWidth('x');
    int lines = (static_cast<int>(text.size()) + per - 1) / per;
    EXPECT_EQ(TextRectHeight(600, text.c_str(), 0), lines * lh);
    EXPECT_EQ(StringWidth(text.c_str()), static_cast<int>(text.size()) * CharWidth('x'));

    // The whole lines the screen holds are drawn, the first and the last of
    // them included, and no part of one more below them.
    int held = 800 / lh;
    for (int flags : {int{ALIGN_LEFT}, VALIGN_MIDDLE | ALIGN_CENTER}) {
        ClearScreen();
        DrawTextRect(0, 0, 600, 800, text.c_str(), flags);
        int top = (flags & VALIGN_MIDDLE) ? (800 - held * lh) / 2 : 0;
        Ink ink = inkOf();
        ASSERT_FALSE(ink.empty());
        EXPECT_LT(ink.y0, top + lh);
        EXPECT_GT(ink.y1, top + (held - 1) * lh);
        EXPECT_LT(ink.y1, top + held * lh);
    }
}

TEST_F(TextTest, InvalidBytesDrawAsReplacementAndNeverEndTheText) {
    struct Case {
        const char* bad;
        const char* same;  // the text it must look like
    } cases[] = {
        {"a\xff"
         "b",
         "a\xef\xbf\xbd"
         "b"},
        {"\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"x\xe2\x82y", "x\xef\xbf\xbd\xef\xbf\xbdy"},
        {"\xf8\x88\x80\x80\x80!", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(host::quoted(c.bad));
        EXPECT_EQ(StringWidth(c.bad), StringWidth(c.same));
        ClearScreen();
        DrawTextRect(10, 10, 500, 100, c.bad, 0);
        std::vector<uint8_t> bad = frameCopy();
        Ink ink = inkOf();
        ClearScreen();
        DrawTextRect(10, 10, 500, 100, c.same, 0);
        EXPECT_TRUE(bad == frameCopy());
        EXPECT_FALSE(ink.empty());
    }
    // The character after the bad byte is drawn: the ink is wider than "a" alone.
    ClearScreen();
    DrawTextRect(10, 10, 500, 100, "a", 0);
    int aloneRight = inkOf().x1;
    ClearScreen();
    DrawTextRect(10, 10, 500, 100,
                 "a\xff"
                 "b",
                 0);
    EXPECT_GT(inkOf().x1, aloneRight + CharWidth(0xFFFD));
}

TEST_F(TextTest, MissingCharactersDrawTheNotdefGlyph) {
    // CJK ideographs are not in Liberation Sans: both show as the same box.
    ClearScreen();
    DrawTextRect(10, 10, 500, 100, "\xe4\xb8\x80", 0);
    std::vector<uint8_t> one = frameCopy();
    EXPECT_FALSE(inkOf().empty());
    ClearScreen();
    DrawTextRect(10, 10, 500, 100, "\xe4\xb8\x81", 0);
    EXPECT_TRUE(one == frameCopy());
    EXPECT_EQ(CharWidth(0x4e00), CharWidth(0x4e01));
    EXPECT_GT(CharWidth(0x4e00), 0);
}

TEST_F(TextTest, StringWidthIsTheSumOfCharWidths) {
    struct Case {
        const char* text;
        std::vector<unsigned short> chars;
    } cases[] = {
        {"", {}},
        {"Hello", {'H', 'e', 'l', 'l', 'o'}},
        {"a b  ", {'a', ' ', 'b', ' ', ' '}},  // trailing spaces count
        {"ab\ncd", {'a', 'b', 'c', 'd'}},      // a line end counts nothing
        {"a\tb", {'a', ' ', 'b'}},             // a tab is a space
        {"Жж", {0x416, 0x436}},
        {"a\xff", {'a', 0xFFFD}},
    };
    for (const auto& c : cases) {
        int sum = 0;
        for (unsigned short ch : c.chars) sum += CharWidth(ch);
        EXPECT_EQ(StringWidth(c.text), sum) << host::quoted(c.text);
    }
    EXPECT_EQ(StringWidth(nullptr), 0);
    EXPECT_EQ(CharWidth('\n'), 0);
    EXPECT_EQ(CharWidth(0xD800), CharWidth(0xFFFD));  // a lone surrogate is not a character
    EXPECT_GT(CharWidth('W'), CharWidth('i'));
}

TEST_F(TextTest, ColourComesFromSetFont) {
    struct Case {
        int colour;
        int darkest;
    } cases[] = {{BLACK, 0}, {LGRAY, 170}, {DGRAY, 85}};
    for (const auto& c : cases) {
        SetFont(font, c.colour);
        ClearScreen();
        DrawTextRect(10, 10, 500, 100, "Hello", 0);
        int darkest = 255;
        for (int y = 0; y < 110; ++y)
            for (int x = 0; x < 510; ++x)
                darkest = std::min<int>(darkest, Screen::get().framePixel(x, y));
        EXPECT_EQ(darkest, c.darkest) << std::hex << c.colour;
    }
}

TEST_F(TextTest, AntialiasingOffDrawsOnlyFullPixels) {
    ifont* mono = OpenFont("LiberationSans", 20, 0);
    ASSERT_NE(mono, nullptr);
    ASSERT_NE(mono, font);
    SetFont(mono, BLACK);
    ClearScreen();
    DrawTextRect(10, 10, 500, 100, "Round shapes: o0@", 0);
    ASSERT_FALSE(inkOf().empty());
    for (int y = 0; y < 110; ++y)
        for (int x = 0; x < 510; ++x) {
            int p = Screen::get().framePixel(x, y);
            ASSERT_TRUE(p == 0 || p == 255) << x << "," << y << " is " << p;
        }
    // With smoothing the same text has grey edges.
    SetFont(font, BLACK);
    ClearScreen();
    DrawTextRect(10, 10, 500, 100, "Round shapes: o0@", 0);
    bool grey = false;
    for (int y = 0; y < 110 && !grey; ++y)
        for (int x = 0; x < 510 && !grey; ++x) {
            int p = Screen::get().framePixel(x, y);
            grey = p != 0 && p != 255;
        }
    EXPECT_TRUE(grey);
}

struct FontCase {
    const char* name;
    int size;
    const char* family;  // nullptr: OpenFont must refuse
    bool bold, italic;
};

const FontCase kFonts[] = {
    {"LiberationSans", 20, "Liberation Sans", false, false},  // "-Regular" is implied
    {"LiberationSans-Regular", 20, "Liberation Sans", false, false},
    {"LiberationSans-Regular.ttf", 20, "Liberation Sans", false, false},
    {"LiberationSans-Bold", 20, "Liberation Sans", true, false},
    {"LiberationSans-BoldItalic.ttf", 24, "Liberation Sans", true, true},
    {"LiberationMono.ttf", 22, "Liberation Mono", false, false},
    {"LiberationMono", 22, "Liberation Mono", false, false},
    {"LiberationSansNarrow", 20, "Liberation Sans Narrow", false, false},
    {"liberationserif-italic", 20, "Liberation Serif", false, true},  // case does not matter
    {"Liberation Mono", 18, "Liberation Mono", false, false},         // a family: its regular face
    {"Liberation Serif", 18, "Liberation Serif", false, false},
    {"liberation sans narrow", 18, "Liberation Sans Narrow", false, false},
    {"LiberationSans", host::kMinFontSize, "Liberation Sans", false, false},
    {"LiberationSans", host::kMaxFontSize, "Liberation Sans", false, false},
    {"NoSuchFont", 20, nullptr, false, false},
    {"LiberationSans-Bogus", 20, nullptr, false, false},
    {"Liberation", 20, nullptr, false, false},  // not a family of its own
    {".ttf", 20, nullptr, false, false},
    {"", 20, nullptr, false, false},
    {"/etc/passwd", 20, nullptr, false, false},  // a file, but no font
    {"/no/such/dir/Font.ttf", 20, nullptr, false, false},
    {"LiberationSans", 0, nullptr, false, false},
    {"LiberationSans", -1, nullptr, false, false},
    {"LiberationSans", host::kMinFontSize - 1, nullptr, false, false},
    {"LiberationSans", host::kMaxFontSize + 1, nullptr, false, false},
    {"LiberationSans", 10000, nullptr, false, false},
};

TEST_F(TextTest, OpenFontResolvesNames) {
    for (const FontCase& c : kFonts) {
        SCOPED_TRACE(testing::Message() << host::quoted(c.name) << " size " << c.size);
        ifont* f = OpenFont(c.name, c.size, 1);
        if (!c.family) {
            EXPECT_EQ(f, nullptr);
            continue;
        }
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->name, c.name);
        EXPECT_STREQ(f->family, c.family);
        EXPECT_EQ(f->size, c.size);
        EXPECT_EQ(f->isbold != 0, c.bold);
        EXPECT_EQ(f->isitalic != 0, c.italic);
        // Liberation's line height is about 1.15 times its size.
        EXPECT_GE(f->height, c.size);
        EXPECT_LE(f->height, c.size * 3 / 2 + 1);
        EXPECT_GT(f->baseline, 0);
        EXPECT_LT(f->baseline, f->height);
    }
    EXPECT_EQ(OpenFont(nullptr, 20, 1), nullptr);
}

TEST_F(TextTest, HandlesAreSharedAndOutliveCloseAndReset) {
    ifont* again = OpenFont("LiberationSans", 20, 1);
    EXPECT_EQ(again, font);
    ifont* other = OpenFont("LiberationSans-Regular.ttf", 20, 1);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, font);  // it carries its own name
    EXPECT_EQ(other->height, font->height);
    ifont* bigger = OpenFont("LiberationSans", 40, 1);
    ASSERT_NE(bigger, nullptr);
    EXPECT_GT(bigger->height, font->height);

    ClearScreen();
    DrawTextRect(10, 10, 500, 100, "Kept", 0);
    std::vector<uint8_t> before = frameCopy();

    CloseFont(font);
    host::resetFonts();  // drops faces and glyphs, not handles
    EXPECT_EQ(host::textState().font, nullptr);
    SetFont(font, BLACK);
    ClearScreen();
    DrawTextRect(10, 10, 500, 100, "Kept", 0);
    EXPECT_TRUE(before == frameCopy());
    EXPECT_EQ(OpenFont("LiberationSans", 20, 1), font);
}

TEST_F(TextTest, WithoutAFontTheDefaultIsUsed) {
    host::resetFonts();
    ASSERT_EQ(host::textState().font, nullptr);
    ifont* def = GetFont();
    ASSERT_NE(def, nullptr);
    EXPECT_STREQ(def->family, "Liberation Sans");
    EXPECT_EQ(def->size, 20);
    EXPECT_EQ(TextRectHeight(500, "x", 0), def->height);
    EXPECT_EQ(StringWidth("xx"), 2 * CharWidth('x'));
    ClearScreen();
    DrawTextRect(10, 10, 500, 100, "default", 0);
    EXPECT_FALSE(inkOf().empty());

    // A handle the platform never gave out is not used.
    ifont forged{};
    SetFont(&forged, BLACK);
    EXPECT_EQ(host::textState().font, nullptr);
    EXPECT_GT(StringWidth("x"), 0);
}

TEST_F(TextTest, TextStateSavesAndRestoresFontAndColour) {
    ifont* mono = OpenFont("LiberationMono", 30, 1);
    ASSERT_NE(mono, nullptr);
    SetFont(mono, LGRAY);
    host::TextState saved = host::textState();
    EXPECT_EQ(saved.font, mono);
    EXPECT_EQ(saved.colour, LGRAY);
    SetFont(font, BLACK);
    EXPECT_EQ(TextRectHeight(500, "x", 0), font->height);
    host::setTextState(saved);
    EXPECT_EQ(TextRectHeight(500, "x", 0), mono->height);
    EXPECT_EQ(GetFont(), mono);
}

TEST_F(TextTest, AvailableFontsOpen) {
    std::vector<std::string> names = host::availableFonts();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char* must : {"LiberationSans", "LiberationSans-Bold", "LiberationMono"})
        EXPECT_NE(std::find(names.begin(), names.end(), must), names.end()) << must;
    for (const std::string& n : names) {
        EXPECT_EQ(n.find("-Regular"), std::string::npos) << n;
        EXPECT_NE(OpenFont(n.c_str(), 20, 1), nullptr) << n;
    }
}

TEST_F(TextTest, DrawLogRecordsTextCalls) {
    host::setDrawLogEnabled(true);
    host::clearDrawLog();
    SetFont(font, LGRAY);
    DrawTextRect(4, 2, 592, 20, "say \"hi\"\n", 0x21);
    DrawTextRect(0, 0, 10, 10, nullptr, 0);
    SetFont(nullptr, BLACK);
    std::vector<std::string> expected = {
        "SetFont LiberationSans 20 0xaaaaaa",
        "DrawTextRect 4 2 592 20 0x21 \"say \\\"hi\\\"\\n\"",
        "DrawTextRect 0 0 10 10 0x0 \"\"",
        "SetFont none 0 0x000000",
    };
    EXPECT_EQ(host::drawLog(), expected);
}

}  // namespace
