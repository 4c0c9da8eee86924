// The document as a text file: reading, writing byte for byte, inserting a
// file after the focused row, and every way a file can refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/commands/filecommands.h"
#include "tests/app/editor_harness.h"

using ::testing::ElementsAre;

namespace {

class DocumentTest : public EditorTest {
protected:
    // Builds the trace line that an error leaves, so the tests compare the whole line and not just
    // its text.
    static std::string message(const std::string& text) {
        return "Message 4 \"Error\" \"" + text + "\" 50000";
    }
    // Saves to target and checks that the save failed and said so: for the
    // child processes of death tests, which report by their exit code.
    static bool saveRefusedAndTold(const std::string& target) {
        // Both halves matter: a refusal without a message, or a message after a true result,
        // counts as failure. The trace is searched from its start, which suits a child process
        // that does one save.
        bool saved = editor().mainScreen->saveFile(target);
        bool told = false;
        for (const std::string& l : emu::trace())
            told = told || l == message("Can't save file:" + target);
        return !saved && told;
    }
};

struct RoundTrip {
    const char* what;
    std::string bytes;
    std::vector<std::string> rows;
    // Equal to bytes, except that a last line without an end gains one.
    std::string written;
};

TEST_F(DocumentTest, LoadAndSaveKeepEveryByte) {
    using S = std::string;
    // S with a length keeps the zero bytes; built from a plain literal, the string would end at
    // the first one. Row "x\0y" has 3 bytes, and the whole text 6.
    const RoundTrip cases[] = {
        {"lines with ends", "a\nb\n", {"a", "b"}, "a\nb\n"},
        {"last line without an end gets one", "a\nb", {"a", "b"}, "a\nb\n"},
        {"empty file, empty document", "", {}, ""},
        {"two line ends are two empty rows", "\n\n", {"", ""}, "\n\n"},
        {"carriage returns stay in the rows", "a\r\nb\r\n", {"a\r", "b\r"}, "a\r\nb\r\n"},
        {"zero bytes", S("x\0y\n\0\n", 6), {S("x\0y", 3), S("\0", 1)}, S("x\0y\n\0\n", 6)},
        {"invalid UTF-8",
         "\xff\xfe\n\xc3\x28\xe2\x82\n\xd0",
         {"\xff\xfe", "\xc3\x28\xe2\x82", "\xd0"},
         "\xff\xfe\n\xc3\x28\xe2\x82\n\xd0\n"},
        {"a lone carriage return is no line end", "a\rb\n", {"a\rb"}, "a\rb\n"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh editor and an empty trace, so the count from mark 0 below covers
        // this case alone.
        resetKesto();
        emu::reset();
        startOn(c.bytes);
        EXPECT_EQ(rows(), c.rows);
        ASSERT_TRUE(editor().mainScreen->saveFile(path("out.txt")));
        EXPECT_EQ(readFile("out.txt"), c.written);
        EXPECT_EQ(editor().mainScreen->fileName(), path("out.txt"));
        EXPECT_EQ(countSince(0, "Message"), 0);
    }
}

TEST_F(DocumentTest, TenMegabyteLineSurvivesLoadDrawAndSave) {
    std::string line(10u << 20, 'x');
    // Spaces at bytes 0, 97, 194 and so on give the line places to break instead of one
    // 10,485,760-byte word.
    for (size_t i = 0; i < line.size(); i += 97) line[i] = ' ';
    startOn("head\n" + line + "\ntail\n");
    ASSERT_EQ(view().rowCount(), 3u);
    EXPECT_EQ(view().rowString(1).size(), line.size());
    // It shows, and the screen can move over it.
    run("key DOWN");
    run("key DOWN");
    ASSERT_TRUE(editor().mainScreen->saveFile(path("out.txt")));
    EXPECT_EQ(readFile("out.txt"), "head\n" + line + "\ntail\n");
}

TEST_F(DocumentTest, MillionLinesRoundTrip) {
    std::string text;
    // The numbers take 5,888,890 digits and a million line ends, 6,888,890 bytes in all, which
    // fits the 7,340,032 reserved.
    text.reserve(7u << 20);
    for (int i = 0; i < 1000000; ++i) text += std::to_string(i) + "\n";
    startOn(text);
    ASSERT_EQ(view().rowCount(), 1000000u);
    EXPECT_EQ(view().rowString(999999), "999999");
    ASSERT_TRUE(editor().mainScreen->saveFile(path("out.txt")));
    EXPECT_EQ(readFile("out.txt"), text);
}

TEST_F(DocumentTest, FileThatCannotBeReadChangesNothing) {
    writeFile("folder/x.txt", "x\n");
    // A pipe nobody writes to would block a plain open for reading, so a loader that did not check
    // for it would hang here.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    const char* unreadable[] = {"folder", "missing.txt", "pipe", ""};
    startOn("a\nb\n");
    focusRow(1);
    for (const char* name : unreadable) {
        std::string target = *name ? path(name) : "";
        SCOPED_TRACE(target);
        size_t mark = traceMark();
        // Opening and inserting must refuse alike: same message, and rows, file name and focus as
        // before.
        for (bool insert : {false, true}) {
            EXPECT_FALSE(editor().mainScreen->loadFile(target, insert));
            EXPECT_TRUE(tracedSince(mark, message("Can't open file:" + target)));
            run("dismiss");
            EXPECT_THAT(rows(), ElementsAre("a", "b"));
            EXPECT_EQ(editor().mainScreen->fileName(), path("doc.txt"));
            EXPECT_EQ(view().selectedIndex(), 1);
        }
    }
}

TEST_F(DocumentTest, FailedOpenKeepsTheCurrentRowAndUndo) {
    startOn("a\nb\n");
    // Leaves one undo record and, with the next line, a current row, the two things a failed open
    // must not clear.
    menuOn(1, "Edit > Delete");
    holdOkOn(0);
    ASSERT_EQ(view().currentItem.index(), 0);
    EXPECT_FALSE(editor().mainScreen->loadFile(path("missing.txt"), false));
    EXPECT_EQ(view().currentItem.index(), 0);
    EXPECT_EQ(view().document.undoStack().size(), 1u);
}

TEST_F(DocumentTest, ReplacingTheDocumentEmptiesUndoAndCurrentRow) {
    writeFile("other.txt", "o\n");
    startOn("a\nb\n");
    menuOn(1, "Edit > Delete");
    holdOkOn(0);
    ASSERT_TRUE(editor().mainScreen->loadFile(path("other.txt"), false));
    EXPECT_THAT(rows(), ElementsAre("o"));
    EXPECT_EQ(view().currentItem.index(), -1);
    EXPECT_TRUE(view().document.undoStack().empty());
    EXPECT_EQ(editor().mainScreen->fileName(), path("other.txt"));
    // loadFile leaves the flag to its callers.
    EXPECT_TRUE(view().document.isModified());
}

TEST_F(DocumentTest, ANewTextReplacingAScrolledOneShowsFromItsTop) {
    // Scrolled to the end of a long text, the document is replaced by a
    // short one: its rows must be in the view, not above it.
    const std::vector<std::string> commands[] = {
        {"menu File > Last Opened > @"},
        {"menu File > New", "type x"},
    };
    for (const std::vector<std::string>& steps : commands) {
        SCOPED_TRACE(steps.front());
        resetKesto();
        emu::reset();
        std::string text;
        for (int i = 1; i <= 300; ++i) text += "row " + std::to_string(i) + "\n";
        writeFile("short.txt", "s1\ns2\n");
        // RF0 puts short.txt in the Last Opened menu for the first set of steps, so it is written
        // before the editor starts.
        writeFile("config/kesto.cfg", "RF0=" + path("short.txt") + "\n");
        startOn(text);
        editor().mainScreen->gotoLine(300);
        ASSERT_GT(view().scrollOffset, 0);
        run("hold OK");
        for (std::string step : steps) {
            if (step.back() == '@') step = step.substr(0, step.size() - 1) + path("short.txt");
            run(step);
        }
        ASSERT_GE(view().rowCount(), 1u);
        // Row 0 must lie wholly inside the view: its top not above the view's top, its bottom not
        // below the view's bottom.
        EXPECT_GE(view().rowTop(0), view().y);
        EXPECT_LE(view().rowTop(0) + view().rowHeight(0), view().y + view().getHeight());
    }
}

struct SaveFailure {
    const char* what;
    std::string target;  // "@" is the private folder
};

TEST_F(DocumentTest, FailedSaveReportsThePathAndKeepsTheOldFile) {
    writeFile("folder/keep.txt", "x\n");
    // The cases fail at different points. The first two paths cannot be opened for writing, while
    // /dev/full opens and refuses the data with ENOSPC, so a saver that checks just the open would
    // report success.
    const SaveFailure cases[] = {
        {"a folder that does not exist", "@/no/such/folder/x.txt"},
        {"a folder", "@/folder"},
        {"no file name (quick save without one)", ""},
        {"a device with no space left", "/dev/full"},
    };
    startOn("new\n");
    for (const SaveFailure& c : cases) {
        SCOPED_TRACE(c.what);
        std::string target = c.target;
        if (!target.empty() && target[0] == '@') target = dir() + target.substr(1);
        size_t mark = traceMark();
        EXPECT_FALSE(editor().mainScreen->saveFile(target));
        EXPECT_TRUE(tracedSince(mark, message("Can't save file:" + target)));
        run("dismiss");
        // A refused target must not become the document's name, or the next save would go there.
        EXPECT_EQ(editor().mainScreen->fileName(), path("doc.txt"));
    }
    EXPECT_EQ(readFile("folder/keep.txt"), "x\n");
    EXPECT_EQ(readFile("doc.txt"), "new\n");
}

TEST_F(DocumentTest, SaveTooLargeForTheFileSizeLimitKeepsTheOldFile) {
    // Child process: the limit and the signal it raises stay there.
    writeFile("big.txt", "old\n");
    std::string target = path("big.txt");
    // The document is loaded before the limit is set, as its own file of 65,537 bytes is over the
    // 16,384 allowed. With SIGXFSZ ignored, a write past the limit returns EFBIG instead of
    // killing the child. Exit code 0 means refused and told.
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            startOn(std::string(64 * 1024, 'y') + "\n");
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 16 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            std::exit(saveRefusedAndTold(target) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The target is on the shared disk, so the parent can check it. Cutting the file before
    // knowing that the new text fits would fail here.
    EXPECT_EQ(readFile("big.txt"), "old\n");
}

TEST_F(DocumentTest, SaveRefusedByPermissionKeepsTheOldFile) {
    // As an ordinary user: root writes through any permission bits.
    writeFile("shared/locked.txt", "old\n");
    ASSERT_EQ(chmod(path("shared/locked.txt").c_str(), 0444), 0);
    // The folder is open to everyone, so the file's own 0444 is what refuses; a save that replaced
    // the file by a rename would get through and be caught below.
    ASSERT_EQ(chmod(path("shared").c_str(), 0777), 0);
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
    writeFile("doc.txt", "new\n");
    ASSERT_EQ(chmod(path("doc.txt").c_str(), 0644), 0);
    std::string target = path("shared/locked.txt");
    // The child drops root after loading, and for good; the parent keeps its rights for the
    // clean-up. Exit code 2 tells a failed setuid from a failed check.
    EXPECT_EXIT(
        {
            start({path("doc.txt")});
            if (getuid() == 0 && setuid(65534) != 0) std::exit(2);
            std::exit(saveRefusedAndTold(target) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile("shared/locked.txt"), "old\n");
}

TEST_F(DocumentTest, SaveKeepsPermissionBitsAndWritesThroughLinks) {
    writeFile("real.txt", "old\n");
    ASSERT_EQ(chmod(path("real.txt").c_str(), 0640), 0);
    ASSERT_EQ(symlink("real.txt", path("link.txt").c_str()), 0);
    startOn("one\ntwo\n");
    ASSERT_TRUE(editor().mainScreen->saveFile(path("link.txt")));
    EXPECT_EQ(readFile("real.txt"), "one\ntwo\n");
    struct stat st;
    // lstat looks at the link itself, so a save that replaced it with a plain file fails here;
    // stat would follow it.
    ASSERT_EQ(lstat(path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(stat(path("real.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(editor().mainScreen->fileName(), path("link.txt"));
}

TEST_F(DocumentTest, InsertAfterTheFocusedRowKeepsOrderAndFocusesTheLast) {
    writeFile("part.txt", "p1\np2\np3\n");
    startOn("r1\nr2\nr3\nr4\nr5\n");
    // Row 2 is r3, so the three lines land at rows 3 to 5 and the focus ends on 5.
    focusRow(2);
    size_t mark = traceMark();
    importChosenPath(editor(), path("part.txt"));
    EXPECT_THAT(rows(), ElementsAre("r1", "r2", "r3", "p1", "p2", "p3", "r4", "r5"));
    EXPECT_EQ(view().selectedIndex(), 5);
    // One repaint for the whole insertion.
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
    // No new file name, but a change Quit asks about, which one Undo
    // takes back: a record per line and their group.
    EXPECT_EQ(view().document.undoStack().size(), 4u);
    EXPECT_TRUE(view().document.isModified());
    EXPECT_EQ(editor().mainScreen->fileName(), path("doc.txt"));
    view().undo();
    EXPECT_THAT(rows(), ElementsAre("r1", "r2", "r3", "r4", "r5"));
    EXPECT_TRUE(view().document.undoStack().empty());
    EXPECT_FALSE(view().document.isModified());
}

TEST_F(DocumentTest, InsertWithoutFocusedRowAppends) {
    writeFile("part.txt", "p1\np2\n");
    startOn("");
    // -1 is no focused row; the lines then go to the end and the last one, row 1, takes the focus.
    ASSERT_EQ(view().selectedIndex(), -1);
    importChosenPath(editor(), path("part.txt"));
    EXPECT_THAT(rows(), ElementsAre("p1", "p2"));
    EXPECT_EQ(view().selectedIndex(), 1);
}

TEST_F(DocumentTest, InsertOfManyLinesInTheMiddleOfALongDocument) {
    std::string doc, part;
    for (int i = 0; i < 100000; ++i) doc += "d" + std::to_string(i) + "\n";
    for (int i = 0; i < 100000; ++i) part += "p" + std::to_string(i) + "\n";
    writeFile("part.txt", part);
    startOn(doc);
    // The 100,000 new rows go in at 50,000 to 149,999, and old row 50,000 moves on to 150,000.
    focusRow(49999);
    importChosenPath(editor(), path("part.txt"));
    ASSERT_EQ(view().rowCount(), 200000u);
    EXPECT_EQ(view().rowString(49999), "d49999");
    EXPECT_EQ(view().rowString(50000), "p0");
    EXPECT_EQ(view().rowString(149999), "p99999");
    EXPECT_EQ(view().rowString(150000), "d50000");
    EXPECT_EQ(view().selectedIndex(), 149999);
    EXPECT_EQ(labels()[150000], "");
}

TEST_F(DocumentTest, EmptyDocumentSavesAnEmptyFile) {
    startOn("only\n");
    // The row is deleted, not missing from the start: a document emptied by hand must still write
    // its file.
    menuOn(0, "Edit > Delete");
    ASSERT_EQ(view().rowCount(), 0u);
    ASSERT_TRUE(editor().mainScreen->saveFile(path("empty.txt")));
    EXPECT_TRUE(fileExists("empty.txt"));
    EXPECT_EQ(readFile("empty.txt"), "");
}

}  // namespace
