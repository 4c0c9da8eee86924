// The file chooser end to end: opened as the editor opens it, worked with
// keys and taps on a private folder tree, answered through its callback.
#include "toolkit/pbfilechooser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"
#include "tests/toolkit/drawing_log.h"

namespace {

using drawlog::lastMenu;

// Types of the events that got past the chooser to the application, in order of arrival. A test
// clears this midway to see who receives the rest of a held key.
std::vector<int> appEvents;
int appHandler(int type, int, int) {
    appEvents.push_back(type);
    return 0;
}

// What the callback saw at the moment it ran. The strings are copies, so a later opening that
// changes the chooser leaves a recorded answer as it was.
struct Answer {
    int accepted;
    std::string dir;
    std::string name;
    bool closedFirst;  // the chooser had closed and given the handler back
};
std::vector<Answer> answers;
// Looks at the visible flag and the current handler during the call itself; checked after the tap
// returns, they could not tell closing before the answer from closing after it.
void chosen(int accepted, PBFileChooser* chooser) {
    answers.push_back({accepted, chooser->dirList.dir, chooser->dirList.name,
                       !chooser->visible && GetEventHandler() == &appHandler});
}

// The fixed places of the chooser's controls on the portrait screen.
const int kOkX = 150, kOkY = 560;
// The taps must land inside the boxes that the layout test pins down. Cancel spans x 300 to 586
// and y 545 to 575, so (440, 560) is well inside; OK spans x 12 to 298 in the same row.
const int kCancelX = 440, kCancelY = 560;
// This is the small button at the right end of the pattern box, x 563 to 588 and y 485 to 510; a
// tap further left would land on the box's input instead.
const int kPatternsX = 575, kPatternsY = 497;

// Gives a case a private folder tree and an application handler for the chooser to take over and
// hand back. The chooser is a single static object, so it and the static latch have to be reset
// between cases.
class FileChooserTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        answers.clear();
        appEvents.clear();
        // The latch is static and shared by the lists, so a value left by an earlier case would
        // change how held keys act in this one.
        PBListBox::repeatLatch = false;
        emu::start(appHandler);
        ASSERT_EQ(mkdir(path("docs").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(path("Notes").c_str(), 0755), 0);
        // Each file holds its own relative path as its contents, which lets a test prove which
        // file an answered path reaches. The mixed case in the names exercises both sorting and
        // pattern matching.
        for (const char* f : {"a.txt", "B.TXT", "c.cfg", "d.md", "docs/inner.txt"}) writeFile(f, f);
    }
    // Takes things down in the reverse order of SetUp, the chooser before the base fixture.
    // Deleting a null pointer does nothing, so a case that never opened the chooser is fine too.
    void TearDown() override {
        // Each case meets the chooser as a first use would.
        delete PBFileChooser::chooserInstance;
        HeadlessTest::TearDown();
    }
    // Valid only after openFileChooser has made the instance. A reference taken from it dies with
    // the instance, so a test that deletes the chooser must fetch it again after the next opening.
    PBFileChooser& chooser() { return *PBFileChooser::chooserInstance; }
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (PBListBoxItem* item : chooser().dirList.items) out.push_back(item->text);
        return out;
    }
    // The placeholder text makes a comparison fail with a readable message when no row is
    // selected, instead of dereferencing null.
    std::string selected() {
        PBListBoxItem* item = chooser().dirList.selectedItem();
        return item ? item->text : "(none)";
    }
};

