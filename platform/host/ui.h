// The platform's own UIs (menu, keyboard, message, question, font
// selector, rotate box, contents) and the stack they live on. While the
// stack is not empty it takes all input; the program's handler sees none.
#ifndef KESTO_HOST_UI_H
#define KESTO_HOST_UI_H

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geometry.h"
#include "trace.h"

namespace host {

class PlatformUi {
public:
    virtual ~PlatformUi() = default;

    // "menu", "keyboard", "message", "dialog", "fonts", "rotate",
    // "contents": what script errors and the window's title call it.
    virtual const char* kind() const = 0;
    // The screen area it covers; fixed from the time it opens.
    virtual Rect area() const = 0;
    // Draws itself into the frame buffer (the stack shows it).
    virtual void draw() = 0;
    // One input event. Repeats, releases and touch moves that belong to a
    // press that began before the UI opened never reach it.
    virtual void handle(int type, int par1, int par2) = 0;
    // Closes without a choice, as Back does (script "cancel").
    virtual void cancel() = 0;

protected:
    // Redraws and shows the UI after a change of its state.
    void refresh();
    // Takes the UI off the stack: what it covered is put back on the
    // display first, then callback (may be empty) is posted to the loop.
    // The UI object is destroyed after the current handle() returns.
    void finish(std::function<void()> callback);
    // finish, with a callback that traces "-> WHAT VALUE" and then hands
    // value to handler (when there is one).
    template <class Handler, class Value>
    void finishWith(const char* what, Handler handler, Value value) {
        finish([what, handler, value] {
            trace(std::string("-> ") + what + " " + std::to_string(value));
            if (handler) handler(value);
        });
    }
};

class UiStack {
public:
    static UiStack& get();

    // Saves what ui covers, draws it and shows it; notes the keys held and
    // the touch under way so their rest is ignored.
    void open(std::unique_ptr<PlatformUi> ui);
    bool empty() const { return entries_.empty(); }
    PlatformUi* top() const;
    // Offers an event to the top UI; false when the stack is empty.
    bool dispatch(int type, int par1, int par2);
    // Drops every UI without callbacks (tests start afresh).
    void reset();

    // The program is about to draw while UIs are open: they come off the
    // frame (it holds the program's own picture again) until settle puts
    // them back on top, saving afresh what they cover. The loop settles
    // after every event, callback and timer, and the updates before they
    // show, so what the program draws meanwhile belongs under the UIs.
    void lift();
    void settle();

    // For PlatformUi::refresh and finish.
    void refresh(PlatformUi* ui);
    void finish(PlatformUi* ui, std::function<void()> callback);

private:
    struct Entry {
        std::unique_ptr<PlatformUi> ui;
        Rect covered;
        std::vector<unsigned char> saved;
        std::set<int> ignoredKeys;
        bool ignoreTouch = false;
    };
    UiStack();

    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<PlatformUi>> graveyard_;
    bool lifted_ = false;
};

}  // namespace host

#endif
