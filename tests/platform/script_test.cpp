// The session-script language: what each command sends, how it works the
// platform UIs, every error it reports, and, in a child process, the
// script front end's exit status and messages.
#include "platform/host/script.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/loop.h"
#include "platform/host/png.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"

namespace {

// Log of received events, one "type p1 p2" string each, so a press of key 10 is "25 10 0". It is
// at file scope because the handler is a plain function and has nowhere else to put what it hears.
std::vector<std::string> events;

// Leaves out EVT_INIT and EVT_SHOW so that start-up does not appear in the expected lists.
// Anything else is logged in order of arrival.
int recordingHandler(int type, int p1, int p2) {
    if (type == EVT_INIT || type == EVT_SHOW) return 1;
    events.push_back(std::to_string(type) + " " + std::to_string(p1) + " " + std::to_string(p2));
    return 1;
}

class ScriptTest : public HeadlessTest {
protected:
    // The base set-up has to come first, since the program is started on what it prepares. The log
    // is emptied before the start, so events of an earlier test cannot leak into this one.
    void SetUp() override {
        HeadlessTest::SetUp();
        events.clear();
        emu::start(recordingHandler);
    }
};

TEST_F(ScriptTest, InputCommandsSendWhatTheDeviceSends) {
    struct Case {
        const char* line;
        std::vector<std::string> events;
    };
    // A count means two different things here. "repeat NEXT 4" sends one event whose second
    // parameter is 4, while "hold OK 3" sends a press, three repeats numbered 1, 2 and 3, then the
    // release. Both counts default to 1, but hold also takes 0 and then sends just press and
    // release. Blank and comment lines succeed and send nothing.
    const Case cases[] = {
        {"key OK", {"25 10 0", "26 10 0"}},
        {"press UP", {"25 17 0"}},
        {"release BACK", {"26 27 0"}},
        {"key 99", {"25 99 0", "26 99 0"}},
        {"key next2", {"25 29 0", "26 29 0"}},  // names in any case
        {"repeat NEXT", {"28 25 1"}},
        {"repeat NEXT 4", {"28 25 4"}},
        {"hold OK 3", {"25 10 0", "28 10 1", "28 10 2", "28 10 3", "26 10 0"}},
        {"hold LEFT", {"25 19 0", "28 19 1", "26 19 0"}},
        {"hold RIGHT 0", {"25 20 0", "26 20 0"}},
        {"tap 10 20", {"30 10 20", "29 10 20"}},
        {"longtap 599 799", {"30 599 799", "34 599 799", "29 599 799"}},
        {"event 31 5 6", {"31 5 6"}},
        {"event 35", {"35 0 0"}},
        {"  \tkey   MENU  ", {"25 23 0", "26 23 0"}},
        {"key OK\r", {"25 10 0", "26 10 0"}},  // a script with CR LF line ends
        {"# key OK", {}},
        {"   # comment", {}},
        {"key OK # the keyboard opens", {"25 10 0", "26 10 0"}},
        {"hold OK 2 #held", {"25 10 0", "28 10 1", "28 10 2", "26 10 0"}},
        {"tap 10 20\t# a row", {"30 10 20", "29 10 20"}},
        {"", {}},
        {"wait 10", {}},
    };
    for (const Case& c : cases) {
        // The cases share one running program, so the log must be emptied before each or the
        // previous line's events would be compared too.
        events.clear();
        std::string err;
        EXPECT_TRUE(emu::command(c.line, &err)) << c.line << ": " << err;
        EXPECT_EQ(events, c.events) << c.line;
    }
}

TEST_F(ScriptTest, EveryKeyNameHasTheDeviceCode) {
    // The codes are literal numbers rather than the KEY_ constants, so a changed constant fails
    // here instead of changing both sides alike.
    const std::pair<const char*, int> names[] = {
        {"OK", 10},    {"UP", 17},    {"DOWN", 18},  {"LEFT", 19},  {"RIGHT", 20}, {"BACK", 27},
        {"MENU", 23},  {"DELETE", 8}, {"PLUS", 22},  {"MINUS", 21}, {"PREV", 24},  {"NEXT", 25},
        {"PREV2", 28}, {"NEXT2", 29}, {"MUSIC", 30}, {"POWER", 1},
    };
    for (const auto& n : names) {
        events.clear();
        // Uses press, not key, so that one event per name is expected and no release follows.
        std::string line = std::string("press ") + n.first;
        ASSERT_TRUE(emu::command(line));
        EXPECT_EQ(events, (std::vector<std::string>{"25 " + std::to_string(n.second) + " 0"}))
            << line;
    }
}

TEST_F(ScriptTest, WaitMovesTheVirtualClock) {
    ASSERT_TRUE(emu::command("wait 250"));
    ASSERT_TRUE(emu::command("wait 0"));
    // The clock starts at 0, so 250 + 0 gives 250. An exact match is possible because time moves
    // by what the script waits, not by how long the test runs.
    EXPECT_EQ(host::Loop::get().now(), 250);
}

TEST_F(ScriptTest, EveryMalformedCommandIsRefusedWithItsReasonAndSendsNothing) {
    struct Case {
        const char* line;
        const char* reason;  // the start of the message
    };
    // No UI is open during these cases, which shows the order of the checks. "enter now" reports
    // its usage, "answer yes" the bad number and "type a\q" the bad escape, all ahead of the
    // missing UI. Points run from 0 to 599 across and 0 to 799 down, so "tap 600 10" is one pixel
    // too far right.
    const Case cases[] = {
        {"jump", "unknown command \"jump\""},
        {"keyOK", "unknown command \"keyOK\""},
        {"Key OK", "unknown command \"Key\""},
        {"key", "usage: key KEY"},
        {"key OK OK", "usage: key KEY"},
        {"key # OK", "usage: key KEY"},  // the key is in the comment
        {"press", "usage: press KEY"},
        {"release OK 2", "usage: release KEY"},
        {"key FOO", "unknown key \"FOO\""},
        {"key -1", "unknown key \"-1\""},
        {"key 70000", "70000 is out of range"},
        {"key 1x", "\"1x\" is not a number"},
        {"repeat", "usage: repeat KEY [COUNT]"},
        {"repeat OK 0", "0 is out of range"},
        {"repeat OK two", "\"two\" is not a number"},
        {"hold OK -1", "-1 is out of range"},
        {"hold OK 1 2", "usage: hold KEY [COUNT]"},
        {"hold OK 1000000", "1000000 is out of range"},
        {"tap 10", "usage: tap X Y"},
        {"tap a 10", "\"a\" is not a number"},
        {"tap 600 10", "point 600,10 is off the 600x800 screen"},
        {"longtap 5 -1", "point 5,-1 is off the 600x800 screen"},
        {"longtap 1 2 3", "usage: longtap X Y"},
        {"event", "usage: event TYPE [PAR1 [PAR2]]"},
        {"event 25 1 2 3", "usage: event TYPE [PAR1 [PAR2]]"},
        {"event x", "\"x\" is not a number"},
        {"event 25 99999999999", "99999999999 is out of range"},
        {"type hello", "no keyboard is open"},
        {"type a\\q", "unknown escape \\q"},
        {"type a\\x4", "\\x needs two hex digits"},
        {"type a\\xg0", "\\x needs two hex digits"},
        {"type a\\", "the text ends in a lone backslash"},
        {"type \\x00", "\\x00 cannot be typed"},
        {"enter", "no keyboard is open"},
        {"enter now", "usage: enter"},
        {"cancel", "no platform UI or dialog is open"},
        {"cancel all", "usage: cancel"},
        {"menu", "usage: menu ENTRY"},
        {"menu   ", "usage: menu ENTRY"},
        {"menu File >", "an empty entry name"},
        {"menu > Save", "an empty entry name"},
        {"menu File >  > Save", "an empty entry name"},
        {"menu File", "no menu is open"},
        {"answer", "usage: answer BUTTON"},
        {"answer yes", "\"yes\" is not a number"},
        {"answer 1", "no dialog is open"},
        {"dismiss", "no message is open"},
        {"dismiss it", "usage: dismiss"},
        {"toc", "usage: toc POSITION"},
        {"toc x", "\"x\" is not a number"},
        {"toc 3", "no contents view is open"},
        {"font", "usage: font NAME,SIZE"},
        {"font LiberationSans,24", "no font selector is open"},
        {"rotate", "usage: rotate ORIENTATION"},
        {"rotate left", "\"left\" is not a number"},
        {"rotate 1", "no rotate box is open"},
        {"wait", "usage: wait MS"},
        {"wait -5", "-5 is out of range"},
        {"wait 1s", "\"1s\" is not a number"},
        {"shot", "usage: shot FILE"},
        {"shot /nonexistent-folder/x.png", "cannot write /nonexistent-folder/x.png"},
    };
    for (const Case& c : cases) {
        events.clear();
        std::string err;
        EXPECT_FALSE(emu::command(c.line, &err)) << c.line;
        // Compares only as many characters as the expected reason has, so a message may go on
        // after it. A message shorter than the reason does not match either.
        EXPECT_EQ(err.compare(0, std::string(c.reason).size(), c.reason), 0)
            << c.line << " gave: " << err;
        // front() is safe on this line because the streamed text is evaluated only when the
        // expectation fails, that is, when the log holds something.
        EXPECT_TRUE(events.empty()) << c.line << " still sent " << events.front();
    }
    // Checked once after the loop: the clock would keep any advance, so one look covers the
    // refused waits of the whole table.
    EXPECT_EQ(host::Loop::get().now(), 0) << "a refused wait moved the clock";
}

TEST_F(ScriptTest, AWrongUiIsNamedInTheError) {
    Message(ICON_INFORMATION, "Note", "Hello", 0);
    ASSERT_EQ(emu::openUi(), "message");
    std::string err;
    // The refused answer must leave the message open, because the dismiss below relies on it still
    // being there.
    EXPECT_FALSE(emu::command("answer 1", &err));
    EXPECT_EQ(err, "no dialog is open (the open UI is message)");
    EXPECT_TRUE(emu::command("dismiss", &err)) << err;
    EXPECT_EQ(emu::openUi(), "");
}

TEST_F(ScriptTest, ShotWritesTheDisplayBuffer) {
    // Blackens the whole frame buffer, but the update below passes on only columns 0 to 299. The
    // two buffers then differ in the right half, which is what lets the test tell which one was
    // saved.
    FillArea(0, 0, 600, 800, BLACK);
    PartialUpdate(0, 0, 300, 800);  // only the left half reaches the glass
    ASSERT_TRUE(emu::command("shot " + path("screen.png")));
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(host::readGreyPng(path("screen.png"), &px, &w, &h));
    // The sizes are asserted, not just expected, because the pixel indexes below rely on them.
    // With 600 pixels to a row, px[0] and px[599] are the left and right ends of the top row.
    ASSERT_EQ(w, 600);
    ASSERT_EQ(h, 800);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[599], 255) << "the frame buffer was written, not the display";
}

