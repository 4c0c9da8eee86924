// The keypad worked with the arrows, OK and taps, as Go to line uses it.
#include "toolkit/pbnumericselector.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"

namespace {

// Takes no event. Its address is what counts: the tests compare it with GetEventHandler() to see
// that the keypad has given event handling back.
int appHandler(int, int, int) { return 0; }

// One emission of done. The value, the closing order and the handler are sampled inside the slot,
// because reading them after the key press could not show what was already true when done fired.
struct Outcome {
    bool accepted;
    int value;
    // True when closes had an entry by then, so it means something only if closes was empty before
    // the keypad was opened.
    bool closedBefore;
    iv_handler handler;
};

// Drives a real keypad through emulated keys and taps and records its two signals. The records
// grow until a test clears them, so a test that closes the keypad repeatedly and counts signals
// has to empty them itself.
class KeypadTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        emu::start(appHandler);
        keypad.closed.connect([this](PBDialog*, bool accepted) { closes.push_back(accepted); });
        keypad.done.connect([this](PBNumericSelector* k, bool accepted) {
            outcomes.push_back({accepted, k->value, !closes.empty(), GetEventHandler()});
        });
    }
    // What the editor does before each use.
    void open() {
        // show() keeps the value and the highlight of the last use, so all three are set here. Row
        // 2, column 1 is the "5" key.
        keypad.value = 0;
        keypad.column = 1;
        keypad.row = 2;
        keypad.show(nullptr);
    }
    // Moves the highlight to (row, column) with arrow keys and presses OK.
    void press(int row, int column) {
        while (keypad.row != row) emu::key(keypad.row < row ? KEY_DOWN : KEY_UP);
        while (keypad.column != column) emu::key(keypad.column < column ? KEY_RIGHT : KEY_LEFT);
        // The highlight has to be on the key first, since OK acts on the highlighted one. The
        // loops above end only while the keypad is open and receives the arrows.
        emu::key(KEY_OK);
    }
    // Types the digits of s and the other keys by their labels.
    void typeKeys(const std::vector<std::string>& labels) {
        // A closing key can only come last: after it the arrows go to appHandler, and press()
        // would wait forever for the highlight to move.
        for (const std::string& label : labels) {
            int index = 0;
            while (index < 15 && label != PBNumericSelector::keyLabels[index]) ++index;
            // An unknown label leaves index at 15. The assertion then returns from this helper
            // only, and the calling test goes on.
            ASSERT_LT(index, 15) << label;
            // Labels are stored row by row, three to a row: "9" has index 11, which gives row 3,
            // column 2.
            press(index / 3, index % 3);
        }
    }
    // The centre of key (row, column) on the screen.
    int keyX(int column) const { return keypad.x + keypad.cellSize * column + keypad.cellSize / 2; }
    int keyY(int row) const {
        return keypad.y + PBDialog::captionBarHeight() + keypad.cellSize * row +
               keypad.cellSize / 2;
    }
    // Returns the last matching line of the log, since the bar is drawn again after a key and only
    // the latest drawing shows the current number. The flags 0x21 tell it from the key labels,
    // which use 0x22. Empty when no bar was drawn.
    std::string captionLine() {
        std::string found;
        for (const std::string& line : emu::drawing())
            if (line.rfind("DrawTextRect", 0) == 0 && line.find(" 0x21 ") != std::string::npos)
                found = line;
        return found;
    }

    PBNumericSelector keypad{"Go to Line:"};
    std::vector<bool> closes;
    std::vector<Outcome> outcomes;
};

