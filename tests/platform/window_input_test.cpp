// The window's device input (key repeats, the page keys, the finger's long
// press and holds, on a clock the test sets) and its place on the desktop.
#include "platform/host/window_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/window_place.h"
#include "platform/inkview.h"

namespace {

using host::DeviceInput;

enum Op { KeyDown, KeyUp, KeyNotch, FingerDown, FingerMove, FingerUp, ReleaseAll, Tick };

struct Action {
    int64_t at;
    Op op;
    // KeyDown: id, key, held at once; KeyUp: id; KeyNotch: key, held;
    // Finger*: x, y, right button
    int a = 0, b = 0, c = 0;
};

// Plays the actions; with timely ticks the loop ticks every 10 ms as the
// window does when idle, otherwise only the Tick actions tick. Returns the
// events as "TIME TYPE P1 P2".
std::vector<std::string> play(const std::vector<Action>& actions, int64_t end, bool timely) {
    std::vector<std::string> out;
    int64_t now = 0;
    DeviceInput input([&](int type, int p1, int p2) {
        out.push_back(std::to_string(now) + " " + std::to_string(type) + " " + std::to_string(p1) +
                      " " + std::to_string(p2));
    });
    size_t next = 0;
    for (now = 0; now <= end; now += 10) {
        for (; next < actions.size() && actions[next].at <= now; ++next) {
            const Action& a = actions[next];
            switch (a.op) {
                case KeyDown: input.keyDown(a.a, a.b, now, a.c != 0); break;
                case KeyUp: input.keyUp(a.a); break;
                case KeyNotch: input.keyNotch(a.a, a.b != 0); break;
                case FingerDown: input.fingerDown(a.a, a.b, a.c != 0, now); break;
                case FingerMove: input.fingerMove(a.a, a.b); break;
                case FingerUp: input.fingerUp(a.a, a.b, a.c != 0); break;
                case ReleaseAll: input.releaseAll(); break;
                case Tick: input.tick(now); break;
            }
        }
        if (timely) input.tick(now);
    }
    return out;
}

// Makes one text of the events, so that a failed comparison shows the two sequences line by line.
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// The end lies well past the last action in each case, so an event sent after the release would
// show up as an extra line.
struct Case {
    const char* name;
    std::vector<Action> actions;
    int64_t end;
    bool timely;
    // As play() writes them: "500 28 10 1" is, at 500 ms, a repeat (28) of KEY_OK (10), the first
    // one. Keys use 25 for press and 26 for release; the finger uses 30 down, 31 move, 29 up, 34
    // long press and 35 hold.
    std::vector<std::string> expected;
};

TEST(WindowInput, TurnsKeysAndTheFingerIntoDeviceEventsOnTime) {
    const Case cases[] = {
        {"a short press is a press and a release",
         {{0, KeyDown, 1, KEY_OK}, {400, KeyUp, 1}},
         1000,
         true,
         {"0 25 10 0", "400 26 10 0"}},
        {"a held key repeats after 500 ms, then every 300 ms, counting from 1",
         {{0, KeyDown, 1, KEY_OK}, {1200, KeyUp, 1}},
         2000,
         true,
         {"0 25 10 0", "500 28 10 1", "800 28 10 2", "1100 28 10 3", "1200 26 10 0"}},
        {"two PC keys for one device key act as one key",
         {{0, KeyDown, 1, KEY_PLUS}, {100, KeyDown, 2, KEY_PLUS}, {200, KeyUp, 2}, {300, KeyUp, 1}},
         1000,
         true,
         {"0 25 22 0", "300 26 22 0"}},
        {"a key pressed again while held is not pressed twice",
         {{0, KeyDown, 1, KEY_UP}, {100, KeyDown, 1, KEY_UP}, {200, KeyUp, 1}, {300, KeyUp, 1}},
         1000,
         true,
         {"0 25 17 0", "200 26 17 0"}},
        {"two keys held together repeat each on its own clock",
         {{0, KeyDown, 1, KEY_UP}, {200, KeyDown, 2, KEY_DOWN}, {600, KeyUp, 1}, {800, KeyUp, 2}},
         1000,
         true,
         {"0 25 17 0", "200 25 18 0", "500 28 17 1", "600 26 17 0", "700 28 18 1", "800 26 18 0"}},
        {"a key held at once repeats with its press, then every 300 ms",
         {{0, KeyDown, 1, KEY_PREV, 1},
          {100, KeyUp, 1},
          {200, KeyDown, 1, KEY_PREV, 1},
          {900, KeyUp, 1}},
         1000,
         true,
         {"0 25 24 0", "0 28 24 1", "100 26 24 0", "200 25 24 0", "200 28 24 1", "500 28 24 2",
          "800 28 24 3", "900 26 24 0"}},
        {"a wheel notch is a whole press, held or not, but none while the key is held",
         {{0, KeyNotch, KEY_NEXT, 1},
          {100, KeyNotch, KEY_PREV, 0},
          {200, KeyDown, 1, KEY_NEXT},
          {300, KeyNotch, KEY_NEXT, 1},
          {400, KeyUp, 1}},
         1000,
         true,
         {"0 25 25 0", "0 28 25 1", "0 26 25 0", "100 25 24 0", "100 26 24 0", "200 25 25 0",
          "400 26 25 0"}},
        {"a still finger long-presses after a second, then holds every 500 ms",
         {{0, FingerDown, 10, 20}, {1700, FingerUp, 10, 20}},
         3000,
         true,
         {"0 30 10 20", "1000 34 10 20", "1500 35 10 20", "1700 29 10 20"}},
        {"a finger moving a few pixels is still held still; a move to the same point is none",
         {{0, FingerDown, 10, 20},
          {200, FingerMove, 10, 20},
          {300, FingerMove, 16, 14},
          {1100, FingerUp, 16, 14}},
         2000,
         true,
         {"0 30 10 20", "300 31 16 14", "1000 34 16 14", "1100 29 16 14"}},
        {"a finger that moved away gets no long press, even back where it began",
         {{0, FingerDown, 10, 20},
          {300, FingerMove, 17, 20},
          {400, FingerMove, 10, 20},
          {1500, FingerUp, 10, 20}},
         2000,
         true,
         {"0 30 10 20", "300 31 17 20", "400 31 10 20", "1500 29 10 20"}},
        {"the right button long-presses at once and never holds",
         {{0, FingerDown, 5, 6, 1}, {1600, FingerUp, 5, 6, 1}},
         2000,
         true,
         {"0 30 5 6", "0 34 5 6", "1600 29 5 6"}},
        {"one finger: the other button neither puts it down again nor lifts it",
         {{0, FingerDown, 5, 6},
          {50, FingerDown, 50, 60, 1},
          {100, FingerUp, 50, 60, 1},
          {200, FingerUp, 7, 8}},
         1000,
         true,
         {"0 30 5 6", "200 29 7 8"}},
        {"losing the focus releases held keys and lifts the finger, once",
         {{0, KeyDown, 1, KEY_OK},
          {100, FingerDown, 7, 8},
          {300, ReleaseAll},
          {400, KeyUp, 1},
          {450, FingerUp, 7, 8}},
         2000,
         true,
         {"0 25 10 0", "100 30 7 8", "300 26 10 0", "300 29 7 8"}},
        {"a late tick sends one repeat, not a burst, and the rhythm starts again",
         {{0, KeyDown, 1, KEY_NEXT}, {2000, Tick}, {2200, Tick}, {2300, Tick}, {2400, KeyUp, 1}},
         3000,
         false,
         {"0 25 25 0", "2000 28 25 1", "2300 28 25 2", "2400 26 25 0"}},
        {"a late tick sends one long press, then the holds keep their rhythm",
         {{0, FingerDown, 1, 2}, {2600, Tick}, {3000, Tick}, {3100, Tick}, {3200, FingerUp, 1, 2}},
         4000,
         false,
         {"0 30 1 2", "2600 34 1 2", "3100 35 1 2", "3200 29 1 2"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(joined(play(c.actions, c.end, c.timely)), joined(c.expected)) << c.name;
    }
}

// Page Down and the wheel turned down go forward wherever the person is: in
// the document the device's list pages forward on a held Prev (24); the
// platform's menus and lists step down with Next (25).
TEST(WindowInput, PageKeysGoForwardAndBackAsOnAPc) {
    struct Case {
        bool forward, platformUi;
        int key;
        bool held;
    } cases[] = {
        {true, false, KEY_PREV, true},
        {false, false, KEY_NEXT, true},
        {true, true, KEY_NEXT, false},
        {false, true, KEY_PREV, false},
    };
    for (const Case& c : cases) {
        host::PageKey k = host::pageKey(c.forward, c.platformUi);
        EXPECT_EQ(k.key, c.key) << c.forward << c.platformUi;
        EXPECT_EQ(k.held, c.held) << c.forward << c.platformUi;
    }
}

// A 600 x 800 panel on desktops of several sizes: the scale is the one at
// which the panel fits both ways, so turning it keeps the scale, and the
// window stays on the desktop.
TEST(WindowPlace, TheScaleFitsBothOrientationsAndTheWindowStaysOnTheDesktop) {
    using host::Rect;
    struct Case {
        const char* name;
        Rect desk;
        int maxScale, scale;
    } cases[] = {
        {"1920 x 1200: 2 would fit turned, not upright", {0, 0, 1920, 1200}, 16, 1},
        {"4K: 3 would fit turned only", {0, 0, 3840, 2160}, 16, 2},
        {"a desktop below the panel still shows it at 1", {0, 0, 640, 480}, 16, 1},
        {"at most the largest scale", {0, 0, 20000, 20000}, 16, 16},
        {"a second monitor's area", {1920, 0, 2560, 1600}, 16, 2},
        {"no desktop", {0, 0, 0, 0}, 16, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host::fittingScale(600, 800, c.desk, c.maxScale), c.scale) << c.name;
        EXPECT_EQ(host::fittingScale(800, 600, c.desk, c.maxScale), c.scale) << c.name;
    }

    const Rect desk{0, 0, 1920, 1200};
    struct Move {
        const char* name;
        Rect window, placed;
    } moves[] = {
        {"turned where it was centred upright", {660, 200, 800, 600}, {660, 200, 800, 600}},
        {"too far right and down comes back", {1500, 900, 800, 600}, {1120, 600, 800, 600}},
        {"off the top left comes back", {-50, -10, 600, 800}, {0, 0, 600, 800}},
        {"larger than the desktop keeps its top left on it",
         {100, 100, 2400, 1600},
         {0, 0, 2400, 1600}},
    };
    for (const Move& m : moves) EXPECT_EQ(host::keptOnDesk(m.window, desk), m.placed) << m.name;
    EXPECT_EQ(host::keptOnDesk({3000, 10, 600, 800}, {1920, 0, 2560, 1600}),
              (Rect{3000, 10, 600, 800}))
        << "on the second monitor it stays";
}

// The window sleeps until nextDue: a time too late makes repeats late, a
// time too early only wakes it for nothing, -1 lets it sleep.
TEST(WindowInput, NextDueIsTheEarliestPendingRepeatOrLongPress) {
    DeviceInput input([](int, int, int) {});
    EXPECT_EQ(input.nextDue(), -1);
    input.keyDown(1, KEY_OK, 100);
    // Pressed at 100, plus the 500 ms before a first repeat.
    EXPECT_EQ(input.nextDue(), 600);
    input.tick(600);
    // The repeat sent at 600 sets the next one 300 ms later.
    EXPECT_EQ(input.nextDue(), 900);
    // The time is whatever the caller passes, so this finger can go down at 0 although the last
    // tick was at 600; its long press is then due at 1000.
    input.fingerDown(0, 0, false, 0);
    EXPECT_EQ(input.nextDue(), 900);  // the long press at 1000 comes later
    input.keyUp(1);
    // With the key up, the finger's long press is all that is left to wait for.
    EXPECT_EQ(input.nextDue(), 1000);
    input.fingerMove(50, 50);
    EXPECT_EQ(input.nextDue(), -1);  // a moving finger waits for nothing
    // The finger has to be lifted first, since a second fingerDown while one is down is ignored.
    input.fingerUp(50, 50, false);
    input.fingerDown(0, 0, true, 0);
    EXPECT_EQ(input.nextDue(), -1);  // the right button had its long press
}

}  // namespace
