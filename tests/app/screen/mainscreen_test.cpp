// The main screen: keys and taps, line-number labels, the quick-key hook,
// the document font, Go to line and the turned screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "app/callbacks.h"
#include "app/commands/filecommands.h"
#include "app/document/outline.h"
#include "tests/app/editor_harness.h"
#include "tests/support/document_probe.h"

using ::testing::ElementsAre;

namespace {

// Drives the editor through an emulated device: a test prepares a document, starts the editor,
// sends keys, taps and menu choices as text commands, then compares the view's state and the
// recorded trace of toolkit calls with what it expects. A mark taken before an action limits the
// trace checks to what followed it. Tests with a table of cases start the editor again for each
// one, and reset both the editor and the emulated device first so that the cases do not affect one
// another. Failed preconditions end a test by ASSERT, because the steps after them would act on
// the wrong row.
class MainScreenTest : public EditorTest {};

// The number of rows in the document and the exact first and last label expected for it, leading
// blanks included.
struct LabelCase {
    int rows;
    std::string first, last;
};

TEST_F(MainScreenTest, LineNumberLabelsArePaddedToTheWidestNumber) {
    // The counts sit on both sides of the points where the labels grow wider: 9 rows need one
    // character, 10 need two, 99 still two, and 100 three, so that "1" becomes "  1".
    const LabelCase cases[] = {
        {1, "1", "1"}, {9, "1", "9"}, {10, " 1", "10"}, {99, " 1", "99"}, {100, "  1", "100"},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.rows);
        resetKesto();
        emu::reset();
        startWithRows(c.rows);
        run("hold OK");
        run("menu Options > Show line #");
        EXPECT_TRUE(view().showLineNumbers);
        // The menu item has to follow the view: a bullet marks the option as on, and the second
        // choice below turns it back into a plain active item.
        EXPECT_EQ(editor().menu.optionsMenu[optionsShowLineNumbers].type, ITEM_BULLET);
        std::vector<std::string> l = labels();
        EXPECT_EQ(l.front(), c.first);
        EXPECT_EQ(l.back(), c.last);
        // The last label carries the largest number and so sets the width. With 10 rows both " 1"
        // and "10" are two characters long.
        for (const std::string& label : l) EXPECT_EQ(label.size(), c.last.size());
        // Off again: every label empty.
        run("hold OK");
        run("menu Options > Show line #");
        EXPECT_EQ(editor().menu.optionsMenu[optionsShowLineNumbers].type, ITEM_ACTIVE);
        for (const std::string& label : labels()) EXPECT_EQ(label, "");
    }
}

TEST_F(MainScreenTest, LabelsFollowInsertAndDelete) {
    // The store is read at the start, so it has to be written first. It turns the labels on
    // without a trip through the menu.
    writeFile("config/kesto.cfg", "LineNumbers=1\n");
    startWithRows(9);
    EXPECT_EQ(labels().back(), "9");
    // Index 8 is the last of nine rows. Adding a tenth widens the labels already there, so the
    // first one changes from "1" to " 1" although its row was not touched.
    menuOn(8, "Edit > Insert After");
    run("type x");
    EXPECT_EQ(labels().front(), " 1");
    EXPECT_EQ(labels().back(), "10");
    // Index 9 is the row just typed. With it gone nine rows remain, and the labels have to become
    // narrow again.
    menuOn(9, "Edit > Delete");
    EXPECT_EQ(labels().front(), "1");
    EXPECT_EQ(labels().back(), "9");
}

