// The loop: timers on the virtual clock, the order in which queued work
// runs, handler swaps, and the bookkeeping that lets a platform UI ignore
// the rest of a press that began before it opened.
#include "platform/host/loop.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/host/ui.h"
#include "platform/host/uis.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"

namespace {

// What the timers and handlers below saw, in order, with the clock.
std::vector<std::string> seen;

void note(const std::string& what) {
    // The time is that of the virtual clock, so an entry such as "A@100" is exact and does not
    // depend on the speed of the machine.
    seen.push_back(what + "@" + std::to_string(host::Loop::get().now()));
}

void timerA() { note("A"); }
void timerB() { note("B"); }
void timerC() { note("C"); }

class LoopTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The list is global and would otherwise carry entries over from the test before.
        seen.clear();
    }
};

TEST_F(LoopTest, TimerFiresOnceAtItsTimeAndIsTraced) {
    size_t mark = traceMark();
    SetWeakTimer("KESTOAUSTIMER", timerA, 100);
    // Stops one millisecond short of the due time, so the next step shows that the timer fires at
    // 100 exactly. The further wait of 1000 shows that it does not repeat.
    emu::wait(99);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(host::Loop::get().timerArmed(timerA));
    emu::wait(1);
    emu::wait(1000);
    EXPECT_EQ(seen, (std::vector<std::string>{"A@100"}));
    EXPECT_FALSE(host::Loop::get().timerArmed(timerA));
    EXPECT_EQ(traceSince(mark), (std::vector<std::string>{"SetWeakTimer \"KESTOAUSTIMER\" 100",
                                                          "-> timer \"KESTOAUSTIMER\""}));
}

TEST_F(LoopTest, ArmingAgainReplacesTheTimer) {
    SetWeakTimer("T", timerA, 100);
    emu::wait(60);
    SetWeakTimer("T", timerA, 100);
    emu::wait(500);
    // The second arming at 60 counts afresh, 60 + 100 = 160, and the first due time of 100 is
    // dropped.
    EXPECT_EQ(seen, (std::vector<std::string>{"A@160"}));
}

TEST_F(LoopTest, ClearTimerCancelsOnlyThatProcedure) {
    SetWeakTimer("A", timerA, 50);
    SetWeakTimer("B", timerB, 50);
    size_t mark = traceMark();
    // A timer is cancelled by its procedure, not by the name it was armed with.
    ClearTimer(timerA);
    ClearTimer(timerC);  // never armed: traced, harmless
    emu::wait(100);
    EXPECT_EQ(seen, (std::vector<std::string>{"B@50"}));
    EXPECT_EQ(traceSince(mark),
              (std::vector<std::string>{"ClearTimer", "ClearTimer", "-> timer \"B\""}));
}

TEST_F(LoopTest, TimersFireInDueOrderEachAtItsOwnTime) {
    struct Arm {
        iv_timerproc proc;
        int ms;
    };
    struct Case {
        const char* what;
        std::vector<Arm> arms;  // in arming order
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"later armed first",
         {{timerA, 300}, {timerB, 100}, {timerC, 200}},
         {"B@100", "C@200", "A@300"}},
        // Same due time: the one armed first fires first.
        {"ties in arming order",
         {{timerC, 100}, {timerA, 100}, {timerB, 100}},
         {"C@100", "A@100", "B@100"}},
        // Zero and negative delays still wait for the clock to move.
        {"zero and negative", {{timerA, 0}, {timerB, -5}}, {"A@1", "B@1"}},
        {"beyond the wait", {{timerA, 50}, {timerB, 5000}}, {"A@50"}},
    };
    for (const Case& c : cases) {
        // The expected times count from zero, so each case needs the clock set back and timers
        // left from the case before removed, such as the one due at 5000.
        emu::reset();
        seen.clear();
        for (const Arm& a : c.arms) SetWeakTimer("t", a.proc, a.ms);
        emu::wait(1000);
        EXPECT_EQ(seen, c.expected) << c.what;
    }
}

void rearmingTimer() {
    note("R");
    // The new delay counts from the moment of firing, which gives 100, 200, 300 and leaves the
    // next one due at 400.
    SetWeakTimer("R", rearmingTimer, 100);
}

void armsAnother() {
    note("A");
    SetWeakTimer("B", timerB, 10);
}

TEST_F(LoopTest, TimerArmedFromATimerFiresWithinTheSameWait) {
    SetWeakTimer("A", armsAnother, 100);
    emu::wait(200);
    // During a wait the clock stops at each due time, so B is armed at 100 and fires at 110. If
    // the clock jumped straight to the end of the wait, B would be due at 210 and missed.
    EXPECT_EQ(seen, (std::vector<std::string>{"A@100", "B@110"}));
}

