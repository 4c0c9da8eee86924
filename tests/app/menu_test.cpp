// The main menu: the recent files' order, the entries that follow the
// editor's state, the switches, the code-page conversions and Insert File
// After as menu commands.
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

class MenuTest : public EditorTest {
protected:
    static std::vector<std::string> recent() {
        std::vector<std::string> out;
        for (int i = 0; i < 10; ++i) {
            if (editor().menu.recentFiles[i].text) out.push_back(editor().menu.recentFiles[i].text);
        }
        return out;
    }
    // The records themselves: a filled one is kind 2, an empty one kind 0
    // with no text, and the filled ones come first.
    static void expectWellFormed() {
        bool empty = false;
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(editor().menu.recentFiles[i].index, 22 + i);
            if (editor().menu.recentFiles[i].text) {
                EXPECT_FALSE(empty) << "a gap before a filled record";
                EXPECT_EQ(editor().menu.recentFiles[i].type, ITEM_ACTIVE);
            } else {
                empty = true;
                EXPECT_EQ(editor().menu.recentFiles[i].type, ITEM_END);
            }
        }
    }
};

struct RecentCase {
    const char* what;
    std::vector<std::string> adds;  // in the order add_recent_file gets them
    std::vector<std::string> list;  // position 0 first
};

std::vector<std::string> letters(const std::string& s) {
    std::vector<std::string> out;
    for (char c : s) out.push_back(std::string(1, c));
    return out;
}

TEST_F(MenuTest, RecentFilesKeepTheirOrder) {
    // clang-format off
    const RecentCase cases[] = {
        {"none", {}, {}},
        {"each new path goes first", letters("cba"), letters("abc")},
        {"a path at the third place changes places with the first", letters("cbac"),
         letters("cba")},
        {"then the second with the first", letters("cbacb"), letters("bca")},
        {"the first again changes nothing", letters("cbaa"), letters("abc")},
        {"the tenth is not compared: it moves to the front, the rest down",
         letters("jihgfedcbaj"), letters("jabcdefghi")},
        {"a new path drops the tenth", letters("jihgfedcbak"), letters("kabcdefghi")},
        {"the same path twice is there once", letters("xx"), letters("x")},
        {"paths are compared byte for byte", {"a.txt", "A.txt", "./a.txt"},
         {"./a.txt", "A.txt", "a.txt"}},
    };
    // clang-format on
    for (const RecentCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        for (const std::string& p : c.adds) editor().menu.addRecentFile(p);
        EXPECT_EQ(recent(), c.list);
        expectWellFormed();
        // "Last Opened" opens once there is a path to show.
        EXPECT_EQ(editor().menu.fileMenu[fileLastOpened].type,
                  c.list.empty() ? ITEM_INACTIVE : ITEM_SUBMENU);
        EXPECT_EQ(editor().menu.fileMenu[fileLastOpened].submenu, editor().menu.recentFiles);
    }
}

TEST_F(MenuTest, RecentFilesReadAtStartUpKeepTheStoredOrder) {
    // RF9 down to RF0 are added, so RF0 ends first; an equal value is
    // moved instead of added again, and an empty value is skipped.
    writeFile("config/kesto.cfg", "RF0=x\nRF1=y\nRF2=x\nRF3=\nRF4=z\n");
    start();
    EXPECT_EQ(recent(), (std::vector<std::string>{"x", "y", "z"}));
    expectWellFormed();
}

struct StateCase {
    const char* what;
    bool currentRow, outline;
    int indentation;
    bool openLast, undo;
    // Kinds of: Edit Line, New Line, Edit, its separator, Edit Outline,
    // Undo, Indent 2, Indent 4, Open Last, Enable Outline.
    std::vector<int> kinds;
};