// A digit is appended as value * 10 + digit and "<-" divides by ten: 9, 0, 7 give 907, then 90.
// "<<" and ">>" replace the typed 32 with 0 and -1, while "x" leaves the 5 and reports false.
TEST_F(KeypadTest, KeysGiveTheNumberAndTheClosingKeysReportIt) {
    struct Case {
        std::vector<std::string> keys;
        bool accepted;
        int value;
    };
    const Case cases[] = {
        {{"1", "2", "ok"}, true, 12},
        {{"0", "ok"}, true, 0},         // a leading 0 stays 0
        {{"4", "<-", "ok"}, true, 0},   // back to nothing
        {{"<-", "<-", "ok"}, true, 0},  // <- on 0 stays 0
        {{"9", "0", "7", "<-", "ok"}, true, 90},
        {{"3", "2", "<<"}, true, 0},   // the first line
        {{"3", "2", ">>"}, true, -1},  // the last line
        {{"5", "x"}, false, 5},        // cancelled, value kept
        {{"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "ok"}, true, 1000000000},
    };
    for (const Case& c : cases) {
        // Left over entries would make closedBefore true from the start and spoil the counts
        // below.
        closes.clear();
        outcomes.clear();
        open();
        typeKeys(c.keys);
        ASSERT_EQ(outcomes.size(), 1u) << c.keys.back();
        EXPECT_EQ(outcomes[0].accepted, c.accepted) << c.value;
        EXPECT_EQ(outcomes[0].value, c.value) << c.value;
        EXPECT_TRUE(outcomes[0].closedBefore) << c.value;
        // The previous handler must be back before done is emitted, so that the owner's slot runs
        // with the application's handler installed.
        EXPECT_EQ(outcomes[0].handler, &appHandler) << c.value;
        EXPECT_EQ(closes, std::vector<bool>{c.accepted}) << c.value;
        EXPECT_FALSE(keypad.visible);
    }
}

// The digit is added even to a negative value: -1 then 5 is -10 + 5 = -5. For -214748365 the
// product -2147483650 is outside the int range, yet adding 2 gives exactly INT_MIN, so only the
// final sum may decide whether a digit fits.
TEST_F(KeypadTest, DigitsThatWouldOverflowAreNotTaken) {
    struct Case {
        int start;
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {214748364, "7", INT_MAX},    // the largest value still fits
        {INT_MAX, "1", INT_MAX},      // one more digit does not
        {214748364, "8", 214748364},  // 2147483648 would not fit
        {214748365, "0", 214748365},  // nor would 2147483650
        {999999999, "9", 999999999},
        {INT_MAX, "<-", 214748364},     // deleting still works
        {-1, "5", -5},                  // a value the owner left negative
        {-214748365, "1", -214748365},  // -2147483649 is below the range
        {-214748365, "2", INT_MIN},
    };
    open();
    for (const Case& c : cases) {
        // The keypad stays open across the cases, so each start value is put straight into the
        // field.
        keypad.value = c.start;
        typeKeys({c.key});
        EXPECT_EQ(keypad.value, c.expected) << c.start << " then " << c.key;
        EXPECT_TRUE(outcomes.empty());
        EXPECT_TRUE(keypad.visible);
    }
    // After refusing a digit the keypad still accepts the value it shows.
    keypad.value = INT_MAX;
    // The 9 is refused and leaves INT_MAX in place, which "ok" then reports.
    typeKeys({"9", "ok"});
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].value, INT_MAX);
}

TEST_F(KeypadTest, CaptionBarShowsTheCaptionAndTheNumber) {
    open();
    emu::logDrawing(true);
    typeKeys({"1", "2"});
    // The bar is 1.2 times the caption font's height, cut to whole pixels: a height of 24 gives
    // 28.
    std::string bar = std::to_string(static_cast<int>(1.2 * PBWidget::captionFont->height));
    EXPECT_EQ(captionLine(), "DrawTextRect " + std::to_string(keypad.x) + " 50 " +
                                 std::to_string(keypad.getWidth()) + " " + bar +
                                 " 0x21 \"Go to Line: 12\"");
}

// The widest caption the editor can show, with a ten-digit line number, is
// wider than the keypad: the number stands whole on the bar's one line (the
// bar looks as the number drawn alone in a wider box would), inside the keypad.
TEST_F(KeypadTest, ACaptionWithTenDigitsShowsTheWholeNumberOnTheBar) {
    open();
    keypad.value = 214748364;
    // One key press both completes the tenth digit and repaints the bar with it.
    typeKeys({"7"});
    ASSERT_EQ(keypad.value, INT_MAX);
    int bar = static_cast<int>(1.2 * PBWidget::captionFont->height);
    int x0 = keypad.x, x1 = keypad.x + keypad.getWidth();
    auto barPixels = [&](int right) {
        std::vector<int> px;
        for (int y = keypad.y; y < keypad.y + bar; ++y)
            for (int x = x0; x < right; ++x) px.push_back(emu::pixel(x, y));
        return px;
    };
    // Copied before the reference is drawn, which covers the same part of the screen.
    std::vector<int> shown = barPixels(x1);

    // The reference box runs to the screen's right edge at 600, so the number has room beyond the
    // keypad's width.
    FillArea(x0, keypad.y, 600 - x0, bar, BLACK);
    SetFont(PBWidget::captionFont, WHITE);
    // Caption and number are wider than three cells: the number shows alone.
    ASSERT_GT(StringWidth("Go to Line: 2147483647"), x1 - x0);
    DrawTextRect(x0, keypad.y, 600 - x0, bar, "2147483647", ALIGN_LEFT | VALIGN_MIDDLE);
    PartialUpdate(x0, keypad.y, 600 - x0, bar);
    EXPECT_EQ(shown, barPixels(x1)) << "the number is not on the bar's line as a whole";
    // These pixels now belong to the reference drawing. If they are all dark, the number alone
    // ends within the keypad's width, and the match above then means that none of it was cut off.
    for (int y = keypad.y; y < keypad.y + bar; ++y)
        for (int x = x1; x < 600; ++x)
            ASSERT_LT(emu::pixel(x, y), 128) << "the caption runs past the keypad at " << x;
}

