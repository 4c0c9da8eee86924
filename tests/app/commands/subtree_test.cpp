// The subtree clipboard, export and import, Delete Subtree and new outline
// lines, driven through the outline dispatcher on the focused row.
#include "app/commands/subtree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/callbacks.h"
#include "app/commands/filecommands.h"
#include "app/document/outline.h"
#include "tests/app/editor_harness.h"
#include "tests/support/filesizelimit.h"
#include "toolkit/pbfilechooser.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Runs each command as the menu would, by its number through outlineAction, or calls exportSubtree
// and importSubtreeFile directly. A test loads a document with startOn, puts the focus on a row,
// takes a trace mark and acts; it then compares the rows, the undo stack, the modified flag, the
// messages and the files in its private folder. The mark has to come before the action, since the
// trace checks look only at what follows it. Copy, Cut and Paste share one state outside the
// document, the clipboard file, which tests also write themselves. Tests that loop over cases end
// each round with resetKesto, so that the next startOn begins afresh.
class SubtreeTest : public EditorTest {
protected:
    void TearDown() override {
        // The chooser hangs on a static pointer and so would outlive the test that opened it. In
        // tests that never open one the pointer is null, and deleting null does nothing.
        delete PBFileChooser::chooserInstance;
        EditorTest::TearDown();
    }
    std::string clipboard() const { return readFile("kestobuffer.txt"); }
    // Undo as the menu runs it.
    static void undo() { menu_handler(11); }
    // Builds the whole trace line, so the comparison covers the path as well as the wording. With
    // "import" and "/x" it gives: Message 4 "Error" "Can't import file:/x" 50000. No space follows
    // "file:".
    static std::string errorLine(const std::string& what, const std::string& p) {
        return "Message 4 \"Error\" \"Can't " + what + " file:" + p + "\" 50000";
    }
};

// The unit is the number of spaces per level, focus is a row counted from 0, and bytes is the
// exact clipboard content, line ends included.
struct CopyCase {
    const char* what;
    int unit;
    std::vector<std::string> doc;
    int focus;
    std::string bytes;
};

// Each line loses the indentation of the root's level, (level - 1) * unit spaces, or as many as it
// has. In the unit 4 case the root is at level 2, so four go: the 9 spaces before C become 5. In
// the xyz case four are due: the root has only three and loses those, while the child keeps 3 of
// its 7.
TEST_F(SubtreeTest, CopyWritesTheSubtreeWithoutTheRootsIndentation) {
    const CopyCase cases[] = {
        {"root at level 2", 2, {"x", "  A", "    B", "      C", "  D"}, 1, "A\n  B\n    C\n"},
        {"a root without children", 2, {"A", "B"}, 0, "A\n"},
        {"a whole document", 2, {"A", "  B", "  C"}, 0, "A\n  B\n  C\n"},
        {"an empty line ends it", 2, {"A", "  B", "", "  C"}, 0, "A\n  B\n"},
        {"unit 4", 4, {"    A", "        B", "         C", "D"}, 0, "A\n    B\n     C\n"},
        {"carriage returns stay", 2, {"A\r", "  B\r"}, 0, "A\r\n  B\r\n"},
        // Three spaces are level 3 and would need four removed: only the
        // spaces go, never text.
        {"a root short of its indentation", 2, {"   xyz", "       child"}, 0, "xyz\n   child\n"},
        // With unit 3 a level-2 child may have fewer spaces than the four
        // the re-indentation uses.
        {"an odd unit", 3, {"A", " B", "     C"}, 0, "A\n B\n     C\n"},
        {"an empty subtree line", 2, {"  A", ""}, 0, "A\n"},
        // A subtree whose text is one empty line is that line, not an
        // empty file.
        {"a single empty line", 2, {"x", "", "y"}, 1, "\n"},
        {"a root of only spaces", 2, {"x", "    ", "y"}, 1, "\n"},
        {"a root of only spaces with a child", 2, {"  ", "      z"}, 0, "\n    z\n"},
    };
    for (const CopyCase& c : cases) {
        startOn(lines(c.doc));
        // Set before the command runs, because both the extent of the subtree and the number of
        // spaces removed depend on the unit.
        editor().mainScreen->indentation = c.unit;
        focusRow(c.focus);
        size_t mark = traceMark();
        outlineAction(editor(), 46);
        EXPECT_EQ(clipboard(), c.bytes) << c.what;
        // Copy only reads: it must leave no undo entry and no modified flag, or Quit would ask
        // about a document nobody changed.
        EXPECT_THAT(rows(), ElementsAreArray(c.doc)) << c.what;
        EXPECT_TRUE(view().document.undoStack().empty()) << c.what;
        EXPECT_FALSE(view().document.isModified()) << c.what;
        EXPECT_EQ(countSince(mark, "Message"), 0) << c.what;
        resetKesto();
    }
}

