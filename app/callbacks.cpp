/*
 * Turns the platform's answers and timer ticks into commands on the current editor. The
 * platformCallbacks table holds the functions for other code to hand over, and each function wraps
 * its work in a lambda for runCommand. The lambdas can capture raw pointers such as text and spec
 * because runCommand calls them before it returns.
 */
#include "app/callbacks.h"

#include <cstdio>
#include <new>

#include "app/commands/filecommands.h"
#include "app/commands/outlineview.h"
#include "app/commands/recoveryoffer.h"
#include "app/config.h"
#include "app/dialogs/filemessage.h"
#include "app/menu.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "app/view/platformcallbacks.h"
#include "platform/inkview.h"

// Filled by position, so the order must match the fields of PlatformCallbacks.
const PlatformCallbacks platformCallbacks = {
    edit_kbd_hndl,       menu_handler,     font_handler, rotate_handler,
    quit_dialog_handler, outline_toc_hndl, aus_timer,    recover_dialog_handler,
};

void runCommand(const std::function<void(Editor&)>& work) {
    Editor& e = editor();
    if (!e.mainScreen) return;
    // Compared again after a std::bad_alloc: 7 before and still 7 means the text did not change, 8
    // means a change stands.
    uint64_t before = e.mainScreen->textDisplay.document.revision();
    try {
        work(e);
    } catch (const std::bad_alloc&) {
        // Said as it is: a change that stands is not called undone.
        if (e.mainScreen->textDisplay.document.revision() == before)
            showOutOfMemory();
        else
            showOutOfMemoryAfterChange();
    }
    afterCommand(e);
}

void edit_kbd_hndl(char* text) {
    runCommand([text](Editor& e) { e.mainScreen->textDisplay.finishEdit(text); });
}

void menu_handler(int index) {
    runCommand([index](Editor& e) { runMenuAction(e, index); });
}

void font_handler(char* spec) {
    runCommand([spec](Editor& e) { e.mainScreen->changeFont(spec); });
}

void rotate_handler(int orientation) {
    // Comes before relayout so that the layout is made for the new orientation.
    SetOrientation(orientation);
    runCommand([](Editor& e) { e.mainScreen->relayout(); });
}

void quit_dialog_handler(int button) {
    if (button != 1) return;
    runCommand([](Editor& e) {
        dropChanges(e);
        saveSettings(e);
        CloseApp();
    });
}

void outline_toc_hndl(long long position) {
    runCommand([position](Editor& e) { chooseOutlineEntry(e, position); });
}

void recover_dialog_handler(int button) {
    // Unlike in the Quit question, the other buttons matter too: they arrive as false.
    runCommand([button](Editor& e) { answerRecovery(e, button == 1); });
}

void aus_timer() {
    std::fprintf(stderr, "void aus_timer()\n");
    runCommand([](Editor& e) { autosave(*e.mainScreen); });
}