TEST_F(FileChooserTest, OpensOnTheFirstPatternAndListsMatchingFiles) {
    openFileChooser("Open", dir().c_str(), "*.txt\n*.cfg\n*", PBFileChooser::openMode, chosen);
    ASSERT_NE(PBFileChooser::chooserInstance, nullptr);
    EXPECT_EQ(GetEventHandler(), &PBDialog::dialog_iv_handler);
    EXPECT_EQ(chooser().getText(), "Open");
    EXPECT_EQ(chooser().filterBox.getText(), "*.txt");
    // Folders are listed whatever the pattern is, ahead of the files. Within each group capitals
    // come first, as in byte order: 'N' (78) before 'd' (100), 'B' (66) before 'a' (97). B.TXT
    // passes "*.txt", so matching ignores case.
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "Notes", "docs", "B.TXT", "a.txt"}));
    EXPECT_EQ(selected(), "..");
    EXPECT_EQ(chooser().pathInput.getText(), dir());
    EXPECT_TRUE(chooser().dirList.focused);

    emu::tap(kPatternsX, kPatternsY);
    ASSERT_EQ(emu::openUi(), "menu");
    std::vector<std::string> menu = lastMenu();
    ASSERT_EQ(menu.size(), 4u);
    // The second number is the pattern's place in the string given at opening. It runs 2, 1, 0
    // down the menu, so the patterns stand in reverse order there.
    EXPECT_EQ(menu[1], "  2 2 \"*\"");
    EXPECT_EQ(menu[2], "  2 1 \"*.cfg\"");
    EXPECT_EQ(menu[3], "  2 0 \"*.txt\"");
    // Picking a pattern lists the folder again at once, while the chooser stays open and gives no
    // answer.
    ASSERT_TRUE(emu::command("menu *"));
    EXPECT_EQ(chooser().filterBox.getText(), "*");
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"..", "Notes", "docs", "B.TXT", "a.txt", "c.cfg", "d.md"}));
    EXPECT_TRUE(answers.empty());
}

TEST_F(FileChooserTest, CaptionAndLayoutAreFixedForThePortraitScreen) {
    // Logging has to be on before the opening, since the drawing checked at the end is the one the
    // opening itself causes.
    emu::logDrawing(true);
    openFileChooser("Save", path("a.txt").c_str(), "*", PBFileChooser::saveMode, chosen);
    int bar = PBDialog::captionBarHeight();
    EXPECT_EQ(chooser().x, 10);
    EXPECT_EQ(chooser().y, 10);
    EXPECT_EQ(chooser().getWidth(), 580);
    EXPECT_EQ(chooser().getHeight(), 580);
    struct Box {
        PBWidget* widget;
        int x, y, w, h;
    };
    // The list's height gives up what the caption takes: it starts at bar + 12 and is 470 - bar
    // high, so it ends at 482 for any caption height, 3 pixels above the pattern box. That box's
    // input ends at 562 and its button runs from 563 to 588, the box's own right edge.
    const Box boxes[] = {
        {&chooser().dirList, 12, bar + 12, 576, 470 - bar},
        {&chooser().filterBox, 12, 485, 576, 25},
        {&chooser().filterBox.input, 12, 485, 550, 25},
        {&chooser().filterBox.button, 563, 485, 25, 25},
        {&chooser().pathInput, 12, 515, 576, 25},
        {&chooser().okButton, 12, 545, 286, 30},
        {&chooser().cancelButton, 300, 545, 286, 30},
    };
    for (const Box& b : boxes) {
        EXPECT_EQ(b.widget->x, b.x) << b.widget->getText();
        EXPECT_EQ(b.widget->y, b.y) << b.widget->getText();
        EXPECT_EQ(b.widget->getWidth(), b.w) << b.widget->getText();
        EXPECT_EQ(b.widget->getHeight(), b.h) << b.widget->getText();
    }
    const std::vector<std::string>& log = emu::drawing();
    // Without this check a log of fewer than two entries would make the index below wrap round, as
    // size() is unsigned.
    ASSERT_GE(log.size(), 2u);
    // The caption is drawn last, and then one update covers the chooser's whole rectangle, so the
    // screen is not refreshed before the drawing is complete.
    EXPECT_EQ(log[log.size() - 2],
              "DrawTextRect 12 10 576 " + std::to_string(bar) + " 0x21 \"Save\"");
    EXPECT_EQ(log.back(), "PartialUpdate 10 10 580 580");
}