// A held key gives no position, so its menu opens at 10 10, while a long tap opens it at the
// finger. Both begin like the short forms that open the keyboard, and the zero counts show that
// one gesture is not taken for both.
TEST_F(MainScreenTest, HeldOkAndLongTapOpenTheMenu) {
    startWithRows(3);
    size_t mark = traceMark();
    run("hold OK");
    EXPECT_TRUE(tracedSince(mark, "OpenMenu 10 10"));
    EXPECT_EQ(countSince(mark, "OpenKeyboard"), 0);
    run("cancel");
    mark = traceMark();
    // Five pixels below the top of the row puts the finger inside it and not on the edge it shares
    // with the row above.
    int rowY = view().rowTop(1);
    run("longtap 50 " + std::to_string(rowY + 5));
    EXPECT_TRUE(tracedSince(mark, "OpenMenu 50 " + std::to_string(rowY + 5)));
    EXPECT_EQ(countSince(mark, "OpenKeyboard"), 0);
}

TEST_F(MainScreenTest, OkOnARowCutOffByTheBottomDoesNotEdit) {
    startWithRows(200);
    int cut = -1;
    int bottom = view().y + view().getHeight();
    // Looks for the first row that starts above the bottom edge and ends below it. With the edge
    // at 800, a row from 790 to 814 would be the one.
    for (size_t i = 0; i < view().rowCount() && cut < 0; ++i) {
        int top = view().rowTop(i);
        if (top < bottom && top + view().rowHeight(i) > bottom) cut = static_cast<int>(i);
    }
    ASSERT_GE(cut, 0) << "no row crosses the bottom edge";
    // A finger on it focuses it without scrolling.
    run("event 30 50 " + std::to_string(bottom - 2));
    // OK acts on the focused row, so the touch must have moved the focus here before the key is
    // sent.
    ASSERT_EQ(view().selectedIndex(), cut);
    size_t mark = traceMark();
    run("key OK");
    EXPECT_EQ(countSince(mark, "OpenKeyboard"), 0);
    // It still became the current row.
    EXPECT_EQ(view().currentItem.index(), cut);
}

TEST_F(MainScreenTest, OkEditsARowTallerThanTheViewWhileItFillsTheView) {
    // A paragraph longer than the screen can never be seen whole; the
    // view shows it from its top (first row) or, moved to, from its end.
    const std::string tall(6000, 'w');
    writeFile("doc.txt", tall + "\nshort\n" + tall + " end\n");
    start({path("doc.txt")});
    // The test means something only if the wrapped paragraph really is higher than the view.
    ASSERT_GT(view().rowHeight(0), view().getHeight());
    struct Step {
        const char* keys;
        int row;
    };
    // The first step sends no key because the start already focuses row 0. Each DOWN then moves on
    // from where the step before ended.
    const Step steps[] = {{"", 0}, {"key DOWN", 1}, {"key DOWN", 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.row);
        if (*s.keys) run(s.keys);
        ASSERT_EQ(view().selectedIndex(), s.row);
        size_t mark = traceMark();
        run("key OK");
        // The trace line holds the whole row text. Row 2 ends in " end", which tells it apart from
        // row 0 with its equal run of letters.
        EXPECT_EQ(countSince(mark, "OpenKeyboard \"Edit\" \"" + view().rowString(s.row) + "\""), 1);
        // The keyboard has to be closed, or the next DOWN would not reach the main screen.
        run("cancel");
    }
}

TEST_F(MainScreenTest, OkDoesNotEditATallRowShowingOnlyItsTopAtTheBottom) {
    // Enough short rows above it that the tall row starts in the lower
    // half of the view.
    int bottom = 0;
    int cut = -1;
    // How many short rows fit depends on the row height, so the number is searched for, with a
    // fresh start for each try. The loop ends on the first match, which leaves the editor running
    // with just the document the checks below need.
    for (int shortRows = 10; shortRows < 60 && cut < 0; ++shortRows) {
        resetKesto();
        emu::reset();
        std::string text;
        for (int i = 0; i < shortRows; ++i) text += "line\n";
        writeFile("doc.txt", text + std::string(6000, 'w') + "\n");
        start({path("doc.txt")});
        bottom = view().y + view().getHeight();
        int tallY = view().rowTop(shortRows);
        // With a view from 0 to 800 this accepts tops from 401 to 795. The margin of four pixels
        // at the bottom makes sure that the touch at bottom - 2 hits the tall row. Its index
        // equals the number of short rows before it.
        if (tallY > view().y + view().getHeight() / 2 && tallY < bottom - 4) cut = shortRows;
    }
    ASSERT_GE(cut, 0) << "the tall row never starts low in the view";
    // A finger on the sliver focuses the row without scrolling.
    run("event 30 50 " + std::to_string(bottom - 2));
    ASSERT_EQ(view().selectedIndex(), cut);
    size_t mark = traceMark();
    run("key OK");
    EXPECT_EQ(countSince(mark, "OpenKeyboard"), 0);
}