TEST_F(LoopTest, SelfRearmingTimerRepeatsAtItsInterval) {
    SetWeakTimer("R", rearmingTimer, 100);
    emu::wait(350);
    EXPECT_EQ(seen, (std::vector<std::string>{"R@100", "R@200", "R@300"}));
    EXPECT_EQ(host::Loop::get().nextDue(), 400);
}

// A zero delay becomes due one millisecond later, so a wait of 3 fires three times. If it were due
// at the current time, the loop would keep firing it and the clock would never move on.
TEST_F(LoopTest, SelfRearmingZeroTimerDoesNotHangTheLoop) {
    struct Zero {
        static void fire() {
            note("Z");
            SetWeakTimer("Z", fire, 0);
        }
    };
    SetWeakTimer("Z", Zero::fire, 0);
    emu::wait(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"Z@1", "Z@2", "Z@3"}));
}

// Two timers due together; the first posts a callback and queues input.
void postsAndQueues() {
    note("T1");
    host::Loop::get().post([] { note("callback"); });
    // Queued before T2 has run, yet delivered after it, since due timers go ahead of input.
    host::Loop::get().input(EVT_KEYPRESS, KEY_OK, 0);
}

int recordingHandler(int type, int p1, int p2) {
    note("event " + std::to_string(type) + " " + std::to_string(p1) + " " + std::to_string(p2));
    return 1;
}

TEST_F(LoopTest, CallbacksRunBeforeTimersAndTimersBeforeInput) {
    host::Loop::get().setHandler(recordingHandler);
    SetWeakTimer("T1", postsAndQueues, 10);
    SetWeakTimer("T2", timerB, 10);
    emu::wait(10);
    // T2 is already due when T1 posts its callback, but the callback still runs first. The key
    // comes last: event 25 is EVT_KEYPRESS and 10 is KEY_OK.
    EXPECT_EQ(seen, (std::vector<std::string>{"T1@10", "callback@10", "B@10", "event 25 10 0@10"}));
}

TEST_F(LoopTest, InputIsDeliveredOneAtATimeWithWhatItCausedInBetween) {
    struct H {
        static int handle(int type, int p1, int) {
            note("event " + std::to_string(type) + " " + std::to_string(p1));
            // Posts work from inside the handler. It must run before the next queued key, so
            // "after 17" stands between events 17 and 18.
            if (type == EVT_KEYPRESS)
                host::Loop::get().post([p1] { note("after " + std::to_string(p1)); });
            return 1;
        }
    };
    host::Loop::get().setHandler(H::handle);
    host::Loop::get().input(EVT_KEYPRESS, KEY_UP, 0);
    host::Loop::get().input(EVT_KEYPRESS, KEY_DOWN, 0);
    EXPECT_TRUE(seen.empty()) << "input runs from the loop, not from Loop::input";
    EXPECT_TRUE(host::Loop::get().runPending());
    EXPECT_EQ(seen, (std::vector<std::string>{"event 25 17@0", "after 17@0", "event 25 18@0",
                                              "after 18@0"}));
    // The first runPending returned true because it found work. With both queues drained it
    // returns false.
    EXPECT_FALSE(host::Loop::get().runPending());
}

TEST_F(LoopTest, StartSendsInitOnceThenShow) {
    emu::start(recordingHandler);
    // Event 21 is the init and 23 the show; both have arrived by the time emu::start returns.
    EXPECT_EQ(seen, (std::vector<std::string>{"event 21 0 0@0", "event 23 0 0@0"}));
    EXPECT_EQ(GetEventHandler(), recordingHandler);
}

int otherHandler(int type, int p1, int p2) {
    note("other " + std::to_string(type) + " " + std::to_string(p1) + " " + std::to_string(p2));
    return 1;
}

TEST_F(LoopTest, SetEventHandlerHandsTheNewHandlerAShowAtOnce) {
    emu::start(recordingHandler);
    seen.clear();
    SetEventHandler(otherHandler);
    EXPECT_EQ(seen, (std::vector<std::string>{"other 23 0 0@0"})) << "synchronously, before return";
    EXPECT_EQ(GetEventHandler(), otherHandler);
    // One key gives a press, 25, and a release, 26, and both must reach the new handler.
    emu::key(KEY_OK);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"other 23 0 0@0", "other 25 10 0@0", "other 26 10 0@0"}));
}

