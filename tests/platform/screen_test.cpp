// The emulated panel and the drawing calls: pixels in the frame buffer, the
// clip, the glass only changing on an update, orientation, the drawing log.
#include "platform/host/screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/text.h"
#include "platform/host/trace.h"
#include "platform/host/ui.h"
#include "platform/inkview.h"

namespace {

using host::Rect;
using host::Screen;

// Draws with the platform calls on one shared emulated panel and reads back two images: the frame,
// which drawing changes, and the glass, which the update calls fill from it. Most checks compare
// the set of inked pixels with a count, an outline or the ink of another call; the rest read
// single pixels, the clip, the trace or the drawing log. The fixture reopens the panel at 600 by
// 800 for its tests, so they begin with a white frame and the whole screen as clip.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Whatever a front end listens with is put back afterwards.
        savedShow = Screen::get().onShow;
        savedResize = Screen::get().onResize;
        // A platform UI another test left open would draw itself back on
        // at the first update.
        host::UiStack::get().reset();
        // The size is read from the environment when the screen opens, so it has to be set before
        // the call to open.
        setenv("KESTO_SCREEN", "600x800", 1);
        Screen::get().open();
        host::setDrawLogEnabled(false);
        host::setTraceKept(true);
        // Cleared last, so that a test comparing the whole trace sees nothing from the setup.
        host::clearTrace();
    }
    void TearDown() override {
        // The listeners set by the tests capture local variables by reference, so they must not
        // stay in place once the test has returned.
        Screen::get().onShow = savedShow;
        Screen::get().onResize = savedResize;
        host::setDrawLogEnabled(false);
        host::clearDrawLog();
        host::setTraceKept(false);
        host::clearTrace();
    }

    std::function<void(const Rect&)> savedShow;
    std::function<void()> savedResize;

    static int frame(int x, int y) { return Screen::get().framePixel(x, y); }
    static int glass(int x, int y) { return Screen::get().displayPixel(x, y); }

    // Every frame pixel that is not white.
    static std::set<std::pair<int, int>> inked() {
        // Holds positions without their grey, so two drawings can be compared with ==, a pixel
        // painted twice counts once, and white drawn on white does not show.
        std::set<std::pair<int, int>> out;
        const Screen& s = Screen::get();
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (s.framePixel(x, y) != 255) out.insert({x, y});
        return out;
    }
};

TEST(Grey, LuminanceOfColours) {
    struct Case {
        int colour;
        int grey;
    } cases[] = {
        {0x000000, 0},   {0xFFFFFF, 255}, {0xAAAAAA, 170}, {0x555555, 85},  {0xFF0000, 76},
        {0x00FF00, 149}, {0x0000FF, 29},  {0x123456, 45},  {0x7F000000, 0},  // bits above the
                                                                             // colour are ignored
    };
    // The expected greys fit the usual weights 0.299, 0.587 and 0.114 with the fraction cut off:
    // 0x123456 gives 5.38 + 30.52 + 9.80 = 45.71, hence 45.
    for (const auto& c : cases) EXPECT_EQ(host::greyOf(c.colour), c.grey) << std::hex << c.colour;
}

TEST(ScreenSize, ComesFromKestoScreen) {
    struct Case {
        const char* env;  // nullptr: unset
        int w, h;
    } cases[] = {
        {nullptr, 600, 800},
        {"600x800", 600, 800},
        {"1072x1448", 1072, 1448},
        {"1x1", 1, 1},
        {"", 600, 800},
        {"abc", 600, 800},
        {"0x100", 600, 800},
        {"100x", 600, 800},
        {"-5x10", 600, 800},
        {"100x100junk", 600, 800},
        {"99999x10", 600, 800},
    };
    // A setting is taken whole or not at all: "0x100" does not become 600x100, and "100x100junk"
    // does not count as 100x100. Whatever is refused gives 600x800.
    for (const auto& c : cases) {
        if (c.env)
            setenv("KESTO_SCREEN", c.env, 1);
        else
            unsetenv("KESTO_SCREEN");
        Screen& s = Screen::get();
        // Opening a screen that is already open starts it afresh, with the new size, no rotation,
        // a full clip and white pixels.
        s.open();
        SCOPED_TRACE(c.env ? c.env : "(unset)");
        EXPECT_TRUE(s.isOpen());
        EXPECT_EQ(ScreenWidth(), c.w);
        EXPECT_EQ(ScreenHeight(), c.h);
        EXPECT_EQ(GetOrientation(), 0);
        EXPECT_EQ(s.clip(), s.bounds());
        EXPECT_EQ(s.framePixel(c.w - 1, c.h - 1), 255);
        EXPECT_EQ(s.displayPixel(0, 0), 255);
    }
    // The environment outlives the test, so the last size tried must not stay behind for tests
    // that open the screen later.
    unsetenv("KESTO_SCREEN");
}