TEST_F(MainScreenTest, ATapEditsTheRowUnderTheFingerWhereverTheDocumentIsScrolled) {
    startWithRows(3000);
    // Scrolled far down, after an edit that changed a row's height (a long
    // text wraps), and after rows went in above: the row under the finger
    // is the one edited each time.
    const char* steps[] = {"scrolled", "grown", "inserted"};
    // The steps build on one document without a restart, so "inserted" also contains the row that
    // "grown" made higher.
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        if (std::string(step) == "grown")
            view().document.setText(2500, std::string(400, 'w') + " end");
        if (std::string(step) == "inserted") view().document.insert(11, "new");
        editor().mainScreen->gotoLine(2501);
        int py = view().rowTop(2500) + 3;
        int under = -1;
        // The expected row is worked out from the tops and heights of the rows, not taken to be
        // 2500, so the tap is checked against what lies at that height on the screen.
        for (size_t i = 0; i < view().rowCount(); ++i) {
            int top = view().rowTop(i);
            if (top <= py && py < top + view().rowHeight(i)) under = static_cast<int>(i);
        }
        ASSERT_GE(under, 0);
        std::string text = view().rowString(under);
        size_t mark = traceMark();
        run("tap 100 " + std::to_string(py));
        // The last number is the text length plus 1024, the room left for typing. The grown row
        // has 400 + 4 characters and so asks for 1428.
        EXPECT_TRUE(tracedSince(
            mark, "OpenKeyboard \"Edit\" \"" + text + "\" " + std::to_string(text.size() + 1024)));
        EXPECT_EQ(view().currentItem.index(), under);
        run("cancel");
    }
}

TEST_F(MainScreenTest, TapInTheRightThirdPagesInsteadOfEditing) {
    startWithRows(200);
    int before = view().scrollOffset;
    size_t mark = traceMark();
    // The upright screen is 600 wide, so its right third starts at x 400. The tap at x 100 in the
    // test before this one lies outside it and edits.
    run("tap 550 700");
    EXPECT_GT(view().scrollOffset, before);
    EXPECT_EQ(countSince(mark, "OpenKeyboard"), 0);
}

TEST_F(MainScreenTest, QuickKeyBoundToOkSavesInsteadOfEditing) {
    writeFile("doc.txt", "a\nb\n");
    start({path("doc.txt")});
    view().document.setText(0, "changed");
    // The flag is raised by hand so that the check at the end can show that a quick save leaves it
    // up.
    DocumentProbe::setModified(view().document, true);
    // The binding is put straight into the map of action names to key codes, without opening the
    // dialog. OK would otherwise open the keyboard, so this also shows that quick keys are looked
    // at first.
    editor().mainScreen->prefDialog->bindings["QuickSave"] = KEY_OK;
    size_t mark = traceMark();
    run("key OK");
    EXPECT_EQ(countSince(mark, "OpenKeyboard"), 0);
    EXPECT_EQ(readFile("doc.txt"), "changed\nb\n");
    // No dialog, and neither the flag nor the recent files change.
    EXPECT_TRUE(view().document.isModified());
    EXPECT_EQ(editor().menu.recentFiles[0].text, nullptr);
}

