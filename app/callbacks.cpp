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

const PlatformCallbacks platformCallbacks = {
    edit_kbd_hndl,       menu_handler,     font_handler, rotate_handler,
    quit_dialog_handler, outline_toc_hndl, aus_timer,    recover_dialog_handler,
};

namespace {

// Every callback's work is a command: one that runs out of memory ends
// (what it changed was changed whole or not at all), the person is told,
// and the editor with the person's text goes on; then what it changed
// goes to the recovery journal. Nothing is thrown into the platform.
template <class Work>
void asCommand(Work&& work) {
    Editor& e = editor();
    if (!e.mainScreen) return;
    try {
        work(e);
    } catch (const std::bad_alloc&) {
        showOutOfMemory();
    }
    afterCommand(e);
}

}  // namespace

void edit_kbd_hndl(char* text) {
    asCommand([text](Editor& e) { e.mainScreen->textDisplay.finishEdit(text); });
}

void menu_handler(int index) {
    asCommand([index](Editor& e) { runMenuAction(e, index); });
}

void font_handler(char* spec) {
    asCommand([spec](Editor& e) { e.mainScreen->changeFont(spec); });
}

void rotate_handler(int orientation) {
    SetOrientation(orientation);
    asCommand([](Editor& e) { e.mainScreen->relayout(); });
}

void quit_dialog_handler(int button) {
    if (button != 1) return;
    asCommand([](Editor& e) {
        dropChanges(e);
        saveSettings(e);
        CloseApp();
    });
}

void outline_toc_hndl(long long position) {
    asCommand([position](Editor& e) { chooseOutlineEntry(e, position); });
}

void recover_dialog_handler(int button) {
    asCommand([button](Editor& e) { answerRecovery(e, button == 1); });
}

void aus_timer() {
    std::fprintf(stderr, "void aus_timer()\n");
    asCommand([](Editor& e) { autosave(*e.mainScreen); });
}
