// Start-up: the command line, the start document, the settings read on the
// initialisation event, and the three ways out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/config.h"
#include "tests/app/editor_harness.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Starts the editor with different command lines and stored settings and checks which document,
// row, mode and message result, then follows the ways of quitting. Whatever the start shows is
// already in the trace when it returns, so those checks search from mark 0. Quitting an unchanged
// document ends the process and runs in a child, where the result line on standard error and the
// exit code are checked. Quitting a changed one goes through a dialog and CloseApp and is watched
// in the test process itself. The last tests call the event handler directly for its return
// values.
class StartupTest : public EditorTest {};

TEST_F(StartupTest, WithoutAFileTheDocumentIsTheHintRow) {
    start();
    ASSERT_NE(editor().mainScreen, nullptr);
    EXPECT_THAT(rows(), ElementsAre("Long OK or Long tap for menu"));
    EXPECT_EQ(editor().mainScreen->fileName(), "");
    // Filling in the hint does not count as a change, so quitting straight away asks nothing.
    EXPECT_FALSE(view().document.isModified());
    // The hint is an ordinary row: saving writes it as the only line.
    ASSERT_TRUE(editor().mainScreen->saveFile(path("hint.txt")));
    EXPECT_EQ(readFile("hint.txt"), "Long OK or Long tap for menu\n");
}

// One command line and the state it must lead to. A selected row of -1 goes with an empty
// document, where there is nothing to select.
struct StartCase {
    std::vector<std::string> args;  // "@" stands for the private folder
    std::vector<std::string> rows;
    std::string fileName;  // "@" likewise
    int selected;          // after the first repaint
    bool selectMode;
    std::string message;  // an error the start shows, "" for none
};

// Replaces the first "@" and returns a text without one unchanged. With the folder /tmp/x,
// "@/two.txt" becomes /tmp/x/two.txt. The folder is not known when the table is written, which is
// why the cases hold the sign.
std::string expand(const std::string& s, const std::string& dir) {
    std::string out = s;
    std::string::size_type at = out.find('@');
    if (at != std::string::npos) out.replace(at, 1, dir);
    return out;
}

TEST_F(StartupTest, CommandLineChoosesFileLineAndSelectMode) {
    const std::string hint = "Long OK or Long tap for menu";
    // Lines count from one, so "-l 2" selects row 1. A file from the command line that cannot be
    // opened leaves no rows at all and no file name, while a command line that names no file gives
    // the hint row.
    const StartCase cases[] = {
        // A file alone: its rows; the first repaint focuses the first row.
        {{"@/three.txt"}, {"a", "b", "c"}, "@/three.txt", 0, false, ""},
        {{"-l", "2", "@/three.txt"}, {"a", "b", "c"}, "@/three.txt", 1, false, ""},
        // A start line past the end selects nothing of its own.
        {{"-l", "3", "@/two.txt"}, {"x", "y"}, "@/two.txt", 0, false, ""},
        // "-l" with no digits is line 0: no cursor of its own.
        {{"-l", "abc", "@/three.txt"}, {"a", "b", "c"}, "@/three.txt", 0, false, ""},
        {{"-s", "-l", "3", "-f", "@/three.txt"}, {"a", "b", "c"}, "@/three.txt", 2, true, ""},
        // The last argument names the file only when nothing did.
        {{"-f", "@/two.txt", "@/three.txt"}, {"x", "y"}, "@/two.txt", 0, false, ""},
        // The first argument is not the last one, and -s is an option.
        {{"@/three.txt", "-s"}, {hint}, "", 0, true, ""},
        {{"-l", "5"}, {hint}, "", 0, false, ""},
        // A single argument is always the file name.
        {{"-s"}, {}, "", -1, false, "Message 4 \"Error\" \"Can't open file:-s\" 50000"},
        {{"@/none.txt"},
         {},
         "",
         -1,
         false,
         "Message 4 \"Error\" \"Can't open file:@/none.txt\" 50000"},
    };
    for (const StartCase& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += " " + a;
        SCOPED_TRACE("kesto" + line);
        resetKesto();
        emu::reset();
        writeFile("three.txt", "a\nb\nc\n");
        writeFile("two.txt", "x\ny\n");
        std::vector<std::string> args;
        for (const std::string& a : c.args) args.push_back(expand(a, dir()));
        start(args);
        ASSERT_NE(editor().mainScreen, nullptr);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(editor().mainScreen->fileName(), expand(c.fileName, dir()));
        EXPECT_EQ(view().selectedIndex(), c.selected);
        EXPECT_EQ(editor().mainScreen->selectMode, c.selectMode);
        if (!c.message.empty()) {
            EXPECT_TRUE(tracedSince(0, expand(c.message, dir())));
        } else {
            // A case that expects no message must show none of any kind, not merely a different
            // one.
            EXPECT_EQ(countSince(0, "Message"), 0);
        }
        EXPECT_FALSE(view().document.isModified());
    }
}