// A subtree that is one empty line (or only spaces) goes out and comes
// back as that line, through the clipboard and through an exported file.
TEST_F(SubtreeTest, AnEmptyLineSurvivesCutAndPasteAndExportAndImport) {
    struct Case {
        const char* what;
        std::vector<std::string> doc;
        int focus;  // the line taken out and put back
    };
    // Before the line that took its place, or after the line before it at
    // the end of the document.
    auto putBack = [](int at, const std::string& file) {
        // Cutting row 2 of three leaves two rows, so at is 2, before is false and the line goes in
        // below row 1. Cutting row 1 leaves a row 1 to insert before. Either way the neighbour's
        // level gives the line its spaces back, which the file does not hold.
        bool before = static_cast<size_t>(at) < view().rowCount();
        focusRow(before ? at : at - 1);
        importSubtreeFile(editor(), file, importAsSibling, before);
    };
    const Case cases[] = {
        {"an empty line", {"A", "", "B"}, 1},
        {"a line of spaces at its level", {"A", "  ", "  B"}, 1},
        {"spaces at the end of the document", {"A", "  x", "  "}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOn(lines(c.doc));
        focusRow(c.focus);
        outlineAction(editor(), 47);
        // One line has to be gone before putBack runs, since it judges from the row count whether
        // the line stood last. A fatal check stops here rather than comparing rows that were never
        // cut.
        ASSERT_EQ(view().rowCount(), c.doc.size() - 1);
        putBack(c.focus, path("kestobuffer.txt"));
        EXPECT_THAT(rows(), ElementsAreArray(c.doc));

        // The first round left the document as it began, so the second can expect the same rows.
        // Export does not delete, hence the separate Delete Subtree before the line is put back.
        focusRow(c.focus);
        ASSERT_TRUE(exportSubtree(editor(), path("one.txt")));
        EXPECT_EQ(readFile("one.txt"), "\n");
        outlineAction(editor(), 42);
        putBack(c.focus, path("one.txt"));
        EXPECT_THAT(rows(), ElementsAreArray(c.doc));
        resetKesto();
    }
}

TEST_F(SubtreeTest, CutDeletesAndOneUndoRestoresTheDocument) {
    startOn("r\n  a\n    b\n  c\nd\n");
    focusRow(1);
    size_t mark = traceMark();
    outlineAction(editor(), 47);
    EXPECT_EQ(clipboard(), "a\n  b\n");
    EXPECT_THAT(rows(), ElementsAre("r", "  c", "d"));
    EXPECT_TRUE(view().document.isModified());
    EXPECT_EQ(view().selectedIndex(), 1);  // the line that followed
    // Two lines go, yet the screen is updated once, after the whole removal.
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
    // One entry per deleted line, then the group entry on top. Both lines are recorded at row 1:
    // once "  a" is gone, "    b" has moved up into its place. The group's count of 2 tells a
    // single undo how many entries belong together.
    ASSERT_EQ(view().document.undoStack().size(), 3u);
    EXPECT_EQ(view().document.undoStack()[0].kind, undoDelete);
    EXPECT_EQ(view().document.undoStack()[0].row, 1);
    EXPECT_EQ(view().document.undoStack()[1].row, 1);
    EXPECT_EQ(view().document.undoStack()[2].kind, undoDeleteGroup);
    EXPECT_EQ(view().document.undoStack()[2].count, 2);
    undo();
    EXPECT_THAT(rows(), ElementsAre("r", "  a", "    b", "  c", "d"));
    EXPECT_TRUE(view().document.undoStack().empty());
}

// Cut and Paste each leave a group of their own, so the first undo takes back the paste alone and
// the second brings the cut lines back.
TEST_F(SubtreeTest, CutThenPasteElsewhereUndoesInTwoSteps) {
    startOn("A\n  a1\nB\n  b1\n");
    focusRow(0);
    outlineAction(editor(), 47);
    EXPECT_THAT(rows(), ElementsAre("B", "  b1"));
    focusRow(1);
    size_t mark = traceMark();
    outlineAction(editor(), 48);
    // The paste goes in before "  b1", a level-2 line, so both clipboard lines gain two spaces.
    // They take rows 1 and 2, which pushes the focused line from row 1 to row 3.
    EXPECT_THAT(rows(), ElementsAre("B", "  A", "    a1", "  b1"));
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
    EXPECT_EQ(view().currentItem.index(), 2);  // the last inserted line
    EXPECT_EQ(view().selectedIndex(), 3);      // the focus stays
    undo();
    EXPECT_THAT(rows(), ElementsAre("B", "  b1"));
    undo();
    EXPECT_THAT(rows(), ElementsAre("A", "  a1", "B", "  b1"));
}

TEST_F(SubtreeTest, PasteBeforeIndentsForTheLinesLevel) {
    startOn("x\n  y\n    z\n");
    // The last line has no line end and must still arrive as a line of its own.
    writeFile("kestobuffer.txt", "A\n  B\n    C");
    focusRow(2);
    outlineAction(editor(), 48);
    // The focused line is at level 3, so four spaces go before each pasted line and the steps
    // between them stay: 0, 2 and 4 become 4, 6 and 8.
    EXPECT_THAT(rows(), ElementsAre("x", "  y", "    A", "      B", "        C", "    z"));
    ASSERT_EQ(view().document.undoStack().size(), 4u);
    // Insertions are recorded at rising rows, 2, 3 and 4, unlike deletions, which repeat one row.
    // Undo has to take them back from the last to the first for these rows to hold.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(view().document.undoStack()[k].kind, undoInsert);
        EXPECT_EQ(view().document.undoStack()[k].row, 2 + k);
    }
    EXPECT_EQ(view().document.undoStack()[3].kind, undoInsertGroup);
    EXPECT_EQ(view().document.undoStack()[3].count, 3);
    // Pasted lines are a change Quit asks about; undoing all of them, on a
    // document as it was read, clears the flag again.
    EXPECT_TRUE(view().document.isModified());
    undo();
    EXPECT_THAT(rows(), ElementsAre("x", "  y", "    z"));
    EXPECT_FALSE(view().document.isModified());
}