TEST_F(FileChooserTest, StartPathDecidesTheFolderAndTheSelectedRow) {
    struct Case {
        std::string start, filters, dir, name, selected;
    };
    // A start path that is a folder becomes the folder, with an empty name. Otherwise it is split
    // into folder and name, and the name is kept even if the pattern hides it or no such file
    // exists.
    const Case cases[] = {
        {path("a.txt"), "*.txt", dir(), "a.txt", "a.txt"},
        // A name that is not listed leaves the focus to the first row.
        {path("c.cfg"), "*.txt", dir(), "c.cfg", ".."},  // does not pass the pattern
        {path("docs"), "*.txt", path("docs"), "", ".."},
        {path("new.txt"), "*", dir(), "new.txt", ".."},
    };
    for (const Case& c : cases) {
        // A reused chooser keeps some state from its last use, so each case starts from a new one.
        delete PBFileChooser::chooserInstance;
        answers.clear();
        openFileChooser("Open", c.start.c_str(), c.filters.c_str(), PBFileChooser::openMode,
                        chosen);
        EXPECT_EQ(chooser().dirList.dir, c.dir) << c.start;
        EXPECT_EQ(chooser().dirList.name, c.name) << c.start;
        EXPECT_EQ(selected(), c.selected) << c.start;
        // With no name the path field shows the folder alone, without a trailing slash; with one
        // it shows both joined.
        EXPECT_EQ(chooser().pathInput.getText(), c.name.empty() ? c.dir : c.dir + "/" + c.name)
            << c.start;
        chooser().close(false);
    }
}

TEST_F(FileChooserTest, ChoosingAFileThenTappingOkAnswersAfterClosing) {
    openFileChooser("Open", dir().c_str(), "*.txt\n*", PBFileChooser::openMode, chosen);
    // Down to a.txt: "..", Notes, docs, B.TXT, a.txt.
    for (int i = 0; i < 4; ++i) emu::key(KEY_DOWN);
    ASSERT_EQ(selected(), "a.txt");
    // On a file row the key only picks: it fills in the name and the path field. The answer waits
    // for the OK button.
    emu::key(KEY_OK);
    EXPECT_EQ(chooser().dirList.name, "a.txt");
    EXPECT_EQ(chooser().pathInput.getText(), path("a.txt"));
    EXPECT_TRUE(answers.empty());

    emu::tap(kOkX, kOkY);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].accepted, 1);
    EXPECT_EQ(answers[0].dir, dir());
    EXPECT_EQ(answers[0].name, "a.txt");
    EXPECT_TRUE(answers[0].closedFirst);
    EXPECT_EQ(GetEventHandler(), &appHandler);
}

TEST_F(FileChooserTest, EachOpeningAnswersItsOwnCallbackEvenWhenOpenedFromAnAnswer) {
    // The first answer opens the chooser again with a callback of its own,
    // as a command that asks twice would; what the first callback holds
    // must outlive its being replaced while it runs.
    std::vector<std::string> heard;
    // Makes a callback that writes its label, the outcome and the chosen name. The label is
    // captured by value because the callback outlives this call; heard is captured by reference
    // and must outlive the callbacks.
    auto listener = [&heard](std::string who) {
        return [&heard, who](bool accepted, PBFileChooser* c) {
            heard.push_back(who + (accepted ? " ok " : " cancel ") + c->dirList.name);
        };
    };
    std::string second = path("B.TXT");
    FileChooserCallback secondAnswer = listener("second");
    std::string who = "first";
    openFileChooser("Open", path("a.txt").c_str(), "*", PBFileChooser::openMode,
                    [&, who](bool accepted, PBFileChooser* c) {
                        listener(who)(accepted, c);
                        // Opening from inside the answer replaces the stored callback while that
                        // callback is still on the stack.
                        openFileChooser("Save", second.c_str(), "*", PBFileChooser::saveMode,
                                        secondAnswer);
                        // Reads the captured label after the replacement. If the chooser ran its
                        // stored callback in place, the new one would have destroyed this string
                        // by now.
                        heard.push_back(who + " still here");
                    });
    emu::tap(kOkX, kOkY);
    // The tap closed the first opening, and the answer opened the second before the tap returned,
    // so the chooser is visible again.
    ASSERT_TRUE(chooser().visible);
    EXPECT_EQ(chooser().getText(), "Save");
    emu::tap(kCancelX, kCancelY);
    // A cancelled opening still carries the name from its start path, hence B.TXT after "cancel".
    EXPECT_EQ(heard, (std::vector<std::string>{"first ok a.txt", "first still here",
                                               "second cancel B.TXT"}));
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(GetEventHandler(), &appHandler);
}