TEST_F(ScreenTest, OrientationSwapsSidesAndIgnoresOtherCodes) {
    struct Case {
        int code;
        int orientation, w, h;
    } cases[] = {
        {1, 1, 800, 600}, {7, 1, 800, 600},  {2, 2, 800, 600},
        {3, 3, 600, 800}, {-1, 3, 600, 800}, {0, 0, 600, 800},
        {4, 0, 600, 800}, {2, 2, 800, 600},  {INT_MIN, 2, 800, 600},
    };
    std::vector<std::string> expectedTrace;
    // The order of the table matters, because a code outside 0 to 3 keeps the orientation of the
    // row before: 7 follows 1 and stays at 1, and -1 follows 3 and stays at 3. Codes 1 and 2 put
    // the long side across.
    for (const auto& c : cases) {
        SetOrientation(c.code);
        // The trace shows the code as it was passed, including codes that change nothing.
        expectedTrace.push_back("SetOrientation " + std::to_string(c.code));
        EXPECT_EQ(GetOrientation(), c.orientation) << "after " << c.code;
        EXPECT_EQ(ScreenWidth(), c.w) << "after " << c.code;
        EXPECT_EQ(ScreenHeight(), c.h) << "after " << c.code;
    }
    EXPECT_EQ(host::traceLines(), expectedTrace);
}

TEST_F(ScreenTest, ATurnStartsWhiteWithTheWholeScreenAsClip) {
    int resized = 0;
    Screen::get().onResize = [&] { ++resized; };
    // Blackens the frame, and with the update also the glass, so that the white found after the
    // turn must come from the turn itself.
    FillArea(0, 0, 600, 800, BLACK);
    FullUpdate();
    SetClip(10, 10, 10, 10);
    SetOrientation(1);
    SetOrientation(1);  // no turn, no news
    EXPECT_EQ(resized, 1);
    // Column 700 exists only once the screen is 800 wide, so this also reads the new layout.
    EXPECT_EQ(frame(700, 500), 255);
    EXPECT_EQ(glass(700, 500), 255);
    EXPECT_EQ(Screen::get().clip(), (Rect{0, 0, 800, 600}));
    FillArea(790, 590, 10, 10, BLACK);  // the new corner is drawable
    EXPECT_EQ(frame(799, 599), 0);
}

TEST_F(ScreenTest, NothingReachesTheGlassUntilAnUpdate) {
    std::vector<Rect> shown;
    Screen::get().onShow = [&](const Rect& r) { shown.push_back(r); };
    FillArea(0, 0, 600, 800, BLACK);
    EXPECT_EQ(frame(50, 50), 0);
    EXPECT_EQ(glass(50, 50), 255) << "drawing alone must not show";

    // Covers x 10 to 39 and y 20 to 59. The checks read the first and last pixel inside and the
    // nearest ones outside.
    PartialUpdate(10, 20, 30, 40);
    EXPECT_EQ(glass(10, 20), 0);
    EXPECT_EQ(glass(39, 59), 0);
    EXPECT_EQ(glass(40, 59), 255);
    EXPECT_EQ(glass(39, 60), 255);
    EXPECT_EQ(glass(9, 20), 255);

    // The clip limits drawing, not updates; off-screen parts are dropped.
    SetClip(0, 0, 1, 1);
    // Spans x -10 to 29 and y 780 to 879, of which 30 by 20 pixels at 0, 780 lie on the screen.
    // They turn black although the clip is a single pixel.
    PartialUpdate(-10, 780, 40, 100);
    EXPECT_EQ(glass(0, 799), 0);
    EXPECT_EQ(glass(29, 780), 0);
    EXPECT_EQ(glass(30, 780), 255);

    PartialUpdate(700, 0, 10, 10);  // wholly off the screen: nothing to show
    FullUpdate();
    EXPECT_EQ(glass(599, 0), 0);

    // The listener gets rectangles already cut to the screen, and no call at all for the update
    // that lies wholly off it.
    std::vector<Rect> expected = {{10, 20, 30, 40}, {0, 780, 30, 20}, {0, 0, 600, 800}};
    EXPECT_EQ(shown, expected);
    // The trace, in contrast, keeps all four calls with the numbers they were given.
    std::vector<std::string> trace = {"PartialUpdate 10 20 30 40", "PartialUpdate -10 780 40 100",
                                      "PartialUpdate 700 0 10 10", "FullUpdate"};
    EXPECT_EQ(host::traceLines(), trace);
}

