// The stack of open platform UIs.
//
// Each entry keeps the frame-buffer pixels its UI covers. Redrawing or
// closing a UI unwinds the stack from the top down to it (every UI above
// puts back what it covered), so each restore sees the frame exactly as it
// was when that UI opened; the UIs above are then drawn again. What the
// program draws while a UI is open (a timer, the repaint at start-up)
// goes under the UIs: its first drawing call lifts them off the frame,
// and they are drawn back on top, over a fresh copy of what they cover,
// once the program's event or callback is over or it asks for an update.
#include "ui.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "loop.h"
#include "screen.h"
#include "text.h"
#include "trace.h"
#include "ui_style.h"

namespace host {

namespace {

// Draws ui with the program's font, colour and clip put back afterwards,
// and outside the program's drawing log.
void drawUi(PlatformUi* ui) {
    UiDrawingScope scope;
    Screen::get().setClip(ui->area());
    ui->draw();
}

// Brings to the glass the part of area where the frame differs from it;
// the glass elsewhere is left alone, as an e-ink panel refreshes only what
// changed.
void showChanged(const Rect& area) {
    Screen& screen = Screen::get();
    Rect r = area.intersect(screen.bounds());
    if (r.empty()) return;
    const uint8_t* frame = screen.frame();
    const uint8_t* glass = screen.display();
    size_t stride = static_cast<size_t>(screen.width());
    int x0 = INT_MAX, y0 = -1, x1 = -1, y1 = -1;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint8_t* f = frame + y * stride + r.x;
        const uint8_t* g = glass + y * stride + r.x;
        if (std::memcmp(f, g, r.w) == 0) continue;
        int first = 0, last = r.w - 1;
        while (f[first] == g[first]) ++first;
        while (f[last] == g[last]) --last;
        x0 = std::min(x0, r.x + first);
        x1 = std::max(x1, r.x + last);
        if (y0 < 0) y0 = y;
        y1 = y;
    }
    if (y0 < 0) return;
    screen.show(Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Puts back the frame under the entries from the top down to index i, so
// that it is as it was before entry i opened; returns the area touched.
// (Templates, so that the stack's private entry type need not be named.)
template <class Entries>
Rect unwindTo(Entries& entries, size_t i) {
    Rect touched;
    for (size_t j = entries.size(); j-- > i;) {
        auto& e = entries[j];
        Screen::get().restore(e.covered, e.saved);
        touched = unite(touched, e.covered);
    }
    return touched;
}

// The index of ui's entry, or the number of entries when it has none.
template <class Entries>
size_t indexOfUi(const Entries& entries, const PlatformUi* ui) {
    size_t i = 0;
    while (i < entries.size() && entries[i].ui.get() != ui) ++i;
    return i;
}

// Draws the entries from index i up again, each over what it covers now.
template <class Entries>
void redrawFrom(Entries& entries, size_t i) {
    Screen& screen = Screen::get();
    for (size_t j = i; j < entries.size(); ++j) {
        auto& e = entries[j];
        e.saved = screen.save(e.covered);
        drawUi(e.ui.get());
    }
}

}  // namespace

void PlatformUi::refresh() { UiStack::get().refresh(this); }

void PlatformUi::finish(std::function<void()> callback) {
    UiStack::get().finish(this, std::move(callback));
}

UiStack::UiStack() {
    Screen::get().onProgramDraw = [this] { lift(); };
}

UiStack& UiStack::get() {
    // Never destroyed: the loop may still dispatch while statics go away.
    static UiStack* stack = new UiStack;
    return *stack;
}

PlatformUi* UiStack::top() const { return entries_.empty() ? nullptr : entries_.back().ui.get(); }

void UiStack::open(std::unique_ptr<PlatformUi> ui) {
    if (!ui) return;
    settle();
    Entry e;
    e.covered = ui->area();
    // The rest of a press or touch that began before the UI opened is not its.
    e.ignoredKeys = Loop::get().heldKeys();
    e.ignoreTouch = Loop::get().touchActive();
    e.ui = std::move(ui);
    entries_.push_back(std::move(e));
    redrawFrom(entries_, entries_.size() - 1);
    showChanged(entries_.back().covered);
}

bool UiStack::dispatch(int type, int par1, int par2) {
    // No UI's code is running between events: what closed may go now.
    graveyard_.clear();
    if (entries_.empty()) return false;
    settle();
    Entry& e = entries_.back();
    bool passes = true;
    switch (type) {
        case EVT_KEYPRESS: e.ignoredKeys.erase(par1); break;
        case EVT_KEYREPEAT: passes = e.ignoredKeys.count(par1) == 0; break;
        // A key released is forgotten, so its next press counts.
        case EVT_KEYRELEASE: passes = e.ignoredKeys.erase(par1) == 0; break;
        case EVT_POINTERDOWN: e.ignoreTouch = false; break;
        case EVT_POINTERMOVE:
        case EVT_POINTERLONG:
        case EVT_POINTERHOLD: passes = !e.ignoreTouch; break;
        case EVT_POINTERUP:
            passes = !e.ignoreTouch;
            e.ignoreTouch = false;
            break;
        default: break;
    }
    // While a UI is open the program sees nothing, used or not.
    if (passes) e.ui->handle(type, par1, par2);
    graveyard_.clear();
    return true;
}

void UiStack::reset() {
    entries_.clear();
    graveyard_.clear();
    lifted_ = false;
}

void UiStack::lift() {
    if (lifted_ || entries_.empty()) return;
    unwindTo(entries_, 0);
    lifted_ = true;
}

void UiStack::settle() {
    if (!lifted_) return;
    lifted_ = false;
    redrawFrom(entries_, 0);
}

void UiStack::refresh(PlatformUi* ui) {
    size_t i = indexOfUi(entries_, ui);
    if (i == entries_.size()) return;
    settle();
    Rect touched = unwindTo(entries_, i);
    redrawFrom(entries_, i);
    showChanged(touched);
}

void UiStack::finish(PlatformUi* ui, std::function<void()> callback) {
    size_t i = indexOfUi(entries_, ui);
    // Closing twice (a key and a time-out at once) answers once.
    if (i == entries_.size()) return;
    settle();
    bool wasTop = i + 1 == entries_.size();
    Rect touched = unwindTo(entries_, i);
    graveyard_.push_back(std::move(entries_[i].ui));
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    if (wasTop && !entries_.empty()) {
        // The UI below takes over: what is held now began before it had the input.
        Entry& below = entries_.back();
        for (int key : Loop::get().heldKeys()) below.ignoredKeys.insert(key);
        below.ignoreTouch = below.ignoreTouch || Loop::get().touchActive();
    }
    redrawFrom(entries_, i);
    showChanged(touched);
    if (callback) Loop::get().post(std::move(callback));
}

}  // namespace host