TEST_F(MenuTest, EntriesFollowTheEditorState) {
    // clang-format off
    const StateCase cases[] = {
        {"no current row", false, true, 2, false, false,
         {128, 2, 128, 128, 128, 128, 7, 2, 2, 7}},
        {"a current row, outline off", true, false, 2, false, false,
         {2, 128, 5, 6, 128, 128, 7, 2, 2, 2}},
        {"a current row, outline on", true, true, 4, true, true, {2, 128, 5, 6, 5, 2, 2, 7, 7, 7}},
        // Any indentation other than 2 marks "Indent 4".
        {"indentation 3", true, false, 3, false, true, {2, 128, 5, 6, 128, 2, 2, 7, 2, 2}},
        {"indentation -1", false, false, -1, true, true, {128, 2, 128, 128, 128, 2, 2, 7, 7, 2}},
    };
    // clang-format on
    startOn("a\nb\n");
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        view().currentItem = c.currentRow ? RowRef::at(1) : RowRef();
        editor().mainScreen->outlineEnabled = c.outline;
        editor().mainScreen->indentation = c.indentation;
        editor().mainScreen->openLast = c.openLast;
        DocumentProbe::clearHistory(view().document);
        if (c.undo) view().document.pushUndo({undoEdit, 0, 0, "a"});
        editor().mainScreen->updateMenuStates();
        std::vector<int> kinds = {
            editor().menu.mainMenu[mainEditLine].type,
            editor().menu.mainMenu[mainNewLine].type,
            editor().menu.mainMenu[mainEdit].type,
            editor().menu.mainMenu[mainEditSeparator].type,
            editor().menu.mainMenu[mainEditOutline].type,
            editor().menu.mainMenu[mainUndo].type,
            editor().menu.optionsMenu[optionsIndent2].type,
            editor().menu.optionsMenu[optionsIndent4].type,
            editor().menu.optionsMenu[optionsOpenLast].type,
            editor().menu.optionsMenu[optionsEnableOutline].type,
        };
        EXPECT_EQ(kinds, c.kinds);
    }
}

TEST_F(MenuTest, MenuOpensWithTheEntriesOfTheMoment) {
    startOn("a\nb\n");
    // Right after start-up nothing can be undone.
    size_t mark = traceMark();
    holdOkOn(0);
    EXPECT_TRUE(tracedSince(mark, "  128 11 \"Undo\""));
    EXPECT_TRUE(tracedSince(mark, "  2 6 \"Edit Line\""));
    run("menu Edit > Delete");
    // The long press opens the menu without making a row current.
    mark = traceMark();
    run("longtap 100 100");
    EXPECT_TRUE(tracedSince(mark, "  2 11 \"Undo\""));
    EXPECT_TRUE(tracedSince(mark, "  128 6 \"Edit Line\""));
    EXPECT_TRUE(tracedSince(mark, "  2 3 \"New Line\""));
    EXPECT_TRUE(tracedSince(mark, "  128 0 \"Edit\""));
    run("cancel");
}

TEST_F(MenuTest, SwitchesMarkAtOnceAndIndentationAtTheNextOpening) {
    startOn("a\n");
    menu_handler(15);
    EXPECT_TRUE(view().showLineNumbers);
    EXPECT_EQ(editor().menu.optionsMenu[optionsShowLineNumbers].type, ITEM_BULLET);
    EXPECT_EQ(view().rowLabel(0), "1");
    menu_handler(16);
    EXPECT_TRUE(editor().mainScreen->openLast);
    EXPECT_EQ(editor().menu.optionsMenu[optionsOpenLast].type, ITEM_BULLET);
    menu_handler(19);
    EXPECT_TRUE(editor().mainScreen->outlineEnabled);
    EXPECT_EQ(editor().menu.optionsMenu[optionsEnableOutline].type, ITEM_BULLET);
    // Each flips back.
    menu_handler(15);
    menu_handler(16);
    menu_handler(19);
    EXPECT_FALSE(view().showLineNumbers);
    EXPECT_EQ(view().rowLabel(0), "");
    EXPECT_FALSE(editor().mainScreen->openLast);
    EXPECT_FALSE(editor().mainScreen->outlineEnabled);
    for (int entry : {optionsShowLineNumbers, optionsOpenLast, optionsEnableOutline})
        EXPECT_EQ(editor().menu.optionsMenu[entry].type, ITEM_ACTIVE);

    menu_handler(55);
    EXPECT_EQ(editor().mainScreen->indentation, 4);
    EXPECT_EQ(editor().menu.optionsMenu[optionsIndent4].type, ITEM_ACTIVE);
    size_t mark = traceMark();
    holdOkOn(0);
    EXPECT_TRUE(tracedSince(mark, "    2 54 \"Indent 2\""));
    EXPECT_TRUE(tracedSince(mark, "    7 55 \"Indent 4\""));
    run("menu Options > Indent 2");
    EXPECT_EQ(editor().mainScreen->indentation, 2);
}