TEST_F(ScreenTest, ClipIsCutToTheScreen) {
    struct Case {
        Rect clip;
        Rect expected;
    } cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{-10, -10, 50, 50}, {0, 0, 40, 40}},
        {{590, 790, 100, 100}, {590, 790, 10, 10}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {0, 0, 0, 0}},
        {{-100, -100, INT_MAX, INT_MAX}, {0, 0, 600, 800}},
        {{700, 0, 10, 10}, {0, 0, 0, 0}},
        {{10, 10, -5, 20}, {0, 0, 0, 0}},
    };
    // An empty result is always 0, 0, 0, 0, whatever position was asked for. From INT_MIN a width
    // of INT_MAX ends at -1, still left of the screen, while from -100 it reaches past the right
    // edge and gives the whole screen.
    for (const auto& c : cases) {
        SetClip(c.clip.x, c.clip.y, c.clip.w, c.clip.h);
        EXPECT_EQ(Screen::get().clip(), c.expected)
            << c.clip.x << " " << c.clip.y << " " << c.clip.w << " " << c.clip.h;
    }
}

// Holds a call back until the test has set the clip, so that one loop can put different calls
// through the same checks.
struct DrawCall {
    const char* name;
    std::function<void()> draw;
};

// Each call would cover the clip's area and far around it.
const DrawCall kAcrossTheClip[] = {
    {"FillArea", [] { FillArea(0, 0, 600, 800, BLACK); }},
    {"DrawRect", [] { DrawRect(120, 80, 100, 100, BLACK); }},
    {"DrawLine", [] { DrawLine(0, 0, 599, 799, BLACK); }},
    {"DrawLine from far away", [] { DrawLine(INT_MIN, INT_MIN, INT_MAX, INT_MAX, BLACK); }},
    {"DrawSelection", [] { DrawSelection(120, 80, 100, 100, BLACK); }},
    {"DrawTextRect",
     [] {
         std::string t;
         // Enough words to wrap over many lines, so that some of the text is sure to cross the
         // small clip.
         for (int i = 0; i < 400; ++i) t += "MW ";
         DrawTextRect(0, 0, 600, 800, t.c_str(), 0);
     }},
};

TEST_F(ScreenTest, EveryDrawingCallRespectsTheClip) {
    const Rect clip{100, 100, 50, 50};
    for (const DrawCall& c : kAcrossTheClip) {
        SCOPED_TRACE(c.name);
        ClearScreen();
        SetClip(clip.x, clip.y, clip.w, clip.h);
        c.draw();
        SetClip(0, 0, 600, 800);
        auto ink = inked();
        // Without this check a call that draws nothing would pass, since the loop below would have
        // no pixels to look at.
        EXPECT_FALSE(ink.empty()) << "nothing drawn inside the clip";
        for (auto [x, y] : ink) {
            // Stops at the first stray pixel, as a call that ignores the clip could report
            // hundreds of thousands.
            ASSERT_TRUE(clip.contains(x, y)) << "pixel " << x << "," << y << " outside the clip";
        }
        // No drawing call may update the glass by itself, even where it has just inked the frame.
        EXPECT_EQ(glass(clip.x + 10, clip.y + 10), 255);
    }
}

