/*
 * Starts the dialogs behind the file commands and Go to line, and carries their answers back to
 * the editor. openFileCommand pairs each action with a title, a filter, a mode and a callback; the
 * callback takes the path through chooserAnswer and hands it to the function that does the work.
 * The keypad's answer goes through gotoDone instead. Both ways look at mainScreen when the answer
 * arrives, not when the dialog opened.
 */
#include "app/filecommands.h"

#include <unistd.h>

#include <string>

#include "app/mainscreen.h"
#include "app/menu.h"
#include "app/menuactions.h"
#include "toolkit/pbfilechooser.h"
#include "toolkit/pbnumericselector.h"

PBNumericSelector* gotoSelector = nullptr;

std::string chooserStartPath() {
    if (mainScreen && !mainScreen->fileName.empty()) return mainScreen->fileName;
    char buf[1024];
    // getcwd fails rather than shorten a path that does not fit in 1023 bytes with its zero byte.
    if (!getcwd(buf, 1023)) return "";
    return buf;
}

bool chooserAnswer(int accepted, PBFileChooser* chooser, std::string* path) {
    // On false, path is left as it was, so callers use it only after a true answer.
    if (!accepted || !chooser || !mainScreen) return false;
    *path = chooser->chosenPath();
    return true;
}

namespace {

// Through mainScreen at the time of the answer rather than a slot bound to
// one main screen: the keypad outlives a main screen that tests replace.
void gotoDone(PBNumericSelector* selector, bool ok) {
    if (mainScreen) mainScreen->onGotoLine(selector, ok);
}

}  // namespace

void openFileCommand(int index) {
    std::string start = chooserStartPath();
    switch (index) {
        case actionOpen:
            openFileChooser("Open", start.c_str(), "*.txt\n*.cfg\n*", PBFileChooser::openMode,
                            open_chosen);
            break;
        case actionSave:
            openFileChooser("Save", start.c_str(), "*", PBFileChooser::saveMode, save_chosen);
            break;
        case actionInsertFileAfter:
            openFileChooser("Import", start.c_str(), "*.txt\n*.cfg\n*", PBFileChooser::openMode,
                            import_chosen);
            break;
        default: break;
    }
}

void open_chosen(int accepted, PBFileChooser* chooser) {
    std::string path;
    if (chooserAnswer(accepted, chooser, &path)) openChosenPath(path);
}

void save_chosen(int accepted, PBFileChooser* chooser) {
    std::string path;
    if (chooserAnswer(accepted, chooser, &path)) saveChosenPath(path);
}

void import_chosen(int accepted, PBFileChooser* chooser) {
    std::string path;
    if (chooserAnswer(accepted, chooser, &path)) importChosenPath(path);
}

void goToLineCommand() {
    if (!gotoSelector) {
        gotoSelector = new PBNumericSelector("Go to Line:");
        // Connected once, at creation: connecting at each showing would run gotoDone several times
        // for one answer.
        gotoSelector->done.connect(sigc::ptr_fun(&gotoDone));
    }
    gotoSelector->value = 0;
    gotoSelector->column = 1;
    gotoSelector->row = 2;
    gotoSelector->show(nullptr);
}

void resetFileCommands() {
    delete gotoSelector;
    // Null again, so that goToLineCommand makes a new keypad instead of using the freed one.
    gotoSelector = nullptr;
    delete PBFileChooser::chooserInstance;
}