// Paste reads the clipboard as an import, so a missing file gives the import message with the
// clipboard's path.
TEST_F(SubtreeTest, PasteWithoutAClipboardReportsItAndChangesNothing) {
    startOn("a\n");
    size_t mark = traceMark();
    outlineAction(editor(), 48);
    EXPECT_TRUE(tracedSince(mark, errorLine("import", path("kestobuffer.txt"))));
    EXPECT_THAT(rows(), ElementsAre("a"));
    EXPECT_TRUE(view().document.undoStack().empty());
}

// The file member is the raw text to import, focus the anchor row and rows the whole document
// expected afterwards.
struct ImportCase {
    const char* what;
    std::string file;
    int focus;
    ImportLevel level;
    std::vector<std::string> rows;
};

// A child import indents one level deeper than the anchor, a sibling import as deep as the anchor.
// A line end closes a line and starts no further one, so "p\n  q\n" is two lines. An empty line
// inside the file gets the indentation too: below "  a1" it becomes two spaces.
TEST_F(SubtreeTest, ImportPlacesTheFilesLinesAtTheAnchor) {
    // clang-format off
    const ImportCase cases[] = {
        {"as a child of a level-1 line", "p\n  q\n", 0, importAsChild,
         {"A", "  p", "    q", "  a1", "B"}},
        // As a sibling the lines go straight below the line, so its
        // children now belong to the last imported line.
        {"as a sibling of a level-1 line", "p\n  q\n", 0, importAsSibling,
         {"A", "p", "  q", "  a1", "B"}},
        {"no line end at the end", "p\nq", 2, importAsSibling, {"A", "  a1", "B", "p", "q"}},
        {"a carriage return stays", "p\r\nq\r\n", 2, importAsSibling,
         {"A", "  a1", "B", "p\r", "q\r"}},
        {"empty lines inside", "p\n\nq\n", 1, importAsSibling,
         {"A", "  a1", "  p", "  ", "  q", "B"}},
    };
    // clang-format on
    for (const ImportCase& c : cases) {
        startOn("A\n  a1\nB\n");
        writeFile("in.txt", c.file);
        focusRow(c.focus);
        size_t mark = traceMark();
        EXPECT_TRUE(importSubtreeFile(editor(), path("in.txt"), c.level, false)) << c.what;
        EXPECT_THAT(rows(), ElementsAreArray(c.rows)) << c.what;
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 1) << c.what;
        // The lines go in below the anchor, so its row number does not move.
        EXPECT_EQ(view().selectedIndex(), c.focus) << c.what;
        // However many lines came in, one undo removes them all.
        undo();
        EXPECT_THAT(rows(), ElementsAre("A", "  a1", "B")) << c.what;
        resetKesto();
    }
}

