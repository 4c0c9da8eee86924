// The keyboard, Message and Dialog, the font selector, the rotate box and
// the contents view, worked with the device keys and taps as a person
// would, each answering through its callback (the script's by-name
// commands are in script_test.cpp, the menu in ui_menu_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/ui.h"
#include "platform/host/uis.h"
#include "platform/inkview.h"
#include "tests/platform/ui_test_util.h"
#include "tests/support/headless.h"

namespace {

using uitest::answers;
using Strings = std::vector<std::string>;

// Base of the fixtures below. It holds no state of its own: answers are collected in uitest and
// events go through emu, both reached by free functions, so the helpers can be static.
class PlatformUiTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The recorded answers live outside the fixture, so they are cleared here and again before
        // each table case that expects exactly one answer.
        uitest::reset();
    }
    static void keys(const std::vector<int>& ks) {
        for (int k : ks) emu::key(k);
    }
    static void tapAt(const uitest::Box& b) { emu::tap(b.cx(), b.cy()); }
};

// ---- keyboard -------------------------------------------------------------

// Room for every case, with bytes past the size the keyboard is given that
// it must never touch.
char kbd[64];
// A filler byte that appears in none of the texts used here, so a byte that still holds it can be
// told from one that was written.
constexpr char kUntouched = '\x5a';

void openKeyboard(const char* text, int size) {
    // The whole array is filled again at each opening, before the text goes in, so bytes left by
    // an earlier case can't be mistaken for a write by this one.
    std::memset(kbd, kUntouched, sizeof kbd);
    // Copies the text with its zero and ignores size on purpose: "abcdef" with size 4 puts seven
    // bytes in the buffer. The text must be shorter than the 64 bytes of kbd.
    std::memcpy(kbd, text, std::strlen(text) + 1);
    uitest::openedBy([&] { OpenKeyboard("Edit", kbd, size, 0, uitest::on_keyboard); });
}

// Gives null when the UI on top of the stack is of another kind, so a caller must first make sure
// that the keyboard is the open one.
host::KeyboardUi* openKeyboardUi() {
    return dynamic_cast<host::KeyboardUi*>(host::UiStack::get().top());
}

using KeyboardTest = PlatformUiTest;