TEST_F(FileChooserTest, WalkingIntoAFolderAndBackUp) {
    openFileChooser("Open", dir().c_str(), "*", PBFileChooser::openMode, chosen);
    emu::key(KEY_DOWN);
    emu::key(KEY_DOWN);
    ASSERT_EQ(selected(), "docs");
    // On a folder row the same key enters the folder instead of picking a name, so the path field
    // shows just the folder.
    emu::key(KEY_OK);
    EXPECT_EQ(chooser().dirList.dir, path("docs"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "inner.txt"}));
    EXPECT_EQ(chooser().pathInput.getText(), path("docs"));
    emu::key(KEY_OK);  // ".." is selected
    // Going up gives the parent's plain path, not "docs/.." added to the end.
    EXPECT_EQ(chooser().dirList.dir, dir());
    EXPECT_EQ(selected(), "..");
}

TEST_F(FileChooserTest, OkWithoutAChosenNameKeepsTheChooserOpen) {
    openFileChooser("Open", dir().c_str(), "*", PBFileChooser::openMode, chosen);
    // Starting on a folder leaves the name empty, so the button has nothing to confirm and the
    // chooser keeps the event handler.
    emu::tap(kOkX, kOkY);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(chooser().visible);
    EXPECT_EQ(GetEventHandler(), &PBDialog::dialog_iv_handler);
}

TEST_F(FileChooserTest, CancelAnswersUnacceptedAndBackDoesNotAnswer) {
    openFileChooser("Open", path("a.txt").c_str(), "*", PBFileChooser::openMode, chosen);
    emu::tap(kCancelX, kCancelY);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].accepted, 0);
    EXPECT_TRUE(answers[0].closedFirst);

    answers.clear();
    openFileChooser("Open", path("a.txt").c_str(), "*", PBFileChooser::openMode, chosen);
    // Back closes the chooser without calling the callback at all, unlike the Cancel button, so a
    // caller cannot count on being told about every closing.
    emu::key(KEY_BACK);
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(chooser().visible);
    EXPECT_EQ(GetEventHandler(), &appHandler);
}

TEST_F(FileChooserTest, HeldOkConfirmsOnceTheListHadItsLongPress) {
    openFileChooser("Open", path("a.txt").c_str(), "*", PBFileChooser::openMode, chosen);
    ASSERT_EQ(selected(), "a.txt");
    int longPresses = 0;
    chooser().dirList.itemLongPressed.connect([&](PBList*, int) { ++longPresses; });
    // The hold is sent step by step. The first repeat is the list's long press and must not
    // answer; the second confirms the chooser.
    emu::send(EVT_KEYPRESS, KEY_OK);
    emu::send(EVT_KEYREPEAT, KEY_OK, 1);
    EXPECT_EQ(longPresses, 1);
    EXPECT_TRUE(answers.empty());
    emu::send(EVT_KEYREPEAT, KEY_OK, 2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].accepted, 1);
    EXPECT_EQ(answers[0].name, "a.txt");
    // The rest of the hold belongs to the application again.
    appEvents.clear();
    // The chooser closed during the second repeat, so the remaining repeat and the release must
    // reach the application, in that order, and must not produce a second answer.
    emu::send(EVT_KEYREPEAT, KEY_OK, 3);
    emu::send(EVT_KEYRELEASE, KEY_OK);
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(appEvents, (std::vector<int>{EVT_KEYREPEAT, EVT_KEYRELEASE}));
}

TEST_F(FileChooserTest, OpenModeSkipsThePathFieldSaveModeTypesIntoIt) {
    openFileChooser("Open", dir().c_str(), "*", PBFileChooser::openMode, chosen);
    EXPECT_FALSE(chooser().pathInput.focusable);
    // With the path field out of the focus order, leaving the list leads straight to the pattern
    // button.
    emu::key(KEY_RIGHT);  // out of the list
    EXPECT_TRUE(chooser().filterBox.button.focused);
    emu::key(KEY_BACK);

    openFileChooser("Save", dir().c_str(), "*", PBFileChooser::saveMode, chosen);
    EXPECT_TRUE(chooser().pathInput.focusable);
    EXPECT_EQ(chooser().getText(), "Save");
    EXPECT_TRUE(chooser().filterBox.button.focused);  // kept from the last use
    // Up leads to the path field although it lies lower on the screen, at y 515 against 485 for
    // the pattern button.
    emu::key(KEY_UP);
    EXPECT_TRUE(chooser().pathInput.focused);
    emu::key(KEY_OK);
    ASSERT_EQ(emu::openUi(), "keyboard");
    // The typed path is split just as a start path is: docs becomes the folder and is listed,
    // while new.txt becomes the name though no such file exists.
    ASSERT_TRUE(emu::command("type " + path("docs/new.txt")));
    EXPECT_EQ(chooser().dirList.dir, path("docs"));
    EXPECT_EQ(chooser().dirList.name, "new.txt");
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "inner.txt"}));
    EXPECT_EQ(chooser().pathInput.getText(), path("docs/new.txt"));

    emu::tap(kOkX, kOkY);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].accepted, 1);
    EXPECT_EQ(answers[0].dir, path("docs"));
    EXPECT_EQ(answers[0].name, "new.txt");
}

