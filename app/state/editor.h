// The editor's state between two events: everything one run of the editor
// keeps, from the command line to the end, each part with its owner. The
// platform's callbacks reach it through editor() and hand it to the
// commands; no command reaches another command's state.
#ifndef KESTO_APP_STATE_EDITOR_H
#define KESTO_APP_STATE_EDITOR_H

#include <memory>

#include "app/document/cmdline.h"
#include "app/screen/mainmenu.h"
#include "app/state/outlinetable.h"
#include "platform/inkview.h"

class MainScreen;
class PBNumericSelector;
class RecoveryKeeper;

class Editor {
public:
    Editor();
    // Takes everything down: the main screen's dialogs first (a modal one
    // hands the screen back to main_iv_handler, which repaints the main
    // screen still there), then the main screen, the store (closed
    // unsaved), the keypad and the file chooser.
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The command line, read by startEditor. Its startFile points into
    // argv, or at a string the caller keeps until startEditor has run.
    CommandLine commandLine;
    // The open store, from start until the settings are saved; none
    // before, after, and when it could not be opened.
    iconfig* config = nullptr;
    // Before mainScreen: the main screen keeps a reference to it.
    MainMenu menu;
    // From start to the end; none before, and after a failed start. It owns
    // the document view and the dialogs of its own.
    std::unique_ptr<MainScreen> mainScreen;
    // The document's recovery journal, from start to the end, beside the
    // main screen whose document it follows.
    std::unique_ptr<RecoveryKeeper> recovery;
    // Created by the first Go to line and kept.
    std::unique_ptr<PBNumericSelector> gotoSelector;
    // The outline view's table, from showOutline until it is released.
    OutlineTable outline;
};

// The editor of this process, made on first use. Only the functions the
// platform and the toolkit's dialogs call back take it from here.
Editor& editor();

// Ends the editor, so that the next editor() is a new one as at the start
// of the process: for tests that run the editor in process. The file
// chooser, which the toolkit keeps, goes with it. The document's recovery
// journal goes too, unless leaveJournal: then it stays as a killed editor
// leaves it.
void resetKesto(bool leaveJournal = false);

#endif
