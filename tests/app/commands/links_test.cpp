// "BOOK:" and "LNK:" links followed from the outline view.
#include "app/commands/links.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/outlineview.h"
#include "app/document/outline.h"
#include "tests/app/editor_harness.h"

using ::testing::ElementsAre;

namespace {

// The text is cut at its first bar into title and rest, then the rest at its first colon:
// a|b|c:d:e gives title a, path b|c and argument d:e. Leading blanks go from title and path but
// stay in the argument, as in " 7". hasArgument tells a final colon with nothing after it from no
// colon at all.
TEST(LinkParts, SplitTitlePathAndArgument) {
    struct Case {
        std::string text, title, path;
        bool hasArgument;
        std::string argument;
    } const cases[] = {
        {" Manual | /mnt/ext1/manual.pdf:12", "Manual ", "/mnt/ext1/manual.pdf", true, "12"},
        {"/mnt/ext1/notes.txt:25", "", "/mnt/ext1/notes.txt", true, "25"},
        {" /mnt/ext1/list.txt", "", "/mnt/ext1/list.txt", false, ""},
        {" /mnt/ext1/b.txt: 7", "", "/mnt/ext1/b.txt", true, " 7"},
        {" /a b.txt  ", "", "/a b.txt  ", false, ""},  // trailing spaces stay
        {"a|b|c:d:e", "a", "b|c", true, "d:e"},        // only the first '|' and ':'
        {"/x.txt:", "", "/x.txt", true, ""},
        {"", "", "", false, ""},
    };
    for (const Case& c : cases) {
        LinkTarget l = parseLink(c.text);
        EXPECT_EQ(l.title, c.title) << c.text;
        EXPECT_EQ(l.path, c.path) << c.text;
        EXPECT_EQ(l.hasArgument, c.hasArgument) << c.text;
        EXPECT_EQ(l.argument, c.argument) << c.text;
    }
}

// The number is read as far as it goes, so 7x gives 6. No argument means page index 0, while an
// argument without a number counts as 0 and gives -1. Numbers out of range stop at the int32
// limits: the largest still loses one, but the smallest stays at INT32_MIN, where taking one away
// would overflow.
TEST(LinkParts, BookPageIndexIsThePageMinusOne) {
    struct Case {
        std::string text;
        int page;
    } const cases[] = {
        {"/a.pdf:12", 11},
        {"/a.pdf:1", 0},
        {"/a.pdf:0", -1},
        {"/a.pdf:x", -1},
        {"/a.pdf:", -1},
        {"/a.pdf", 0},
        {"/a.pdf:7x", 6},
        {"/a.pdf: 12", 11},
        {"/a.pdf:99999999999", INT32_MAX - 1},
        // Read as the C library reads a number: blanks, then a sign.
        {"/a.pdf:+3", 2},
        {"/a.pdf:\t3", 2},
        {"/a.pdf: \t 3", 2},
        {"/a.pdf:-3", -4},
        {"/a.pdf:+", -1},
        {"/a.pdf:+ 3", -1},
        {"/a.pdf:+-3", -1},
        {"/a.pdf:\t", -1},
        {"/a.pdf:-99999999999", INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(bookPageIndex(parseLink(c.text)), c.page) << c.text;
}

class LinksTest : public EditorTest {
protected:
    // A book's data file as the reader keeps it: eight bytes.
    std::string dataFile(const std::string& book) { return GetAssociatedFile(book.c_str(), 0); }
    // Bytes 4 to 7 hold a little-endian signed number: the loop starts at byte 7, so 0b 00 00 00
    // is 11 and four ff bytes are -1. Fewer than eight bytes give -12345, a value no case expects,
    // so a missing file fails the check.
    static int32_t pageIn(const std::string& bytes) {
        if (bytes.size() < 8) return -12345;
        uint32_t v = 0;
        for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[4 + k]);
        return static_cast<int32_t>(v);
    }
    // Takes a full path, since GetAssociatedFile decides where the data file lies. A file that
    // cannot be opened reads as empty, which pageIn turns into its marker value.
    std::string readAbsolute(const std::string& p) {
        std::FILE* f = std::fopen(p.c_str(), "rb");
        if (!f) return "";
        std::string s;
        char buf[256];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
        std::fclose(f);
        return s;
    }
    void putAbsolute(const std::string& p, const std::string& bytes) {
        std::FILE* f = std::fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr) << p;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // KESTO_APP as a program that writes each argument on a line of
    // args.txt.
    void installRecorder() {
        ASSERT_EQ(mkdir(path("bin").c_str(), 0755), 0);
        // Brackets around each argument make empty ones and leading blanks visible in args.txt.
        writeFile("bin/kesto.app",
                  "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" +
                      path("args.txt") + "\"\n");
        ASSERT_EQ(chmod(path("bin/kesto.app").c_str(), 0755), 0);
    }
    // Picks an entry of the open contents view, counted from 0, and returns what reached standard
    // error meanwhile: nothing for a link that was followed, the file name and line for text only
    // jumped to.
    std::string choose(int entry) {
        ::testing::internal::CaptureStderr();
        run("toc " + std::to_string(entry));
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(LinksTest, BookLinkWritesThePageAndOpensTheBookThenTheViewAgain) {
    struct Case {
        std::string line;
        int32_t page;
    } const cases[] = {
        {"* BOOK: Manual | BOOKPATH:12", 11},
        {"BOOK:BOOKPATH:1", 0},
        {"- BOOK: BOOKPATH:0", -1},
        {"BOOK: BOOKPATH:x", -1},
        {"BOOK: BOOKPATH", 0},
    };
    for (const Case& c : cases) {
        std::string book = path("a.pdf");
        std::string line = c.line;
        line.replace(line.find("BOOKPATH"), 8, book);
        startOn("first\n" + line + "\nlast\n");
        // The first four bytes must stay, the page replaces the 55 bytes at 4 to 7, and the extra
        // ninth byte shows that the file is patched in place and not cut short.
        putAbsolute(dataFile(book), std::string("\x01\x02\x03\x04\x55\x55\x55\x55\x09", 9));
        outlineAction(editor(), 39);
        ASSERT_EQ(editor().outline.count, 3) << line;
        std::string shown = editor().outline.entries[1].text;
        size_t mark = traceMark();
        EXPECT_EQ(choose(1), "") << line;
        std::string data = readAbsolute(dataFile(book));
        EXPECT_EQ(pageIn(data), c.page) << line;
        EXPECT_EQ(data.substr(0, 4), "\x01\x02\x03\x04") << line;  // the rest stays
        EXPECT_EQ(data.size(), 9u) << line;
        EXPECT_TRUE(tracedSince(mark, "OpenBook \"" + book + "\"")) << line;
        // Shown again on the same entry with the full text.
        EXPECT_TRUE(tracedSince(mark, "OpenContents 3 1")) << line;
        EXPECT_EQ(editor().outline.count, 3) << line;
        EXPECT_EQ(std::string(editor().outline.entries[1].text), shown) << line;
        EXPECT_NE(shown.find("BOOK:"), std::string::npos) << line;
        run("cancel");
        resetKesto();
    }
}

TEST_F(LinksTest, BookWithoutADataFileIsStillOpened) {
    std::string book = path("new.pdf");
    // Page 30 would be stored as 29, which the 0 read below rules out.
    startOn("BOOK: " + book + ":30\n");
    outlineAction(editor(), 39);
    size_t mark = traceMark();
    choose(0);
    EXPECT_TRUE(tracedSince(mark, "OpenBook \"" + book + "\""));
    // The reader made its file, with page 0: this editor wrote nothing.
    EXPECT_EQ(pageIn(readAbsolute(dataFile(book))), 0);
}

TEST_F(LinksTest, TextThatIsNotALinkJumpsToItsLine) {
    // The first line has the mark in the middle and the other two have it in small letters, so
    // none is a link and choosing one just selects its row.
    for (const char* line : {"Read BOOK: /x/a.pdf", "book: /x/a.pdf", "lnk:/x/b.txt"}) {
        startOn(std::string("first\n") + line + "\n");
        outlineAction(editor(), 39);
        size_t mark = traceMark();
        EXPECT_EQ(choose(1), path("doc.txt") + ": " + line + "\n") << line;
        EXPECT_FALSE(tracedSince(mark, "OpenBook \"/x/a.pdf\"")) << line;
        EXPECT_EQ(view().selectedIndex(), 1) << line;
        resetKesto();
    }
}

TEST_F(LinksTest, LnkStartsTheSecondEditorWithItsArguments) {
    struct Case {
        std::string tail;
        std::string args;
    } const cases[] = {
        {":25", "[-l]\n[25]\n[TARGET]\n"},
        {": 7", "[-l]\n[ 7]\n[TARGET]\n"},
        {":", "[-l]\n[]\n[TARGET]\n"},  // an empty argument is still one
        {"", "[TARGET]\n"},
    };
    for (const Case& c : cases) {
        // Made anew each round, and mkdir fails when bin is already there, so the end of the loop
        // removes it.
        installRecorder();
        // Shell characters in the name are only bytes of one argument.
        std::string target = path("it's $(touch pwned) `x`; notes.txt");
        writeFile("it's $(touch pwned) `x`; notes.txt", "n\n");
        std::string line = "  * LNK: " + target + c.tail;
        startOn("top\n" + line + "\n");
        focusRow(0);
        outlineAction(editor(), 39);
        size_t mark = traceMark();
        EXPECT_EQ(choose(1), "") << line;
        std::string expected = c.args;
        expected.replace(expected.find("TARGET"), 6, target);
        EXPECT_EQ(readFile("args.txt"), expected) << line;
        EXPECT_FALSE(fileExists("pwned"));
        // Unlike a book link, this one leaves the contents view closed, with the link's row
        // selected in the document.
        EXPECT_EQ(editor().outline.count, 0) << line;
        EXPECT_EQ(view().selectedIndex(), 1) << line;
        EXPECT_EQ(emu::openUi(), "") << line;
        // One repaint as the link's line takes the focus, one when the
        // second editor has given the screen back.
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 2) << line;
        resetKesto();
        // Left behind, the old args.txt could pass for the next round's output. rmdir needs an
        // empty folder, so the script goes first.
        std::remove(path("args.txt").c_str());
        std::remove(path("bin/kesto.app").c_str());
        rmdir(path("bin").c_str());
    }
}

TEST_F(LinksTest, LnkToAMissingFileOnlyReportsOnStandardError) {
    installRecorder();
    startOn("top\nLNK: " + path("absent.txt") + ":3\n");
    outlineAction(editor(), 39);
    size_t mark = traceMark();
    // A missing target is treated like plain text: reported and jumped to, without starting the
    // second editor, so args.txt does not appear.
    EXPECT_EQ(choose(1), path("doc.txt") + ": LNK: " + path("absent.txt") + ":3\n");
    EXPECT_FALSE(fileExists("args.txt"));
    EXPECT_EQ(view().selectedIndex(), 1);
    EXPECT_EQ(countSince(mark, "Message"), 0);
    EXPECT_EQ(editor().outline.count, 0);
}

TEST_F(LinksTest, LnkWhoseEditorCannotStartGoesOnSilently) {
    // No recorder installed: the program the link would start is not there.
    writeFile("target.txt", "t\n");
    startOn("top\nLNK: " + path("target.txt") + ":3\nend\n");
    focusRow(0);
    outlineAction(editor(), 39);
    size_t mark = traceMark();
    // Nothing is reported although the start failed: the target file exists, so the entry counts
    // as a link, and only the program is missing.
    EXPECT_EQ(choose(1), "");
    EXPECT_EQ(view().selectedIndex(), 1);
    EXPECT_EQ(editor().outline.count, 0);
    EXPECT_EQ(emu::openUi(), "");
    EXPECT_EQ(countSince(mark, "Message"), 0);
    // Nothing covered the screen, so only the line taking the focus repaints.
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
    // The editor must still take keys: OK opens the keyboard on the link's line.
    run("key OK");
    EXPECT_EQ(countSince(mark, "OpenKeyboard \"Edit\" \"LNK: " + path("target.txt") + ":3\" "), 1);
}

TEST_F(LinksTest, LnkPathWithAnUnderscoreIsCutByTheView) {
    installRecorder();
    writeFile("my", "");  // what the cut path names
    writeFile("my_notes.txt", "n\n");
    startOn("LNK: " + path("my_notes.txt") + "\n");
    outlineAction(editor(), 39);
    ASSERT_EQ(editor().outline.count, 3);
    EXPECT_EQ(std::string(editor().outline.entries[0].text), "LNK: " + path("my"));
    // The link is followed from the entry's text, not from the document's line, so the second
    // editor gets the cut path. That file has to exist, or the entry would only be reported.
    choose(0);
    EXPECT_EQ(readFile("args.txt"), "[" + path("my") + "]\n");
}

}  // namespace