TEST_F(StartupTest, StartLineFarDownIsScrolledIntoView) {
    std::string text;
    for (int i = 1; i <= 500; ++i) text += "line " + std::to_string(i) + "\n";
    writeFile("long.txt", text);
    start({"-l", "400", path("long.txt")});
    ASSERT_EQ(view().selectedIndex(), 399);
    EXPECT_TRUE(wholeInView(399));
}

TEST_F(StartupTest, UnopenableSettingsStoreStartsOnDefaultsKeptInMemory) {
    // A folder where the settings file should be cannot be opened as one.
    std::string cfg = path("config/kesto.cfg");
    // Writing a file below the path makes kesto.cfg itself a folder.
    writeFile("config/kesto.cfg/placeholder", "");
    writeFile("a.txt", "a\n");
    start({path("a.txt")});
    ASSERT_NE(editor().mainScreen, nullptr);
    // The trace shows a line break inside the message as a backslash and an n, hence the doubled
    // backslash here.
    std::string told = "Message 4 \"Error\" \"Can't open settings file:" + cfg +
                       "\\nSettings will not be kept.\" 50000";
    EXPECT_EQ(countSince(0, told), 1) << "said once";
    // The message has to go first, or the keys that follow would not reach the screen.
    run("dismiss");
    EXPECT_EQ(view().rowString(0), "a");
    EXPECT_EQ(view().showLineNumbers, false) << "the defaults";
    EXPECT_EQ(editor().mainScreen->indentation, 2);
    // The person edits as usual.
    size_t mark = traceMark();
    run("hold OK");
    EXPECT_EQ(countSince(mark, "OpenMenu"), 1);
    run("cancel");
    run("key OK");
    EXPECT_EQ(countSince(mark, "OpenKeyboard"), 1);
    run("cancel");
    // Quitting keeps nothing and breaks nothing: the folder stays.
    saveSettings(editor());
    // The placeholder shows that saving did not replace the folder with a file.
    EXPECT_TRUE(fileExists("config/kesto.cfg/placeholder"));
    EXPECT_EQ(countSince(0, told), 1) << "and is not said again";
}

TEST_F(StartupTest, StoredOrientationLaysTheScreenOutForItsSize) {
    writeFile("config/kesto.cfg", "Orient=1\n");
    start();
    EXPECT_TRUE(tracedSince(0, "SetOrientation 1"));
    EXPECT_EQ(ScreenWidth(), 800);
    EXPECT_EQ(editor().mainScreen->width, 800);
    EXPECT_EQ(editor().mainScreen->height, 600);
    EXPECT_EQ(view().width, 800);
    EXPECT_EQ(view().height, 600);
    // The last repaint covers the turned screen.
    std::vector<std::string> updates;
    for (const std::string& l : emu::trace())
        if (l.rfind("PartialUpdate", 0) == 0) updates.push_back(l);
    // Guards the call to back() below, which is undefined on an empty list.
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back(), "PartialUpdate 0 0 800 600");
}

TEST_F(StartupTest, OpenLastReopensTheFirstRecentFile) {
    writeFile("last.txt", "one\ntwo\n");
    writeFile("config/kesto.cfg",
              "OpenLast=1\nRF0=" + path("last.txt") + "\nRF1=" + path("other.txt") + "\n");
    start();
    EXPECT_THAT(rows(), ElementsAre("one", "two"));
    EXPECT_EQ(editor().mainScreen->fileName(), path("last.txt"));
    EXPECT_TRUE(editor().mainScreen->openLast);
    EXPECT_EQ(editor().menu.optionsMenu[optionsOpenLast].type, ITEM_BULLET);
    ASSERT_NE(editor().menu.recentFiles[0].text, nullptr);
    EXPECT_EQ(std::string(editor().menu.recentFiles[0].text), path("last.txt"));
    EXPECT_EQ(std::string(editor().menu.recentFiles[1].text), path("other.txt"));
}