// The bindings to set, the key to send and which of the three effects must follow; where all three
// are false the key must do nothing.
struct BindingCase {
    const char* what;
    std::vector<std::pair<const char*, int>> bindings;
    int key;
    bool saved, keyboard, menu;
};

TEST_F(MainScreenTest, QuickKeysRunTheFirstMatchInTheirFixedOrder) {
    // Both cases with a shared key list the losing action first, so the outcome cannot come from
    // the order in which the bindings are set. The last case sends key code 0 to show that an
    // action stored with 0 does not react to it.
    const BindingCase cases[] = {
        {"QuickSave before InsertAfter",
         {{"InsertAfter", KEY_BACK}, {"QuickSave", KEY_BACK}},
         KEY_BACK,
         true,
         false,
         false},
        {"InsertAfter before OpenMenu",
         {{"OpenMenu", KEY_MENU}, {"InsertAfter", KEY_MENU}},
         KEY_MENU,
         false,
         true,
         false},
        {"OpenMenu alone", {{"OpenMenu", KEY_MUSIC}}, KEY_MUSIC, false, false, true},
        {"another key", {{"OpenMenu", KEY_MUSIC}}, KEY_PLUS, false, false, false},
        {"a binding of 0 is no key", {{"QuickSave", 0}}, 0, false, false, false},
    };
    for (const BindingCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        emu::reset();
        writeFile("doc.txt", "a\n");
        start({path("doc.txt")});
        // The change exists only in memory, so the file tells whether a save ran: "edited" if it
        // did, "a" if not.
        view().document.setText(0, "edited");
        // Insert After needs a current row: the press of a held OK gives it.
        holdOkOn(0);
        // Closes the menu that the held OK opened, so that the key under test goes to the main
        // screen.
        run("cancel");
        for (const auto& b : c.bindings)
            editor().mainScreen->prefDialog->bindings[b.first] = b.second;
        size_t mark = traceMark();
        // Sent as a raw press and release because the case holds a key code, 0 among them, and not
        // a key name.
        emu::send(EVT_KEYPRESS, c.key, 0);
        emu::send(EVT_KEYRELEASE, c.key, 0);
        EXPECT_EQ(readFile("doc.txt"), c.saved ? "edited\n" : "a\n");
        EXPECT_EQ(countSince(mark, "OpenKeyboard"), c.keyboard ? 1 : 0);
        EXPECT_EQ(countSince(mark, "OpenMenu"), c.menu ? 1 : 0);
        if (c.menu) {
            EXPECT_TRUE(tracedSince(mark, "OpenMenu 10 10"));
        }
    }
}

TEST_F(MainScreenTest, QuickSaveWithoutAFileNameReportsIt) {
    start();
    editor().mainScreen->prefDialog->bindings["QuickSave"] = KEY_MENU;
    size_t mark = traceMark();
    run("key MENU");
    // Nothing follows the colon because the message ends with the file name, which is empty here.
    EXPECT_TRUE(tracedSince(mark, "Message 4 \"Error\" \"Can't save file:\" 50000"));
}

struct FontCase {
    const char* spec;
    std::string name;  // of the view's font afterwards
    int size;
};

TEST_F(MainScreenTest, FontSpecificationsOpenTheirFontOrChangeNothing) {
    // Where the expected font is LiberationMono 22, the specification is refused and the font from
    // the start stays. An accepted name is kept as it was written, with or without its ending.
    const FontCase cases[] = {
        {"LiberationSans, 24", "LiberationSans", 24},
        {"LiberationSerif.ttf,18", "LiberationSerif.ttf", 18},
        {"LiberationSans,   30", "LiberationSans", 30},
        // No comma: the size is read from the whole text, giving 0.
        {"LiberationSans", "LiberationMono", 22},
        {"NoSuchFontAnywhere,20", "LiberationMono", 22},
        {"LiberationSans,-5", "LiberationMono", 22},
        {"LiberationSans,99999999999", "LiberationMono", 22},
        {"", "LiberationMono", 22},
        {",,,", "LiberationMono", 22},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.spec);
        resetKesto();
        emu::reset();
        start();
        std::string spec = c.spec;
        // The handler takes a writable character pointer, so it gets a copy and not the literal
        // from the table. For the empty text the pointer leads to the terminating zero.
        font_handler(&spec[0]);
        ifont* f = view().getFont();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::string(f->name), c.name);
        EXPECT_EQ(f->size, c.size);
    }
}

