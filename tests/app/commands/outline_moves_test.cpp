// Promote, Demote, Move Up and Move Down of the focused row's subtree, each
// taken back by one Undo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/callbacks.h"
#include "app/document/outline.h"
#include "tests/app/editor_harness.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Hides the base class's startOn, so a test lists its rows as strings and lines() joins them into
// the text the base takes.
class OutlineMovesTest : public EditorTest {
protected:
    // The document as its lines.
    void startOn(const std::vector<std::string>& doc) { EditorTest::startOn(lines(doc)); }
};

// Shared by both tables below. The first test compares the rows with after as it stands, so its
// cases must fill it; the second leaves it empty and compares with doc.
struct MoveCase {
    const char* what;
    // Goes into mainScreen->indentation before the command; the tables also pass 0, a negative
    // number and INT_MAX.
    int unit;
    std::vector<std::string> doc;
    // Row index, from 0, of the root of the subtree the command works on.
    int focus;
    int action;
    std::vector<std::string> after;  // empty: the document stays as it was
    // An index, read before Undo. Moving up {"A", "  a1", "B", "  b1"} from row 2 gives 3: with
    // B's two rows out, the focus is on "  a1" at row 1, and the two rows inserted above push it
    // to 3.
    int focusAfter;
};

// The numbers outlineAction takes for the four commands.
const int kPromote = 50, kDemote = 51, kUp = 52, kDown = 53;

TEST_F(OutlineMovesTest, EachCommandChangesTheTreeAndOneUndoRestoresIt) {
    // Nine units of 2. Demote still takes such a row to 20 spaces, while the next test has Promote
    // leave a row of 19 alone.
    const std::string s18(18, ' ');
    // Where Move Down lands: past the row after the subtree, before the first row no deeper than
    // the moved root, and at that row's level. For "  c1" under P, Q is passed; if "  q1" follows,
    // c1 keeps its two spaces, and if R follows, it loses them. Move Up lands before the nearest
    // row above that is no deeper, so "  c1" goes before P as "c1".
    const MoveCase cases[] = {
        {"demote a level-1 line and its subtree",
         2,
         {"A", "  B", "  C", "D"},
         0,
         kDemote,
         {"  A", "    B", "    C", "D"},
         0},
        {"promote a level-2 subtree",
         2,
         {"A", "  B", "    c", "  D"},
         1,
         kPromote,
         {"A", "B", "  c", "  D"},
         1},
        {"promote unit 4",
         4,
         {"A", "    B", "        c", "D"},
         1,
         kPromote,
         {"A", "B", "    c", "D"},
         1},
        {"an empty line ends what is shifted",
         2,
         {"A", "  b", "", "  c"},
         0,
         kDemote,
         {"  A", "    b", "", "  c"},
         0},
        {"demote has no upper bound", 2, {s18 + "x", "y"}, 0, kDemote, {s18 + "  x", "y"}, 0},
        // One to three spaces with unit 4: only spaces are ever removed.
        {"promote a root short of a unit", 4, {"  x", "y"}, 0, kPromote, {"x", "y"}, 0},
        {"promote three spaces by unit 2", 2, {"   x", "y"}, 0, kPromote, {" x", "y"}, 0},
        {"move up past a sibling with children",
         2,
         {"A", "  a1", "B", "  b1"},
         2,
         kUp,
         {"B", "  b1", "A", "  a1"},
         3},
        {"move up a first child before its parent",
         2,
         {"P", "  c1", "    d", "  c2"},
         1,
         kUp,
         {"c1", "  d", "P", "  c2"},
         3},
        {"move down swaps childless siblings", 2, {"A", "B", "C"}, 0, kDown, {"B", "A", "C"}, 0},
        {"move down past a sibling's descendants",
         2,
         {"A", "  a", "B", "  b1", "    b2", "C"},
         0,
         kDown,
         {"B", "  b1", "    b2", "A", "  a", "C"},
         0},
        {"move down a last child into the next sibling",
         2,
         {"P", "  c1", "Q", "  q1"},
         1,
         kDown,
         {"P", "Q", "  c1", "  q1"},
         1},
        {"move down a last child past a childless next line",
         2,
         {"P", "  c1", "Q", "R"},
         1,
         kDown,
         {"P", "Q", "c1", "R"},
         1},
        // The root has two spaces where its level's unit has four: it loses
        // only those, its child the whole four.
        {"promote a short root with its child",
         4,
         {"  a", "      b", "c"},
         0,
         kPromote,
         {"a", "  b", "c"},
         0},
        // Without a usable unit every line is level 1: only the root moves.
        {"demote with a unit of 0", 0, {"A", "  b"}, 0, kDemote, {"    A", "  b"}, 0},
        {"move down with a huge unit",
         INT_MAX,
         {"  a", "   b", "  c"},
         0,
         kDown,
         {"   b", "    a", "  c"},
         0},
        {"move down a root short of its unit",
         4,
         {"  a", "      b", "  c", "  d"},
         0,
         kDown,
         {"  c", "    a", "      b", "  d"},
         0},
    };
    for (const MoveCase& c : cases) {
        startOn(c.doc);
        editor().mainScreen->indentation = c.unit;
        focusRow(c.focus);
        // Taken after the focus is set, so that the count below covers the command alone.
        size_t mark = traceMark();
        outlineAction(editor(), c.action);
        EXPECT_THAT(rows(), ElementsAreArray(c.after)) << c.what;
        EXPECT_EQ(view().selectedIndex(), c.focusAfter) << c.what;
        // One screen update however many rows the command changed.
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 1) << c.what;
        // Ends the whole test, not just this case: without a record the Undo below would have
        // nothing to take back.
        ASSERT_FALSE(view().document.undoStack().empty()) << c.what;
        menu_handler(11);
        EXPECT_THAT(rows(), ElementsAreArray(c.doc)) << c.what << " (after Undo)";
        EXPECT_TRUE(view().document.undoStack().empty()) << c.what;
        // All cases run in one fixture, so each must drop its editor before the next startOn.
        resetKesto();
    }
}