TEST_F(FileChooserTest, TypedPathsWithDoubleSlashesDotsAndTrailingSlashes) {
    struct Case {
        std::string typed, dir, name;
        std::vector<std::string> rows;
        std::string contents;  // of the file the answer names
    };
    // A typed path that is an existing folder is kept exactly as typed, slashes included. Any
    // other is cut at its last slash: "//docs//inner.txt" gives "//docs/" and "inner.txt", and
    // "/nothing/here/" gives "/nothing/here" and an empty name. A folder that cannot be listed
    // shows just "..".
    const Case cases[] = {
        {dir() + "//docs", dir() + "//docs", "", {"..", "inner.txt"}, ""},
        {dir() + "/docs/", dir() + "/docs/", "", {"..", "inner.txt"}, ""},
        {dir() + "/docs/../a.txt",
         dir() + "/docs/..",
         "a.txt",
         {"..", "Notes", "docs", "B.TXT", "a.txt", "c.cfg", "d.md"},
         "a.txt"},
        {dir() + "//docs//inner.txt",
         dir() + "//docs/",
         "inner.txt",
         {"..", "inner.txt"},
         "docs/inner.txt"},
        {dir() + "/nothing/here/", dir() + "/nothing/here", "", {".."}, ""},
    };
    for (const Case& c : cases) {
        answers.clear();
        openFileChooser("Save", dir().c_str(), "*", PBFileChooser::saveMode, chosen);
        // The focus may be elsewhere after the previous round, and the OK key opens the keyboard
        // only from the path field.
        chooser().pathInput.setFocus(true, true);
        emu::key(KEY_OK);
        ASSERT_EQ(emu::openUi(), "keyboard") << c.typed;
        ASSERT_TRUE(emu::command("type " + c.typed)) << c.typed;
        EXPECT_EQ(chooser().dirList.dir, c.dir) << c.typed;
        EXPECT_EQ(chooser().dirList.name, c.name) << c.typed;
        EXPECT_EQ(rows(), c.rows) << c.typed;
        emu::tap(kOkX, kOkY);
        if (c.name.empty()) {
            EXPECT_TRUE(answers.empty()) << c.typed;  // nothing to save to yet
            // The chooser is still open after the refused OK, so it is closed here before the next
            // case opens it.
            emu::key(KEY_BACK);
            continue;
        }
        ASSERT_EQ(answers.size(), 1u) << c.typed;
        // The path a caller builds from the answer reaches the file.
        std::ifstream in(answers[0].dir + "/" + answers[0].name);
        // The extra parentheses around the first argument keep this from being parsed as the
        // declaration of a function.
        std::string contents((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
        EXPECT_EQ(contents, c.contents) << c.typed;
    }
}

TEST_F(FileChooserTest, CancelledPathKeyboardChangesNothing) {
    openFileChooser("Save", path("a.txt").c_str(), "*", PBFileChooser::saveMode, chosen);
    chooser().pathInput.setFocus(true, true);
    emu::key(KEY_OK);
    // Cancelling the keyboard must not count as typing an empty path, which would lose the folder
    // and the name.
    ASSERT_TRUE(emu::command("cancel"));
    EXPECT_EQ(chooser().dirList.dir, dir());
    EXPECT_EQ(chooser().dirList.name, "a.txt");
    EXPECT_EQ(chooser().pathInput.getText(), path("a.txt"));
    EXPECT_TRUE(chooser().visible);
}

TEST_F(FileChooserTest, EntriesWhoseStatusCannotBeReadAreFilesUnderThePattern) {
    ASSERT_EQ(mkdir(path("links").c_str(), 0755), 0);
    // The target does not exist, so following the link fails and the entry cannot be recognised as
    // a folder.
    ASSERT_EQ(symlink("nowhere.txt", path("links/gone.txt").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.cfg", path("links/gone.cfg").c_str()), 0);
    // This link points to itself, so following it fails with a loop error rather than a missing
    // file; the listing treats both alike.
    ASSERT_EQ(symlink("loop.txt", path("links/loop.txt").c_str()), 0);
    // A link's relative target is resolved from the folder holding the link, so this one reaches
    // the docs folder of the tree. It can be followed, and so is listed among the folders and
    // escapes the pattern.
    ASSERT_EQ(symlink("../docs", path("links/to docs").c_str()), 0);
    openFileChooser("Open", path("links").c_str(), "*.txt\n*", PBFileChooser::openMode, chosen);
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "to docs", "gone.txt", "loop.txt"}));
    // Setting the text from code lists the folder again, just as choosing from the menu does.
    chooser().filterBox.setText("*");
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"..", "to docs", "gone.cfg", "gone.txt", "loop.txt"}));
    // One can still be chosen, for example to save over the link.
    chooser().dirList.selectName("gone.txt");
    emu::key(KEY_OK);
    emu::tap(kOkX, kOkY);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].dir, path("links"));
    EXPECT_EQ(answers[0].name, "gone.txt");
}

