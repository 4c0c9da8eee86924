// The event loop: the installed handler, the input queue, the clock,
// timers and the callbacks of platform UIs. Everything runs on one thread.
#ifndef KESTO_HOST_LOOP_H
#define KESTO_HOST_LOOP_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../inkview.h"

namespace host {

// Feeds the loop: the window (real clock) or a script (virtual clock).
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // Called when the loop has nothing queued and no timer due: queue
    // input with Loop::input, advance the clock, or wait. Returns false
    // when the input has ended (script done, window closed).
    virtual bool step() = 0;
};

class Loop {
public:
    static Loop& get();

    // Back to the state before OpenScreen: no handler, nothing queued, no
    // timers, clock at 0, not quitting. Tests call it between cases.
    void reset();

    // The front end, owned by the caller; none in in-process tests.
    void setFrontEnd(FrontEnd* fe) { frontEnd_ = fe; }
    FrontEnd* frontEnd() const { return frontEnd_; }

    // The clock in milliseconds. Virtual by default: it moves only through
    // advance. The window switches to real time.
    int64_t now() const;
    void setRealClock(bool real);
    // Moves the virtual clock forward by ms, firing every timer that falls
    // due on the way, in order, each at its own time, with the callbacks
    // and input they cause delivered in between.
    void advance(int64_t ms);

    // Input as the device delivers it: queued, then delivered in order to
    // the open platform UI or else to the handler.
    void input(int type, int par1, int par2);
    // A platform UI's callback: run from the loop, after the call that
    // queued it has returned.
    void post(std::function<void()> callback);

    // Delivers queued input and callbacks and fires due timers until none
    // is left. Returns whether anything ran.
    bool runPending();

    // Program timers (the public calls trace arming and clearing; the loop
    // traces a firing as `-> timer "NAME"`) and the platform's own (a
    // message's time-out). A program timer is identified by its procedure;
    // arming it again re-arms it. A delay below 1 ms counts as 1 ms.
    void setTimer(const std::string& name, iv_timerproc proc, int ms);
    void clearTimer(iv_timerproc proc);
    bool timerArmed(iv_timerproc proc) const;
    // Internal one-shot timers; returns an id for cancelInternal.
    int addInternalTimer(int ms, std::function<void()> fire);
    void cancelInternal(int id);
    // Time of the next due timer, or -1.
    int64_t nextDue() const;

    iv_handler handler() const { return handler_; }
    // Whether the program has put a handler of its own in place of the one
    // it started with: one of its dialogs is open.
    bool programDialogOpen() const { return handler_ && handler_ != startHandler_; }
    // Installs without sending EVT_SHOW (SetEventHandler sends it).
    void setHandler(iv_handler h) { handler_ = h; }
    // Delivers an event to the UI stack or the handler now.
    void deliver(int type, int par1, int par2);

    // Keys pressed and not released, and whether a finger is down, as the
    // loop has delivered them; a UI opening takes note to ignore the rest.
    const std::set<int>& heldKeys() const { return heldKeys_; }
    bool touchActive() const { return touchActive_; }

    // What InkViewMain does before it waits for input: installs h, hands
    // it EVT_INIT and EVT_SHOW, runs what they queued.
    void start(iv_handler h);
    // InkViewMain: start, then input until the front end ends or CloseApp
    // (quitting() tells which).
    void run(iv_handler h);
    void quit() { quitting_ = true; }
    bool quitting() const { return quitting_; }

private:
    struct Timer {
        int64_t due;
        uint64_t seq;  // arming order breaks ties
        std::string name;
        iv_timerproc proc;           // program timer, or
        std::function<void()> fire;  // internal timer
        int id;
    };
    // Takes the earliest due timer (ties in arming order) off the list.
    bool popDue(Timer& out);
    void fireTimer(Timer& t);

    FrontEnd* frontEnd_ = nullptr;
    iv_handler handler_ = nullptr;
    iv_handler startHandler_ = nullptr;  // the one start installed
    bool real_ = false;
    int64_t virtualNow_ = 0;
    int64_t realStart_ = 0;
    bool quitting_ = false;
    uint64_t seq_ = 0;
    int nextId_ = 1;
    std::vector<Timer> timers_;
    struct Input {
        int type, p1, p2;
    };
    std::deque<Input> inputs_;
    std::deque<std::function<void()>> callbacks_;
    std::set<int> heldKeys_;
    bool touchActive_ = false;
};

}  // namespace host

#endif
