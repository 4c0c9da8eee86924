// The editor's process: its entry, the platform event handler and the state
// that lives from the command line to the end.
#ifndef KESTO_APP_KESTO_H
#define KESTO_APP_KESTO_H

// The command line's result. startFile points into argv (or at a string
// the caller keeps alive), or is none.
extern const char* startFile;
extern int startLine;
extern bool startSelectMode;

// Opens the screen, reads the command line and runs the platform loop.
int kestoMain(int argc, char** argv);

// The platform's handler: builds the editor on the initialisation event and
// hands every later event to the main screen. 1 for event 21, else 0.
int main_iv_handler(int type, int par1, int par2);

// Back to the state before the first event: the main screen and its dialogs
// destroyed, the store closed unsaved, the menus and recent files cleared,
// the command line forgotten. For tests that run the editor in process.
void resetKesto();

#endif
