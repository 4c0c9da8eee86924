#include "app/commands/filecommands.h"

#include <string>

#include "app/commands/choosefile.h"
#include "app/dialogs/filemessage.h"
#include "app/dialogs/prefs.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "toolkit/pbnumericselector.h"

namespace {

const char* const textFilters = "*.txt\n*.cfg\n*";

// Through the main screen of the moment rather than a slot bound to one
// main screen: the keypad is the editor's and outlives a main screen.
void gotoChosen(PBNumericSelector* selector) {
    Editor& e = editor();
    if (e.mainScreen) e.mainScreen->onGotoLine(selector);
}

// What Open says once the chooser has closed, when its first step could
// not read the file.
void openFailed(Editor& editor, const std::string& path) {
    showFileError("Can't open file:", path);
    editor.mainScreen->textDisplay.showChanges();
}

}  // namespace

void openCommand(Editor& editor) {
    // Read while the chooser is still up, the new text shows in the one
    // repaint of its closing.
    chooseFile(editor, "Open", textFilters, PBFileChooser::openMode, openFailed, openChosenQuietly);
}

void autosave(MainScreen& screen) {
    if (!screen.fileName().empty()) {
        // A copy: a save writes the file name.
        std::string path = screen.fileName();
        screen.saveFile(path);
    }
    if (screen.prefDialog) screen.prefDialog->rearmAutosave();
}

void saveCommand(Editor& editor) {
    chooseFile(editor, "Save", "*", PBFileChooser::saveMode, saveChosenPath);
}

void insertFileCommand(Editor& editor) {
    // As Open: inserted while the chooser is still up.
    chooseFile(editor, "Import", textFilters, PBFileChooser::openMode, openFailed,
               importChosenQuietly);
}

bool openChosenQuietly(Editor& editor, const std::string& path) {
    if (!editor.mainScreen->openFile(path)) return false;
    editor.menu.addRecentFile(path);
    return true;
}

void saveChosenPath(Editor& editor, const std::string& path) {
    MainScreen& screen = *editor.mainScreen;
    if (!screen.saveFile(path, Document::Save::command)) return;
    editor.menu.addRecentFile(path);
}

bool importChosenQuietly(Editor& editor, const std::string& path) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    size_t before = view.rowCount();
    int anchor = view.selectedIndex();
    if (!screen.insertFile(path)) return false;
    if (view.rowCount() > before) {
        // The lines went in after the focused row, or at the end without
        // one: one Undo takes them out again, and Quit asks before they
        // are lost.
        size_t first = anchor < 0 ? before : static_cast<size_t>(anchor) + 1;
        view.document.recordInserted(first, view.rowCount() - before);
    }
    return true;
}

void openRecentFile(Editor& editor, int k) {
    const char* text = editor.menu.recentFiles[k].text;
    if (!text) return;
    // A copy: addRecentFile moves and frees the list's texts.
    std::string path = text;
    MainScreen& screen = *editor.mainScreen;
    if (screen.loadFile(path, false)) editor.menu.addRecentFile(path);
    screen.textDisplay.showChanges();
}

void goToLineCommand(Editor& editor) {
    if (!editor.gotoSelector) {
        editor.gotoSelector = std::make_unique<PBNumericSelector>("Go to Line:");
        editor.gotoSelector->chosen.connect(sigc::ptr_fun(&gotoChosen));
    }
    PBNumericSelector& keypad = *editor.gotoSelector;
    keypad.value = 0;
    keypad.column = 1;
    keypad.row = 2;
    keypad.show(nullptr);
}
