// Open, Save, Insert File After and Go to line as a person uses them: from
// the menu, through the file chooser or the keypad, to the document, the
// files on disk and the recent files.
#include "app/commands/filecommands.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/callbacks.h"
#include "tests/app/editor_harness.h"
#include "tests/support/document_probe.h"
#include "toolkit/pbfilechooser.h"
#include "toolkit/pbnumericselector.h"

namespace {

// The chooser's fixed places on the portrait screen.
const int kOkX = 150, kOkY = 560;
const int kCancelX = 440, kCancelY = 560;
const int kPathX = 300, kPathY = 527;

// Tests start in a folder holding two text files, a .cfg file that the *.txt pattern leaves out,
// and a link whose target does not exist, so that listing a file and opening it can be told apart.
class FileCommandsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        // Kept because one test moves the process into another folder; TearDown goes back, so that
        // the next test does not start there.
        savedCwd_ = cwd;
        // A static outlives a test, so a latch left set by an earlier one would still hold here.
        PBListBox::repeatLatch = false;
        writeFile("a.txt", "a0\na1\na2\n");
        writeFile("b.txt", "b0\nb1\n");
        writeFile("c.cfg", "key=value\n");
        ASSERT_EQ(symlink("nowhere.txt", path("gone.txt").c_str()), 0);
    }
    void TearDown() override {
        ASSERT_EQ(chdir(savedCwd_.c_str()), 0);
        EditorTest::TearDown();
    }

    static PBFileChooser& chooser() { return *PBFileChooser::chooserInstance; }
    // The instance stays after the chooser closes, so the pointer alone proves nothing: it must
    // also be visible, be the dialog that dlg names, and have the dialog handler receiving the
    // events.
    static bool chooserShown() {
        return PBFileChooser::chooserInstance && chooser().visible &&
               GetEventHandler() == &PBDialog::dialog_iv_handler && PBDialog::dlg == &chooser();
    }
    // Chooses a row of the chooser's list by its text with a tap on it, as
    // a person would; the focus may be anywhere in the chooser.
    static void pickRow(const std::string& text) {
        for (PBListBoxItem* item : chooser().dirList.items) {
            if (item->text != text) continue;
            // Twenty pixels in from the row's left edge and half way down its height: a row 40
            // high at y 100 is tapped at y 120.
            emu::tap(item->x + 20, item->y + item->getHeight() / 2);
            EXPECT_EQ(chooser().dirList.name, text);
            return;
        }
        FAIL() << "no row " << text;
    }
    // Newest first, as the menu holds them. The first slot without text ends the list, so a hole
    // among the ten slots would hide what follows it.
    static std::vector<std::string> recent() {
        std::vector<std::string> out;
        for (int i = 0; i < 10 && editor().menu.recentFiles[i].text; ++i)
            out.push_back(editor().menu.recentFiles[i].text);
        return out;
    }

private:
    std::string savedCwd_;
};

TEST_F(FileCommandsTest, OpenReplacesTheDocumentAndJoinsTheRecentFiles) {
    start({path("a.txt")});
    run("hold OK");
    run("menu File > Open");
    ASSERT_TRUE(chooserShown());
    EXPECT_EQ(chooser().getText(), "Open");
    // Mode 0 goes with a path field that cannot take the focus, so the file comes from the list;
    // Save uses mode 1, where the path may be typed.
    EXPECT_EQ(chooser().mode, 0);
    EXPECT_FALSE(chooser().pathInput.focusable);
    EXPECT_EQ(chooser().filterBox.getText(), "*.txt");
    EXPECT_EQ(chooser().filterBox.choices, (std::vector<std::string>{"*.txt", "*.cfg", "*"}));
    // It starts at the document's file, with its row selected.
    EXPECT_EQ(chooser().dirList.dir, dir());
    EXPECT_EQ(chooser().dirList.name, "a.txt");
    EXPECT_EQ(chooser().pathInput.getText(), path("a.txt"));

    pickRow("b.txt");
    emu::tap(kOkX, kOkY);
    EXPECT_FALSE(chooserShown());
    EXPECT_EQ(GetEventHandler(), &main_iv_handler);
    EXPECT_EQ(rows(), (std::vector<std::string>{"b0", "b1"}));
    EXPECT_EQ(editor().mainScreen->fileName(), path("b.txt"));
    EXPECT_EQ(recent(), (std::vector<std::string>{path("b.txt")}));
    EXPECT_EQ(editor().menu.fileMenu[fileLastOpened].type, ITEM_SUBMENU);
}