TEST_F(StartupTest, FileOnTheCommandLineWinsOverOpenLast) {
    writeFile("last.txt", "one\n");
    writeFile("given.txt", "given\n");
    writeFile("config/kesto.cfg", "OpenLast=1\nRF0=" + path("last.txt") + "\n");
    // Only the given file may be opened. A message would mean that the start had tried something
    // else as well.
    start({path("given.txt")});
    EXPECT_THAT(rows(), ElementsAre("given"));
    EXPECT_EQ(countSince(0, "Message"), 0);
}

TEST_F(StartupTest, OpenLastWithLineOnlyStillReopens) {
    writeFile("last.txt", "one\ntwo\n");
    writeFile("config/kesto.cfg", "OpenLast=1\nRF0=" + path("last.txt") + "\n");
    start({"-l", "7"});
    EXPECT_THAT(rows(), ElementsAre("one", "two"));
}

TEST_F(StartupTest, RecentFileThatIsGoneKeepsTheHintRow) {
    writeFile("config/kesto.cfg", "OpenLast=1\nRF0=" + path("gone.txt") + "\n");
    start();
    EXPECT_TRUE(
        tracedSince(0, "Message 4 \"Error\" \"Can't open file:" + path("gone.txt") + "\" 50000"));
    // Unlike a missing file from the command line, which leaves an empty document, a missing
    // recent file leaves the hint row in place.
    EXPECT_THAT(rows(), ElementsAre("Long OK or Long tap for menu"));
    EXPECT_EQ(editor().mainScreen->fileName(), "");
    // It stays in the list.
    ASSERT_NE(editor().menu.recentFiles[0].text, nullptr);
    EXPECT_EQ(std::string(editor().menu.recentFiles[0].text), path("gone.txt"));
}

TEST_F(StartupTest, RecentFolderIsRefusedAndChangesNothing) {
    // The path exists but is a folder, so it takes more than a check for existence to refuse it.
    writeFile("folder/inside.txt", "x\n");
    writeFile("config/kesto.cfg", "OpenLast=1\nRF0=" + path("folder") + "\n");
    start();
    EXPECT_TRUE(
        tracedSince(0, "Message 4 \"Error\" \"Can't open file:" + path("folder") + "\" 50000"));
    EXPECT_THAT(rows(), ElementsAre("Long OK or Long tap for menu"));
}

// The three ways out. Each ends the process or the loop, so the first runs
// in a child process.
TEST_F(StartupTest, QuitUnmodifiedWritesResultLineAndSettings) {
    writeFile("a.txt", "a\nb\nc\n");
    std::string file = path("a.txt");
    EXPECT_EXIT(
        {
            start({"-l", "2", file});
            holdOkOn(1);
            run("menu File > Quit");
        },
        ::testing::ExitedWithCode(0), "^" + file + ",2\n$");
    std::string cfg = readFile("config/kesto.cfg");
    EXPECT_THAT(cfg, HasSubstr("Font=LiberationMono.ttf,22\n"));
    EXPECT_THAT(cfg, HasSubstr("Orient=0\n"));
    EXPECT_THAT(cfg, HasSubstr("LineNumbers=0\n"));
    EXPECT_THAT(cfg, HasSubstr("OpenLast=0\n"));
    EXPECT_THAT(cfg, HasSubstr("EnableOutline=0\n"));
    EXPECT_THAT(cfg, HasSubstr("Indentation=2\n"));
}

TEST_F(StartupTest, QuitWithoutFileNameBeginsWithTheComma) {
    EXPECT_EXIT(
        {
            start();
            run("hold OK");
            run("menu File > Quit");
        },
        ::testing::ExitedWithCode(0), "^,1\n$");
}

TEST_F(StartupTest, QuitModifiedAsksAndNoKeepsEverything) {
    writeFile("a.txt", "a\n");
    start({path("a.txt")});
    holdOkOn(0);
    run("menu Edit > Delete");
    ASSERT_TRUE(view().document.isModified());
    size_t mark = traceMark();
    run("hold OK");
    run("menu File > Quit");
    EXPECT_TRUE(tracedSince(mark, "Dialog 2 \"Quit?\" \"File changed! Quit?\" \"Yes\" \"NO\""));
    // The capture starts just before the answer, so a result line written on the wrong button
    // would be caught.
    testing::internal::CaptureStderr();
    run("answer 2");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(countSince(mark, "CloseApp"), 0);
    // An empty text means that no settings were written. The store also stays open, so that a
    // later quit can still save.
    EXPECT_EQ(readFile("config/kesto.cfg"), "");
    EXPECT_NE(editor().config, nullptr);
}

