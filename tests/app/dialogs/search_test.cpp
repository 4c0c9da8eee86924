// The Find dialog: one search step in either direction without wrapping,
// byte or case-folded matching, where the dialog goes after a match, its
// layout, and what it keeps from one Find to the next.
#include "app/dialogs/search.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/app/editor_harness.h"

using ::testing::ElementsAre;

namespace {

const char* const kNotFound = "Message 1 \"Not Found\" \"Text not found\" 6000";

class SearchTest : public EditorTest {
protected:
    void startWith(const std::vector<std::string>& text) {
        writeFile("doc.txt", lines(text));
        start({path("doc.txt")});
    }
    // Find chosen from the menu held on row i.
    static SearchDialog& openFind(int i) {
        menuOn(i, "Search > Find");
        EXPECT_NE(editor().mainScreen->searchDialog, nullptr);
        return *editor().mainScreen->searchDialog;
    }
    // One press of "Find": the row it selected, or -1 with the message seen
    // (and dismissed).
    static int press(SearchDialog& d) {
        size_t mark = traceMark();
        int before = view().selectedIndex();
        d.findNext();
        if (tracedSince(mark, kNotFound)) {
            EXPECT_EQ(view().selectedIndex(), before) << "a miss moved the selection";
            EXPECT_EQ(emu::openUi(), "message");
            run("dismiss");
            return -1;
        }
        return view().selectedIndex();
    }
};

struct FindCase {
    const char* what;
    std::vector<std::string> rows;
    int start;  // the focused row when Find is chosen; -1 none
    std::string pattern;
    bool fold, backward;
    std::vector<int> found;  // per press: the selected row, -1 not found
};

TEST_F(SearchTest, EachFindSelectsTheNextMatchWithoutWrapping) {
    const std::vector<std::string> abc = {"abc", "ABC", "xabcx", "none", "ABCabc"};
    const FindCase cases[] = {
        {"walks through every match forward", abc, 0, "abc", false, false, {0, 2, 4, -1}},
        {"walks backward", abc, 4, "abc", false, true, {4, 2, 0, -1}},
        {"ABC does not hold abc as bytes", {"ABC"}, 0, "abc", false, false, {-1}},
        {"folded, it does", {"ABC", "x"}, 0, "abc", true, false, {0, -1}},
        {"folding of Cyrillic letters", {"x", "ПРИВЕТ мир"}, 0, "привет", true, false, {1, -1}},
        {"Cyrillic unfolded is bytes", {"ПРИВЕТ мир"}, 0, "привет", false, false, {-1}},
        {"folding of Greek and Latin-1", {"ΣΟΦΊΑ", "ÄRGER"}, 0, "ärger", true, false, {1}},
        {"the empty text matches the start row", {"a", "b", "c"}, 1, "", false, false, {1, 2, -1}},
        {"backward from row 0 finds row 0 once", {"x", "x"}, 0, "x", false, true, {0, -1}},
        {"forward from the last row examines only it", {"x", "y"}, 1, "x", false, false, {-1}},
        {"forward from the last row finds it", {"x", "x"}, 1, "x", false, false, {1, -1}},
        {"no wrap past the first row", {"x", "y", "z"}, 1, "z", false, true, {-1}},
        {"bytes inside a UTF-8 letter match as bytes", {"\xd0\x9f"}, 0, "\x9f", false, false, {0}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        emu::reset();
        startWith(c.rows);
        SearchDialog& d = openFind(c.start);
        d.searchBox.setText(c.pattern);
        d.ignoreCaseCheck.checked = c.fold;
        d.backward = c.backward;
        std::vector<int> found;
        for (size_t k = 0; k < c.found.size(); ++k) found.push_back(press(d));
        EXPECT_EQ(found, c.found);
        // The document is never changed by a search.
        EXPECT_EQ(rows(), c.rows);
        EXPECT_FALSE(view().document.isModified());
    }
}

TEST_F(SearchTest, NoFocusedRowFindsNothing) {
    startWith({"a", "b"});
    SearchDialog& d = openFind(0);
    // As after Delete of the focused row: Find starts from no row.
    d.startIndex = -1;
    d.searchBox.setText("a");
    EXPECT_EQ(press(d), -1);
    EXPECT_EQ(d.startIndex, -1);
    d.startIndex = 2;
    EXPECT_EQ(press(d), -1);
    EXPECT_EQ(d.startIndex, 2);
}

TEST_F(SearchTest, TurningBackwardOnContinuesFromOnePastTheLastMatch) {
    startWith({"x0", "x1", "x2", "x3"});
    SearchDialog& d = openFind(1);
    d.searchBox.setText("x");
    EXPECT_EQ(press(d), 1);
    EXPECT_EQ(d.startIndex, 2);
    // A click on the box, as a person makes it: toggled first, then copied.
    d.backwardCheck.clicked.emit(&d.backwardCheck);
    EXPECT_TRUE(d.backwardCheck.checked);
    EXPECT_TRUE(d.backward);
    EXPECT_EQ(press(d), 2);
    EXPECT_EQ(press(d), 1);
    d.backwardCheck.clicked.emit(&d.backwardCheck);
    EXPECT_FALSE(d.backward);
    EXPECT_EQ(press(d), 0);
    EXPECT_EQ(press(d), 1);
}

TEST_F(SearchTest, TheDialogMovesToTheHalfWithoutTheFoundRow) {
    std::vector<std::string> text;
    for (int i = 0; i < 200; ++i) text.push_back(i % 50 == 40 ? "mark " + std::to_string(i) : "-");
    startWith(text);
    SearchDialog& d = openFind(0);
    EXPECT_EQ(d.y, 0) << "a new dialog starts at the top";
    d.searchBox.setText("mark");
    int half = ScreenHeight() / 2;
    // Row 40 shows in the lower half without scrolling.
    ASSERT_EQ(press(d), 40);
    ASSERT_GT(view().rowTop(40), half);
    EXPECT_EQ(d.y, 50);
    // Row 90 is scrolled into view at the bottom: lower half again.
    ASSERT_EQ(press(d), 90);
    EXPECT_GT(view().rowTop(90), half);
    EXPECT_EQ(d.y, 50);
    // Backward to row 40, which now sits above the middle.
    d.backwardCheck.clicked.emit(&d.backwardCheck);
    ASSERT_EQ(press(d), 90);
    ASSERT_EQ(press(d), 40);
    ASSERT_LE(view().rowTop(40), half);
    EXPECT_EQ(d.y, half + 50);
    // Painted where it now is, controls included.
    EXPECT_EQ(d.findButton.y, half + 50 + PBDialog::captionBarHeight() + 90);
    // The found row is in sight and focused.
    EXPECT_EQ(view().selectedIndex(), 40);
    EXPECT_GE(view().rowTop(40), view().y);
}

TEST_F(SearchTest, AFoundRowScrolledIntoViewIsWhollyShown) {
    std::vector<std::string> text(120, "-");
    text[100] = "far down";
    startWith(text);
    SearchDialog& d = openFind(0);
    d.searchBox.setText("far");
    // The dialog has been drawn in its own font since it opened.
    d.update(false);
    ASSERT_EQ(press(d), 100);
    d.onClose();
    // OK edits only a row that shows whole.
    size_t mark = traceMark();
    run("key OK");
    EXPECT_EQ(countSince(mark, "OpenKeyboard \"Edit\" \"far down\""), 1);
}

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

Rect rectOf(PBWidget& w) { return {w.x, w.y, w.width, w.height}; }

struct LayoutCase {
    int screenW, screenH, dialogY;
    // The controls' y counts from the caption bar's bottom (dialogY plus its
    // height); the dialog's own y counts from dialogY, and its height leaves
    // the caption bar out.
    Rect dialog, label, box, field, button, back, ignore, find, close;
};

TEST_F(SearchTest, LayoutFollowsTheScreenWidthAndKeepsTheDialogsY) {
    const LayoutCase cases[] = {
        {600,
         800,
         0,
         {10, 0, 580, 130},
         {20, 10, 70, 30},
         {100, 10, 470, 30},
         {100, 10, 439, 30},
         {540, 10, 30, 30},
         {20, 50, 270, 30},
         {300, 50, 270, 30},
         {20, 90, 176, 30},
         {393, 90, 176, 30}},
        {800,
         600,
         350,
         {10, 0, 780, 130},
         {20, 10, 70, 30},
         {100, 10, 670, 30},
         {100, 10, 639, 30},
         {740, 10, 30, 30},
         {20, 50, 370, 30},
         {400, 50, 370, 30},
         {20, 90, 243, 30},
         {526, 90, 243, 30}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.screenW);
        resetKesto();
        emu::reset(c.screenW, c.screenH);
        startWith({"a"});
        SearchDialog& d = openFind(0);
        d.placeAt(c.dialogY);
        d.layout();
        int t = PBDialog::captionBarHeight();
        auto at = [&](Rect r, int dy) { return Rect{r.x, r.y + dy, r.w, r.h}; };
        Rect dialog = at(c.dialog, c.dialogY);
        dialog.h += t;
        EXPECT_EQ(rectOf(d), dialog);
        int top = c.dialogY + t;
        EXPECT_EQ(rectOf(d.searchLabel), at(c.label, top));
        EXPECT_EQ(rectOf(d.searchBox), at(c.box, top));
        EXPECT_EQ(rectOf(d.searchBox.input), at(c.field, top));
        EXPECT_EQ(rectOf(d.searchBox.button), at(c.button, top));
        EXPECT_EQ(rectOf(d.backwardCheck), at(c.back, top));
        EXPECT_EQ(rectOf(d.ignoreCaseCheck), at(c.ignore, top));
        EXPECT_EQ(rectOf(d.findButton), at(c.find, top));
        EXPECT_EQ(rectOf(d.closeButton), at(c.close, top));
    }
}

// "Search:" shows whole on one line in its label, in portrait and
// landscape: the ink is one line high and as wide as the word.
TEST_F(SearchTest, TheSearchLabelShowsItsWholeTextOnOneLine) {
    for (int w : {600, 800}) {
        SCOPED_TRACE(w);
        resetKesto();
        emu::reset(w, 1400 - w);
        startWith({"a"});
        SearchDialog& d = openFind(0);
        PBLabel& label = d.searchLabel;
        int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
        for (int y = label.y; y < label.y + label.height; ++y) {
            for (int x = label.x; x < label.x + label.width; ++x) {
                if (emu::pixel(x, y) >= 128) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        ASSERT_GE(x1, 0) << "the label shows nothing";
        ifont* font = label.getFont();
        SetFont(font, BLACK);
        EXPECT_LT(y1 - y0, font->height) << "more than one line";
        EXPECT_GE(x1 - x0 + 4, StringWidth("Search:")) << "the word is cut";
    }
}

TEST_F(SearchTest, OneDialogKeepsTextHistoryAndOptionsAcrossFinds) {
    startWith({"one", "two", "three"});
    SearchDialog& d = openFind(0);
    // Typed as a person does: OK on the field opens the keyboard.
    run("key OK");
    run("type tw");
    run("key OK");
    ASSERT_EQ(emu::openUi(), "keyboard");
    run("type th");
    d.ignoreCaseCheck.clicked.emit(&d.ignoreCaseCheck);
    d.backwardCheck.clicked.emit(&d.backwardCheck);
    EXPECT_EQ(press(d), -1) << "backward from row 0 never reaches 'three'";
    d.onClose();
    EXPECT_FALSE(d.visible);
    EXPECT_EQ(GetEventHandler(), main_iv_handler);

    // Find again from row 2: the same dialog, starting there.
    SearchDialog& again = openFind(2);
    EXPECT_EQ(&again, &d);
    EXPECT_EQ(d.startIndex, 2);
    EXPECT_EQ(d.searchBox.getText(), "th");
    EXPECT_TRUE(d.backward);
    EXPECT_TRUE(d.ignoreCaseCheck.checked);
    EXPECT_EQ(press(d), 2);
    // The history lists the texts newest first.
    size_t mark = traceMark();
    d.searchBox.openChoices(nullptr);
    std::vector<std::string> menu = traceSince(mark);
    ASSERT_GE(menu.size(), 3u);
    EXPECT_EQ(menu[1], "  2 1 \"th\"");
    EXPECT_EQ(menu[2], "  2 0 \"tw\"");
    run("menu tw");
    EXPECT_EQ(d.searchBox.getText(), "tw");
}

TEST_F(SearchTest, BackClosesTheDialogAndTheEditorTakesKeysAgain) {
    startWith({"a", "b"});
    SearchDialog& d = openFind(0);
    ASSERT_EQ(GetEventHandler(), PBDialog::dialog_iv_handler);
    emu::send(EVT_KEYPRESS, KEY_BACK, 0);
    EXPECT_FALSE(d.visible);
    EXPECT_EQ(GetEventHandler(), main_iv_handler);
    emu::send(EVT_KEYRELEASE, KEY_BACK, 0);
    // OK now edits the focused row again.
    size_t mark = traceMark();
    run("key OK");
    EXPECT_EQ(countSince(mark, "OpenKeyboard \"Edit\" \"a\""), 1);
}

}  // namespace
