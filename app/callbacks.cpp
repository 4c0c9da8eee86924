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

void edit_kbd_hndl(char* text) {
    Editor& e = editor();
    if (!e.mainScreen) return;
    // As for menu commands: the edit does not happen, and the person hears.
    try {
        e.mainScreen->textDisplay.finishEdit(text);
    } catch (const std::bad_alloc&) {
        showOutOfMemory();
    }
}

void menu_handler(int index) {
    Editor& e = editor();
    if (!e.mainScreen) return;
    // A command that runs out of memory ends, and the editor with the
    // person's text goes on.
    try {
        runMenuAction(e, index);
    } catch (const std::bad_alloc&) {
        showOutOfMemory();
    }
    afterCommand(e);
}

void font_handler(char* spec) {
    Editor& e = editor();
    if (e.mainScreen) e.mainScreen->changeFont(spec);
}

void rotate_handler(int orientation) {
    SetOrientation(orientation);
    Editor& e = editor();
    if (e.mainScreen) e.mainScreen->relayout();
}

void quit_dialog_handler(int button) {
    if (button != 1) return;
    dropChanges(editor());
    saveSettings(editor());
    CloseApp();
}

void outline_toc_hndl(long long position) {
    Editor& e = editor();
    if (e.mainScreen) chooseOutlineEntry(e, position);
}

void recover_dialog_handler(int button) {
    Editor& e = editor();
    if (e.mainScreen) answerRecovery(e, button == 1);
}

void aus_timer() {
    std::fprintf(stderr, "void aus_timer()\n");
    Editor& e = editor();
    if (e.mainScreen) autosave(*e.mainScreen);
}