TEST_F(FileChooserTest, SecondUseAppliesItsOwnTitleModeAndPatterns) {
    openFileChooser("Import", dir().c_str(), "*.txt\n*.cfg\n*", PBFileChooser::openMode, chosen);
    PBFileChooser* first = PBFileChooser::chooserInstance;
    emu::key(KEY_BACK);
    // Empty pieces between, before and after the line breaks are dropped, which leaves two
    // patterns, and the first of them becomes the current one.
    openFileChooser("Export", path("docs").c_str(), "\n*.md\n\n*\n", PBFileChooser::saveMode,
                    chosen);
    EXPECT_EQ(PBFileChooser::chooserInstance, first);  // one chooser, reused
    EXPECT_EQ(chooser().getText(), "Export");
    EXPECT_EQ(chooser().mode, 1);
    EXPECT_TRUE(chooser().pathInput.focusable);
    EXPECT_EQ(chooser().filterBox.choices, (std::vector<std::string>{"*.md", "*"}));
    EXPECT_EQ(chooser().filterBox.getText(), "*.md");
    EXPECT_EQ(chooser().dirList.dir, path("docs"));
    // The folder holds only inner.txt, which "*.md" keeps out, so the parent row is left alone.
    EXPECT_EQ(rows(), std::vector<std::string>{".."});
    // No patterns at all keep the last ones.
    emu::key(KEY_BACK);
    openFileChooser("Again", dir().c_str(), "", PBFileChooser::openMode, chosen);
    EXPECT_EQ(chooser().filterBox.getText(), "*.md");
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "Notes", "docs", "d.md"}));
}

TEST_F(FileChooserTest, PathFieldThatHadTheFocusHandsItToTheListInOpenMode) {
    openFileChooser("Save", dir().c_str(), "*", PBFileChooser::saveMode, chosen);
    // Leaves the focus on the path field, the one place where the next opening, in open mode,
    // cannot keep it.
    chooser().pathInput.setFocus(true, true);
    emu::key(KEY_BACK);
    openFileChooser("Open", dir().c_str(), "*", PBFileChooser::openMode, chosen);
    EXPECT_FALSE(chooser().pathInput.focused);
    EXPECT_TRUE(chooser().dirList.focused);
    // Moving the selection proves that the list really receives the keys, beyond having its
    // focused flag set.
    emu::key(KEY_DOWN);
    EXPECT_EQ(selected(), "Notes");
}

// Rows as the person sees them: wholly inside the list's area.
bool shown(PBDirList& list, PBListBoxItem* row) {
    // The caption covers the top strip of the list, so a row behind it does not count as shown. A
    // row that just touches either edge does.
    return row->y >= list.y + list.captionHeight() &&
           row->y + row->getHeight() <= list.y + list.getHeight();
}