// An empty file counts as success with nothing to insert: the result is true and no undo entry is
// left, not even an empty group. A file that cannot be read gives false and a message.
TEST_F(SubtreeTest, ImportOfAnEmptyOrUnreadableFileInsertsNothing) {
    startOn("A\n");
    writeFile("empty.txt", "");
    EXPECT_TRUE(importSubtreeFile(editor(), path("empty.txt"), importAsSibling, false));
    EXPECT_THAT(rows(), ElementsAre("A"));
    EXPECT_TRUE(view().document.undoStack().empty());

    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    // Opening a pipe for reading normally waits until somebody writes to it. Nobody does here, so
    // an import that simply opened the path would hang the test.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    // The last is a regular file whose first read fails (EIO at address 0):
    // a read error is no empty file.
    for (const std::string& p :
         {path("missing.txt"), path("folder"), path("pipe"), std::string("/proc/self/mem")}) {
        // A fresh mark for each path, so that the message of an earlier one cannot satisfy the
        // check.
        size_t mark = traceMark();
        EXPECT_FALSE(importSubtreeFile(editor(), p, importAsChild, false)) << p;
        EXPECT_TRUE(tracedSince(mark, errorLine("import", p))) << p;
    }
    EXPECT_THAT(rows(), ElementsAre("A"));
    EXPECT_TRUE(view().document.undoStack().empty());
}

TEST_F(SubtreeTest, ImportMessageCarriesTheWholeLongPath) {
    startOn("A\n");
    // Each name stays below the usual limit of 255 bytes while the whole path passes 600, so a
    // message built in a short fixed buffer would lose its end.
    std::string longName = path(std::string(200, 'n') + "/" + std::string(200, 'm') + "/" +
                                std::string(200, 'o') + ".txt");
    size_t mark = traceMark();
    EXPECT_FALSE(importSubtreeFile(editor(), longName, importAsSibling, false));
    EXPECT_TRUE(tracedSince(mark, errorLine("import", longName)));
}

TEST_F(SubtreeTest, DeleteSubtreeCases) {
    // The row focusAfter is that of the line which moved up into the gap, the last row if the
    // subtree ended the document, or -1 if no line is left.
    struct Case {
        const char* what;
        std::string doc;
        int focus;
        std::vector<std::string> rows;
        int focusAfter;
    } const cases[] = {
        {"the only line", "A\n", 0, {}, -1},
        {"stops at an empty line", "A\n  b\n\n  c\nD\n", 0, {"", "  c", "D"}, 0},
        {"a subtree that ends the document", "A\nB\n  b\n", 1, {"A"}, 0},
        {"a deep line only", "A\n  b\n    c\n  d\n", 2, {"A", "  b", "  d"}, 2},
    };
    for (const Case& c : cases) {
        startOn(c.doc);
        focusRow(c.focus);
        // The current item is put on a line about to be deleted, to see that it is cleared and
        // does not end up naming whichever line takes that row.
        view().currentItem = RowRef::at(c.focus);
        size_t mark = traceMark();
        outlineAction(editor(), 42);
        EXPECT_THAT(rows(), ElementsAreArray(c.rows)) << c.what;
        EXPECT_EQ(view().selectedIndex(), c.focusAfter) << c.what;
        EXPECT_EQ(view().currentItem.index(), -1) << c.what;
        EXPECT_TRUE(view().document.isModified()) << c.what;
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 1) << c.what;
        undo();
        std::vector<std::string> back;
        // Splits the document into the rows that undo must restore: for "A\nB\n" it finds the line
        // ends at 1 and 3 and pushes A and B. Each doc must end with a line end, because otherwise
        // find gives npos, e + 1 wraps to 0 and the loop starts over without end.
        for (size_t i = 0; i < c.doc.size();) {
            size_t e = c.doc.find('\n', i);
            back.push_back(c.doc.substr(i, e - i));
            i = e + 1;
        }
        EXPECT_THAT(rows(), ElementsAreArray(back)) << c.what;
        resetKesto();
    }
}