TEST_F(MenuTest, IndicesWithoutACommandDoNothing) {
    startOn("a\nb\n");
    focusRow(1);
    std::vector<std::string> before = rows();
    size_t mark = traceMark();
    for (int index : {14, 21, 32, -1, 1000}) menu_handler(index);
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(view().document.isModified());
    EXPECT_EQ(countSince(mark, "OpenKeyboard"), 0);
    EXPECT_EQ(countSince(mark, "Message"), 0);
}

TEST_F(MenuTest, AboutShowsTheUsage) {
    start();
    size_t mark = traceMark();
    holdOkOn(0);
    run("menu File > About");
    EXPECT_TRUE(
        tracedSince(mark,
                    "Message 1 \"Kesto\" \"Kesto v 1.1.0\\nOK or click - edit line\\nlong OK "
                    "or long click - menu\" 50000"));
}

TEST_F(MenuTest, RecentEntryOpensItsFileOrKeepsEverything) {
    writeFile("a.txt", "a1\na2\n");
    writeFile("b.txt", "b1\n");
    startOn("doc\n");
    editor().menu.addRecentFile(path("gone.txt"));
    editor().menu.addRecentFile(path("b.txt"));
    editor().menu.addRecentFile(path("a.txt"));
    view().document.pushUndo({undoEdit, 0, 0, "old"});

    size_t mark = traceMark();
    menu_handler(23);  // b.txt, the second
    EXPECT_THAT(rows(), ElementsAre("b1"));
    EXPECT_EQ(editor().mainScreen->fileName(), path("b.txt"));
    EXPECT_TRUE(view().document.undoStack().empty());
    EXPECT_EQ(recent(), (std::vector<std::string>{path("b.txt"), path("a.txt"), path("gone.txt")}));
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);

    mark = traceMark();
    menu_handler(24);  // gone.txt
    EXPECT_TRUE(tracedSince(
        mark, "Message 4 \"Error\" \"Can't open file:" + path("gone.txt") + "\" 50000"));
    EXPECT_THAT(rows(), ElementsAre("b1"));
    EXPECT_EQ(editor().mainScreen->fileName(), path("b.txt"));
    EXPECT_EQ(recent(), (std::vector<std::string>{path("b.txt"), path("a.txt"), path("gone.txt")}));
    // In every case the screen is repainted.
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);

    // An empty record does nothing at all.
    mark = traceMark();
    menu_handler(25);
    EXPECT_TRUE(traceSince(mark).empty());
}

struct ConvertCase {
    const char* what;
    int action;
    std::string in, out;  // one row each
};

