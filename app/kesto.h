// The editor's process: its entry and the platform's event handler.
#ifndef KESTO_APP_KESTO_H
#define KESTO_APP_KESTO_H

// Opens the screen, reads the command line into the editor and runs the
// platform loop.
int kestoMain(int argc, char** argv);

// The platform's handler: starts the editor on the initialisation event and
// hands every later event to the main screen. 1 for event 21, else 0.
int main_iv_handler(int type, int par1, int par2);

class Editor;

// The initialisation event: opens the store, builds the main screen on
// the command line's file with its preferences, connects what its keys ask
// for to the menu's dispatcher, then applies the settings and the start
// line. Without the store it shows "Can't open settings file:PATH" and
// builds nothing.
void startEditor(Editor& editor);

#endif
