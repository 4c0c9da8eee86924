#include "emulator.h"

#include <cstdlib>
#include <optional>

#include "loop.h"
#include "png.h"
#include "screen.h"
#include "script.h"
#include "text.h"
#include "trace.h"
#include "ui.h"

namespace emu {

void reset(int w, int h) {
    // UIs first: they may cancel their internal timers as they go.
    host::UiStack::get().reset();
    host::Loop::get().reset();

    // The screen takes its size from KESTO_SCREEN; borrow the variable and
    // put back what was there, so the environment is left as it was.
    const char* old = std::getenv("KESTO_SCREEN");
    std::optional<std::string> saved;
    if (old) saved = old;
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    setenv("KESTO_SCREEN", size.c_str(), 1);
    host::Screen::get().open();
    if (saved) {
        setenv("KESTO_SCREEN", saved->c_str(), 1);
    } else {
        unsetenv("KESTO_SCREEN");
    }

    // No font or colour is carried over from whatever ran before; the
    // handles themselves stay valid, as on the device.
    host::setTextState(host::TextState{});

    host::setTraceKept(true);
    host::clearTrace();
    host::setDrawLogEnabled(false);
    host::clearDrawLog();
}

void start(iv_handler handler) { host::Loop::get().start(handler); }

void send(int type, int par1, int par2) {
    host::Loop& loop = host::Loop::get();
    loop.input(type, par1, par2);
    loop.runPending();
}

void key(int code) {
    send(EVT_KEYPRESS, code, 0);
    send(EVT_KEYRELEASE, code, 0);
}

void tap(int x, int y) {
    send(EVT_POINTERDOWN, x, y);
    send(EVT_POINTERUP, x, y);
}

void wait(int64_t ms) { host::Loop::get().advance(ms); }

bool command(const std::string& line, std::string* err) {
    std::string reason;
    bool ok = host::runCommand(line, &reason);
    if (err) *err = reason;
    return ok;
}

std::string openUi() {
    host::PlatformUi* top = host::UiStack::get().top();
    return top ? top->kind() : "";
}

const std::vector<std::string>& trace() { return host::traceLines(); }
void clearTrace() { host::clearTrace(); }

void logDrawing(bool on) { host::setDrawLogEnabled(on); }
const std::vector<std::string>& drawing() { return host::drawLog(); }
void clearDrawing() { host::clearDrawLog(); }

int pixel(int x, int y) { return host::Screen::get().displayPixel(x, y); }
int framePixel(int x, int y) {
    host::UiStack::get().settle();
    return host::Screen::get().framePixel(x, y);
}

bool screenshot(const std::string& path) {
    const host::Screen& s = host::Screen::get();
    return host::writeGreyPng(path, s.display(), s.width(), s.height());
}

}  // namespace emu