TEST_F(KeyboardTest, KeysTypeDeleteAndMoveTheCursor) {
    // The highlight starts on "q"; OK released types the highlighted key;
    // Delete deletes before the cursor; the page keys move the cursor.
    struct Case {
        const char* start;
        std::vector<int> keys;
        const char* text;
    };
    // The cursor starts after the last character, so OK alone turns "ab" into "abq". One page key
    // back puts it between the letters, and the same OK then gives "aqb".
    const Case cases[] = {
        {"ab", {KEY_OK}, "abq"},
        {"ab", {KEY_RIGHT, KEY_OK}, "abw"},
        {"ab", {KEY_LEFT, KEY_OK}, "ab="},  // Left wraps within the row
        {"ab", {KEY_UP, KEY_OK}, "ab1"},
        {"ab", {KEY_DOWN, KEY_OK}, "aba"},
        {"ab", {KEY_DELETE}, "a"},
        {"ab", {KEY_DELETE, KEY_DELETE, KEY_DELETE}, ""},
        {"ab", {KEY_PREV, KEY_OK}, "aqb"},
        {"ab", {KEY_PREV, KEY_PREV, KEY_PREV, KEY_OK}, "qab"},  // stops at the start
        {"ab", {KEY_PREV, KEY_NEXT, KEY_NEXT, KEY_OK}, "abq"},  // and at the end
        {"ab", {KEY_PREV, KEY_DELETE}, "b"},
        // Whole characters, never half of a two-byte one.
        {"\xD0\xB0\xD0\xB1", {KEY_DELETE}, "\xD0\xB0"},
        {"\xD0\xB0\xD0\xB1", {KEY_PREV, KEY_DELETE}, "\xD0\xB1"},
        {"\xD0\xB0\xD0\xB1", {KEY_PREV, KEY_OK}, "\xD0\xB0q\xD0\xB1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " then " + ::testing::PrintToString(c.keys));
        emu::reset();
        uitest::reset();
        openKeyboard(c.start, sizeof kbd);
        keys(c.keys);
        // Neither typing nor deleting may close the keyboard. Three Deletes on "ab" run out of
        // text after the second, and the third must leave it open and empty.
        ASSERT_EQ(emu::openUi(), "keyboard");
        // Confirming has to go through the command, because the OK key would type the highlighted
        // letter once more.
        ASSERT_TRUE(emu::command("enter"));
        // Comparing the whole list also checks that the callback came exactly once.
        EXPECT_EQ(answers, Strings{"keyboard \"" + std::string(c.text) + "\""});
        EXPECT_STREQ(kbd, c.text);
    }
}

// The size includes the closing zero, so size 4 leaves three bytes of text. "a" and one two-byte
// letter fill them. Two such letters need four, so the second is dropped whole and one byte stays
// unused.
TEST_F(KeyboardTest, NeverHoldsMoreThanTheBufferAllowsCountingTheZero) {
    enum How { Keys, Type, Insert };
    struct Case {
        const char* what;
        // What the keyboard is told; the array behind it is always 64 bytes, which lets the test
        // look at what lies past the size.
        int size;
        const char* start;
        How how;
        const char* input;  // "" with Keys: OK pressed three times
        const char* text;
    };
    const Case cases[] = {
        {"typing stops at size - 1", 4, "ab", Keys, "", "abq"},
        {"type is cut", 4, "", Type, "abcdef", "abc"},
        {"type keeps whole characters", 4, "", Type, "a\xD0\xB1\xD0\xB2", "a\xD0\xB1"},
        {"a character that does not fit is left out", 4, "", Type, "\xD0\xB0\xD0\xB1", "\xD0\xB0"},
        {"size 1 holds only the zero", 1, "", Type, "x", ""},
        {"PC typing is cut to whole characters", 4, "", Insert, "\xD0\xB1\xD0\xB1\xD0\xB1",
         "\xD0\xB1"},
        {"PC typing into a full buffer", 3, "ab", Insert, "c", "ab"},
        // The program's text is longer than its size says: only what fits is edited.
        {"start text longer than the size", 4, "abcdef", Keys, "", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu::reset();
        uitest::reset();
        openKeyboard(c.start, c.size);
        ASSERT_EQ(emu::openUi(), "keyboard");
        switch (c.how) {
            // Each OK types "q". From "ab" with size 4 the first one fills the buffer and the
            // other two must change nothing. "abcdef" is already full once cut to "abc", so all
            // three are ignored there.
            case Keys: keys({KEY_OK, KEY_OK, KEY_OK}); break;
            case Type: ASSERT_TRUE(emu::command(std::string("type ") + c.input)); break;
            // Calls the view directly, not through a command. The pointer is not checked here: the
            // assertion before the switch, that the keyboard is open, has to hold first.
            case Insert: openKeyboardUi()->insertText(c.input); break;
        }
        // The type command confirms by itself, so its answer has already come. The other two ways
        // leave the keyboard open and need the command.
        if (c.how != Type) {
            ASSERT_TRUE(emu::command("enter"));
        }
        EXPECT_EQ(answers, Strings{"keyboard \"" + std::string(c.text) + "\""});
        EXPECT_STREQ(kbd, c.text);
        size_t len = std::strlen(c.start);
        // Past the size nothing is written, nor past the program's own text.
        for (size_t i = static_cast<size_t>(c.size); i < sizeof kbd; ++i)
            if (i > len) {
                // Index len is the zero that openKeyboard copied, so the check starts after it.
                // For "abcdef" with size 4, bytes 4 to 6 hold the program's own text and are
                // passed over, and 7 to 63 must still be filler.
                ASSERT_EQ(kbd[i], kUntouched) << "byte " << i;
            }
    }
}

TEST_F(KeyboardTest, ConfirmGivesTheBufferAndCancelGivesNone) {
    openKeyboard("old text", sizeof kbd);
    EXPECT_EQ(emu::trace().front(), "OpenKeyboard \"Edit\" \"old text\" 64");
    // Delete leaves "old tex", and OK then types the highlighted "q", which gives "old texq".
    keys({KEY_DELETE, KEY_OK});
    ASSERT_TRUE(emu::command("enter"));
    EXPECT_EQ(answers, Strings{"keyboard \"old texq\""});
    // This compares addresses, not characters: a copy with the same text would fail.
    EXPECT_EQ(uitest::keyboardArg, kbd) << "the callback gets the program's own buffer";
    EXPECT_FALSE(uitest::answeredInsideCall);
    EXPECT_EQ(emu::trace().back(), "-> keyboard \"old texq\"");

    // Back cancels: no text, and the buffer is as the program left it.
    uitest::reset();
    openKeyboard("keep me", sizeof kbd);
    // Two edits are made before Back, so finding the old text afterwards shows that a cancel hands
    // none of them over.
    keys({KEY_DELETE, KEY_OK, KEY_BACK});
    EXPECT_EQ(emu::openUi(), "");
    EXPECT_EQ(answers, Strings{"keyboard none"});
    EXPECT_EQ(uitest::keyboardArg, nullptr);
    EXPECT_STREQ(kbd, "keep me");
    EXPECT_EQ(emu::trace().back(), "-> keyboard none");
}

TEST_F(KeyboardTest, ATapOnAKeyPressesIt) {
    openKeyboard("ab", sizeof kbd);
    // The key is really pressed, and the boxes the highlight left and reached come back. The test
    // thus finds the keys on the screen and needs no layout coordinates.
    uitest::Moved m = uitest::highlightMove(KEY_RIGHT);  // from "q" to "w"
    ASSERT_FALSE(m.from.empty());
    ASSERT_FALSE(m.to.empty());
    tapAt(m.from);
    tapAt(m.to);
    tapAt(m.from);
    // A touch that goes down on one key and up on another presses nothing.
    emu::send(EVT_POINTERDOWN, m.from.cx(), m.from.cy());
    emu::send(EVT_POINTERUP, m.to.cx(), m.to.cy());
    ASSERT_TRUE(emu::command("enter"));
    // The three taps add "q", "w" and "q" to "ab". Had the touch from one key to the other
    // counted, there would be a sixth letter.
    EXPECT_EQ(answers, Strings{"keyboard \"abqwq\""});
}

// ---- Message and Dialog ---------------------------------------------------

using MessageTest = PlatformUiTest;

TEST_F(MessageTest, ClosesOnAKeyATapOrItsTimeOut) {
    struct Case {
        const char* what;
        // In the same unit as emu::wait: with 6000 the message is still there after 5999 and gone
        // after 6000. Zero means that it stays until something closes it.
        int timeout;
        void (*act)();
        bool closes;
    };
    const Case cases[] = {
        {"Back", 50000, [] { emu::key(KEY_BACK); }, true},
        {"OK", 50000, [] { emu::key(KEY_OK); }, true},
        {"a tap", 50000, [] { emu::tap(5, 5); }, true},
        {"a press alone", 50000, [] { emu::send(EVT_KEYPRESS, KEY_DOWN); }, false},
        {"before its time-out", 6000, [] { emu::wait(5999); }, false},
        {"at its time-out", 6000, [] { emu::wait(6000); }, true},
        {"no time-out", 0, [] { emu::wait(1000000); }, false},
        {"dismiss", 0, [] { ASSERT_TRUE(emu::command("dismiss")); }, true},
        {"cancel", 0, [] { ASSERT_TRUE(emu::command("cancel")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu::reset();
        uitest::paintBackdrop();
        // Taken after the backdrop is painted and before the message opens, so it serves twice:
        // the glass must differ from it while the message is up and equal it once closed.
        uitest::Pixels before = uitest::glass();
        Message(ICON_ERROR, "Error", "Can't open file:x.txt", c.timeout);
        EXPECT_EQ(emu::trace().back(),
                  "Message 4 \"Error\" \"Can't open file:x.txt\" " + std::to_string(c.timeout));
        ASSERT_EQ(emu::openUi(), "message");
        ASSERT_NE(uitest::glass(), before) << "the message is not shown";
        // An ASSERT that fails inside one of these lambdas returns only from the lambda, so the
        // checks after this call still run.
        c.act();
        EXPECT_EQ(emu::openUi(), c.closes ? "" : "message");
        if (c.closes) {
            EXPECT_TRUE(uitest::glass() == before) << "what it covered is not back";
        }
    }
}

TEST_F(MessageTest, ADialogAnswersTheButtonChosen) {
    struct Case {
        const char* what;
        const char* button2;
        std::vector<int> keys;
        int tap;  // 0: no tap; 1 or 2: a tap on that button after the keys
        const char* answer;
    };
    const Case cases[] = {
        {"OK chooses the first at first", "NO", {KEY_OK}, 0, "dialog 1"},
        {"Right, OK", "NO", {KEY_RIGHT, KEY_OK}, 0, "dialog 2"},
        {"Right, Left, OK", "NO", {KEY_RIGHT, KEY_LEFT, KEY_OK}, 0, "dialog 1"},
        {"Back", "NO", {KEY_RIGHT, KEY_BACK}, 0, "dialog 0"},
        {"one button stays on it", nullptr, {KEY_RIGHT, KEY_OK}, 0, "dialog 1"},
        {"a tap on the second", "NO", {}, 2, "dialog 2"},
        {"a tap on the first", "NO", {KEY_RIGHT}, 1, "dialog 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu::reset();
        uitest::reset();
        uitest::openedBy([&] {
            Dialog(ICON_QUESTION, "Quit?", "File changed! Quit?", "Yes", c.button2,
                   uitest::on_dialog);
        });
        // The expected line names both buttons, so the case with a single button leaves it out.
        if (c.button2) {
            EXPECT_EQ(emu::trace().front(),
                      "Dialog 2 \"Quit?\" \"File changed! Quit?\" \"Yes\" \"NO\"");
        }
        uitest::Box b1, b2;
        if (c.tap) {
            // The highlight goes from button 1 to button 2 and back.
            uitest::Moved m = uitest::highlightMove(KEY_RIGHT);
            b1 = m.from;
            b2 = m.to;
            // Finding the boxes moved the highlight to the second button. Left brings it back, so
            // the case's own keys start from the first button as in the cases without a tap.
            emu::key(KEY_LEFT);
            ASSERT_FALSE(b1.empty());
            ASSERT_FALSE(b2.empty());
        }
        keys(c.keys);
        // The tapped button counts, not the highlighted one: in the last case Right has moved to
        // button 2, and the tap on button 1 still answers 1.
        if (c.tap) tapAt(c.tap == 1 ? b1 : b2);
        EXPECT_EQ(answers, Strings{c.answer});
        EXPECT_EQ(emu::openUi(), "");
        EXPECT_FALSE(uitest::answeredInsideCall);
        EXPECT_EQ(emu::trace().back(), std::string("-> ") + c.answer);
    }
}

// ---- font selector ----------------------------------------------------------

using FontSelectorTest = PlatformUiTest;

// Name and size of an answer "NAME,SIZE", and whether OpenFont can open it.
bool opensAsAnswered(const std::string& answer) {
    size_t comma = answer.find(',');
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // prefix. An answer of another form gives false before anything is cut out of it.
    if (answer.rfind("font ", 0) != 0 || comma == std::string::npos) return false;
    // The prefix is five characters long. In "font LiberationMono,22" the comma is at 19, so the
    // name is the 14 characters from 5, and the size is read from 20 on.
    std::string name = answer.substr(5, comma - 5);
    return OpenFont(name.c_str(), std::atoi(answer.c_str() + comma + 1), 1) != nullptr;
}

TEST_F(FontSelectorTest, AnswersNameAndSizeOfWhatWasChosen) {
    struct Case {
        const char* what;
        int withSize;
        std::vector<int> keys;
        const char* answer;  // nullptr: another font than the current, at size 22
    };
    // With sizes, the first OK settles the font and moves on to the sizes, and the second answers.
    // From 22, Down gives 24 and Up gives 20. Without sizes a single OK answers, with the size
    // that was passed in.
    const Case cases[] = {
        {"the current font and size", 1, {KEY_OK, KEY_OK}, "font LiberationMono,22"},
        {"a larger size", 1, {KEY_OK, KEY_DOWN, KEY_OK}, "font LiberationMono,24"},
        {"Right goes to the sizes", 1, {KEY_RIGHT, KEY_UP, KEY_OK}, "font LiberationMono,20"},
        {"Left comes back to the fonts",
         1,
         {KEY_RIGHT, KEY_LEFT, KEY_OK, KEY_OK},
         "font LiberationMono,22"},
        {"another font", 1, {KEY_DOWN, KEY_OK, KEY_OK}, nullptr},
        {"without sizes OK answers the font", 0, {KEY_OK}, "font LiberationMono,22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu::reset();
        uitest::reset();
        uitest::openedBy([&] {
            OpenFontSelector("Select", "LiberationMono.ttf,22", c.withSize, uitest::on_font);
        });
        EXPECT_EQ(emu::trace().front(), "OpenFontSelector \"Select\" \"LiberationMono.ttf,22\"");
        keys(c.keys);
        // Must stop the test on failure, since the first answer is indexed below.
        ASSERT_EQ(answers.size(), 1u);
        if (c.answer) {
            EXPECT_EQ(answers[0], c.answer);
        } else {
            EXPECT_NE(answers[0].substr(0, answers[0].find(',')), "font LiberationMono");
            EXPECT_EQ(answers[0].substr(answers[0].find(',')), ",22");
        }
        EXPECT_TRUE(opensAsAnswered(answers[0])) << answers[0];
        // The trace puts name and size in quotes after the word "font", so the five characters of
        // the prefix are cut off and written anew.
        EXPECT_EQ(emu::trace().back(), "-> font \"" + answers[0].substr(5) + "\"");
        EXPECT_EQ(emu::openUi(), "");
    }
}

TEST_F(FontSelectorTest, BackClosesWithoutACallback) {
    OpenFontSelector("Select", "LiberationMono.ttf,22", 1, uitest::on_font);
    // Back is pressed while the sizes are being chosen, and it closes the whole selector instead
    // of returning to the fonts.
    keys({KEY_OK, KEY_DOWN, KEY_BACK});
    EXPECT_EQ(emu::openUi(), "");
    // Gives a late callback time to arrive before the list is checked to be empty.
    emu::wait(1000);
    EXPECT_TRUE(answers.empty());
}

// ---- rotate box -------------------------------------------------------------

using RotateBoxTest = PlatformUiTest;

TEST_F(RotateBoxTest, AnswersTheOrientationChosenAndLeavesTheScreenAlone) {
    struct Case {
        int orientation;  // the screen's when the box opens
        std::vector<int> keys;
        const char* answer;  // nullptr: no callback
    };
    // The moves show two rows: 0 and 1 above, 2 and 3 below. From 0, Right leads to 1 and Down to
    // 2; from 3, Up leads to 1.
    const Case cases[] = {
        {0, {KEY_OK}, "rotate 0"},
        {0, {KEY_RIGHT, KEY_OK}, "rotate 1"},
        {0, {KEY_DOWN, KEY_OK}, "rotate 2"},
        {0, {KEY_RIGHT, KEY_DOWN, KEY_OK}, "rotate 3"},
        {0, {KEY_LEFT, KEY_LEFT, KEY_OK}, "rotate 0"},
        {1, {KEY_OK}, "rotate 1"},  // the current one is highlighted at first
        {3, {KEY_UP, KEY_OK}, "rotate 1"},
        {0, {KEY_RIGHT, KEY_BACK}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys) + " from " + std::to_string(c.orientation));
        emu::reset();
        uitest::reset();
        // Set after the reset and before the box opens, because the box takes its first highlight
        // from the orientation it finds.
        SetOrientation(c.orientation);
        uitest::openedBy([] { OpenRotateBox(uitest::on_rotate); });
        EXPECT_EQ(emu::trace().back(), "OpenRotateBox");
        keys(c.keys);
        EXPECT_EQ(emu::openUi(), "");
        EXPECT_EQ(answers, c.answer ? Strings{c.answer} : Strings{});
        if (c.answer) {
            EXPECT_EQ(emu::trace().back(), std::string("-> ") + c.answer);
        }
        EXPECT_EQ(GetOrientation(), c.orientation) << "only the program turns the screen";
        EXPECT_FALSE(uitest::answeredInsideCall);
    }
}

TEST_F(RotateBoxTest, ATapOnAPictureAnswersIt) {
    OpenRotateBox(uitest::on_rotate);
    uitest::Moved m = uitest::highlightMove(KEY_RIGHT);  // from 0 to 1
    ASSERT_FALSE(m.to.empty());
    tapAt(m.to);
    EXPECT_EQ(answers, Strings{"rotate 1"});
}

// ---- contents -----------------------------------------------------------------

using ContentsTest = PlatformUiTest;

// Owns the characters that the entries in toc point to, so it must outlive their use, and a string
// changed here needs its entry's pointer set again.
std::vector<std::string> tocTexts;
std::vector<tocentry> toc;

// count entries at positions 10, 20, ...; levels cycle 1, 2, 3.
void makeToc(int count, const char* text = nullptr) {
    tocTexts.clear();
    toc.clear();
    for (int i = 0; i < count; ++i) tocTexts.push_back(text ? text : "Entry " + std::to_string(i));
    // A second loop, because growing tocTexts can move its strings and leave earlier pointers
    // dangling. Pointers are taken only once all texts are in. Entry 0 gets level 1 and position
    // 10, entry 3 level 1 again and position 40.
    for (int i = 0; i < count; ++i)
        toc.push_back(tocentry{1 + i % 3, 0, 10LL * (i + 1), &tocTexts[i][0]});
}

void openContents(long long position) {
    uitest::openedBy([&] {
        OpenContents(toc.data(), static_cast<int>(toc.size()), position, uitest::on_contents);
    });
}

TEST_F(ContentsTest, TraceListsEveryEntry) {
    makeToc(3);
    tocTexts[2] = "Say \"hi\"";
    // The assignment may have given the string a new buffer, so the pointer is taken again.
    toc[2].text = &tocTexts[2][0];
    openContents(20);
    EXPECT_EQ(emu::trace(), (Strings{"OpenContents 3 20", "  1 10 \"Entry 0\"",
                                     "  2 20 \"Entry 1\"", "  3 30 \"Say \\\"hi\\\"\""}));
}

TEST_F(ContentsTest, KeysMoveAndAnswerFromTheGivenPosition) {
    struct Case {
        const char* what;
        long long position;
        std::vector<int> keys;
        long long answer;
    };
    // The current entry is the last one at or before the position, so 35 gives 30; 3 has none
    // before it and falls to the first. Back does call the callback here, with -1.
    const Case cases[] = {
        {"the given position is current", 30, {KEY_OK}, 30},
        {"between entries: the one before", 35, {KEY_OK}, 30},
        {"before every entry: the first", 3, {KEY_OK}, 10},
        {"Down", 30, {KEY_DOWN, KEY_OK}, 40},
        {"Up", 30, {KEY_UP, KEY_OK}, 20},
        {"Up at the first stays", 10, {KEY_UP, KEY_OK}, 10},
        {"Down at the last stays", 80, {KEY_DOWN, KEY_OK}, 80},
        {"Back", 30, {KEY_DOWN, KEY_BACK}, -1},
    };
    makeToc(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        emu::reset();
        uitest::reset();
        openContents(c.position);
        keys(c.keys);
        EXPECT_EQ(answers, Strings{"contents " + std::to_string(c.answer)});
        EXPECT_EQ(emu::trace().back(), "-> contents " + std::to_string(c.answer));
        EXPECT_EQ(emu::openUi(), "");
        EXPECT_FALSE(uitest::answeredInsideCall);
    }
}

// The index of the entry the view answers after keys, opened at index from.
long long answerAfter(size_t from, const std::vector<int>& ks) {
    emu::reset();
    uitest::reset();
    openContents(toc[from].position);
    for (int k : ks) emu::key(k);
    emu::key(KEY_OK);
    // No entry has this index, so a missing or repeated answer fails whatever the caller compares
    // it with.
    if (uitest::answers.size() != 1) return -100;
    // Undoes makeToc's numbering: "contents 30" has its number from character 9, and 30 / 10 - 1
    // is index 2.
    return std::stoll(uitest::answers[0].substr(9)) / 10 - 1;
}

TEST_F(ContentsTest, PagesTurnAndTheViewFollowsTheCurrentEntry) {
    makeToc(100);
    // Next from entry 0 lands on the first entry of the second page, and its index is the number
    // of entries on a page. The expectations below are built on this measured value.
    long long perPage = answerAfter(0, {KEY_NEXT});
    ASSERT_GT(perPage, 1) << "a page holds more than one entry";
    // Also needed by the check with two Nexts: 2 * perPage must still be an index below 100.
    ASSERT_LT(perPage, 50) << "100 entries take more than two pages";
    EXPECT_EQ(answerAfter(0, {KEY_RIGHT}), perPage);
    EXPECT_EQ(answerAfter(0, {KEY_NEXT, KEY_NEXT}), 2 * perPage);
    EXPECT_EQ(answerAfter(0, {KEY_NEXT, KEY_PREV}), 0);
    EXPECT_EQ(answerAfter(0, {KEY_NEXT, KEY_LEFT}), 0);
    // One Down for each entry of the first page steps over its end onto the second. The Up in the
    // next check goes back over the same edge.
    EXPECT_EQ(answerAfter(0, std::vector<int>(static_cast<size_t>(perPage), KEY_DOWN)), perPage);
    EXPECT_EQ(answerAfter(static_cast<size_t>(perPage), {KEY_UP}), perPage - 1);
    EXPECT_EQ(answerAfter(97, {KEY_NEXT}), 99) << "the last page ends at the last entry";

    // Opened deep in the table, the page shown holds the current entry.
    emu::reset();
    uitest::reset();
    openContents(toc[97].position);
    uitest::Moved m = uitest::highlightMove(KEY_DOWN);
    EXPECT_FALSE(m.from.empty()) << "entry 97 is not shown";
    EXPECT_FALSE(m.to.empty()) << "entry 98 is not shown";
}

// The leftmost dark pixel inside b, on the glass.
int inkStart(const uitest::Box& b) {
    uitest::Pixels g = uitest::glass();
    int w = ScreenWidth();
    // Stays -1 when no pixel in the box is dark. Both edges of the box are included in the search.
    int best = -1;
    for (int y = b.y0; y <= b.y1; ++y)
        for (int x = b.x0; x <= b.x1; ++x)
            if (g[static_cast<size_t>(y) * w + x] < 100 && (best < 0 || x < best)) best = x;
    return best;
}

TEST_F(ContentsTest, EntriesAreIndentedByLevelAndATapAnswersOne) {
    // All entries get the same text, so their first letters have the same shape and the ink starts
    // differ only by the indent.
    makeToc(4, "Entry");  // levels 1, 2, 3, 1
    openContents(10);
    std::vector<uitest::Box> rows;
    for (int i = 0; i < 3; ++i) {
        uitest::Moved m = uitest::highlightMove(KEY_DOWN);
        // The first move yields two rows, the one left and the one reached, and each later move
        // adds one: three moves give four rows.
        if (i == 0) rows.push_back(m.from);
        rows.push_back(m.to);
    }
    ASSERT_EQ(rows.size(), 4u);
    // Entry 3 is current now; the others show black text on white.
    int x1 = inkStart(rows[0]), x2 = inkStart(rows[1]), x3 = inkStart(rows[2]);
    ASSERT_GE(x1, 0);
    EXPECT_GT(x2, x1);
    EXPECT_EQ(x3 - x2, x2 - x1) << "each level indents by as much";
    // The second row is tapped while the fourth is current, so 20, the position of entry 1, can
    // only come from the tap.
    tapAt(rows[1]);
    EXPECT_EQ(answers, Strings{"contents 20"});
}

}  // namespace
