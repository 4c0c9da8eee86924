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

class DeviceInput {
public:
    using Sink = std::function<void(int type, int par1, int par2)>;
    explicit DeviceInput(Sink sink) : sink_(std::move(sink)) {}

    // A PC key (id names the physical key) went down as device key `key`.
    // Ignored while the same PC key or another one giving the same device
    // key is held: the device has one of each key.
    void keyDown(int id, int key, int64_t now);
    // Sends the release only for a key whose press was sent.
    void keyUp(int id);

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

    Sink sink_;
    std::map<int, HeldKey> held_;
    Finger finger_;
};

}  // namespace host

#endif
