// The application calls of inkview.h: opening the screen with its front end,
// the loop, the handler and the program's timers.
#include <cstdlib>
#include <memory>
#include <string>

#include "../inkview.h"
#include "loop.h"
#include "screen.h"
#include "script.h"
#include "trace.h"
#include "window.h"

namespace {

// The front end chosen by OpenScreen; lives until InkViewMain ends.
std::unique_ptr<host::FrontEnd> frontEnd;

}  // namespace

extern "C" {

void OpenScreen(void) {
    host::Screen::get().open();
    host::openTrace();
    if (frontEnd) return;
    const char* script = std::getenv("KESTO_SCRIPT");
    if (script && *script) {
        std::string path = script;
        // A program started from here (a second editor) must not replay it.
        unsetenv("KESTO_SCRIPT");
        frontEnd = std::make_unique<host::ScriptFrontEnd>(path);
    } else {
        frontEnd.reset(host::openWindowFrontEnd());
    }
    host::Loop::get().setFrontEnd(frontEnd.get());
}

void InkViewMain(iv_handler handler) {
    if (!host::Screen::get().isOpen() || !frontEnd) OpenScreen();
    host::Loop& loop = host::Loop::get();
    loop.run(handler);
    bool closedByProgram = loop.quitting();
    // As on the device, the program hears that it is ending, whoever ended it.
    if (iv_handler h = loop.handler()) h(EVT_EXIT, 0, 0);
    loop.setFrontEnd(nullptr);
    frontEnd.reset();
    // The script played to its end or the window was closed: the device
    // ends the application; only CloseApp gives control back to main.
    if (!closedByProgram) std::exit(0);
}

iv_handler GetEventHandler(void) { return host::Loop::get().handler(); }

void SetEventHandler(iv_handler handler) {
    host::Loop::get().setHandler(handler);
    // Whoever gets control back (from a closed dialog) repaints at once.
    if (handler) handler(EVT_SHOW, 0, 0);
}

void CloseApp(void) {
    host::trace("CloseApp");
    host::Loop::get().quit();
}

void SetWeakTimer(const char* name, iv_timerproc proc, int ms) {
    std::string n = name ? name : "";
    host::trace("SetWeakTimer " + host::quoted(n) + " " + std::to_string(ms));
    host::Loop::get().setTimer(n, proc, ms);
}

void ClearTimer(iv_timerproc proc) {
    host::trace("ClearTimer");
    host::Loop::get().clearTimer(proc);
}

}  // extern "C"