// Every listing starts at its top, the first opening in a process and a
// typed path after a long folder scrolled down included, and the row it
// selects is in view.
TEST_F(FileChooserTest, EveryListingStartsAtItsTop) {
    // Sixty files make the folder too long to fit the list. Numbers of three digits keep the order
    // by name the same as the order by number, so f159.txt is the last row.
    for (int i = 100; i < 160; ++i) writeFile("many/f" + std::to_string(i) + ".txt", "");
    // The first opening, on a file far down a long folder.
    openFileChooser("Save", path("many/f159.txt").c_str(), "*", PBFileChooser::saveMode, chosen);
    // This reference is good until the chooser is deleted further down; the second half takes a
    // new one.
    PBDirList& list = chooser().dirList;
    ASSERT_EQ(selected(), "f159.txt");
    EXPECT_TRUE(shown(list, list.selectedItem()));
    // A typed path to a short folder, with a name not listed there: no
    // row is selected that would scroll the list back.
    chooser().pathInput.setFocus(true, true);
    emu::key(KEY_OK);
    ASSERT_TRUE(emu::command("type " + path("docs/new.txt")));
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "inner.txt"}));
    // An offset kept from the long folder would push both rows of this short one above the visible
    // area.
    EXPECT_EQ(list.scrollOffset, 0);
    EXPECT_TRUE(shown(list, list.items[0]));
    EXPECT_TRUE(shown(list, list.items[1]));
    emu::key(KEY_BACK);

    // The first opening again, on the long folder itself: ".." is the top
    // row, where a tap takes it.
    delete PBFileChooser::chooserInstance;
    openFileChooser("Open", path("many").c_str(), "*", PBFileChooser::openMode, chosen);
    PBDirList& again = chooser().dirList;
    ASSERT_EQ(selected(), "..");
    EXPECT_EQ(again.scrollOffset, 0);
    PBListBoxItem* top = again.items[0];
    EXPECT_TRUE(shown(again, top));
    // Taps near the left edge of the row, halfway down it, which takes ".." and so leads to the
    // folder above.
    emu::tap(top->x + 20, top->y + top->getHeight() / 2);
    EXPECT_EQ(again.dir, dir());
}

// Holding OK confirms the chooser with the highlighted file, as releasing
// OK on it and then OK would; on ".." or a folder the name chosen before
// stands.
TEST_F(FileChooserTest, HeldOkTakesTheHighlightedFile) {
    struct Case {
        int downs;  // from a.txt, in "..", Notes, docs, B.TXT, a.txt, c.cfg, d.md
        std::string name;
    };
    // a.txt is row 4, so 1 leads to c.cfg and -1 to B.TXT, whose names replace it. -2 reaches docs
    // and -4 reaches "..", which are not files, so the answer keeps a.txt from the start path.
    const Case cases[] = {
        {0, "a.txt"},  {1, "c.cfg"}, {2, "d.md"}, {-1, "B.TXT"}, {-2, "a.txt"},  // docs, a folder
        {-4, "a.txt"},                                                           // ".."
    };
    for (const Case& c : cases) {
        answers.clear();
        openFileChooser("Open", path("a.txt").c_str(), "*", PBFileChooser::openMode, chosen);
        ASSERT_EQ(selected(), "a.txt");
        // At most one of these two loops runs: a positive count goes down, a negative one goes up,
        // and zero stays on a.txt.
        for (int k = 0; k < c.downs; ++k) emu::key(KEY_DOWN);
        for (int k = 0; k > c.downs; --k) emu::key(KEY_UP);
        emu::send(EVT_KEYPRESS, KEY_OK);
        emu::send(EVT_KEYREPEAT, KEY_OK, 1);
        emu::send(EVT_KEYREPEAT, KEY_OK, 2);
        emu::send(EVT_KEYRELEASE, KEY_OK);
        // Exactly one answer: the release that ends the hold comes after the chooser has closed
        // and must not confirm again.
        ASSERT_EQ(answers.size(), 1u) << c.downs;
        EXPECT_EQ(answers[0].accepted, 1) << c.downs;
        EXPECT_EQ(answers[0].dir, dir()) << c.downs;
        EXPECT_EQ(answers[0].name, c.name) << c.downs;
    }
}