TEST_F(SubtreeTest, InsertOutlineLineGoesRightBelowAndOpensTheEditor) {
    // Action 41 opens a line at the level of the focused "  B", action 40 one level deeper. Both
    // put it at row 2, ahead of the child "    b".
    struct Case {
        int action;
        std::string start;
    } const cases[] = {{41, "  "}, {40, "    "}};
    for (const Case& c : cases) {
        startOn("A\n  B\n    b\nC\n");
        focusRow(1);
        size_t mark = traceMark();
        outlineAction(editor(), c.action);
        EXPECT_THAT(rows(), ElementsAre("A", "  B", c.start, "    b", "C"));
        // The last number in the trace follows the length of the text the editor opens with: 1026
        // for two spaces, 1028 for four.
        EXPECT_TRUE(tracedSince(mark, "OpenKeyboard \"Edit\" \"" + c.start + "\" " +
                                          std::to_string(1024 + c.start.size())))
            << c.action;
        ASSERT_EQ(view().document.undoStack().size(), 1u);
        EXPECT_EQ(view().document.undoStack()[0].kind, undoInsert);
        EXPECT_EQ(view().document.undoStack()[0].row, 2);
        // The typed text replaces the whole line, so it has to repeat the indentation.
        run("type " + c.start + "new");
        EXPECT_EQ(rows()[2], c.start + "new");
        // Inserting the line and editing it are separate entries, so it takes two undos to get
        // back to the start.
        EXPECT_EQ(view().document.undoStack().size(), 2u);
        undo();
        undo();
        EXPECT_THAT(rows(), ElementsAre("A", "  B", "    b", "C"));
        resetKesto();
    }
}

// With no rows there is no focus, and the selected index is -1. Copy and Cut still write the
// clipboard, as an empty file, while the other commands do nothing.
TEST_F(SubtreeTest, CommandsWithoutAFocusedRow) {
    startOn("");
    ASSERT_EQ(view().selectedIndex(), -1);
    outlineAction(editor(), 46);
    EXPECT_TRUE(fileExists("kestobuffer.txt"));
    EXPECT_EQ(clipboard(), "");
    // Copy has already left the file empty, so it is filled first; otherwise a Cut that wrote
    // nothing would pass as well.
    writeFile("kestobuffer.txt", "x");
    outlineAction(editor(), 47);
    EXPECT_EQ(clipboard(), "");
    // Cut has just emptied the clipboard, so the Paste among these (48) finds a file but no lines
    // in it.
    for (int action : {40, 41, 42, 48, 50, 51, 52, 53}) outlineAction(editor(), action);
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(view().document.undoStack().empty());
    size_t mark = traceMark();
    EXPECT_FALSE(importSubtreeFile(editor(), path("none.txt"), importAsSibling, false));
    EXPECT_TRUE(tracedSince(mark, errorLine("import", path("none.txt"))));
}

TEST_F(SubtreeTest, ExportThatCannotOpenReportsAndCutDeletesNothing) {
    startOn("A\n  b\nC\n");
    writeFile("old.txt", "old");
    size_t mark = traceMark();
    EXPECT_FALSE(exportSubtree(editor(), path("no/such/dir/out.txt")));
    EXPECT_TRUE(tracedSince(mark, errorLine("export", path("no/such/dir/out.txt"))));

    // A folder (the chooser's answer without a name) is no file to write.
    mark = traceMark();
    EXPECT_FALSE(exportSubtree(editor(), dir()));
    EXPECT_TRUE(tracedSince(mark, errorLine("export", dir())));

    // The clipboard's folder is gone: Cut keeps the subtree.
    setenv("KESTO_CLIPBOARD", path("gone/kestobuffer.txt").c_str(), 1);
    focusRow(0);
    mark = traceMark();
    // Cut has to write the clipboard before it deletes anything, and stop if that fails, or the
    // subtree would be left in neither place.
    outlineAction(editor(), 47);
    EXPECT_TRUE(tracedSince(mark, errorLine("export", path("gone/kestobuffer.txt"))));
    EXPECT_THAT(rows(), ElementsAre("A", "  b", "C"));
    EXPECT_TRUE(view().document.undoStack().empty());
    EXPECT_FALSE(view().document.isModified());
}

