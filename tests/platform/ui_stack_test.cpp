// What every platform UI shares through the stack: it answers only through
// its callback, from the loop, after the call that opened it returned and
// after the screen under it is back; it leaves the program's drawing state
// and drawing log alone; it ignores the rest of a press or touch that began
// before it opened; and UIs stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/screen.h"
#include "platform/host/text.h"
#include "platform/host/trace.h"
#include "platform/inkview.h"
#include "tests/platform/ui_test_util.h"
#include "tests/support/headless.h"

namespace {

using uitest::glass;

// The submenu that smallMenu hangs off its second entry. An ITEM_END entry closes each of the two
// arrays, since OpenMenu is given no length.
imenu editMenu[] = {
    {ITEM_ACTIVE, 7, const_cast<char*>("Copy Line"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
// The tests depend on this order: OK on a fresh menu answers 6, and two steps down lead past the
// submenu to Quit, which answers 5. Those numbers are the entries' own second fields, not their
// places in the array. The casts are there because the text field is a plain char pointer; the
// literals behind it must not be written to.
imenu smallMenu[] = {
    {ITEM_ACTIVE, 6, const_cast<char*>("Edit Line"), nullptr},
    {ITEM_SUBMENU, 0, const_cast<char*>("Edit"), editMenu},
    {ITEM_ACTIVE, 5, const_cast<char*>("Quit"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

// Has static storage because the keyboard goes on editing it after the opening call has returned.
// Tests share it, so each one fills it before opening a keyboard.
char kbdBuffer[64];
char tocTexts[3][8] = {"One", "Two", "Three"};
// The contents case opens at position 20, the third field of the second entry, and OK straight
// away answers with that same position.
tocentry toc[] = {{1, 0, 10, tocTexts[0]}, {2, 0, 20, tocTexts[1]}, {1, 0, 30, tocTexts[2]}};

// One way to open a platform UI and one way to close it, with what the callbacks should have
// recorded by then.
struct UiCase {
    const char* name;
    std::function<void()> open;
    std::function<void()> close;  // as a person would, or as a script does
    // Empty where closing calls nothing back: the message takes no callback, and the font selector
    // is left with Back.
    std::vector<std::string> answers;
};

// Both tests that loop over this list need open to return with the UI still showing. To cover
// another UI, add an entry here and both tests pick it up.
std::vector<UiCase> allUis() {
    return {
        {"menu chosen with OK",
         [] { OpenMenu(smallMenu, 0, 40, 60, uitest::on_menu); },
         [] { emu::key(KEY_OK); },
         {"menu 6"}},
        {"menu closed with Back",
         [] { OpenMenu(smallMenu, 0, 40, 60, uitest::on_menu); },
         [] { emu::key(KEY_BACK); },
         {"menu -1"}},
        {"keyboard confirmed",
         [] {
             // Filled inside open rather than once at the start, so that what an earlier case or
             // test left in the buffer cannot show up in this answer.
             std::strcpy(kbdBuffer, "old text");
             OpenKeyboard("Edit", kbdBuffer, sizeof kbdBuffer, 0, uitest::on_keyboard);
         },
         [] { ASSERT_TRUE(emu::command("enter")); },
         {"keyboard \"old text\""}},
        {"keyboard cancelled",
         [] {
             // The buffer holds text here as well, so "keyboard none" shows that cancelling passes
             // a null pointer and not the unchanged text.
             std::strcpy(kbdBuffer, "old text");
             OpenKeyboard("Edit", kbdBuffer, sizeof kbdBuffer, 0, uitest::on_keyboard);
         },
         [] { emu::key(KEY_BACK); },
         {"keyboard none"}},
        {"message",
         [] { Message(ICON_INFORMATION, "Note", "Hello\nworld", 0); },
         [] { emu::key(KEY_OK); },
         {}},
        {"dialog",
         [] { Dialog(ICON_QUESTION, "Quit?", "Sure?", "Yes", "NO", uitest::on_dialog); },
         [] { emu::key(KEY_OK); },
         {"dialog 1"}},
        {"font selector",
         [] { OpenFontSelector("Select", "LiberationMono.ttf,22", 1, uitest::on_font); },
         [] { emu::key(KEY_BACK); },
         {}},
        {"rotate box",
         [] { OpenRotateBox(uitest::on_rotate); },
         [] { emu::key(KEY_OK); },
         {"rotate 0"}},
        {"contents",
         [] { OpenContents(toc, 3, 20, uitest::on_contents); },
         [] { emu::key(KEY_OK); },
         {"contents 20"}},
    };
}

class UiStackTest : public HeadlessTest {
protected:
    // The recorded answers are globals that outlive a test, so they are cleared here, after the
    // base class has done its own set-up.
    void SetUp() override {
        HeadlessTest::SetUp();
        uitest::reset();
    }
};

// Takes each UI through open and close over a known backdrop, comparing both the glass and the
// frame buffer with copies made beforehand.
TEST_F(UiStackTest, AnswersComeFromTheLoopAfterTheScreenUnderTheUiIsBack) {
    for (const UiCase& c : allUis()) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not once per case, so the loop has to reset the
        // emulator and the recorded answers itself.
        emu::reset();
        uitest::reset();
        uitest::paintBackdrop();
        uitest::Pixels before = glass(), beforeFrame = uitest::frame();

        // Goes through openedBy so that note() can tell a callback made during the call: it sets
        // answeredInsideCall while the opening flag is up.
        uitest::openedBy(c.open);
        EXPECT_TRUE(uitest::answers.empty());
        EXPECT_NE(emu::openUi(), "");
        EXPECT_NE(glass(), before) << "the UI does not show";

        c.close();
        EXPECT_EQ(uitest::answers, c.answers);
        EXPECT_FALSE(uitest::answeredInsideCall);
        EXPECT_EQ(emu::openUi(), "");
        EXPECT_TRUE(glass() == before) << "the glass is not as it was";
        EXPECT_TRUE(uitest::frame() == beforeFrame) << "the frame buffer is not as it was";
        // Without a callback glassAtAnswer stays empty and could never equal the backdrop, so the
        // comparison is left out for those UIs.
        if (!c.answers.empty()) {
            EXPECT_TRUE(uitest::glassAtAnswer == before) << "answered before the screen was back";
        }
    }
}

// Gives the program a font, colour and clip of its own, then opens and works each UI. A UI that
// sets its own values and does not put them back is caught by the checks at the end.
TEST_F(UiStackTest, TheUiDrawsOutsideTheProgramsDrawingStateAndLog) {
    for (const UiCase& c : allUis()) {
        SCOPED_TRACE(c.name);
        emu::reset();
        ifont* mono = OpenFont("LiberationMono", 30, 1);
        ASSERT_NE(mono, nullptr);
        SetFont(mono, DGRAY);
        SetClip(10, 20, 100, 200);
        emu::logDrawing(true);
        emu::clearDrawing();
        // Trace lines up to here belong to the set-up; the loop below looks only at those that
        // follow.
        size_t mark = emu::trace().size();

        c.open();
        emu::key(KEY_DOWN);  // most UIs redraw on it
        // The answers are not compared in this test, because the DOWN before it may have moved the
        // choice away from the one the case expects.
        c.close();

        EXPECT_EQ(emu::drawing(), std::vector<std::string>{});
        EXPECT_EQ(GetFont(), mono);
        EXPECT_EQ(host::textState().colour, DGRAY);
        host::Rect clip = host::Screen::get().clip();
        // The extra parentheses keep the macro from splitting the braced list at its commas.
        EXPECT_EQ(clip, (host::Rect{10, 20, 100, 200}));
        for (size_t i = mark; i < emu::trace().size(); ++i) {
            // Searching backwards from position 0 can match only at the start of the line, so npos
            // means that the line does not begin with PartialUpdate.
            EXPECT_EQ(emu::trace()[i].rfind("PartialUpdate", 0), std::string::npos)
                << emu::trace()[i];
        }
    }
}

// The program's handlers for the held-key cases.
int openMenuOnOkPress(int type, int par1, int) {
    if (type == EVT_KEYPRESS && par1 == KEY_OK) OpenMenu(smallMenu, 0, 10, 10, uitest::on_menu);
    return 0;
}
int openMenuOnOkRepeat(int type, int par1, int) {
    // The press itself goes to the program, and the first repeat opens the menu. The second repeat
    // and the release then arrive with the menu already up.
    if (type == EVT_KEYREPEAT && par1 == KEY_OK) OpenMenu(smallMenu, 0, 10, 10, uitest::on_menu);
    return 0;
}
int openMenuOnLongTouch(int type, int par1, int par2) {
    if (type == EVT_POINTERLONG) OpenMenu(smallMenu, 0, par1, par2, uitest::on_menu);
    return 0;
}

// Sends the whole of a press or touch, part of it before the menu opens and part after. The menu
// must outlast the end of it without an answer.
TEST_F(UiStackTest, TheRestOfAPressThatOpenedTheMenuChoosesNothing) {
    struct Case {
        const char* name;
        iv_handler handler;
        std::vector<std::vector<int>> events;  // type, par1, par2; the menu opens among them
    };
    const Case cases[] = {
        {"OK press opens it; its repeats and release follow",
         openMenuOnOkPress,
         {{EVT_KEYPRESS, KEY_OK, 0},
          {EVT_KEYREPEAT, KEY_OK, 1},
          {EVT_KEYREPEAT, KEY_OK, 2},
          {EVT_KEYRELEASE, KEY_OK, 0}}},
        {"a held OK opens it, as the editor does",
         openMenuOnOkRepeat,
         {{EVT_KEYPRESS, KEY_OK, 0},
          {EVT_KEYREPEAT, KEY_OK, 1},
          {EVT_KEYREPEAT, KEY_OK, 2},
          {EVT_KEYRELEASE, KEY_OK, 0}}},
        // The finger lifts where the menu's first entry now lies.
        {"a long touch opens it; hold and lift follow",
         openMenuOnLongTouch,
         {{EVT_POINTERDOWN, 100, 100},
          {EVT_POINTERLONG, 100, 100},
          {EVT_POINTERHOLD, 100, 100},
          {EVT_POINTERMOVE, 120, 110},
          {EVT_POINTERUP, 120, 110}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::reset();
        uitest::reset();
        emu::start(c.handler);
        // Reads three numbers from each row without checking its length, so every row spells out
        // par2 even where it is 0.
        for (const auto& e : c.events) emu::send(e[0], e[1], e[2]);
        EXPECT_EQ(emu::openUi(), "menu");
        EXPECT_TRUE(uitest::answers.empty());
        // A fresh press counts.
        emu::key(KEY_OK);
        // The answer 6 also shows that the ignored events left the highlight on the first entry.
        EXPECT_EQ(uitest::answers, std::vector<std::string>{"menu 6"});
    }
}

TEST_F(UiStackTest, AKeyHeldWhenTheUiOpenedCountsAgainOnceReleased) {
    emu::send(EVT_KEYPRESS, KEY_DOWN);
    OpenMenu(smallMenu, 0, 10, 10, uitest::on_menu);
    emu::send(EVT_KEYREPEAT, KEY_DOWN, 1);  // not the menu's: stays on "Edit Line"
    emu::send(EVT_KEYRELEASE, KEY_DOWN);
    emu::key(KEY_DOWN);  // now it moves, to "Edit"
    emu::key(KEY_DOWN);  // and to "Quit"
    emu::key(KEY_OK);
    EXPECT_EQ(uitest::answers, std::vector<std::string>{"menu 5"});
}

// Puts a message over a keyboard, closes it in three ways, and checks that the keyboard has its
// picture, its text and its input back.
TEST_F(UiStackTest, AUiOpenedOverAnotherGivesItBackItsScreenAndInput) {
    struct Case {
        const char* name;
        // Milliseconds, passed on to Message. The timed case waits exactly this long, so the two
        // numbers must change together; the others pass 0 and close it by hand.
        int timeout;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"closed by a key", 0, [] { emu::key(KEY_OK); }},
        {"closed by its time-out", 3000, [] { emu::wait(3000); }},
        {"closed by a tap", 0, [] { emu::tap(5, 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emu::reset();
        uitest::reset();
        uitest::paintBackdrop();
        std::strcpy(kbdBuffer, "abc");
        OpenKeyboard("Edit", kbdBuffer, sizeof kbdBuffer, 0, uitest::on_keyboard);
        uitest::Pixels withKeyboard = glass();

        Message(ICON_ERROR, "Error", "Something failed", c.timeout);
        EXPECT_EQ(emu::openUi(), "message");
        EXPECT_NE(glass(), withKeyboard);
        c.close();

        EXPECT_EQ(emu::openUi(), "keyboard");
        EXPECT_TRUE(glass() == withKeyboard) << "the keyboard is not as it was";
        emu::key(KEY_OK);  // types the highlighted "q": the keyboard has the input again
        ASSERT_TRUE(emu::command("enter"));
        // A single q matters in the first case: had the OK that closed the message also reached
        // the keyboard, the text would have gained a second one.
        EXPECT_EQ(uitest::answers, std::vector<std::string>{"keyboard \"abcq\""});
    }
}

// The key goes down under the message and comes up under the keyboard. Neither its repeat nor its
// release may edit the text, so "abc" has to come back whole.
TEST_F(UiStackTest, AKeyHeldAsTheUpperUiClosesIsNotTheLowerUis) {
    std::strcpy(kbdBuffer, "abc");
    OpenKeyboard("Edit", kbdBuffer, sizeof kbdBuffer, 0, uitest::on_keyboard);
    Message(ICON_INFORMATION, "Note", "Wait", 1000);
    emu::send(EVT_KEYPRESS, KEY_DELETE);  // pressed while the message is up
    emu::wait(1000);                      // the message goes while it is held
    ASSERT_EQ(emu::openUi(), "keyboard");
    emu::send(EVT_KEYREPEAT, KEY_DELETE, 1);
    emu::send(EVT_KEYRELEASE, KEY_DELETE);
    ASSERT_TRUE(emu::command("enter"));
    EXPECT_EQ(uitest::answers, std::vector<std::string>{"keyboard \"abc\""});
}

// A timer of the program that draws while a UI is open, without an update.
int timerColour = DGRAY;
void fillEverywhere() { FillArea(0, 0, ScreenWidth(), ScreenHeight(), timerColour); }

TEST_F(UiStackTest, WhatTheProgramDrawsUnderAnOpenUiStaysWhenItCloses) {
    // White and black are the message's own colours: drawing that happens
    // to match the UI's pixels still belongs under it.
    for (int colour : {DGRAY, WHITE, BLACK}) {
        SCOPED_TRACE(colour);
        emu::reset();
        // Puts light grey, 0xAA, on the glass first, so that the last check can tell old glass
        // from the timer's drawing.
        FillArea(0, 0, ScreenWidth(), ScreenHeight(), LGRAY);
        FullUpdate();
        Message(ICON_INFORMATION, "Note", "Hello", 0);
        timerColour = colour;
        SetWeakTimer("draw", fillEverywhere, 100);
        emu::wait(100);
        int cx = ScreenWidth() / 2, cy = ScreenHeight() / 2;  // inside the message
        ASSERT_TRUE(emu::command("dismiss"));
        // With DGRAY, the whole frame must now be 0x55. The centre of the glass is 0x55 too,
        // because closing updates what the message covered, while the corner still shows 0xAA.
        uitest::Pixels f = uitest::frame();
        uint8_t grey = host::greyOf(colour);
        EXPECT_TRUE(std::all_of(f.begin(), f.end(), [&](uint8_t p) { return p == grey; }))
            << "the frame under the message is not the program's drawing";
        EXPECT_EQ(emu::pixel(cx, cy), grey) << "what the message covered reaches the glass";
        EXPECT_EQ(emu::pixel(1, 1), 0xAA) << "the program's own drawing was never updated there";
    }
}

void fillAndUpdate() {
    FillArea(0, 0, ScreenWidth(), ScreenHeight(), DGRAY);
    PartialUpdate(0, 0, ScreenWidth(), ScreenHeight());
}

// The timer fills the screen and asks for a full-size update while the message is up. The glass
// must show the fill around the message now, and everywhere once it is dismissed.
TEST_F(UiStackTest, AnUpdateWhileAUiIsOpenShowsTheProgramAroundItNotOverIt) {
    Message(ICON_INFORMATION, "Note", "Hello", 0);
    uitest::Pixels withMessage = glass();
    SetWeakTimer("draw", fillAndUpdate, 100);
    emu::wait(100);
    uitest::Pixels g = glass();
    size_t grey = 0, kept = 0;
    for (size_t i = 0; i < g.size(); ++i) {
        grey += g[i] == 0x55;
        // White is left out, because blank glass that stayed blank would otherwise count as a
        // surviving part of the message.
        kept += g[i] == withMessage[i] && withMessage[i] != 255;
    }
    EXPECT_EQ(emu::pixel(1, 1), 0x55) << "the program's update reached the glass";
    EXPECT_GT(kept, 0u) << "the message was drawn over";
    EXPECT_LT(grey, g.size());
    ASSERT_TRUE(emu::command("dismiss"));
    g = glass();
    EXPECT_TRUE(std::all_of(g.begin(), g.end(), [](uint8_t p) { return p == 0x55; }))
        << "the program's drawing under the message is not on the glass";
}

// The message opens on EVT_INIT, before the program has painted anything; the backdrop is painted
// on EVT_SHOW, with the message already up.
int messageAtStartUp(int type, int, int) {
    if (type == EVT_INIT) Message(ICON_ERROR, "Error", "Can't open file:x.txt", 50000);
    if (type == EVT_SHOW) uitest::paintBackdrop();
    return 0;
}

TEST_F(UiStackTest, AMessageOpenedAtStartUpShowsOverTheFirstPaintAndLeavesIt) {
    // Painted once without a message to get the expected picture, then wiped by the reset so that
    // the program has to paint it again.
    uitest::paintBackdrop();
    uitest::Pixels painted = glass();
    emu::reset();

    emu::start(messageAtStartUp);
    EXPECT_EQ(emu::openUi(), "message");
    EXPECT_NE(glass(), painted) << "the message is not on the glass";
    emu::key(KEY_BACK);
    EXPECT_EQ(emu::openUi(), "");
    EXPECT_TRUE(glass() == painted);
}

}  // namespace
