// Line editing in the platform keyboard, the line commands and Undo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/callbacks.h"
#include "app/commands/filecommands.h"
#include "tests/app/editor_harness.h"
#include "tests/support/document_probe.h"

using ::testing::ElementsAre;

namespace {

// Drives the editor with scripted keys, menu choices and keyboard input, then compares the rows,
// the undo stack, the modified flag, the focus and the trace of platform calls. A test loads its
// text with startOn, takes a traceMark just before the step it is about and looks only at trace
// lines after that mark, so the place of the mark decides what is counted. The flag follows the
// depth of the undo stack compared with the last read or save. Tests of particular record kinds
// plant a stack through DocumentProbe instead of producing it by edits.
class LineEditTest : public EditorTest {
protected:
    static std::string currentText() {
        return view().currentItem ? view().rowString(view().currentItem.index()) : "<none>";
    }
};

TEST_F(LineEditTest, OkOpensTheKeyboardWithTheLineAndRoomToGrow) {
    startOn("old text\nb\n");
    size_t mark = traceMark();
    run("key OK");
    // The last number is the buffer size: the 8 bytes of "old text" plus 1024 make 1032.
    EXPECT_TRUE(tracedSince(mark, "OpenKeyboard \"Edit\" \"old text\" 1032"));
    EXPECT_EQ(view().editBufferSize, 1032);
    // Opening the editor already counts as a change.
    EXPECT_TRUE(view().document.isModified());
    // A new mark leaves out whatever opening the keyboard painted, so the count below is the one
    // repaint for the accepted text.
    mark = traceMark();
    run("type new text");
    EXPECT_THAT(rows(), ElementsAre("new text", "b"));
    // The buffer is held only while the keyboard is open; after the text is accepted the pointer
    // must be null again.
    EXPECT_EQ(view().editBuffer, nullptr);
    ASSERT_EQ(view().document.undoStack().size(), 1u);
    EXPECT_EQ(view().document.undoStack()[0].kind, undoEdit);
    EXPECT_EQ(view().document.undoStack()[0].row, 0);
    // The record keeps the text from before the edit, since that is what Undo has to put back.
    EXPECT_EQ(view().document.undoStack()[0].text, "old text");
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
}

TEST_F(LineEditTest, LongLineGetsItsLengthPlusAKilobyte) {
    std::string line(5000, 'q');
    startOn(line + "\n");
    size_t mark = traceMark();
    // Taller than the screen, so OK does not edit it (it is never wholly
    // in view); the menu's Edit Line does.
    menuOn(0, "Edit Line");
    // The room grows with the line: 5000 bytes plus 1024 make 6024.
    EXPECT_EQ(countSince(mark, "OpenKeyboard \"Edit\" \"" + line + "\" 6024"), 1);
    // The typed string replaces the whole line and is not appended to it, so the old text is sent
    // again with one more letter, giving 5001 characters.
    run("type " + line + "r");
    EXPECT_EQ(rows()[0].size(), 5001u);
    EXPECT_EQ(rows()[0].back(), 'r');
}

TEST_F(LineEditTest, CancelledKeyboardChangesNothingButTheFlag) {
    startOn("a\nb\n");
    run("key OK");
    run("cancel");
    EXPECT_THAT(rows(), ElementsAre("a", "b"));
    // Only accepted text leaves a record. The flag was already set when the keyboard opened, so
    // after a cancel it is on although there is nothing to undo.
    EXPECT_TRUE(view().document.undoStack().empty());
    EXPECT_TRUE(view().document.isModified());
    EXPECT_EQ(view().editBuffer, nullptr);
}

TEST_F(LineEditTest, EditThenUndoRestoresTheLineAndClearsTheFlag) {
    startOn("a\nb\nc\n");
    run("key DOWN");
    run("key OK");
    run("type B");
    // Moves the focus off the edited row, so that the checks below show Undo bringing both
    // currentItem and the focus back from row 2 to row 1.
    run("key DOWN");
    holdOkOn(2);
    run("menu Undo");
    EXPECT_THAT(rows(), ElementsAre("a", "b", "c"));
    EXPECT_EQ(view().currentItem.index(), 1);
    EXPECT_EQ(view().selectedIndex(), 1);
    // The stack is back at the depth it had when the file was read, zero, so the flag goes off
    // even though opening the keyboard had set it.
    EXPECT_FALSE(view().document.isModified());
}

TEST_F(LineEditTest, UndoAfterSaveSetsTheFlag) {
    startOn("a\n");
    run("key OK");
    run("type A");
    // The save happens with one record on the stack. The Undo that follows takes the depth to
    // zero, where the text is "a" while the file holds "A", so the flag must come on.
    saveChosenPath(editor(), path("doc.txt"));
    EXPECT_FALSE(view().document.isModified());
    menuOn(0, "Undo");
    EXPECT_THAT(rows(), ElementsAre("a"));
    EXPECT_TRUE(view().document.isModified());
}

// The flag after each step of a session that reads, edits, saves and
// undoes: whether the rows differ from the file as last read or saved.
TEST_F(LineEditTest, TheFlagSaysWhetherTheTextDiffersFromTheLastReadOrSave) {
    struct Step {
        std::string command;  // "edit N TEXT", "save", "undo", "import"
        std::vector<std::string> rows;
        bool modified;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    writeFile("g.txt", "g1\ng2\n");
    const Case cases[] = {
        {"an inserted file is undone with the edits around it",
         {{"edit 1 B", {"a", "B"}, true},
          {"import", {"a", "g1", "g2", "B"}, true},
          {"edit 0 A", {"A", "g1", "g2", "B"}, true},
          {"undo", {"a", "g1", "g2", "B"}, true},
          {"undo", {"a", "B"}, true},
          {"undo", {"a", "b"}, false}}},
        {"undo back to a save clears it, past it sets it",
         {{"edit 0 b", {"b", "b"}, true},
          {"save", {"b", "b"}, false},
          {"edit 0 c", {"c", "b"}, true},
          {"undo", {"b", "b"}, false},
          {"undo", {"a", "b"}, true}}},
        // After undoing past the save a new change leaves no way back to
        // the saved text, even at the saved depth.
        {"a change below a save",
         {{"edit 0 A", {"A", "b"}, true},
          {"edit 1 B", {"A", "B"}, true},
          {"save", {"A", "B"}, false},
          {"undo", {"A", "b"}, true},
          {"undo", {"a", "b"}, true},
          {"edit 0 X", {"X", "b"}, true},
          {"edit 1 Y", {"X", "Y"}, true},
          {"edit 0 Z", {"Z", "Y"}, true},
          {"undo", {"X", "Y"}, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test body, so the state is reset before the text is loaded again;
        // otherwise the history and flag of one case would run into the next.
        resetKesto();
        emu::reset();
        startOn("a\nb\n");
        for (const Step& s : c.steps) {
            if (s.command == "save") {
                saveChosenPath(editor(), path("doc.txt"));
            } else if (s.command == "undo") {
                menuOn(0, "Undo");
            } else if (s.command == "import") {
                // The file goes in after the focused row: with the focus on row 0, the rows a, B
                // become a, g1, g2, B.
                focusRow(0);
                importChosenPath(editor(), path("g.txt"));
            } else {
                // In "edit 1 B" the row is the single digit at position 5 and the text starts at
                // position 7. A row of two digits would shift the text and be read wrongly.
                int row = s.command[5] - '0';
                menuOn(row, "Edit Line");
                run("type " + s.command.substr(7));
            }
            EXPECT_EQ(rows(), s.rows) << s.command;
            EXPECT_EQ(view().document.isModified(), s.modified) << s.command;
        }
    }
}

TEST_F(LineEditTest, DeleteLastRowAndUndoBringsItBackAtTheEnd) {
    startOn("a\nb\nc\n");
    size_t mark = traceMark();
    menuOn(2, "Edit > Delete");
    EXPECT_THAT(rows(), ElementsAre("a", "b"));
    // The current row was the deleted one, so the reference points at nothing, while the focus,
    // which is kept apart from it, has moved to a row that still exists.
    EXPECT_EQ(view().currentItem.index(), -1);
    EXPECT_TRUE(view().document.isModified());
    // The focus went to the new last row, shown by one repaint.
    EXPECT_EQ(view().selectedIndex(), 1);
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
    // Opens the menu where the focus already is, which relies on the deletion having left it on a
    // valid row.
    run("hold OK");
    // Taken with the menu already open, so that the repaint counted below belongs to the Undo.
    mark = traceMark();
    run("menu Undo");
    EXPECT_THAT(rows(), ElementsAre("a", "b", "c"));
    EXPECT_EQ(currentText(), "c");
    EXPECT_EQ(view().selectedIndex(), 2);
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
}

TEST_F(LineEditTest, InsertAfterTypedThenUndoneTwice) {
    startOn("a\nb\n");
    size_t mark = traceMark();
    menuOn(0, "Edit > Insert After");
    EXPECT_TRUE(tracedSince(mark, "OpenKeyboard \"Edit\" \"\" 1024"));
    run("type x");
    EXPECT_THAT(rows(), ElementsAre("a", "x", "b"));
    // Inserting the row and filling it are two records. The first Undo therefore only empties the
    // row, and the second one takes it away.
    ASSERT_EQ(view().document.undoStack().size(), 2u);
    EXPECT_EQ(view().document.undoStack()[0].kind, undoInsert);
    EXPECT_EQ(view().document.undoStack()[0].row, 1);
    EXPECT_EQ(view().document.undoStack()[1].kind, undoEdit);
    menuOn(0, "Undo");
    EXPECT_THAT(rows(), ElementsAre("a", "", "b"));
    menuOn(0, "Undo");
    EXPECT_THAT(rows(), ElementsAre("a", "b"));
    EXPECT_EQ(view().currentItem.index(), -1);
}

TEST_F(LineEditTest, CopyLineThenInsertBeforePastesIt) {
    startOn("abc\nz\n");
    menuOn(0, "Edit > Copy Line");
    EXPECT_EQ(view().copiedLine, "abc");
    // Copying touches no row and adds no record, so the flag stays off.
    EXPECT_FALSE(view().document.isModified());
    size_t mark = traceMark();
    menuOn(1, "Edit > Insert Before");
    // The new row starts with the copied line, and the buffer is sized from that text: 3 bytes
    // plus 1024 make 1027.
    EXPECT_TRUE(tracedSince(mark, "OpenKeyboard \"Edit\" \"abc\" 1027"));
    run("enter");
    EXPECT_THAT(rows(), ElementsAre("abc", "abc", "z"));
    // The new row takes the place of the row it was inserted before, index 1, and "z" moves down
    // to 2.
    EXPECT_EQ(view().currentItem.index(), 1);
}

TEST_F(LineEditTest, CancelAfterInsertLeavesTheEmptyRowForUndo) {
    startOn("a\n");
    menuOn(0, "Edit > Insert After");
    run("cancel");
    EXPECT_THAT(rows(), ElementsAre("a", ""));
    // The row is inserted before the keyboard opens, so the cancel gives up the typing but not the
    // insertion. Its one record lets Undo remove the empty row.
    ASSERT_EQ(view().document.undoStack().size(), 1u);
    menuOn(0, "Undo");
    EXPECT_THAT(rows(), ElementsAre("a"));
}

TEST_F(LineEditTest, NewAsksNothingAndStartsAnEmptyRowInTheKeyboard) {
    startOn("a\nb\n");
    // Gives the document a change and an undo record, so that the checks below show New dropping
    // both without a question.
    menuOn(0, "Edit > Delete");
    ASSERT_TRUE(view().document.isModified());
    size_t mark = traceMark();
    run("hold OK");
    run("menu File > New");
    EXPECT_EQ(countSince(mark, "Dialog"), 0);
    EXPECT_TRUE(tracedSince(mark, "OpenKeyboard \"Edit\" \"\" 1024"));
    // A new document has one empty row, not none, which gives the keyboard a row to edit.
    EXPECT_THAT(rows(), ElementsAre(""));
    EXPECT_TRUE(view().document.undoStack().empty());
    EXPECT_EQ(editor().mainScreen->fileName(), "");
    run("cancel");
    // Unlike Insert After, New records no insertion for its first row, so after a cancel there is
    // nothing that Undo could remove.
    EXPECT_TRUE(view().document.undoStack().empty());
}

TEST_F(LineEditTest, CommandsWithoutACurrentRowDoNothing) {
    startOn("a\nb\n");
    // The deletion leaves the focus on "b" but currentItem without a row, which is the state the
    // commands have to cope with.
    menuOn(0, "Edit > Delete");
    ASSERT_EQ(view().currentItem.index(), -1);
    for (int index : {6, 7, 8, 9, 10}) {
        SCOPED_TRACE(index);
        size_t mark = traceMark();
        // The handler is called directly, without opening the menu first, so that currentItem
        // stays without a row.
        menu_handler(index);
        EXPECT_THAT(rows(), ElementsAre("b"));
        EXPECT_EQ(countSince(mark, "OpenKeyboard"), 0);
        // The one record is that of the deletion above. A command that acted would have added to
        // it or taken it away.
        EXPECT_EQ(view().document.undoStack().size(), 1u);
    }
}

TEST_F(LineEditTest, NothingToUndo) {
    startOn("a\n");
    size_t mark = traceMark();
    // With an empty stack Undo shows a message and returns without repainting or touching the
    // flag.
    view().undo();
    EXPECT_TRUE(tracedSince(mark, "Message 4 \"Undo\" \"Nothing to undo\" 60000"));
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 0);
    EXPECT_FALSE(view().document.isModified());
}

// One Undo run on a planted stack over the rows a, b, c, d. The records need not fit those rows,
// which allows cases with row numbers that do not exist.
struct UndoCase {
    const char* what;
    // The last record is the newest and is taken first. A group record lies above its members and
    // counts them in its third field: with 3 in it, the edits "AA" on row 0, "C" on row 2 and "A"
    // on row 0 are undone in that order, which leaves A, b, C, d.
    std::vector<UndoRecord> stack;  // oldest first
    std::vector<std::string> rows;  // after one Undo of a, b, c, d
    std::string current;            // text of currentItem, "<none>"
    // A group takes its members with it: three records with a group of one on top leave a single
    // record, the "keep" edit.
    size_t left;                    // records left
    // After the Undo the flag is on exactly when the records left differ from this depth. With one
    // record left, a clean depth of 1 turns it off and a depth of 0 leaves it on.
    size_t clean;                   // the depth of the last read or save
    bool modifiedAfter;
    // With one record below a pair, the first run restores "C" on row 2 and the second has nothing
    // left, so the message appears although a row was changed.
    bool nothingToUndo;  // an inner run found the stack empty
};

TEST_F(LineEditTest, UndoOfEveryRecordKind) {
    const std::vector<std::string> abcd = {"a", "b", "c", "d"};
    // A value that matches no stack size, for a history from which the file's text cannot be
    // reached again; the flag then stays on after the Undo.
    const size_t none = DocumentProbe::noCleanDepth;
    // The flag is on before every Undo; after it, it says whether the stack
    // is at another depth than the last read or save.
    // clang-format off
    const UndoCase cases[] = {
        {"0: the text returns", {{undoEdit, 1, 0, "old"}},
         {"a", "old", "c", "d"}, "old", 0, 0, false, false},
        {"0 of a row that is gone", {{undoEdit, 9, 0, "old"}},
         abcd, "<none>", 0, 0, false, false},
        {"1: the inserted row goes", {{undoInsert, 1, 0, ""}},
         {"a", "c", "d"}, "<none>", 0, 0, false, false},
        {"1 of a row that is gone", {{undoInsert, -1, 0, ""}},
         abcd, "<none>", 0, 0, false, false},
        {"2: the deleted row returns", {{undoDelete, 1, 0, "x"}},
         {"a", "x", "b", "c", "d"}, "x", 0, 0, false, false},
        {"2 past the end appends", {{undoDelete, 7, 0, "x"}},
         {"a", "b", "c", "d", "x"}, "x", 0, 0, false, false},
        {"3: a group of edits, newest first",
         {{undoEdit, 0, 0, "A"}, {undoEdit, 2, 0, "C"}, {undoEdit, 0, 0, "AA"}, {undoEditGroup, -1, 3, ""}},
         {"A", "b", "C", "d"}, "A", 0, 0, false, false},
        {"4: a group of insertions", {{undoInsert, 1, 0, ""}, {undoInsert, 2, 0, ""}, {undoInsertGroup, -1, 2, ""}},
         {"a", "d"}, "<none>", 0, 0, false, false},
        {"5: a group of deletions (rows 1 and 2 deleted at 1)",
         {{undoDelete, 1, 0, "y"}, {undoDelete, 1, 0, "z"}, {undoDeleteGroup, -1, 2, ""}},
         {"a", "y", "z", "b", "c", "d"}, "y", 0, 0, false, false},
        {"5 past the end appends in order", {{undoDelete, 4, 0, "y"}, {undoDelete, 5, 0, "z"}, {undoDeleteGroup, -1, 2, ""}},
         {"a", "b", "c", "d", "y", "z"}, "y", 0, 0, false, false},
        {"a group below older records keeps them",
         {{undoEdit, 3, 0, "keep"}, {undoEdit, 1, 0, "B"}, {undoEditGroup, -1, 1, ""}},
         {"a", "B", "c", "d"}, "B", 1, 0, true, false},
        {"a group counting more records than there are", {{undoEdit, 1, 0, "B"}, {undoEditGroup, -1, 5, ""}},
         {"a", "B", "c", "d"}, "B", 0, 0, false, false},
        {"an unknown kind is dropped", {{9, 1, 0, "x"}},
         abcd, "<none>", 0, 0, false, false},
        {"records are left above the read", {{undoEdit, 0, 0, "A"}, {undoEdit, 1, 0, "B"}},
         {"a", "B", "c", "d"}, "B", 1, 0, true, false},
        {"back to a save", {{undoEdit, 0, 0, "A"}, {undoEdit, 1, 0, "B"}},
         {"a", "B", "c", "d"}, "B", 1, 1, false, false},
        {"past a save", {{undoEdit, 1, 0, "B"}},
         {"a", "B", "c", "d"}, "B", 0, 1, true, false},
        {"no depth is the file's", {{undoEdit, 1, 0, "B"}},
         {"a", "B", "c", "d"}, "B", 0, none, true, false},
        // Kind 6 runs Undo twice; the flag is that of where the stack ends.
        {"6: two operations undone together", {{undoEdit, 0, 0, "A"}, {undoEdit, 3, 0, "D"}, {undoPair, -1, 0, ""}},
         {"A", "b", "c", "D"}, "A", 0, 0, false, false},
        {"6 past a save", {{undoEdit, 0, 0, "A"}, {undoEdit, 3, 0, "D"}, {undoPair, -1, 0, ""}},
         {"A", "b", "c", "D"}, "A", 0, 3, true, false},
        {"6 with one record below", {{undoEdit, 2, 0, "C"}, {undoPair, -1, 0, ""}},
         {"a", "b", "C", "d"}, "C", 0, 0, false, true},
    };
    // clang-format on
    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        emu::reset();
        startOn("a\nb\nc\nd\n");
        // The history is planted after the text is loaded, so that it replaces whatever history
        // the loading left.
        DocumentProbe::setHistory(view().document, c.stack);
        DocumentProbe::setCleanDepth(view().document, c.clean);
        DocumentProbe::setModified(view().document, true);
        view().currentItem = RowRef();
        size_t mark = traceMark();
        view().undo();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(currentText(), c.current);
        EXPECT_EQ(view().document.undoStack().size(), c.left);
        EXPECT_EQ(view().document.isModified(), c.modifiedAfter);
        // Matches the start of the trace line only, so the wording of the message does not matter
        // here.
        EXPECT_EQ(countSince(mark, "Message 4 \"Undo\""), c.nothingToUndo ? 1 : 0);
        // However many rows it touched, Undo repaints once.
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
        if (view().currentItem) {
            EXPECT_EQ(view().selectedIndex(), view().currentItem.index());
        }
        // The selection stays on a row of the document.
        EXPECT_LT(view().selectedIndex(), static_cast<int>(view().rowCount()));
    }
}

TEST_F(LineEditTest, UndoOfLargeGroupsRestoresTheDocument) {
    // 20,000 rows deleted one by one at the same place and re-inserted
    // by one Undo; then the reverse for insertions.
    std::string doc;
    // Each row's text is its own index, so a row put back in the wrong place shows up in the
    // comparison.
    for (int i = 0; i < 50000; ++i) doc += std::to_string(i) + "\n";
    startOn(doc);
    std::vector<std::string> before = rows();
    std::vector<UndoRecord> stack;
    for (int i = 0; i < 20000; ++i) {
        // The text has to be read before the row is erased. As the rows below move up, index 1000
        // yields the original rows 1000 to 20999 in turn.
        stack.push_back({undoDelete, 1000, 0, view().rowString(1000)});
        view().document.erase(1000, 1);
    }
    stack.push_back({undoDeleteGroup, -1, 20000, ""});
    DocumentProbe::setHistory(view().document, stack);
    view().undo();
    EXPECT_EQ(rows(), before);
    EXPECT_TRUE(view().document.undoStack().empty());
    // The current row ends up on the first row of the restored block, the one whose record is the
    // oldest in the group.
    EXPECT_EQ(currentText(), "1000");

    stack.clear();
    for (int i = 0; i < 20000; ++i) {
        // Inserting at a rising index puts the new rows in one block, from 30001 to 50000, in the
        // middle of the old ones. The records must carry the same indexes.
        view().document.insert(30001 + i, "new");
        stack.push_back({undoInsert, 30001 + i, 0, ""});
    }
    stack.push_back({undoInsertGroup, -1, 20000, ""});
    DocumentProbe::setHistory(view().document, stack);
    view().undo();
    EXPECT_EQ(rows(), before);
}

TEST_F(LineEditTest, UndoOfAGroupThatRemovesTheFocusedRowMovesTheFocusOn) {
    startOn("a\nb\nc\nd\n");
    focusRow(1);
    // Both records name row 1. Removing it the first time takes "b", and "c" moves up into its
    // place to be taken by the second.
    DocumentProbe::setHistory(
        view().document,
        {{undoInsert, 1, 0, ""}, {undoInsert, 1, 0, ""}, {undoInsertGroup, -1, 2, ""}});
    view().undo();
    EXPECT_THAT(rows(), ElementsAre("a", "d"));
    // The focus keeps its index, where "d" now stands.
    EXPECT_EQ(view().selectedIndex(), 1);
    DocumentProbe::setHistory(view().document,
                              {{undoInsert, 1, 0, ""}, {undoInsertGroup, -1, 1, ""}});
    view().undo();
    EXPECT_THAT(rows(), ElementsAre("a"));
    // The removed row was the last one, so there is no following row and the focus falls back to
    // row 0.
    EXPECT_EQ(view().selectedIndex(), 0);
}

TEST_F(LineEditTest, TapOnARowEditsIt) {
    startOn("a\nb\nc\n");
    // Just inside the row's left edge (rows start 4 pixels into the view):
    // the label column and the text both belong to the row.
    std::string at = std::to_string(view().x + 6) + " " + std::to_string(view().rowTop(2) + 2);
    run("event 30 " + at);
    size_t mark = traceMark();
    // The first event came before the mark, so the keyboard and the single repaint are the work of
    // this second one.
    run("event 29 " + at);
    EXPECT_TRUE(tracedSince(mark, "OpenKeyboard \"Edit\" \"c\" 1025"));
    EXPECT_EQ(view().currentItem.index(), 2);
    EXPECT_EQ(view().selectedIndex(), 2);
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
}

TEST_F(LineEditTest, TextThatShrinksBelowItsScrollPositionStaysInView) {
    // Moved to, a line taller than the view is shown to its end; edited
    // short, or deleted, the text is then far shorter than the scroll
    // position, and the view must still show its rows.
    const char* const endings[] = {"type y", "menu Edit > Delete"};
    for (const char* ending : endings) {
        SCOPED_TRACE(ending);
        resetKesto();
        emu::reset();
        startOn("short\n" + std::string(6000, 'w') + "\nlast\n");
        run("key DOWN");
        // If the view had not scrolled, the checks below would pass without testing anything.
        ASSERT_GT(view().scrollOffset, 0);
        if (std::string(ending) == "type y") {
            run("key OK");
        } else {
            run("hold OK");
        }
        run(ending);
        // Taken from the row count because the endings differ: an edit leaves three rows, a
        // deletion two.
        size_t last = view().rowCount() - 1;
        EXPECT_GE(view().rowTop(0), view().y);
        // Together with the check on row 0 this means that the whole text lies within the view,
        // from its first row to the bottom of its last.
        EXPECT_LE(view().rowTop(last) + view().rowHeight(last), view().y + view().getHeight());
        // The rows are where they show: Down and OK reach the last line.
        run("key DOWN");
        size_t mark = traceMark();
        run("key OK");
        EXPECT_TRUE(tracedSince(mark, "OpenKeyboard \"Edit\" \"last\" 1028"));
        run("cancel");
    }
}

}  // namespace