// With no document file the chooser must take the process's current folder, and no row is selected
// because there is no name to look for.
TEST_F(FileCommandsTest, OpenWithoutAFileNameStartsInTheWorkingFolder) {
    ASSERT_EQ(mkdir(path("work").c_str(), 0755), 0);
    writeFile("work/w.txt", "w\n");
    ASSERT_EQ(chdir(path("work").c_str()), 0);
    start();
    run("hold OK");
    run("menu File > Open");
    ASSERT_TRUE(chooserShown());
    EXPECT_EQ(chooser().dirList.dir, path("work"));
    EXPECT_EQ(chooser().dirList.name, "");
    pickRow("w.txt");
    emu::tap(kOkX, kOkY);
    EXPECT_EQ(rows(), std::vector<std::string>{"w"});
    EXPECT_EQ(recent(), std::vector<std::string>{path("work/w.txt")});
}

// Picking a row must not open it: both ways out come after b.txt was picked, and the document
// still has its rows and name.
TEST_F(FileCommandsTest, CancelAndBackLeaveEverythingAsItWas) {
    start({path("a.txt")});
    view().selectIndex(1, false);
    for (const char* how : {"cancel", "back"}) {
        SCOPED_TRACE(how);
        run("hold OK");
        run("menu File > Open");
        ASSERT_TRUE(chooserShown());
        pickRow("b.txt");
        if (std::string(how) == "cancel")
            emu::tap(kCancelX, kCancelY);
        else
            emu::key(KEY_BACK);
        EXPECT_FALSE(chooserShown());
        EXPECT_EQ(GetEventHandler(), &main_iv_handler);
        EXPECT_EQ(rows(), (std::vector<std::string>{"a0", "a1", "a2"}));
        EXPECT_EQ(editor().mainScreen->fileName(), path("a.txt"));
        EXPECT_TRUE(recent().empty());
    }
}

TEST_F(FileCommandsTest, OpenOfAnEntryThatCannotBeReadReportsItAndKeepsTheDocument) {
    start({path("a.txt")});
    run("hold OK");
    run("menu File > Open");
    // A dangling link is listed as a file, so the patterns decide on it.
    ASSERT_TRUE(emu::command("tap 575 497"));  // the patterns button
    ASSERT_TRUE(emu::command("menu *"));
    pickRow("gone.txt");
    // The mark is set just before OK, so that only a message caused by this tap can match. Message
    // is traced as icon, title, text and timeout; 4 is ICON_ERROR.
    size_t mark = traceMark();
    emu::tap(kOkX, kOkY);
    EXPECT_TRUE(tracedSince(
        mark, "Message 4 \"Error\" \"Can't open file:" + path("gone.txt") + "\" 50000"));
    run("dismiss");
    EXPECT_EQ(rows(), (std::vector<std::string>{"a0", "a1", "a2"}));
    EXPECT_EQ(editor().mainScreen->fileName(), path("a.txt"));
    EXPECT_TRUE(recent().empty());
}

TEST_F(FileCommandsTest, SaveWritesToATypedPathAndClearsModified) {
    start({path("a.txt")});
    view().document.setText(0, "changed");
    // Set by hand so that the later check for false starts from a known true, whatever setText
    // does to the flag.
    DocumentProbe::setModified(view().document, true);
    run("hold OK");
    run("menu File > Save");
    ASSERT_TRUE(chooserShown());
    EXPECT_EQ(chooser().getText(), "Save");
    EXPECT_EQ(chooser().mode, 1);
    EXPECT_EQ(chooser().filterBox.getText(), "*");
    EXPECT_TRUE(chooser().pathInput.focusable);

    emu::tap(kPathX, kPathY);
    ASSERT_EQ(emu::openUi(), "keyboard");
    run("type " + path("copy of a.txt"));
    // The last part of the typed path becomes the list's name, although the folder has no such
    // file yet.
    EXPECT_EQ(chooser().dirList.name, "copy of a.txt");
    emu::tap(kOkX, kOkY);
    EXPECT_FALSE(chooserShown());
    EXPECT_EQ(readFile("copy of a.txt"), "changed\na1\na2\n");
    EXPECT_EQ(readFile("a.txt"), "a0\na1\na2\n");
    EXPECT_FALSE(view().document.isModified());
    EXPECT_EQ(editor().mainScreen->fileName(), path("copy of a.txt"));
    EXPECT_EQ(recent(), std::vector<std::string>{path("copy of a.txt")});

    // Saving over the file chosen in the list: the start is the new name.
    view().document.setText(1, "again");
    DocumentProbe::setModified(view().document, true);
    run("hold OK");
    run("menu File > Save");
    EXPECT_EQ(chooser().dirList.name, "copy of a.txt");
    emu::tap(kOkX, kOkY);
    EXPECT_EQ(readFile("copy of a.txt"), "changed\nagain\na2\n");
    // The same path saved twice is still one entry, not two.
    EXPECT_EQ(recent(), std::vector<std::string>{path("copy of a.txt")});
}