TEST_F(StartupTest, QuitModifiedAnsweredYesSavesSettingsAndCloses) {
    writeFile("a.txt", "a\n");
    start({path("a.txt")});
    holdOkOn(0);
    run("menu Edit > Delete");
    run("hold OK");
    run("menu File > Quit");
    size_t mark = traceMark();
    testing::internal::CaptureStderr();
    run("answer 1");
    // This way out prints no result line, in contrast to quitting an unchanged document.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(tracedSince(mark, "CloseApp"));
    EXPECT_THAT(readFile("config/kesto.cfg"), HasSubstr("Indentation=2\n"));
    // saveSettings has run and let go of the store, so another call would write nothing.
    EXPECT_EQ(editor().config, nullptr);
}

TEST_F(StartupTest, SelectModeEditLineReportsTheLineAndSkipsSettings) {
    writeFile("a.txt", "a\nb\nc\n");
    std::string file = path("a.txt");
    // The current row decides the reported line: row 2 gives 3. Here the result line comes from
    // the menu's Edit Line and not from Quit.
    EXPECT_EXIT(
        {
            start({"-s", "-l", "3", "-f", file});
            holdOkOn(2);
            run("menu Edit Line");
        },
        ::testing::ExitedWithCode(0), "^" + file + ",3\n$");
    // Select mode leaves without saving, so the store still reads as empty.
    EXPECT_EQ(readFile("config/kesto.cfg"), "");
}

TEST_F(StartupTest, SelectModeOkStillOpensTheKeyboard) {
    writeFile("a.txt", "a\nb\n");
    start({"-s", "-l", "2", "-f", path("a.txt")});
    size_t mark = traceMark();
    run("key OK");
    // Select mode changes what the menu offers but not what OK does. The text "b" has one
    // character, and with the room of 1024 that gives 1025.
    EXPECT_TRUE(tracedSince(mark, "OpenKeyboard \"Edit\" \"b\" 1025"));
}

TEST_F(StartupTest, NothingElseGoesToStandardError) {
    writeFile("a.txt", "a\nb\n");
    // Capturing begins before the start, so output from reading settings and opening the file
    // would be noticed too.
    testing::internal::CaptureStderr();
    start({path("a.txt")});
    run("key DOWN");
    run("key OK");
    run("type changed");
    // Opens the menu on the edited row; the Undo below is chosen from it.
    holdOkOn(0);
    run("menu Undo");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

namespace {

class HandlerTest : public EditorTest {};

TEST_F(HandlerTest, InitialisationAloneReportsHandled) {
    writeFile("a.txt", "a\nb\n");
    start({path("a.txt")});
    ASSERT_NE(editor().mainScreen, nullptr);
    // The main screen uses a repaint and a held OK, but the platform is
    // told 0 for every event other than the initialisation.
    EXPECT_EQ(main_iv_handler(EVT_SHOW, 0, 0), 0);
    EXPECT_EQ(main_iv_handler(EVT_KEYPRESS, KEY_OK, 0), 0);
    // Press and repeat together make up a held OK. The open menu below shows that the screen acted
    // on them although 0 was returned.
    EXPECT_EQ(main_iv_handler(EVT_KEYREPEAT, KEY_OK, 1), 0);
    EXPECT_EQ(emu::openUi(), "menu");
    run("cancel");
    // An event number the editor does not know must be passed over and also give 0.
    EXPECT_EQ(main_iv_handler(12345, -1, -1), 0);
}

TEST_F(HandlerTest, WithoutAStoreEventsStillReachTheScreen) {
    // As before, this makes the settings path a folder, so no store can be opened.
    writeFile("config/kesto.cfg/inside", "");
    // The initialisation is sent by hand here, and it must report 1 and create the main screen
    // even though the store failed.
    EXPECT_EQ(main_iv_handler(EVT_INIT, 0, 0), 1);
    ASSERT_NE(editor().mainScreen, nullptr);
    run("dismiss");
    size_t mark = traceMark();
    EXPECT_EQ(main_iv_handler(EVT_SHOW, 0, 0), 0);
    EXPECT_FALSE(traceSince(mark).empty()) << "the screen is drawn";
}

}  // namespace