// Five rows and three columns wrap separately: right from (3, 2) goes to (3, 0), not on to the
// next row.
TEST_F(KeypadTest, HighlightWrapsAroundTheGrid) {
    open();
    struct Case {
        int row, column, key, row2, column2;
    };
    const Case cases[] = {
        {0, 1, KEY_UP, 4, 1},    {4, 2, KEY_DOWN, 0, 2}, {2, 0, KEY_LEFT, 2, 2},
        {3, 2, KEY_RIGHT, 3, 0}, {2, 1, KEY_UP, 1, 1},   {2, 1, KEY_RIGHT, 2, 2},
    };
    for (const Case& c : cases) {
        keypad.row = c.row;
        keypad.column = c.column;
        emu::key(c.key);
        EXPECT_EQ(keypad.row, c.row2) << c.row << "," << c.column << " key " << c.key;
        EXPECT_EQ(keypad.column, c.column2) << c.row << "," << c.column << " key " << c.key;
    }
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(KeypadTest, HighlightedKeyIsDrawnWhiteOnBlack) {
    open();
    emu::logDrawing(true);
    // Drops earlier drawing, so that the search below sees only what update() paints.
    emu::clearDrawing();
    keypad.update(false);
    int c = keypad.cellSize;
    int top = keypad.y + static_cast<int>(1.2 * PBWidget::captionFont->height);
    std::string cell = "FillArea " + std::to_string(keypad.x + c) + " " +
                       std::to_string(top + 2 * c) + " " + std::to_string(c) + " " +
                       std::to_string(c) + " 0x000000";
    const std::vector<std::string>& log = emu::drawing();
    size_t at = 0;
    while (at < log.size() && log[at] != cell) ++at;
    // Fails when the fill is not in the log, and also guarantees the following entry that is read
    // below.
    ASSERT_LT(at + 1, log.size()) << cell;
    EXPECT_NE(log[at - 1].find(" 0xffffff"), std::string::npos) << log[at - 1];
    EXPECT_EQ(log[at + 1], "DrawTextRect " + std::to_string(keypad.x + c) + " " +
                               std::to_string(top + 2 * c) + " " + std::to_string(c) + " " +
                               std::to_string(c) + " 0x22 \"5\"");
}

TEST_F(KeypadTest, LayoutCentresThreeCellsFiftyPixelsDown) {
    open();
    ifont* font = keypad.getFont();
    ASSERT_NE(font, nullptr);
    // The other sizes follow from the cell. With a cell of 60 the keypad is 180 wide and starts at
    // x = (600 - 180) / 2 = 210.
    EXPECT_EQ(keypad.cellSize, 2 * font->height);
    EXPECT_EQ(keypad.getWidth(), 3 * keypad.cellSize);
    EXPECT_EQ(keypad.x, (600 - 3 * keypad.cellSize) / 2);
    EXPECT_EQ(keypad.y, 50);
    EXPECT_EQ(keypad.getHeight(),
              static_cast<int>(5 * keypad.cellSize + 1.2 * PBWidget::captionFont->height + 2));
}

TEST_F(KeypadTest, TapsActivateTheKeyUnderThem) {
    open();
    emu::tap(keyX(0), keyY(1));  // "1"
    emu::tap(keyX(2), keyY(3));  // "9"
    EXPECT_EQ(keypad.value, 19);
    // A tap also moves the highlight to its key, here from the "5" to the "9".
    EXPECT_EQ(keypad.row, 3);
    EXPECT_EQ(keypad.column, 2);
    emu::tap(keyX(2), keyY(4));  // "ok"
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].value, 19);
    EXPECT_TRUE(outcomes[0].accepted);
}