TEST_F(MainScreenTest, SelectFontOffersTheCurrentFontAndAppliesTheChoice) {
    startWithRows(3);
    size_t mark = traceMark();
    run("hold OK");
    run("menu Options > Select Font");
    // The offered text has the ending .ttf even though the font may carry the bare name; see
    // fontSpec.
    EXPECT_TRUE(tracedSince(mark, "OpenFontSelector \"Select\" \"LiberationMono.ttf,22\""));
    run("font LiberationSans,24");
    EXPECT_EQ(std::string(view().getFont()->name), "LiberationSans");
    EXPECT_EQ(view().getFont()->size, 24);
}

TEST_F(MainScreenTest, NewFontKeepsTheSelectedRowInView) {
    startWithRows(300);
    // Row 40 has many rows above it, so when size 40 replaces 22 its top moves far down. Without
    // another scroll it would leave the view.
    view().selectIndex(40, true);
    ASSERT_TRUE(wholeInView(40));
    std::string spec = "LiberationSans,40";
    font_handler(&spec[0]);
    EXPECT_TRUE(wholeInView(40));
}

struct GotoCase {
    int value;
    int selected;  // after, from row 1 of 3
};

TEST_F(MainScreenTest, GoToLineSelectsFirstLastOrTheNumberedRow) {
    // 0 means the first row, -1 the last, and 1 to 3 the row one below the number. Anything else
    // leaves row 1 selected. The extremes are included because taking one from INT_MIN overflows
    // an int.
    const GotoCase cases[] = {{0, 0}, {-1, 2}, {1, 0},       {3, 2},      {2, 1},
                              {5, 1}, {-7, 1}, {INT_MIN, 1}, {INT_MAX, 1}};
    for (const GotoCase& c : cases) {
        SCOPED_TRACE(c.value);
        resetKesto();
        emu::reset();
        startWithRows(3);
        // Starting in the middle makes a move to either end visible, and makes it visible too that
        // a refused number moves nothing.
        focusRow(1);
        size_t mark = traceMark();
        editor().mainScreen->gotoLine(c.value);
        EXPECT_EQ(view().selectedIndex(), c.selected);
        // One repaint, whether the selection moved or not; even a number
        // outside the document repaints.
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
    }
}

TEST_F(MainScreenTest, GoToTheLastLineOfALongDocumentShowsIt) {
    startWithRows(5000);
    editor().mainScreen->gotoLine(-1);
    EXPECT_EQ(view().selectedIndex(), 4999);
    EXPECT_TRUE(wholeInView(4999));
}