// The clip covers pixels 100 to 149 both ways, so the near misses end at 99 or start at 150. The
// outlines around it have edges at 90 and 159, or three pixels thick at 80 to 82 and 167 to 169.
// The far rectangle has a right edge beyond the range of int, which must not wrap round onto the
// screen.
TEST_F(ScreenTest, CallsWhollyOutsideTheClipDrawNothing) {
    const DrawCall cases[] = {
        {"FillArea left", [] { FillArea(0, 0, 100, 800, BLACK); }},
        {"FillArea below", [] { FillArea(0, 150, 600, 650, BLACK); }},
        {"DrawRect around", [] { DrawRect(90, 90, 70, 70, BLACK); }},  // its edges miss the clip
        {"DrawRect far", [] { DrawRect(INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX, BLACK); }},
        {"DrawLine above", [] { DrawLine(0, 99, 599, 99, BLACK); }},
        {"DrawLine past the corner", [] { DrawLine(151, 100, 200, 50, BLACK); }},
        {"DrawLine far", [] { DrawLine(INT_MIN, INT_MIN, INT_MIN, INT_MAX, BLACK); }},
        {"DrawSelection around", [] { DrawSelection(80, 80, 90, 90, BLACK); }},
        {"DrawSelection inverted", [] { DrawSelection(120, 120, -10, -10, BLACK); }},
        {"DrawTextRect right", [] { DrawTextRect(150, 0, 450, 800, "MMMM MMMM MMMM", 0); }},
        {"FillArea negative size", [] { FillArea(120, 120, -20, -20, BLACK); }},
    };
    for (const DrawCall& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScreen();
        SetClip(100, 100, 50, 50);
        c.draw();
        SetClip(0, 0, 600, 800);
        EXPECT_TRUE(inked().empty());
    }
}

TEST_F(ScreenTest, FillAreaAndClearScreen) {
    FillArea(10, 10, 5, 4, LGRAY);
    EXPECT_EQ(inked().size(), 20u);
    EXPECT_EQ(frame(10, 10), 170);
    // The last pixel inside: 10 + 5 - 1 = 14 and 10 + 4 - 1 = 13.
    EXPECT_EQ(frame(14, 13), 170);
    EXPECT_EQ(frame(15, 13), 255);

    // ClearScreen whitens the whole frame whatever the clip, and keeps the clip.
    FillArea(0, 0, 600, 800, BLACK);
    SetClip(200, 200, 10, 10);
    ClearScreen();
    EXPECT_EQ(frame(0, 0), 255);
    EXPECT_EQ(frame(599, 799), 255);
    EXPECT_EQ(Screen::get().clip(), (Rect{200, 200, 10, 10}));
    FillArea(0, 0, 600, 800, BLACK);
    // Filling the whole screen inks 10 by 10 pixels, which shows that the clip set before
    // ClearScreen still limits drawing.
    EXPECT_EQ(inked().size(), 100u);
}

TEST_F(ScreenTest, DrawRectIsAOnePixelOutline) {
    struct Case {
        Rect r;
        size_t pixels;
    } cases[] = {
        {{10, 10, 5, 3}, 12}, {{10, 10, 1, 1}, 1},  {{10, 10, 2, 2}, 4},   {{10, 10, 1, 7}, 7},
        {{10, 10, 0, 5}, 0},  {{10, 10, -3, 5}, 0}, {{-5, -5, 10, 10}, 9},  // only the right and
                                                                            // bottom edges are on
                                                                            // the screen
    };
    // The counts are the area less the inside, so 5 by 3 gives 15 - 3 = 12. For the rectangle at
    // -5, -5 the edges at x = 4 and y = 4 each show five pixels and share a corner, which makes 9.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.x << " " << c.r.y << " " << c.r.w << " " << c.r.h);
        ClearScreen();
        DrawRect(c.r.x, c.r.y, c.r.w, c.r.h, BLACK);
        auto ink = inked();
        EXPECT_EQ(ink.size(), c.pixels);
        for (auto [x, y] : ink) {
            bool onEdge =
                x == c.r.x || y == c.r.y || x == c.r.x + c.r.w - 1 || y == c.r.y + c.r.h - 1;
            // Being in line with an edge is not enough, because that line runs on past the
            // corners; the pixel must lie within the rectangle as well.
            EXPECT_TRUE(onEdge && c.r.contains(x, y)) << x << "," << y;
        }
    }
}