// The path names a folder that does not exist. Save must not create it, and since nothing was
// written the document stays modified under its old name.
TEST_F(FileCommandsTest, SaveThatFailsReportsItAndChangesNothingElse) {
    start({path("a.txt")});
    DocumentProbe::setModified(view().document, true);
    run("hold OK");
    run("menu File > Save");
    emu::tap(kPathX, kPathY);
    run("type " + path("no folder/x.txt"));
    size_t mark = traceMark();
    emu::tap(kOkX, kOkY);
    EXPECT_TRUE(tracedSince(
        mark, "Message 4 \"Error\" \"Can't save file:" + path("no folder/x.txt") + "\" 50000"));
    run("dismiss");
    EXPECT_FALSE(fileExists("no folder"));
    EXPECT_TRUE(view().document.isModified());
    EXPECT_EQ(editor().mainScreen->fileName(), path("a.txt"));
    EXPECT_TRUE(recent().empty());
}

TEST_F(FileCommandsTest, SaveAnswerWithoutANameIsRefusedAsAFolder) {
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    start({path("a.txt")});
    DocumentProbe::setModified(view().document, true);
    run("hold OK");
    run("menu File > Save");
    emu::tap(kPathX, kPathY);
    run("type " + path("folder"));
    // Typing the path of an existing folder leaves the chooser without a name, as no file part
    // remains.
    ASSERT_EQ(chooser().dirList.name, "");
    // OK cannot answer without a name; an answer that has none anyway
    // names the folder, which is never written over.
    emu::tap(kOkX, kOkY);
    ASSERT_TRUE(chooserShown());
    // Plays an OK that went through: the chooser closes as accepted and its callback is called
    // directly, which reaches the command's own check.
    chooser().close(true);
    size_t mark = traceMark();
    chooser().resultCallback(true, &chooser());
    EXPECT_TRUE(
        tracedSince(mark, "Message 4 \"Error\" \"Can't save file:" + path("folder") + "\" 50000"));
    struct stat st;
    ASSERT_EQ(stat(path("folder").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(view().document.isModified());
    EXPECT_TRUE(recent().empty());
}

// The new lines go between the selected row and the next: with a1 selected, b0 and b1 land at rows
// 2 and 3, and a2 moves from 2 to 4.
TEST_F(FileCommandsTest, InsertFileAfterAddsTheLinesBelowTheCurrentRow) {
    start({path("a.txt")});
    view().selectIndex(1, false);
    run("hold OK");
    run("menu Edit > Insert File After");
    ASSERT_TRUE(chooserShown());
    EXPECT_EQ(chooser().getText(), "Import");
    EXPECT_EQ(chooser().mode, 0);
    EXPECT_EQ(chooser().filterBox.getText(), "*.txt");
    pickRow("b.txt");
    emu::tap(kOkX, kOkY);
    EXPECT_EQ(rows(), (std::vector<std::string>{"a0", "a1", "b0", "b1", "a2"}));
    // Not a new file, but a change Quit asks about and one Undo takes
    // back.
    EXPECT_FALSE(view().document.undoStack().empty());
    EXPECT_TRUE(view().document.isModified());
    EXPECT_EQ(editor().mainScreen->fileName(), path("a.txt"));
    EXPECT_TRUE(recent().empty());
    EXPECT_EQ(readFile("a.txt"), "a0\na1\na2\n");
    run("hold OK");
    run("menu Undo");
    // The undo takes back more than the rows: its stack is empty again and the document no longer
    // counts as modified.
    EXPECT_EQ(rows(), (std::vector<std::string>{"a0", "a1", "a2"}));
    EXPECT_TRUE(view().document.undoStack().empty());
    EXPECT_FALSE(view().document.isModified());
}

// One chooser object serves both commands. Save leaves it with the pattern * and a path field open
// to typing, so the insert command must set these anew along with the title.
TEST_F(FileCommandsTest, SecondChooserUseShowsItsOwnTitleAndPatterns) {
    start({path("a.txt")});
    run("hold OK");
    run("menu File > Save");
    emu::key(KEY_BACK);
    PBFileChooser* first = PBFileChooser::chooserInstance;
    run("hold OK");
    run("menu Edit > Insert File After");
    EXPECT_EQ(PBFileChooser::chooserInstance, first);
    EXPECT_EQ(chooser().getText(), "Import");
    EXPECT_FALSE(chooser().pathInput.focusable);
    EXPECT_EQ(chooser().filterBox.getText(), "*.txt");
    // Rows not in the bold font are taken as files. c.cfg is missing because the pattern is *.txt;
    // gone.txt matches by its name, although its link leads nowhere.
    std::vector<std::string> files;
    for (PBListBoxItem* item : chooser().dirList.items)
        if (item->getFont() != PBWidget::defaultBoldFont) files.push_back(item->text);
    EXPECT_EQ(files, (std::vector<std::string>{"a.txt", "b.txt", "gone.txt"}));
}

// Files opened or saved go in front of the list, and that order must reach the configuration, with
// RF0 as the newest.
TEST_F(FileCommandsTest, RecentFilesReachTheConfigurationOnQuit) {
    start({path("a.txt")});
    for (const char* name : {"b.txt", "a.txt"}) {
        run("hold OK");
        run("menu File > Open");
        pickRow(name);
        emu::tap(kOkX, kOkY);
    }
    run("hold OK");
    run("menu File > Save");
    emu::tap(kPathX, kPathY);
    run("type " + path("saved.txt"));
    emu::tap(kOkX, kOkY);
    EXPECT_EQ(recent(),
              (std::vector<std::string>{path("saved.txt"), path("a.txt"), path("b.txt")}));
    // A change, so that Quit asks and its Yes saves the settings in process.
    holdOkOn(0);
    run("menu Edit > Delete");
    run("hold OK");
    run("menu File > Quit");
    run("answer 1");
    std::string cfg = readFile("config/kesto.cfg");
    EXPECT_NE(cfg.find("RF0=" + path("saved.txt") + "\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("RF1=" + path("a.txt") + "\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("RF2=" + path("b.txt") + "\n"), std::string::npos) << cfg;
    EXPECT_EQ(cfg.find("RF3="), std::string::npos) << cfg;
}

// Tests here press the keypad by label or by device keys and judge it by the selected row: line n,
// as typed, is row n - 1.
class GoToLineTest : public FileCommandsTest {
protected:
    // A tap in the middle of the keypad's key with this label.
    static void tapKey(const std::string& label) {
        PBNumericSelector& k = *editor().gotoSelector;
        for (int i = 0; i < 15; ++i) {
            if (label != PBNumericSelector::keyLabels[i]) continue;
            // The keys start below a caption strip 1.2 font heights tall, the fraction cut off: 33
            // gives 39. Key i sits in column i % 3 and row i / 3, so with cells of 100, key 7 has
            // its middle 150 from the left and 250 below the strip.
            int top = k.y + static_cast<int>(1.2 * PBWidget::captionFont->height);
            emu::tap(k.x + k.cellSize * (i % 3) + k.cellSize / 2,
                     top + k.cellSize * (i / 3) + k.cellSize / 2);
            return;
        }
        FAIL() << "no key " << label;
    }
    static bool keypadShown() {
        return editor().gotoSelector && editor().gotoSelector->visible &&
               GetEventHandler() == &PBDialog::dialog_iv_handler;
    }
};

TEST_F(GoToLineTest, KeypadResultSelectsTheRow) {
    struct Case {
        std::vector<std::string> keys;  // tapped in this order
        int selected;                   // from row 2 of 12
        const char* why;
    };
    const Case cases[] = {
        {{"<<"}, 0, "first line"},
        {{">>"}, 11, "last line"},
        {{"7", ">>"}, 11, "the last line whatever was typed"},
        {{"0", "ok"}, 0, "0 is the first line"},
        {{"9", "ok"}, 8, "line n is row n - 1"},
        {{"1", "2", "ok"}, 11, "two digits"},
        {{"1", "3", "ok"}, 2, "past the end selects nothing"},
        {{"5", "<-", "4", "ok"}, 3, "a deleted digit"},
        {{"8", "x"}, 2, "x cancels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        resetKesto();
        emu::reset();
        startWithRows(12);
        view().selectIndex(2, false);
        run("hold OK");
        run("menu Search > Go to line");
        ASSERT_TRUE(keypadShown());
        for (const std::string& key : c.keys) tapKey(key);
        EXPECT_FALSE(keypadShown());
        EXPECT_EQ(GetEventHandler(), &main_iv_handler);
        EXPECT_EQ(view().selectedIndex(), c.selected);
    }
}

TEST_F(GoToLineTest, KeysWorkTheKeypadAndBackClosesIt) {
    startWithRows(30);
    run("hold OK");
    run("menu Search > Go to line");
    ASSERT_TRUE(keypadShown());
    // From "5": Up to "2", OK; Down twice to "8", OK; Down twice to "ok".
    for (int k : {KEY_UP, KEY_OK, KEY_DOWN, KEY_DOWN, KEY_OK}) emu::key(k);
    // Digits are appended: 2 and then 8 give 2 * 10 + 8 = 28, and the keypad stays open because no
    // closing key was pressed.
    EXPECT_EQ(editor().gotoSelector->value, 28);
    EXPECT_TRUE(keypadShown());
    // Down and Right from "8" reach the key that accepts, and 28 becomes row 27. The document has
    // 30 rows so that this line exists.
    for (int k : {KEY_DOWN, KEY_RIGHT, KEY_OK}) emu::key(k);
    EXPECT_FALSE(keypadShown());
    EXPECT_EQ(view().selectedIndex(), 27);

    run("hold OK");
    run("menu Search > Go to line");
    // Reset for every use: the number and the highlight.
    EXPECT_EQ(editor().gotoSelector->value, 0);
    EXPECT_EQ(editor().gotoSelector->row, 2);
    EXPECT_EQ(editor().gotoSelector->column, 1);
    emu::key(KEY_OK);  // "5"
    // Back drops the 5 already typed; accepting it would have selected row 4.
    emu::key(KEY_BACK);
    EXPECT_FALSE(keypadShown());
    EXPECT_EQ(GetEventHandler(), &main_iv_handler);
    EXPECT_EQ(view().selectedIndex(), 27);
}

TEST_F(GoToLineTest, FarRowsOfALongDocumentEndWholeInViewAfterTheKeypad) {
    // The keypad draws last in its own fonts; the rows it scrolls to must
    // still be placed by their height in the document's font.
    struct Case {
        std::vector<std::string> keys;
        int selected;
    };
    const Case cases[] = {{{">>"}, 1999}, {{"1", "5", "0", "0", "ok"}, 1499}, {{"<<"}, 0}};
    // The empty name keeps the font the editor starts with. The second round repeats the jumps
    // with a font set through the handler, so that the rows are also checked at that font's
    // height.
    for (const char* font : {"", "LiberationSans,40"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(font) + " " + std::to_string(c.selected));
            resetKesto();
            emu::reset();
            startWithRows(2000);
            if (*font) {
                // The handler takes a pointer to writable characters, so it gets a copy and not
                // the literal.
                std::string spec = font;
                font_handler(&spec[0]);
            }
            // Starts far from the target, at row 3 or, for row 0, at row 1000, so that the view
            // has to scroll.
            view().selectIndex(c.selected == 0 ? 1000 : 3, false);
            run("hold OK");
            run("menu Search > Go to line");
            ASSERT_TRUE(keypadShown());
            for (const std::string& key : c.keys) tapKey(key);
            ASSERT_EQ(view().selectedIndex(), c.selected);
            EXPECT_TRUE(wholeInView(c.selected));
            // What OK then edits is the row the keypad named.
            std::string text = "line " + std::to_string(c.selected + 1);
            size_t mark = traceMark();
            run("key OK");
            EXPECT_TRUE(tracedSince(mark, "OpenKeyboard \"Edit\" \"" + text + "\" " +
                                              std::to_string(text.size() + 1024)));
            run("cancel");
        }
    }
}

TEST_F(GoToLineTest, EmptyDocumentSelectsNothingForAnyResult) {
    writeFile("empty.txt", "");
    start({path("empty.txt")});
    // An empty file gives no rows at all, not one empty row, so even row 0 is out of range and the
    // selection must stay at -1.
    ASSERT_EQ(view().rowCount(), 0u);
    for (const char* key : {"<<", ">>", "ok"}) {
        SCOPED_TRACE(key);
        menu_handler(12);
        ASSERT_TRUE(keypadShown());
        if (std::string(key) == "ok") tapKey("1");
        tapKey(key);
        EXPECT_FALSE(keypadShown());
        EXPECT_EQ(view().selectedIndex(), -1);
    }
}

}  // namespace