// Callbacks of the platform UIs, as the program would hear them.
std::vector<std::string> answers;
// A null text is logged as "kbd none" and an empty one as "kbd ", which keeps a cancelled keyboard
// apart from one where nothing was typed.
void keyboard_handler(char* text) {
    answers.push_back(text ? std::string("kbd ") + text : "kbd none");
}
// A cancelled menu also arrives here, with index -1.
void menu_handler(int index) { answers.push_back("menu " + std::to_string(index)); }
void dialog_handler(int button) { answers.push_back("dialog " + std::to_string(button)); }
void toc_handler(long long pos) { answers.push_back("toc " + std::to_string(pos)); }
void font_handler(char* font) { answers.push_back(std::string("font ") + (font ? font : "none")); }
void rotate_handler(int o) { answers.push_back("rotate " + std::to_string(o)); }

// Has static storage because the keyboard is still open after openKeyboard returns.
char kbdBuffer[64];
char fileText[] = "File", saveText[] = "Save", openText[] = "Open", quitText[] = "Quit";
// The list is ended by its ITEM_END entry, as no length is passed to OpenMenu. The second number
// is the index the callback receives, so Save answers 12.
imenu fileMenu[] = {
    {ITEM_ACTIVE, 11, openText, nullptr},
    {ITEM_ACTIVE, 12, saveText, nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
// "File > Save" goes through the File entry into fileMenu. File has an index of its own, 10, but a
// path that stops there is refused.
imenu mainMenu[] = {
    {ITEM_SUBMENU, 10, fileText, fileMenu},
    {ITEM_ACTIVE, 13, quitText, nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
char tocA[] = "One", tocB[] = "Two", tocC[] = "Three";
// The third number is the position that the toc command matches: 0, 5 and 9. A match must be
// exact, so "toc 9" picks the last entry and "toc 4" is refused rather than moved to a neighbour.
tocentry toc[] = {{1, 1, 0, tocA}, {2, 1, 5, tocB}, {1, 2, 9, tocC}};

// Refills the buffer on each call, so text left by an earlier case does not carry over. snprintf
// cuts at 63 characters and always adds the terminator.
void openKeyboard(const char* text) {
    std::snprintf(kbdBuffer, sizeof kbdBuffer, "%s", text);
    OpenKeyboard("Edit", kbdBuffer, sizeof kbdBuffer, 0, keyboard_handler);
}

TEST_F(ScriptTest, UiCommandsAnswerThroughTheRightCallback) {
    struct Case {
        const char* what;
        // A plain function pointer, to which only lambdas without captures convert. What they use
        // therefore has to be at file scope, like the menus and callbacks above.
        void (*open)();
        const char* line;
        const char* answer;
    };
    // The compiler decodes the strings first and the script decodes what is left. In the first
    // case the script reads a\tb\\c\x41\nz and the program gets a, tab, b, backslash, c, A,
    // newline, z. Typed text replaces "old" instead of being added to it, and its trailing blank
    // is kept, whereas menu and font names are trimmed.
    const Case cases[] = {
        {"type decodes escapes", [] { openKeyboard("old"); }, "type a\\tb\\\\c\\x41\\nz",
         "kbd a\tb\\cA\nz"},
        // As the trace writes a quote, so a script may.
        {"type a quote", [] { openKeyboard("old"); }, "type say \\\"hi\\\"", "kbd say \"hi\""},
        {"type keeps '#' and spaces", [] { openKeyboard("old"); }, "type # two  words ",
         "kbd # two  words "},
        {"type nothing", [] { openKeyboard("old"); }, "type", "kbd "},
        {"enter keeps the text", [] { openKeyboard("old text"); }, "enter", "kbd old text"},
        {"cancel a keyboard", [] { openKeyboard("old"); }, "cancel", "kbd none"},
        {"menu through a submenu", [] { OpenMenu(mainMenu, 0, 10, 10, menu_handler); },
         "menu File > Save", "menu 12"},
        {"menu at the top", [] { OpenMenu(mainMenu, 0, 10, 10, menu_handler); }, "menu   Quit ",
         "menu 13"},
        {"cancel a menu", [] { OpenMenu(mainMenu, 0, 10, 10, menu_handler); }, "cancel", "menu -1"},
        {"answer 2", [] { Dialog(ICON_QUESTION, "Quit?", "Sure?", "Yes", "NO", dialog_handler); },
         "answer 2", "dialog 2"},
        {"toc", [] { OpenContents(toc, 3, 0, toc_handler); }, "toc 9", "toc 9"},
        {"font", [] { OpenFontSelector("Select", "LiberationMono.ttf,22", 1, font_handler); },
         "font LiberationSans,24", "font LiberationSans,24"},
        {"font with blanks around the name and its file suffix",
         [] { OpenFontSelector("Select", "LiberationMono.ttf,22", 1, font_handler); },
         "font  LiberationSans.ttf\t, 24", "font LiberationSans,24"},
        {"rotate", [] { OpenRotateBox(rotate_handler); }, "rotate 1", "rotate 1"},
    };
    for (const Case& c : cases) {
        // Drops whatever the previous case left behind, so a UI that failed to close cannot affect
        // the next one.
        emu::reset();
        answers.clear();
        c.open();
        ASSERT_NE(emu::openUi(), "") << c.what;
        std::string err;
        EXPECT_TRUE(emu::command(c.line, &err)) << c.what << ": " << err;
        // Comparing the whole list also catches a callback that runs twice, or a second callback
        // that runs as well.
        EXPECT_EQ(answers, (std::vector<std::string>{c.answer})) << c.what;
        EXPECT_EQ(emu::openUi(), "") << c.what;
    }
}

TEST_F(ScriptTest, UiRefusalsAreErrors) {
    struct Case {
        const char* what;
        void (*open)();
        const char* line;
    };
    // The right kind of UI is open in each case, so the refusal must come from the argument. "menu
    // File" names an entry that exists but only leads to a submenu, and a Dialog given nullptr as
    // its second label has no button 2.
    const Case cases[] = {
        {"absent entry", [] { OpenMenu(mainMenu, 0, 10, 10, menu_handler); }, "menu Nothing"},
        {"path ends on a submenu", [] { OpenMenu(mainMenu, 0, 10, 10, menu_handler); },
         "menu File"},
        {"no second button", [] { Dialog(ICON_QUESTION, "Q", "T", "OK", nullptr, dialog_handler); },
         "answer 2"},
        {"absent position", [] { OpenContents(toc, 3, 0, toc_handler); }, "toc 4"},
        {"unknown font", [] { OpenFontSelector("Select", "LiberationMono,22", 1, font_handler); },
         "font NoSuchFontAnywhere,22"},
        {"size not a whole number",
         [] { OpenFontSelector("Select", "LiberationMono,22", 1, font_handler); },
         "font LiberationSans,22px"},
        {"two sizes", [] { OpenFontSelector("Select", "LiberationMono,22", 1, font_handler); },
         "font LiberationSans,22,1"},
        {"size out of range",
         [] { OpenFontSelector("Select", "LiberationMono,22", 1, font_handler); },
         "font LiberationSans,999"},
        {"bad orientation", [] { OpenRotateBox(rotate_handler); }, "rotate 7"},
    };
    for (const Case& c : cases) {
        emu::reset();
        answers.clear();
        c.open();
        // Noted before the command, to check afterwards that a refusal neither closed the UI nor
        // replaced it with another.
        std::string open = emu::openUi();
        std::string err;
        EXPECT_FALSE(emu::command(c.line, &err)) << c.what;
        EXPECT_FALSE(err.empty()) << c.what;
        EXPECT_TRUE(answers.empty()) << c.what;
        EXPECT_EQ(emu::openUi(), open) << c.what << ": the UI should stay open";
    }
}

// The script front end in a child process, as the kesto binary runs it.
struct ChildRun {
    int status = -1;  // exit status, or -1 when the child did not exit
    std::string err;  // what it wrote to standard error
    // What the child left in the file named by KESTO_TRACE.
    std::string trace;
};

// Writes each event it receives to standard error; BACK calls CloseApp.
int childHandler(int type, int p1, int p2) {
    if (type == EVT_INIT) {
        // The parent's tests expect "unset" although run sets the variable in the child, so it
        // must be gone from the environment before the program gets its first event.
        const char* s = std::getenv("KESTO_SCRIPT");
        std::fprintf(stderr, "init, KESTO_SCRIPT %s\n", s ? "set" : "unset");
    } else {
        std::fprintf(stderr, "event %d %d %d\n", type, p1, p2);
    }
    // Closes on the release, after printing it, so both key events are in the output before the
    // program ends.
    if (type == EVT_KEYRELEASE && p1 == KEY_BACK) CloseApp();
    return 1;
}

// Exit status of a child whose InkViewMain returned: the program ended first.
constexpr int kReturned = 7;

class ScriptRunTest : public HeadlessTest {
protected:
    // Runs the script in a forked child and returns what it left behind. A child is needed because
    // the end of a script exits the process, which would otherwise end the test program. With
    // writeScript false the session file is not written, though KESTO_SCRIPT still names it.
    ChildRun run(const std::string& script, bool writeScript = true) {
        if (writeScript) writeFile("session", script);
        // Text still buffered at the fork would be copied into the child and written a second time
        // by its own flush.
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            int fd = open(path("stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Puts the file in place of descriptor 2, so both childHandler's lines and the front
            // end's messages land in it, in order.
            dup2(fd, 2);
            // Set after the fork, so the test process keeps its own environment, and before
            // InkViewMain, which runs the session.
            setenv("KESTO_SCRIPT", path("session").c_str(), 1);
            setenv("KESTO_TRACE", path("trace").c_str(), 1);
            OpenScreen();
            InkViewMain(childHandler);
            // _exit does not flush stdio, hence the explicit flush. It also keeps the child from
            // returning into the test and running the remaining ones a second time.
            std::fflush(nullptr);
            _exit(kReturned);
        }
        ChildRun r;
        int st = 0;
        // Checked from left to right: the fork worked, the wait got this child, and the child
        // exited by itself. If a signal killed it, status stays -1, which matches no expected
        // status.
        if (pid > 0 && waitpid(pid, &st, 0) == pid && WIFEXITED(st)) r.status = WEXITSTATUS(st);
        r.err = readFile("stderr");
        r.trace = readFile("trace");
        return r;
    }
};

TEST_F(ScriptRunTest, ScriptEndExitsZeroAfterTellingTheProgram) {
    ChildRun r = run("# a session\n\nkey OK\ntap 5 6\n");
    // Zero rather than kReturned shows that the process exited inside InkViewMain, which did not
    // return to run.
    EXPECT_EQ(r.status, 0);
    // The whole output is compared, so a stray message would fail the test as well. The comment
    // and the blank line leave no trace, and event 22 is the program's notice of the end.
    EXPECT_EQ(r.err,
              "init, KESTO_SCRIPT unset\n"
              "event 23 0 0\n"
              "event 25 10 0\n"
              "event 26 10 0\n"
              "event 30 5 6\n"
              "event 29 5 6\n"
              "event 22 0 0\n");
}

TEST_F(ScriptRunTest, ProgramEndingFirstReturnsFromInkViewMain) {
    // The broken line after BACK is never reached.
    ChildRun r = run("key BACK\nfrobnicate\n");
    EXPECT_EQ(r.status, kReturned);
    EXPECT_EQ(r.err,
              "init, KESTO_SCRIPT unset\n"
              "event 23 0 0\n"
              "event 25 27 0\n"
              "event 26 27 0\n"
              "event 22 0 0\n");
    // An exact match: the trace has the call made from the handler, and the OpenScreen call in run
    // adds no line.
    EXPECT_EQ(r.trace, "CloseApp\n");
}

TEST_F(ScriptRunTest, AFailingLineEndsTheRunWithStatus3AndItsNumber) {
    struct Case {
        const char* script;
        const char* lastErrLine;
    };
    // Line numbers count comments and blank lines: in the second script "key NOPE" is the fifth
    // line, after a comment, an empty line, a line of blanks and "key OK". A last line without a
    // newline still runs, as "type x" does. In the last case the \xBF escape ends at the k, which
    // is no hex digit; a command starting with a letter from a to f would be read into it.
    const Case cases[] = {
        {"jump\n", "script:1: unknown command \"jump\"\n"},
        {"# comment\n\n  \nkey OK\nkey NOPE\nkey OK\n", "script:5: unknown key \"NOPE\""},
        {"key OK\r\ndismiss\r\n", "script:2: no message is open\n"},
        {"wait 10\n\ntype x", "script:3: no keyboard is open\n"},
        // A byte-order mark before the first command is no part of it.
        {"\xEF\xBB\xBFkey OK\ndismiss\n", "script:2: no message is open\n"},
    };
    for (const Case& c : cases) {
        ChildRun r = run(c.script);
        EXPECT_EQ(r.status, 3) << c.script;
        // Searched for rather than compared, because init and the events of the earlier lines come
        // before the message.
        EXPECT_NE(r.err.find(c.lastErrLine), std::string::npos) << c.script << " gave:\n" << r.err;
        EXPECT_EQ(r.err.find("event 22"), std::string::npos) << "a failed script is no clean end";
    }
}

TEST_F(ScriptRunTest, AnUnreadableScriptIsLineZero) {
    ChildRun r = run("", false);
    EXPECT_EQ(r.status, 3);
    // With position 0, rfind tests only the start of the text. The message must therefore come
    // before the "init" line, which means the script is read before the program hears anything.
    EXPECT_EQ(r.err.rfind("script:0: cannot read " + path("session"), 0), 0u) << r.err;
}

}  // namespace