TEST_F(ScreenTest, DrawSelectionIsAThickFrame) {
    DrawSelection(100, 100, 50, 30, LGRAY);
    for (int d = 0; d < 3; ++d) {
        EXPECT_EQ(frame(100 + d, 115), 170) << d;
        EXPECT_EQ(frame(149 - d, 115), 170) << d;
        EXPECT_EQ(frame(125, 100 + d), 170) << d;
        EXPECT_EQ(frame(125, 129 - d), 170) << d;
    }
    // The frame takes columns 100 to 102, so 103 is the first one inside and must stay white.
    EXPECT_EQ(frame(103, 115), 255);
    EXPECT_EQ(frame(125, 103), 255);
    EXPECT_EQ(frame(99, 115), 255);
    EXPECT_EQ(frame(150, 115), 255);
    // The outer 50 by 30 less an inside that is 3 pixels smaller on each side, 44 by 24: 1500 -
    // 1056 = 444 pixels.
    EXPECT_EQ(inked().size(), size_t(50 * 30 - 44 * 24));

    // Smaller than the frame's thickness: filled, not spilled.
    ClearScreen();
    DrawSelection(10, 10, 4, 2, BLACK);
    EXPECT_EQ(inked().size(), 8u);
}

// Bresenham's line: one pixel per step of the longer axis, both ends in, each
// within half a pixel of the ideal line, the same pixels either way round.
TEST_F(ScreenTest, DrawLineFollowsTheIdealLine) {
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {
        {1, 1, 5, 1},         {5, 1, 1, 1},    {3, 2, 3, 9},     {0, 0, 3, 3},
        {5, 5, 5, 5},         {0, 0, 4, 2},    {10, 10, 30, 17}, {30, 17, 10, 10},
        {10, 40, 13, 10},     {40, 10, 0, 29}, {0, 799, 599, 0}, {-50, 20, 50, 25},
        {100, 100, 101, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
        ClearScreen();
        DrawLine(c.x1, c.y1, c.x2, c.y2, BLACK);
        auto forward = inked();
        ClearScreen();
        DrawLine(c.x2, c.y2, c.x1, c.y1, BLACK);
        // Where the ideal line passes midway between two pixels, both directions must choose the
        // same one. From 0,0 to 4,2 this happens at x = 1, where y is 0.5.
        EXPECT_EQ(inked(), forward) << "drawn backwards it differs";

        int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        // A steep line has one pixel per row, any other one per column. An exact diagonal counts
        // as not steep.
        bool steep = std::abs(dy) > std::abs(dx);
        std::set<int> majors;
        for (auto [x, y] : forward) {
            majors.insert(steep ? y : x);
            double len = std::hypot(dx, dy);
            // Distance along the minor axis from the ideal line.
            double off = len == 0 ? 0
                         : steep  ? std::abs((x - c.x1) - double(dx) * (y - c.y1) / dy)
                                  : std::abs((y - c.y1) - double(dy) * (x - c.x1) / dx);
            // Exactly half a pixel is allowed, as a tie has to go one way or the other; the tiny
            // extra absorbs floating point error.
            EXPECT_LE(off, 0.5 + 1e-9) << "pixel " << x << "," << y;
        }
        // Both ends are drawn, hence the one added: from 1 to 5 makes five pixels.
        int span = std::max(std::abs(dx), std::abs(dy)) + 1;
        size_t onScreen = 0;
        for (int i = 0; i < span; ++i) {
            int m = (steep ? std::min(c.y1, c.y2) : std::min(c.x1, c.x2)) + i;
            // Counts the steps that fall on the screen. From -50 to 50 there are 101 steps, and
            // those from 0 to 50 leave 51 pixels. This is enough because the lines in the table
            // leave the screen along their longer axis only.
            if (m >= 0 && m < (steep ? 800 : 600)) ++onScreen;
        }
        EXPECT_EQ(forward.size(), onScreen) << "not one pixel per step";
        // As many different steps as pixels means that no step was drawn twice.
        EXPECT_EQ(majors.size(), forward.size());
        for (auto end : {std::make_pair(c.x1, c.y1), std::make_pair(c.x2, c.y2)}) {
            if (Screen::get().bounds().contains(end.first, end.second)) {
                EXPECT_TRUE(forward.count(end)) << "end " << end.first << "," << end.second;
            }
        }
    }
}

// Ends far off the screen take products past 64 bits (on 32-bit ARM as on
// x86): the pixels on the screen are those of a short line on the same
// ideal line, y = 100 + x / 2 with halves rounded up.
TEST_F(ScreenTest, DrawLineWithFarEndsIsTheSameLineOnTheScreen) {
    // The largest value for which 2 * k still fits an int: 2 * k is 2147483646. The ends are then
    // 4 * k apart, which no longer fits.
    const int k = (1 << 30) - 1;
    DrawLine(-200, 0, 1000, 600, BLACK);
    auto nearby = inked();
    // The line crosses all 600 columns with one pixel in each, running from y = 100 at the left to
    // 399.5, rounded up to 400, at the right.
    ASSERT_EQ(nearby.size(), 600u);
    ClearScreen();
    DrawLine(-2 * k, 100 - k, 2 * k, 100 + k, BLACK);
    EXPECT_EQ(inked(), nearby);
    ClearScreen();
    DrawLine(2 * k, 100 + k, -2 * k, 100 - k, BLACK);
    EXPECT_EQ(inked(), nearby) << "drawn backwards it differs";
}

TEST_F(ScreenTest, SaveAndRestoreKeepWhatIsCovered) {
    Screen& s = Screen::get();
    FillArea(0, 0, 600, 800, LGRAY);
    FillArea(20, 20, 10, 10, BLACK);
    const Rect area{15, 15, 30, 30};
    std::vector<uint8_t> kept = s.save(area);
    // One byte per pixel, 30 by 30.
    ASSERT_EQ(kept.size(), 900u);
    FillArea(0, 0, 600, 800, WHITE);
    SetClip(0, 0, 1, 1);  // restoring is not drawing: the clip does not apply
    s.restore(area, kept);
    SetClip(0, 0, 600, 800);
    EXPECT_EQ(frame(20, 20), 0);
    EXPECT_EQ(frame(15, 15), 170);
    EXPECT_EQ(frame(44, 44), 170);
    // The area ends at 44, so the pixel at 45 keeps the white painted after the save.
    EXPECT_EQ(frame(45, 45), 255);

    // Off the screen's edge: the saved size still matches the rectangle.
    const Rect edge{590, 790, 20, 20};
    std::vector<uint8_t> corner = s.save(edge);
    // The full 20 by 20, although only 10 by 10 of it lies on the screen, so that restore can
    // check the size against the same rectangle.
    ASSERT_EQ(corner.size(), 400u);
    EXPECT_EQ(corner[0], 255);
    FillArea(0, 0, 600, 800, BLACK);
    s.restore(edge, corner);
    EXPECT_EQ(frame(599, 799), 255);
    EXPECT_EQ(frame(589, 789), 0);

    // Pixels of the wrong size are refused, not read past their end.
    s.restore(Rect{0, 0, 100, 100}, corner);
    // The call needed 10000 bytes and got 400. The saved pixels begin with white, so a partial
    // copy would have turned this black pixel white.
    EXPECT_EQ(frame(0, 0), 0);
}

TEST_F(ScreenTest, DrawLogRecordsEachCall) {
    host::setDrawLogEnabled(true);
    host::clearDrawLog();
    FillArea(0, 0, 600, 30, BLACK);
    DrawRect(1, 2, 3, 4, 0x000000);
    DrawLine(1, 2, 3, 4, LGRAY);
    DrawSelection(5, 6, 7, 8, 0x000000);
    // Logged with the -1 it was given, although the clip itself is cut to the screen.
    SetClip(-1, 2, 3, 4);
    PartialUpdate(9, 8, 7, 6);
    // The clip now begins at y = 2, so this paints nothing; the log records the call and not its
    // effect. The colour is logged as 0xabcdef.
    FillArea(0, 0, 1, 1, 0x1ABCDEF);  // only six digits of a colour count
    {
        // The pause lasts as long as this object, so logging resumes at the end of the block.
        host::DrawLogPause pause;  // platform UIs draw unlogged
        FillArea(0, 0, 10, 10, BLACK);
    }
    host::setDrawLogEnabled(false);
    // Drawn with the log off, so it must be missing from the list, while the entries made before
    // stay readable.
    FillArea(0, 0, 10, 10, BLACK);
    std::vector<std::string> expected = {
        "FillArea 0 0 600 30 0x000000",   "DrawRect 1 2 3 4 0x000000", "DrawLine 1 2 3 4 0xaaaaaa",
        "DrawSelection 5 6 7 8 0x000000", "SetClip -1 2 3 4",          "PartialUpdate 9 8 7 6",
        "FillArea 0 0 1 1 0xabcdef",
    };
    EXPECT_EQ(host::drawLog(), expected);
}

}  // namespace