TEST_F(LoopTest, CloseAppStopsTheLoop) {
    struct H {
        static int handle(int type, int p1, int) {
            note("event " + std::to_string(type) + " " + std::to_string(p1));
            if (type == EVT_KEYPRESS && p1 == KEY_BACK) CloseApp();
            return 1;
        }
    };
    emu::start(H::handle);
    seen.clear();
    size_t mark = traceMark();
    host::Loop::get().input(EVT_KEYPRESS, KEY_BACK, 0);
    // Both keys are queued before the loop runs, so this one is already waiting when the first
    // makes the handler call CloseApp, and it must be dropped.
    host::Loop::get().input(EVT_KEYPRESS, KEY_OK, 0);
    host::Loop::get().runPending();
    EXPECT_TRUE(host::Loop::get().quitting());
    EXPECT_EQ(seen, (std::vector<std::string>{"event 25 27@0"})) << "nothing after CloseApp";
    EXPECT_EQ(traceSince(mark), (std::vector<std::string>{"CloseApp"}));
}

TEST_F(LoopTest, DeliveredInputKeepsTrackOfHeldKeysAndTouch) {
    struct Step {
        int type, p1;
        std::set<int> held;
        bool touch;
    };
    // The steps build on each other, and held and touch give the full state after each one. Keys
    // and touch are tracked apart: KEY_UP stays held through the whole touch, and releasing it
    // later does not depend on the pointer.
    const Step steps[] = {
        {EVT_KEYPRESS, KEY_OK, {KEY_OK}, false},
        {EVT_KEYPRESS, KEY_UP, {KEY_OK, KEY_UP}, false},
        {EVT_KEYREPEAT, KEY_OK, {KEY_OK, KEY_UP}, false},
        {EVT_KEYRELEASE, KEY_OK, {KEY_UP}, false},
        {EVT_POINTERDOWN, 5, {KEY_UP}, true},
        {EVT_POINTERLONG, 5, {KEY_UP}, true},
        {EVT_POINTERUP, 5, {KEY_UP}, false},
        {EVT_KEYRELEASE, KEY_UP, {}, false},
        // A repeat whose press came before us still means the key is down.
        {EVT_KEYREPEAT, KEY_NEXT, {KEY_NEXT}, false},
    };
    emu::start(recordingHandler);
    for (const Step& s : steps) {
        // Sent through the loop because the state follows delivered input; an event that is merely
        // queued would not have changed it yet.
        emu::send(s.type, s.p1, 5);
        EXPECT_EQ(host::Loop::get().heldKeys(), s.held) << "after event " << s.type << " " << s.p1;
        EXPECT_EQ(host::Loop::get().touchActive(), s.touch) << "after event " << s.type;
    }
}

// The program side of a question: opens it on OK, hears the answer.
int answered = 0;
void dialog_handler(int button) { answered = button; }
int questionHandler(int type, int p1, int) {
    if (type == EVT_KEYPRESS && p1 == KEY_OK) {
        // The dialog only opens here and the call returns at once, so "opened" is noted before any
        // answer exists. The answer arrives later through dialog_handler.
        Dialog(ICON_QUESTION, "Quit?", "File changed! Quit?", "Yes", "NO", dialog_handler);
        note("opened");
    }
    if (type == EVT_KEYPRESS || type == EVT_KEYRELEASE) note("program " + std::to_string(type));
    return 1;
}

TEST_F(LoopTest, UiCallbackRunsFromTheLoopNotFromTheCallThatAnswered) {
    answered = 0;
    emu::start(questionHandler);
    emu::key(KEY_OK);
    ASSERT_EQ(emu::openUi(), "dialog");
    // Gives null if the top UI is of another type, which the check below catches before the
    // pointer is used.
    auto* dialog = dynamic_cast<host::DialogUi*>(host::UiStack::get().top());
    ASSERT_NE(dialog, nullptr);
    std::string err;
    ASSERT_TRUE(dialog->answer(1, &err)) << err;
    // answer() only hands the callback over to the loop. The handler therefore runs in the next
    // runPending, after the call that gave the answer has returned.
    EXPECT_EQ(answered, 0) << "the callback ran inside answer()";
    host::Loop::get().runPending();
    EXPECT_EQ(answered, 1);
}

TEST_F(LoopTest, WhileAUiIsOpenTheProgramSeesNoInput) {
    emu::start(questionHandler);
    emu::key(KEY_OK);  // press opens the question; its release is the UI's
    ASSERT_EQ(emu::openUi(), "dialog");
    // Drops what the opening press itself noted, so that whatever appears later must have come
    // through the open dialog.
    seen.clear();
    emu::key(KEY_DOWN);
    emu::tap(10, 10);
    // The message is evaluated only when the check fails, and then seen has a first entry, so
    // front() is never called on an empty list.
    EXPECT_TRUE(seen.empty()) << seen.front();
}

}  // namespace
