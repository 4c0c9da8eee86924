#include "loop.h"

#include <time.h>

#include <algorithm>
#include <utility>

#include "trace.h"
#include "ui.h"

namespace host {

namespace {

int64_t monotonicMs() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A timer never falls due in the pass that armed it: a procedure that
// re-arms itself with 0 ms would otherwise keep the virtual clock's loop
// busy for ever.
constexpr int64_t kShortestTimerMs = 1;

// When a timer armed at now for ms falls due.
int64_t dueAfter(int64_t now, int ms) { return now + std::max<int64_t>(ms, kShortestTimerMs); }

}  // namespace

Loop& Loop::get() {
    // Never destroyed: a timer or callback may still run while statics go.
    static Loop* loop = new Loop;
    return *loop;
}

void Loop::reset() {
    frontEnd_ = nullptr;
    handler_ = nullptr;
    startHandler_ = nullptr;
    real_ = false;
    virtualNow_ = 0;
    realStart_ = 0;
    quitting_ = false;
    seq_ = 0;
    nextId_ = 1;
    timers_.clear();
    inputs_.clear();
    callbacks_.clear();
    heldKeys_.clear();
    touchActive_ = false;
}

int64_t Loop::now() const { return real_ ? monotonicMs() - realStart_ : virtualNow_; }

void Loop::setRealClock(bool real) {
    if (real == real_) return;
    // The clock goes on from where it stood, so armed timers keep their delays.
    int64_t t = now();
    real_ = real;
    if (real_) {
        realStart_ = monotonicMs() - t;
    } else {
        virtualNow_ = t;
    }
}

void Loop::advance(int64_t ms) {
    runPending();
    // The real clock moves by itself; only the virtual one is advanced.
    if (real_ || ms <= 0) return;
    int64_t target = virtualNow_ + ms;
    for (;;) {
        int64_t due = nextDue();
        if (due < 0 || due > target || quitting_) break;
        virtualNow_ = std::max(virtualNow_, due);
        runPending();
    }
    virtualNow_ = target;
    runPending();
}

void Loop::input(int type, int par1, int par2) { inputs_.push_back(Input{type, par1, par2}); }

void Loop::post(std::function<void()> callback) {
    if (callback) callbacks_.push_back(std::move(callback));
}

bool Loop::runPending() {
    bool ran = false;
    // Each item is taken off its queue before it runs, so whatever it
    // queues (or a nested runPending) never sees it twice.
    while (!quitting_) {
        if (!callbacks_.empty()) {
            std::function<void()> cb = std::move(callbacks_.front());
            callbacks_.pop_front();
            cb();
        } else if (Timer t; popDue(t)) {
            fireTimer(t);
        } else if (!inputs_.empty()) {
            Input in = inputs_.front();
            inputs_.pop_front();
            deliver(in.type, in.p1, in.p2);
        } else {
            break;
        }
        // Whatever the program drew under open UIs, they are on top again.
        UiStack::get().settle();
        ran = true;
    }
    return ran;
}

void Loop::setTimer(const std::string& name, iv_timerproc proc, int ms) {
    if (!proc) return;
    clearTimer(proc);
    Timer t;
    t.due = dueAfter(now(), ms);
    t.seq = seq_++;
    t.name = name;
    t.proc = proc;
    t.id = 0;
    timers_.push_back(std::move(t));
}

void Loop::clearTimer(iv_timerproc proc) {
    if (!proc) return;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [proc](const Timer& t) { return t.proc == proc; }),
                  timers_.end());
}

bool Loop::timerArmed(iv_timerproc proc) const {
    return proc && std::any_of(timers_.begin(), timers_.end(),
                               [proc](const Timer& t) { return t.proc == proc; });
}

int Loop::addInternalTimer(int ms, std::function<void()> fire) {
    Timer t;
    t.due = dueAfter(now(), ms);
    t.seq = seq_++;
    t.proc = nullptr;
    t.fire = std::move(fire);
    t.id = nextId_++;
    timers_.push_back(std::move(t));
    return timers_.back().id;
}

void Loop::cancelInternal(int id) {
    if (id <= 0) return;
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; }),
        timers_.end());
}

int64_t Loop::nextDue() const {
    int64_t best = -1;
    for (const Timer& t : timers_)
        if (best < 0 || t.due < best) best = t.due;
    return best;
}

bool Loop::popDue(Timer& out) {
    int64_t t = now();
    auto best = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->due > t) continue;
        if (best == timers_.end() || it->due < best->due ||
            (it->due == best->due && it->seq < best->seq))
            best = it;
    }
    if (best == timers_.end()) return false;
    out = std::move(*best);
    timers_.erase(best);
    return true;
}

void Loop::fireTimer(Timer& t) {
    // A program timer is a platform callback, traced like a UI's answer.
    if (t.proc) {
        trace("-> timer " + quoted(t.name));
        t.proc();
    } else if (t.fire) {
        t.fire();
    }
}

void Loop::deliver(int type, int par1, int par2) {
    switch (type) {
        case EVT_KEYPRESS:
        case EVT_KEYREPEAT: heldKeys_.insert(par1); break;
        case EVT_KEYRELEASE: heldKeys_.erase(par1); break;
        case EVT_POINTERDOWN: touchActive_ = true; break;
        case EVT_POINTERUP: touchActive_ = false; break;
        default: break;
    }
    if (UiStack::get().dispatch(type, par1, par2)) return;
    if (handler_) handler_(type, par1, par2);
}

void Loop::start(iv_handler h) {
    handler_ = startHandler_ = h;
    // The platform's own events go to the program even when its start-up
    // opened a platform UI: it must paint the screen under that UI.
    if (handler_) handler_(EVT_INIT, 0, 0);
    UiStack::get().settle();
    runPending();
    if (quitting_) return;
    if (handler_) handler_(EVT_SHOW, 0, 0);
    UiStack::get().settle();
    if (PlatformUi* top = UiStack::get().top()) UiStack::get().refresh(top);
    runPending();
}

void Loop::run(iv_handler h) {
    start(h);
    while (!quitting_) {
        if (runPending()) continue;
        if (!frontEnd_ || !frontEnd_->step()) return;
    }
}

}  // namespace host