TEST_F(OutlineMovesTest, CommandsWithNothingToDoChangeAndPushNothing) {
    // The moves here fail for want of a target: "  b" has only a deeper row above it, and after
    // A's subtree comes B, but no later row to land before.
    const MoveCase cases[] = {
        {"promote a level-1 line", 2, {"A", "  b"}, 0, kPromote, {}, 0},
        {"promote a line beyond nine units", 2, {std::string(19, ' ') + "x"}, 0, kPromote, {}, 0},
        {"promote with a negative unit: every line is level 1",
         -3,
         {"      A", "  b"},
         0,
         kPromote,
         {},
         0},
        {"move up the first line", 2, {"A", "B"}, 0, kUp, {}, 0},
        {"move up with only deeper lines above", 2, {"    a", "  b"}, 1, kUp, {}, 1},
        {"move down the last subtree", 2, {"A", "B", "  b"}, 1, kDown, {}, 1},
        {"move down with no line after the next", 2, {"A", "  a", "B", "  b"}, 0, kDown, {}, 0},
    };
    for (const MoveCase& c : cases) {
        startOn(c.doc);
        // A marker in the clipboard's file: a move that took the subtree out before finding it had
        // no target would overwrite it.
        writeFile("kestobuffer.txt", "untouched");
        editor().mainScreen->indentation = c.unit;
        focusRow(c.focus);
        size_t mark = traceMark();
        outlineAction(editor(), c.action);
        EXPECT_THAT(rows(), ElementsAreArray(c.doc)) << c.what;
        EXPECT_TRUE(view().document.undoStack().empty()) << c.what;
        EXPECT_FALSE(view().document.isModified()) << c.what;
        EXPECT_EQ(view().selectedIndex(), c.focusAfter) << c.what;
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 0) << c.what;
        EXPECT_EQ(readFile("kestobuffer.txt"), "untouched") << c.what;
        resetKesto();
    }
}