TEST_F(KeypadTest, TapOnAClosingKeyDoesNotPaintTheClosedKeypad) {
    struct Case {
        int row, column;
        bool closes;
    };
    const Case cases[] = {{0, 0, true},  {0, 1, true},  {0, 2, true}, {4, 2, true},
                          {1, 0, false}, {4, 0, false}, {4, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        open();
        std::string keypadUpdate =
            "PartialUpdate " + std::to_string(keypad.x) + " " + std::to_string(keypad.y) + " " +
            std::to_string(keypad.getWidth()) + " " + std::to_string(keypad.getHeight());
        // Opening paints the keypad too, so the trace is emptied to count only the updates caused
        // by the tap.
        emu::clearTrace();
        emu::tap(keyX(c.column), keyY(c.row));
        EXPECT_EQ(keypad.visible, !c.closes);
        int repaints = 0;
        for (const std::string& line : emu::trace()) repaints += line == keypadUpdate;
        // Keys that leave it open repaint it.
        EXPECT_EQ(repaints == 0, c.closes) << repaints;
    }
}

// Integer division rounds toward zero, so an offset of -c / 2 still gives cell 0, while -c - c / 2
// gives -1 and is refused. On the far sides, 3 * c + c / 2 gives column 3 and 5 * c + c / 2 below
// the bar gives row 5, both past the grid.
TEST_F(KeypadTest, TapsJustOutsideTheGridFollowTruncation) {
    open();
    struct Case {
        int dx, dy;  // from the keypad's top-left corner
        bool taken;
        int row, column;
    };
    int c = keypad.cellSize;
    int bar = PBDialog::captionBarHeight();
    const Case cases[] = {
        {c / 2, bar - c / 2, true, 0, 0},           // in the caption bar: row 0
        {-c / 2, bar + c + c / 2, true, 1, 0},      // left of the keypad: column 0
        {3 * c + c / 2, bar + c, false, 0, 0},      // right of it
        {c / 2, bar + 5 * c + c / 2, false, 0, 0},  // below it
        {c / 2, bar - c - c / 2, false, 0, 0},      // far above the grid
    };
    for (const Case& k : cases) {
        // The first case lands on a key of row 0, which closes the keypad.
        if (!keypad.visible) open();
        keypad.row = 2;
        keypad.column = 1;
        // Called directly, because the return value tells whether the tap was taken.
        int r =
            PBNumericSelector::dialog_iv_handler(EVT_POINTERUP, keypad.x + k.dx, keypad.y + k.dy);
        EXPECT_EQ(r != 0, k.taken) << k.dx << "," << k.dy;
        if (k.taken) {
            EXPECT_EQ(keypad.row, k.row) << k.dx << "," << k.dy;
            EXPECT_EQ(keypad.column, k.column) << k.dx << "," << k.dy;
        } else {
            EXPECT_EQ(keypad.row, 2) << k.dx << "," << k.dy;
            EXPECT_EQ(keypad.column, 1) << k.dx << "," << k.dy;
        }
    }
    // Points at the ends of the int range are simply off the keypad.
    const int far[][2] = {{INT_MIN, keypad.y + bar + c},
                          {INT_MAX, keypad.y + bar + c},
                          {keypad.x + c, INT_MIN},
                          {keypad.x + c, INT_MAX},
                          {INT_MIN, INT_MIN},
                          {INT_MAX, INT_MAX}};
    // INT_MIN minus the keypad's y of 50 does not fit an int, so these points also test how the
    // offset is computed. The highlight is still at (2, 1) from the last refused case.
    for (const auto& pt : far) {
        if (!keypad.visible) open();
        EXPECT_EQ(PBNumericSelector::dialog_iv_handler(EVT_POINTERUP, pt[0], pt[1]), 0)
            << pt[0] << "," << pt[1];
        EXPECT_EQ(keypad.row, 2) << pt[0] << "," << pt[1];
        EXPECT_EQ(keypad.column, 1) << pt[0] << "," << pt[1];
    }
}

// Unlike "x", which emits done with false, the Back key emits closed alone.
TEST_F(KeypadTest, BackClosesWithoutDone) {
    open();
    typeKeys({"7"});
    emu::key(KEY_BACK);
    EXPECT_EQ(closes, std::vector<bool>{false});
    EXPECT_TRUE(outcomes.empty());
    EXPECT_EQ(GetEventHandler(), &appHandler);
}

TEST_F(KeypadTest, HighlightStaysWhereItWasUntilTheOwnerResetsIt) {
    open();
    typeKeys({"9", "ok"});
    EXPECT_EQ(keypad.row, 4);
    EXPECT_EQ(keypad.column, 2);
    // Shown without open(), so nothing but show() itself could have reset the three fields.
    keypad.show(nullptr);
    EXPECT_EQ(keypad.row, 4);
    EXPECT_EQ(keypad.column, 2);
    EXPECT_EQ(keypad.value, 9);
}

}  // namespace