// A file size limit makes the write fail part-way, as a full disk would.
TEST_F(SubtreeTest, ExportThatFailsPartWayLeavesThePreviousFile) {
    std::string big;
    // Each line takes at least 16 bytes, so the subtree is over 32000 bytes, far beyond the limit
    // of 4096. Root, these 2000 lines and "end" make the 2002 rows checked below.
    for (int i = 0; i < 2000; ++i) big += "  line number " + std::to_string(i) + "\n";
    startOn("root\n" + big + "end\n");
    writeFile("out.txt", "previous");
    writeFile("kestobuffer.txt", "clip");
    focusRow(0);
    // The checks report through bits of the returned code rather than through expectations, so one
    // status names every one that failed: 5 would mean that the export claimed success and that
    // Cut deleted.
    int status = exitStatusUnderFileSizeLimit(4096, [&] {
        size_t mark = traceMark();
        int code = 0;
        if (exportSubtree(editor(), path("out.txt"))) code |= 1;
        if (!tracedSince(mark, errorLine("export", path("out.txt")))) code |= 2;
        outlineAction(editor(), 47);  // Cut: the clipboard write fails too
        if (view().rowCount() != 2002) code |= 4;
        if (!tracedSince(mark, errorLine("export", path("kestobuffer.txt")))) code |= 8;
        mark = traceMark();
        outlineAction(editor(), 53);  // nor does a move go on
        if (view().rowCount() != 2002 || !view().document.undoStack().empty()) code |= 16;
        return code;
    });
    EXPECT_EQ(status, 0)
        << "1 reported success, 2 no message, 4 Cut deleted, 8 no Cut message, 16 move changed";
    // Old content is still whole after the failure, so the target must not be emptied or
    // overwritten before the new text is completely written.
    EXPECT_EQ(readFile("out.txt"), "previous");
    EXPECT_EQ(readFile("kestobuffer.txt"), "clip");
}