TEST_F(OutlineMovesTest, ShiftPushesOneEditPerLineThenAGroup) {
    startOn({"A", "  B", "  C", "D"});
    focusRow(0);
    outlineAction(editor(), kDemote);
    const auto& stack = view().document.undoStack();
    ASSERT_EQ(stack.size(), 4u);
    // The edits lie in row order from the root down; D, outside the subtree, gets none.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(stack[k].kind, undoEdit);
        EXPECT_EQ(stack[k].row, k);
    }
    // An edit record holds the text from before the shift, which made this row "    B".
    EXPECT_EQ(stack[1].text, "  B");
    // The group lies on top of its edits, and its count leaves itself out: 3 in a stack of 4.
    EXPECT_EQ(stack[3].kind, undoEditGroup);
    EXPECT_EQ(stack[3].count, 3);
    // A shift is a change Quit asks about.
    EXPECT_TRUE(view().document.isModified());
}

TEST_F(OutlineMovesTest, MovePushesTheDeleteAndInsertGroupsAsAPair) {
    startOn({"A", "  a", "B", "C"});
    focusRow(0);
    outlineAction(editor(), kDown);
    EXPECT_THAT(rows(), ElementsAre("B", "A", "  a", "C"));
    const auto& stack = view().document.undoStack();
    // Two deletes and their group, two inserts and their group, then the pair that lets one Undo
    // take back both halves.
    ASSERT_EQ(stack.size(), 7u);
    EXPECT_EQ(stack[0].kind, undoDelete);
    EXPECT_EQ(stack[1].kind, undoDelete);
    EXPECT_EQ(stack[2].kind, undoDeleteGroup);
    EXPECT_EQ(stack[2].count, 2);
    EXPECT_EQ(stack[3].kind, undoInsert);
    // Insert rows count in the document without the subtree: B and C are left, and the subtree
    // goes in before C, at rows 1 and 2.
    EXPECT_EQ(stack[3].row, 1);
    EXPECT_EQ(stack[4].row, 2);
    EXPECT_EQ(stack[5].kind, undoInsertGroup);
    EXPECT_EQ(stack[6].kind, undoPair);
    EXPECT_EQ(stack[6].row, -1);
    EXPECT_TRUE(view().document.isModified());
    // The current row follows the inserted lines, unlike the focus, which the Move Down cases
    // above leave at its index.
    EXPECT_EQ(view().currentItem.index(), 2);  // the last inserted line
}

TEST_F(OutlineMovesTest, TheFocusStaysBehindSoASecondMoveMovesTheNextLine) {
    startOn({"Q", "  q", "N", "T", "U"});
    focusRow(0);
    outlineAction(editor(), kDown);
    EXPECT_THAT(rows(), ElementsAre("N", "Q", "  q", "T", "U"));
    EXPECT_EQ(view().rowString(view().selectedIndex()), "N");
    // The focus is still at row 0, now N, so this moves N down past Q and its child, to before T.
    outlineAction(editor(), kDown);
    EXPECT_THAT(rows(), ElementsAre("Q", "  q", "N", "T", "U"));
    // The moved subtree is what the clipboard holds now.
    EXPECT_EQ(readFile("kestobuffer.txt"), "N\n");
    // Row 4 is U; action 48 inserts the clipboard's line before it, which shows that the second
    // move replaced what the first had put there.
    focusRow(4);
    outlineAction(editor(), 48);
    EXPECT_THAT(rows(), ElementsAre("Q", "  q", "N", "T", "N", "U"));
    // One Undo for the insertion, then one for each move, newest first.
    menu_handler(11);
    menu_handler(11);
    menu_handler(11);
    EXPECT_THAT(rows(), ElementsAre("Q", "  q", "N", "T", "U"));
}

}  // namespace
