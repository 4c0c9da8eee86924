// The functions the platform calls back: each finds the editor of this
// process and hands on to the part that does the work, or does nothing
// when the editor has no main screen (yet, or any more).
#ifndef KESTO_APP_CALLBACKS_H
#define KESTO_APP_CALLBACKS_H

#include <functional>

class Editor;

// What every callback's work runs in: a command. One that runs out of
// memory ends (what it changed is changed whole or not at all, or the
// person hears that the text was changed), the person is told, and the
// editor with the person's text goes on; then what it changed goes to the
// recovery journal. Nothing is thrown into the platform. Nothing runs
// without a main screen.
void runCommand(const std::function<void(Editor&)>& work);

// The keyboard's completion: finishEdit on the main screen's view; text is
// the confirmed line, or none.
void edit_kbd_hndl(char* text);
// The main menu's selection, also run for quick keys: runMenuAction.
void menu_handler(int index);
// The font selector's answer: applies a font specification "name,size" to
// the document view and repaints it; a font that cannot be opened leaves
// the view as it was.
void font_handler(char* spec);
// The rotate box's answer: the new orientation, the screen laid out for it.
void rotate_handler(int orientation);
// The Quit question's answer: Yes (button 1) saves the settings and closes.
void quit_dialog_handler(int button);
// The contents view's answer: chooseOutlineEntry.
void outline_toc_hndl(long long position);
// The autosave timer: saves the main screen's document, when it has a
// name, through the safe save, then arms itself again for the interval of
// the main screen's preferences.
void aus_timer();
void recover_dialog_handler(int button);

#endif