TEST_F(MainScreenTest, TurningTheScreenLaysOutForItsNewSize) {
    startWithRows(300);
    // A line long enough to wrap: its height shows how wide its row is.
    std::string longLine;
    while (longLine.size() < 300) longLine += "wrapping words ";
    view().document.setText(60, longLine);
    view().selectIndex(60, true);
    // Taken before the turn, as the measure against which the wider layout must come out lower.
    int portraitHeight = view().rowHeight(60);
    size_t mark = traceMark();
    run("hold OK");
    run("menu Options > Orientation");
    EXPECT_TRUE(tracedSince(mark, "OpenRotateBox"));
    run("rotate 2");
    EXPECT_TRUE(tracedSince(mark, "SetOrientation 2"));
    EXPECT_EQ(editor().mainScreen->width, 800);
    EXPECT_EQ(editor().mainScreen->height, 600);
    EXPECT_EQ(view().width, 800);
    EXPECT_EQ(view().height, 600);
    std::vector<std::string> updates;
    for (const std::string& l : traceSince(mark))
        if (l.rfind("PartialUpdate", 0) == 0) updates.push_back(l);
    // Compares the whole list: opening the menu and the rotate box adds no repaint, and the turn
    // causes exactly one, over the full new size.
    EXPECT_THAT(updates, ElementsAre("PartialUpdate 0 0 800 600"));
    EXPECT_TRUE(wholeInView(60));
    // Rows are as wide as the new view: the long line takes fewer lines,
    // as many as a row of that width needs.
    EXPECT_LT(view().rowHeight(60), portraitHeight);
    // The measuring call below takes no font, so the view's font has to be the current one of the
    // toolkit.
    SetFont(view().getFont(), BLACK);
    EXPECT_EQ(view().rowHeight(60),
              PBListBoxItem::measure(800 - 16, "", longLine.c_str(), ALIGN_LEFT));
}

}  // namespace

// Commands that place rows in the middle of the document: afterwards Up and
// Down step through the rows in document order, and stop at either end
// instead of jumping back into the middle.
struct OrderCase {
    const char* what;
    std::string doc;
    // Runs on the started editor and leaves the document in the state whose row order is then
    // walked.
    std::function<void()> change;
};

TEST_F(MainScreenTest, UpAndDownFollowTheDocumentAfterRowsAreInserted) {
    const OrderCase cases[] = {
        {"Insert File After", "a0\na1\na2\n",
         [this] {
             focusRow(1);
             // The two rows of b.txt go in below the focused row, which makes five rows out of
             // three.
             importChosenPath(editor(), path("b.txt"));
         }},
        {"Insert After, typed", "a0\na1\na2\n",
         [] {
             menuOn(0, "Edit > Insert After");
             run("type n");
         }},
        {"Insert Before, typed", "a0\na1\na2\n",
         [] {
             menuOn(1, "Edit > Insert Before");
             run("type n");
         }},
        {"Paste Sibling Subtree Before", "a0\n  a1\na2\n",
         [] {
             focusRow(1);
             outlineAction(editor(), 46);
             focusRow(0);
             outlineAction(editor(), 48);
         }},
        {"Undo of Cut Subtree", "a0\na1\n  a2\na3\n",
         [] {
             focusRow(1);
             outlineAction(editor(), 47);
             // The undo has to bring back both rows of the subtree, or the check for more than
             // three rows fails.
             menu_handler(11);
         }},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        emu::reset();
        writeFile("b.txt", "b0\nb1\n");
        writeFile("doc.txt", c.doc);
        start({path("doc.txt")});
        c.change();
        // The document as it stands after the change is the reference, so the walk is compared
        // with its real order and not with a list written by hand.
        std::vector<std::string> doc = rows();
        ASSERT_GT(doc.size(), 3u);
        focusRow(0);
        std::vector<std::string> down{view().rowString(view().selectedIndex())};
        for (size_t i = 0; i < doc.size(); ++i) {
            run("key DOWN");
            down.push_back(view().rowString(view().selectedIndex()));
        }
        std::vector<std::string> expectDown = doc;
        // There are as many presses as rows, so the last one finds no row below and must stay. For
        // a0, n, a1, a2 the walk reads a0, n, a1, a2, a2.
        expectDown.push_back(doc.back());
        EXPECT_EQ(down, expectDown);
        std::vector<std::string> up;
        for (size_t i = 0; i < doc.size(); ++i) {
            run("key UP");
            up.push_back(view().rowString(view().selectedIndex()));
        }
        // The way up starts on the last row, where the way down ended, and notes a row after each
        // press. The last row is therefore skipped and the first comes twice: a1, n, a0, a0.
        std::vector<std::string> expectUp(doc.rbegin() + 1, doc.rend());
        expectUp.push_back(doc.front());
        EXPECT_EQ(up, expectUp);
    }
}