TEST_F(SubtreeTest, ClipboardLinkIsReplacedNeverFollowed) {
    startOn("A\n  b\n");
    writeFile("victim.txt", "keep me");
    ASSERT_EQ(symlink(path("victim.txt").c_str(), path("kestobuffer.txt").c_str()), 0);

    // Reading does not follow the planted link.
    focusRow(0);
    // The link's target exists and could be read, so the message shows that the link itself was
    // refused.
    size_t mark = traceMark();
    outlineAction(editor(), 48);
    EXPECT_TRUE(tracedSince(mark, errorLine("import", path("kestobuffer.txt"))));
    EXPECT_THAT(rows(), ElementsAre("A", "  b"));

    // Writing puts a file of its own in the link's place.
    outlineAction(editor(), 46);
    EXPECT_EQ(readFile("victim.txt"), "keep me");
    struct stat st;
    // lstat looks at the entry itself. With stat a link still in place would pass too, as its
    // target is a regular file.
    ASSERT_EQ(lstat(path("kestobuffer.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(clipboard(), "A\n  b\n");
    outlineAction(editor(), 48);
    EXPECT_THAT(rows(), ElementsAre("A", "  b", "A", "  b"));
}

TEST_F(SubtreeTest, ClipboardOfAnotherUserIsNotRead) {
    // Only root may give a file to another user; elsewhere the test is skipped, not failed.
    if (geteuid() != 0) GTEST_SKIP() << "needs to give a file away";
    startOn("A\n");
    writeFile("kestobuffer.txt", "planted");
    ASSERT_EQ(chown(path("kestobuffer.txt").c_str(), 54321, 54321), 0);
    focusRow(0);
    size_t mark = traceMark();
    outlineAction(editor(), 48);
    EXPECT_TRUE(tracedSince(mark, errorLine("import", path("kestobuffer.txt"))));
    EXPECT_THAT(rows(), ElementsAre("A"));
    // Copy puts a new file of this user's in its place.
    outlineAction(editor(), 46);
    struct stat st;
    ASSERT_EQ(lstat(path("kestobuffer.txt").c_str(), &st), 0);
    // The owner has changed, so Copy replaced the file. Writing into the old one would have kept
    // its foreign owner.
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(clipboard(), "A\n");
}

// The chooser starts on the document's own file, so OK there writes the
// subtree over it: from then on the document differs from its file, and
// Quit must ask, whatever is undone, until it is saved again.
TEST_F(SubtreeTest, ExportOverTheDocumentsOwnFileMarksItChanged) {
    // The flag own says whether target leads to doc.txt, by whatever spelling or link. It is also
    // the modified state expected after the export and again after the undo.
    struct Case {
        const char* what;
        std::string target;  // in the private folder
        bool own;
    };
    const Case cases[] = {
        {"its own path", "doc.txt", true},
        {"another spelling of it", "./doc.txt", true},
        {"a link to it", "link.txt", true},
        {"another file", "other.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOn("A\n  b\nC\n");
        ASSERT_EQ(symlink(path("doc.txt").c_str(), path("link.txt").c_str()), 0);
        focusRow(0);
        ASSERT_TRUE(exportSubtree(editor(), path(c.target)));
        // The exported subtree lacks the line C, which shows whether the document's file was
        // overwritten.
        EXPECT_EQ(readFile("doc.txt"), c.own ? "A\n  b\n" : "A\n  b\nC\n");
        EXPECT_EQ(view().document.isModified(), c.own);
        // An edit undone again is no way back to the file's text.
        menuOn(2, "Edit Line");
        // Normally undoing the only edit clears the modified flag, as it does for other.txt here.
        // After an export over doc.txt no undo state matches the file any more, so the flag has to
        // stay.
        run("type D");
        undo();
        EXPECT_EQ(view().document.isModified(), c.own);
        // Saving makes document and file one again.
        saveChosenPath(editor(), path("doc.txt"));
        EXPECT_FALSE(view().document.isModified());
        EXPECT_EQ(readFile("doc.txt"), "A\n  b\nC\n");
        // The next round creates the link again, and symlink fails if the name is taken.
        ASSERT_EQ(unlink(path("link.txt").c_str()), 0);
        resetKesto();
    }
}

// The opposite of the clipboard's rule: a path the user picked is written through its link, so the
// new text lands in real.txt.
TEST_F(SubtreeTest, ExportFollowsALinkTheUserChose) {
    startOn("A\n  b\n");
    writeFile("real.txt", "old");
    ASSERT_EQ(symlink(path("real.txt").c_str(), path("link.txt").c_str()), 0);
    focusRow(0);
    EXPECT_TRUE(exportSubtree(editor(), path("link.txt")));
    EXPECT_EQ(readFile("real.txt"), "A\n  b\n");
}

TEST_F(SubtreeTest, ExportAndImportGoThroughTheFileChooser) {
    startOn("A\n  b\nC\n");
    focusRow(0);
    outlineAction(editor(), 43);
    PBFileChooser* chooser = PBFileChooser::chooserInstance;
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->getText(), "Save");
    EXPECT_EQ(chooser->mode, 1);
    EXPECT_EQ(chooser->filterBox.getText(), "*");
    EXPECT_EQ(chooser->dirList.dir, dir());  // the document's folder
    // Sets the name straight in the list, in place of a tap on a row, and then presses OK through
    // the chooser's own handler.
    chooser->dirList.name = "tree.txt";
    chooser->onButton(&chooser->okButton);
    EXPECT_EQ(readFile("tree.txt"), "A\n  b\n");

    focusRow(2);
    // Action 45 imports as a child: C is at level 1, so the lines gain two spaces. The same
    // chooser object now serves an import after having served a save.
    outlineAction(editor(), 45);
    chooser->dirList.name = "tree.txt";
    chooser->onButton(&chooser->okButton);
    EXPECT_THAT(rows(), ElementsAre("A", "  b", "C", "  A", "    b"));

    focusRow(0);
    // Action 44 imports as a sibling, straight below row 0. The old "  b" therefore ends up under
    // the imported lines, at row 3.
    outlineAction(editor(), 44);
    chooser->dirList.name = "tree.txt";
    chooser->onButton(&chooser->okButton);
    EXPECT_THAT(rows(), ElementsAre("A", "A", "  b", "  b", "C", "  A", "    b"));

    // Cancel runs nothing.
    outlineAction(editor(), 44);
    // A name is set here as well, so the button is the only difference from the import that
    // worked.
    chooser->dirList.name = "tree.txt";
    chooser->onButton(&chooser->cancelButton);
    EXPECT_EQ(rows().size(), 7u);
}

}  // namespace
