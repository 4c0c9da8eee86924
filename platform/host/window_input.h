// The device's input as the window front end makes it from PC keys and the
// mouse: a held key repeats with a growing count, a finger held still turns
// into a long press and then holds. Kept apart from SDL so that the timing
// is checked on a clock the tests set.
#ifndef KESTO_HOST_WINDOW_INPUT_H
#define KESTO_HOST_WINDOW_INPUT_H

#include <cstdint>
#include <functional>
#include <map>

namespace host {

constexpr int kRepeatDelayMs = 500;  // first repeat of a held key
constexpr int kRepeatEveryMs = 300;  // later repeats
constexpr int kLongPressMs = 1000;   // finger held still until EVT_POINTERLONG
constexpr int kHoldEveryMs = 500;    // EVT_POINTERHOLD after that
constexpr int kStillPixels = 6;      // a finger that moves less is held still

// Page Down and Page Up, and the wheel turned down and up, go forward and
// back as a PC user expects. On the program's own screens one press is the
// page-turn key held, as the device's lists page only on a held key: there
// Prev (24) pages forward and Next (25) back. The platform's own UIs step
// down with Next and up with Prev, one press a step.
struct PageKey {
    int key;
    bool held;  // the press is at once a held key (its first repeat follows)
};
PageKey pageKey(bool forward, bool platformUiOpen);

class DeviceInput {
public:
    using Sink = std::function<void(int type, int par1, int par2)>;
    explicit DeviceInput(Sink sink) : sink_(std::move(sink)) {}

    // A PC key (id names the physical key) went down as device key `key`.
    // Ignored while the same PC key or another one giving the same device
    // key is held: the device has one of each key. With heldAtOnce the
    // first repeat follows the press at once, and the later ones keep the
    // rhythm from there.
    void keyDown(int id, int key, int64_t now, bool heldAtOnce = false);
    // Sends the release only for a key whose press was sent.
    void keyUp(int id);
    // A whole press and release of `key` (a notch of the wheel), with the
    // first repeat between them when held. Ignored while that key is held.
    void keyNotch(int key, bool held);

    // The left button is the finger; the right one (longAtOnce) sends the
    // long press with the down. Positions are in panel pixels.
    void fingerDown(int x, int y, bool longAtOnce, int64_t now);
    void fingerMove(int x, int y);
    // Only the button that put the finger down lifts it.
    void fingerUp(int x, int y, bool longAtOnce);
    bool fingerIsDown() const { return finger_.down; }

    // Releases every held key and lifts the finger (the window lost focus).
    void releaseAll();

    // Sends the repeats, long press and holds that are due by now. A late
    // call sends one of each, never a burst, and the next comes a whole
    // period later.
    void tick(int64_t now);
    // When tick next has something to send, or -1.
    int64_t nextDue() const;

private:
    struct HeldKey {
        int key;
        int64_t nextRepeat;
        int count;
    };
    struct Finger {
        bool down = false;
        bool longAtOnce = false;
        int startX = 0, startY = 0, x = 0, y = 0;
        bool still = true;
        bool longSent = false;
        int64_t nextAt = 0;  // the long press, then the next hold
    };

    bool isHeld(int key) const;

    Sink sink_;
    std::map<int, HeldKey> held_;
    Finger finger_;
};

}  // namespace host

#endif
