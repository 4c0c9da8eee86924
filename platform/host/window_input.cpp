/*
 * Turns key and finger calls into device events, passed to sink_ in the order they happen.
 * Presses, moves and releases send their events at once, while repeats, long presses and holds
 * wait for tick, whose next useful moment nextDue reports. Both work from the held keys and the
 * finger state. The caller supplies the time, so no clock is read here.
 */
#include "window_input.h"

#include <algorithm>
#include <cstdlib>

#include "../inkview.h"

namespace host {
namespace {

// The time after due in a rhythm of period; after a late call, a whole
// period from now, so that late events do not come in a burst.
int64_t following(int64_t due, int period, int64_t now) {
    // With due 1000 and period 300, a call at 1100 gives 1300, but one at 2000 gives 2300.
    return due + period > now ? due + period : now + period;
}

}  // namespace

PageKey pageKey(bool forward, bool platformUiOpen) {
    if (platformUiOpen) return PageKey{forward ? KEY_NEXT : KEY_PREV, false};
    return PageKey{forward ? KEY_PREV : KEY_NEXT, true};
}

// Searches by device key because held_ is indexed by physical key, and several of those can give
// the same device key.
bool DeviceInput::isHeld(int key) const {
    for (const auto& h : held_)
        if (h.second.key == key) return true;
    return false;
}

void DeviceInput::keyDown(int id, int key, int64_t now, bool heldAtOnce) {
    if (held_.count(id) || isHeld(key)) return;
    HeldKey& h = held_[id] = HeldKey{key, now + kRepeatDelayMs, 1};
    sink_(EVT_KEYPRESS, key, 0);
    if (heldAtOnce) {
        sink_(EVT_KEYREPEAT, key, h.count++);
        // Replaces the longer first delay: pressed at 0, repeat 1 goes out at once and repeat 2 at
        // 300, not 500.
        h.nextRepeat = now + kRepeatEveryMs;
    }
}

void DeviceInput::keyNotch(int key, bool held) {
    if (isHeld(key)) return;
    sink_(EVT_KEYPRESS, key, 0);
    if (held) sink_(EVT_KEYREPEAT, key, 1);
    sink_(EVT_KEYRELEASE, key, 0);
}

void DeviceInput::keyUp(int id) {
    auto it = held_.find(id);
    // A press that keyDown ignored has no entry, so its release ends here.
    if (it == held_.end()) return;
    int key = it->second.key;
    held_.erase(it);
    sink_(EVT_KEYRELEASE, key, 0);
}

void DeviceInput::fingerDown(int x, int y, bool longAtOnce, int64_t now) {
    if (finger_.down) return;  // one finger
    finger_ = Finger{};
    finger_.down = true;
    finger_.longAtOnce = longAtOnce;
    finger_.startX = finger_.x = x;
    finger_.startY = finger_.y = y;
    finger_.nextAt = now + kLongPressMs;
    sink_(EVT_POINTERDOWN, x, y);
    if (longAtOnce) {
        finger_.longSent = true;
        sink_(EVT_POINTERLONG, x, y);
    }
}

void DeviceInput::fingerMove(int x, int y) {
    if (!finger_.down || (x == finger_.x && y == finger_.y)) return;
    finger_.x = x;
    finger_.y = y;
    // Measured from where the finger went down, so slow drift adds up: 6 pixels is still, 7 is
    // not, and moving back does not restore it.
    if (std::abs(x - finger_.startX) > kStillPixels || std::abs(y - finger_.startY) > kStillPixels)
        finger_.still = false;
    sink_(EVT_POINTERMOVE, x, y);
}

void DeviceInput::fingerUp(int x, int y, bool longAtOnce) {
    if (!finger_.down || longAtOnce != finger_.longAtOnce) return;
    finger_ = Finger{};
    sink_(EVT_POINTERUP, x, y);
}

void DeviceInput::releaseAll() {
    std::map<int, HeldKey> held;
    // Emptied first, so a later keyUp for one of these keys sends no second release.
    held.swap(held_);
    for (const auto& h : held) sink_(EVT_KEYRELEASE, h.second.key, 0);
    if (finger_.down) {
        Finger f = finger_;
        finger_ = Finger{};
        sink_(EVT_POINTERUP, f.x, f.y);
    }
}

void DeviceInput::tick(int64_t now) {
    for (auto& h : held_) {
        if (now < h.second.nextRepeat) continue;
        sink_(EVT_KEYREPEAT, h.second.key, h.second.count++);
        h.second.nextRepeat = following(h.second.nextRepeat, kRepeatEveryMs, now);
    }
    // A right-button press has had its long press; a moving finger gets none.
    if (!finger_.down || finger_.longAtOnce || !finger_.still || now < finger_.nextAt) return;
    sink_(finger_.longSent ? EVT_POINTERHOLD : EVT_POINTERLONG, finger_.x, finger_.y);
    finger_.longSent = true;
    finger_.nextAt = following(finger_.nextAt, kHoldEveryMs, now);
}

int64_t DeviceInput::nextDue() const {
    int64_t due = -1;
    auto consider = [&due](int64_t t) { due = due < 0 ? t : std::min(due, t); };
    for (const auto& h : held_) consider(h.second.nextRepeat);
    // Must match the test in tick; a time tick never acts on would stay due and keep the window
    // loop from waiting.
    if (finger_.down && !finger_.longAtOnce && finger_.still) consider(finger_.nextAt);
    return due;
}

}  // namespace host