// A typed absolute name is that path, not a name in the working folder.
// Nothing is written: the answer only names it.
TEST_F(FileChooserTest, TypedNameInTheRootIsThatPath) {
    openFileChooser("Save", path("a.txt").c_str(), "*", PBFileChooser::saveMode, chosen);
    chooser().pathInput.setFocus(true, true);
    emu::key(KEY_OK);
    ASSERT_TRUE(emu::command("type /kesto-no-such-file.txt"));
    // The slash at the front is both the separator and the folder, so the folder must stay "/"; an
    // empty one would turn the name into a relative path.
    EXPECT_EQ(chooser().dirList.dir, "/");
    EXPECT_EQ(chooser().dirList.name, "kesto-no-such-file.txt");
    // Joining must not add a second slash after the root.
    EXPECT_EQ(chooser().chosenPath(), "/kesto-no-such-file.txt");
    EXPECT_EQ(chooser().pathInput.getText(), "/kesto-no-such-file.txt");
    emu::tap(kOkX, kOkY);
    ASSERT_EQ(answers.size(), 1u);
    // Closing hides the chooser but keeps its folder and name, so the path can still be asked for
    // after the answer.
    EXPECT_EQ(chooser().chosenPath(), "/kesto-no-such-file.txt");
}

// The chooser from a working folder inside the private one, on relative
// paths: the tree w/sub/deep beside the files every case has.
class RelativePathChooserTest : public FileChooserTest {
protected:
    void SetUp() override {
        FileChooserTest::SetUp();
        // Parents come before children, because mkdir does not create missing folders on the way.
        for (const char* d : {"w", "w/sub", "w/sub/deep"})
            ASSERT_EQ(mkdir(path(d).c_str(), 0755), 0) << d;
        writeFile("w/sub/s.txt", "s");
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedCwd_ = cwd;
        ASSERT_EQ(chdir(dir().c_str()), 0);
        // Asked of the system instead of taken from dir(), because getcwd returns the path with
        // symbolic links resolved and the two may differ.
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        working = cwd;
    }
    void TearDown() override {
        // The working folder belongs to the whole process, so it is put back before the base class
        // takes down the tree it lies in.
        ASSERT_EQ(chdir(savedCwd_.c_str()), 0);
        FileChooserTest::TearDown();
    }
    // The absolute path expected when going up from a relative folder that has no parent in its
    // own text.
    std::string working;

private:
    std::string savedCwd_;
};

TEST_F(RelativePathChooserTest, ParentRowGoesUpARelativeFolder) {
    struct Case {
        std::string start, up;
        std::vector<std::string> rows;  // of the folder above
    };
    // The parent is that of the folder meant, not of the text: "w/sub/deep/../" is w/sub, so going
    // up gives "w", where cutting the last part would give "w/sub/deep". From "w" or "w/" no
    // relative text is left, and the absolute working folder takes its place.
    const Case cases[] = {
        {"w/sub/deep/../", "w", {"..", "sub"}},
        {"w/sub", "w", {"..", "sub"}},
        {"w/sub/deep", "w/sub", {"..", "deep", "s.txt"}},
        {"w", working, {"..", "Notes", "docs", "w", "B.TXT", "a.txt", "c.cfg", "d.md"}},
        {"w/", working, {"..", "Notes", "docs", "w", "B.TXT", "a.txt", "c.cfg", "d.md"}},
    };
    for (const Case& c : cases) {
        openFileChooser("Open", c.start.c_str(), "*", PBFileChooser::openMode, chosen);
        // Opening keeps the relative path as given, dots and trailing slash included; it is going
        // up that tidies it.
        ASSERT_EQ(chooser().dirList.dir, c.start);
        ASSERT_EQ(selected(), "..") << c.start;
        emu::key(KEY_OK);
        EXPECT_EQ(chooser().dirList.dir, c.up) << c.start;
        EXPECT_EQ(rows(), c.rows) << c.start;
        EXPECT_EQ(chooser().pathInput.getText(), c.up) << c.start;
        emu::key(KEY_BACK);
    }
}

}  // namespace