TEST_F(MenuTest, ConversionsRewriteEveryRowAndNothingElse) {
    // clang-format off
    const ConvertCase cases[] = {
        {"from cp1251", 33, "\xcf\xf0\xe8\xe2\xe5\xf2", "Привет"},
        {"from cp1251, 0x98", 33, "\x98", "\xc2\x98"},
        {"from cp1251, en dash", 33, "\x96", "\xe2\x80\x93"},
        {"from cp866", 34, "\x8f\xe0\xa8\xa2\xa5\xe2", "Привет"},
        {"from koi8-r", 35, "\xf0\xd2\xc9\xd7\xc5\xd4", "Привет"},
        {"to cp1251", 36, "Привет", "\xcf\xf0\xe8\xe2\xe5\xf2"},
        {"to cp1251, U+0098", 36, "\xc2\x98", "\x98"},
        {"to cp1251, en dash is three spaces", 36, "\xe2\x80\x93", "   "},
        {"to cp866", 37, "Привет", "\x8f\xe0\xa8\xa2\xa5\xe2"},
        {"to koi8-r", 38, "Привет", "\xf0\xd2\xc9\xd7\xc5\xd4"},
        {"to koi8-r, é is two spaces", 38, "\xc3\xa9", "  "},
        {"to cp1251, a lone lead byte at the end", 36, "ab\xd0", "ab "},
        {"ASCII stays", 35, "plain text", "plain text"},
        {"an empty row stays empty", 36, "", ""},
    };
    // clang-format on
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        emu::reset();
        startOn(c.in + "\nsecond\n");
        editor().mainScreen->setLineNumbers(true);
        focusRow(1);
        view().currentItem = RowRef::at(1);
        view().document.pushUndo({undoEdit, 1, 0, "x"});
        size_t mark = traceMark();
        menu_handler(c.action);
        EXPECT_THAT(rows(), ElementsAre(c.out, "second"));
        // No file name or label changes; the current row stays; one
        // repaint. A row that changed is a change Quit asks about, with a
        // record and its group; an unchanged text makes none.
        EXPECT_EQ(view().document.undoStack().size(), c.out != c.in ? 3u : 1u);
        EXPECT_EQ(view().document.isModified(), c.out != c.in);
        EXPECT_EQ(editor().mainScreen->fileName(), path("doc.txt"));
        EXPECT_THAT(labels(), ElementsAre("1", "2"));
        EXPECT_EQ(view().currentItem.index(), 1);
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
        if (c.out == c.in) continue;
        // One Undo takes the conversion back and leaves the older record.
        view().undo();
        EXPECT_THAT(rows(), ElementsAre(c.in, "second"));
        EXPECT_EQ(view().document.undoStack().size(), 1u);
    }
}

TEST_F(MenuTest, ConversionKeepsWhatFollowsAZeroByte) {
    // Both directions go past the zero byte, which stays; nothing of the
    // line is lost, and converting back gives the row byte for byte.
    std::string row("ab\0\xcf\0", 5);
    startOn(row + "\n");
    menu_handler(33);
    EXPECT_THAT(rows(), ElementsAre(std::string("ab\0\xd0\x9f\0", 6)));
    menu_handler(36);
    EXPECT_THAT(rows(), ElementsAre(row));
}

TEST_F(MenuTest, InsertFileAfterRepaintsOnceAndOneUndoTakesItBack) {
    std::string part;
    for (int i = 0; i < 5000; ++i) part += "p" + std::to_string(i) + "\n";
    writeFile("part.txt", part);
    startOn("a\nb\nc\n");
    editor().mainScreen->setLineNumbers(true);
    focusRow(0);
    size_t mark = traceMark();
    importChosenPath(editor(), path("part.txt"));
    EXPECT_EQ(view().rowCount(), 5003u);
    EXPECT_EQ(view().rowString(1), "p0");
    EXPECT_EQ(view().rowString(5001), "b");
    // The labels are those of the whole new document, four digits wide.
    EXPECT_EQ(view().rowLabel(0), "   1");
    EXPECT_EQ(view().rowLabel(5002), "5003");
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
    EXPECT_EQ(view().document.undoStack().size(), 5001u);
    EXPECT_TRUE(view().document.isModified());
    EXPECT_EQ(editor().mainScreen->fileName(), path("doc.txt"));
    // The failed import changes nothing and records nothing.
    mark = traceMark();
    importChosenPath(editor(), path("missing.txt"));
    EXPECT_TRUE(tracedSince(
        mark, "Message 4 \"Error\" \"Can't open file:" + path("missing.txt") + "\" 50000"));
    EXPECT_EQ(view().rowCount(), 5003u);
    EXPECT_EQ(view().document.undoStack().size(), 5001u);
    // One Undo, one repaint, and the document is the file's again.
    mark = traceMark();
    view().undo();
    EXPECT_THAT(rows(), ElementsAre("a", "b", "c"));
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
    EXPECT_FALSE(view().document.isModified());
}

}  // namespace
