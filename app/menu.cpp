/*
 * Turns the index of a chosen menu entry into the command that carries it out. runMenuAction keeps
 * the lower indices, for the document, its lines, the options and the conversions, and passes
 * those from actionViewOutline up to outlineAction. Small toggles and dialogs are handled here,
 * while the larger commands get the Editor and work from its state. Where a dialog must answer
 * first, as in quit and selectFont, the function returns and the answer goes to a handler in
 * platformCallbacks.
 */
#include "app/menu.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/commands/conversion.h"
#include "app/commands/filecommands.h"
#include "app/commands/findcommand.h"
#include "app/commands/linecommands.h"
#include "app/commands/outlineview.h"
#include "app/commands/recoveryoffer.h"
#include "app/commands/subtree.h"
#include "app/config.h"
#include "app/dialogs/prefs.h"
#include "app/dialogs/search.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "app/view/platformcallbacks.h"

#ifndef KESTO_VERSION
#error "KESTO_VERSION is the product's version, which the build passes on"
#endif

namespace {

// The version is joined in as an adjacent string literal, so KESTO_VERSION must be defined with
// its quotes; a bare number would not compile.
const char* const aboutText =
    "Kesto v " KESTO_VERSION "\nOK or click - edit line\nlong OK or long click - menu";

// The file and the 1-based selected row, for whoever started the editor.
void printPosition(MainScreen& screen) {
    std::fprintf(stderr, "%s,%d\n", screen.fileName().c_str(),
                 screen.textDisplay.selectedIndex() + 1);
}

void quit(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    if (screen.textDisplay.document.isModified()) {
        Dialog(ICON_QUESTION, "Quit?", "File changed! Quit?", "Yes", "NO",
               platformCallbacks.quitAnswered);
        // The answer comes later, through quitAnswered, so on this path nothing is printed,
        // dropped or saved yet.
        return;
    }
    printPosition(screen);
    dropChanges(editor);
    saveSettings(editor);
    // std::exit does not come back to the caller, so the position and the settings have to be
    // written before it.
    std::exit(0);
}

void editLineCommand(MainScreen& screen) {
    // In select mode, choosing a line to edit is the result itself: its position goes to standard
    // error and the process ends with status 0, without opening the keyboard.
    if (screen.selectMode) {
        printPosition(screen);
        std::exit(0);
    }
    screen.textDisplay.editLine(false);
}

void selectFont(MainScreen& screen) {
    std::string spec = fontSpec(screen.textDisplay.getFont());
    OpenFontSelector("Select", spec.c_str(), 1, platformCallbacks.fontChosen);
}

}  // namespace

void runMenuAction(Editor& e, int index) {
    // This relies on the numbering: an action numbered from actionViewOutline up never reaches the
    // switch below, so its case belongs in outlineAction.
    if (index >= actionViewOutline) {
        outlineAction(e, index);
        return;
    }
    // The main screen is used without a test, so actions may run only once startEditor has built
    // it.
    MainScreen& screen = *e.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    switch (index) {
        case actionOpen: openCommand(e); break;
        case actionSave: saveCommand(e); break;
        case actionInsertFileAfter: insertFileCommand(e); break;
        case actionNew: newDocument(e); break;
        case actionAbout: Message(ICON_INFORMATION, "Kesto", aboutText, 50000); break;
        case actionQuit: quit(e); break;
        case actionEditLine: editLineCommand(screen); break;
        case actionCopyLine: copyLine(e); break;
        case actionInsertBefore: insertLine(e, false); break;
        case actionInsertAfter: insertLine(e, true); break;
        case actionDelete: deleteLine(e); break;
        case actionUndo: view.undo(); break;
        case actionGoToLine: goToLineCommand(e); break;
        case actionFind: findCommand(e); break;
        // The toggles pass the opposite of the present state, so one entry turns its option both
        // on and off.
        case actionShowLineNumbers: screen.setLineNumbers(!view.showLineNumbers); break;
        case actionOpenLast: screen.setOpenLast(!screen.openLast); break;
        case actionSelectFont: selectFont(screen); break;
        case actionOrientation: OpenRotateBox(platformCallbacks.rotated); break;
        case actionEnableOutline: screen.setOutlineEnabled(!screen.outlineEnabled); break;
        case actionKeyBindings:
            // The dialog is created after the main screen during start-up, so a screen can exist
            // without it; the entry then does nothing.
            if (screen.prefDialog) screen.prefDialog->showPrefs();
            break;
        // The last argument gives the direction: true converts from the named encoding, false
        // converts to it.
        case actionConvertFromCp1251: convertDocument(view, "cp1251", true); break;
        case actionConvertFromCp866: convertDocument(view, "cp866", true); break;
        case actionConvertFromKoi8r: convertDocument(view, "koi8r", true); break;
        case actionConvertToCp1251: convertDocument(view, "cp1251", false); break;
        case actionConvertToCp866: convertDocument(view, "cp866", false); break;
        case actionConvertToKoi8r: convertDocument(view, "koi8r", false); break;
        default:
            // A range of indices stands for the recent files, both ends included; the subtraction
            // makes the position 0-based, so actionRecentFile itself opens entry 0.
            if (index >= actionRecentFile && index <= actionLastRecentFile)
                openRecentFile(e, index - actionRecentFile);
            // The titles (actionLastOpened, actionConvert) and 14 do nothing.
            break;
    }
}

void outlineAction(Editor& editor, int index) {
    switch (index) {
        case actionViewOutline: showCurrentOutline(editor); return;
        case actionInsertChildLine: insertOutlineLine(editor, true); return;
        case actionInsertSiblingLine: insertOutlineLine(editor, false); return;
        case actionDeleteSubtree: deleteSubtree(editor); return;
        case actionExportSubtree: exportSubtreeCommand(editor); return;
        case actionImportSiblingSubtree: importSubtreeCommand(editor, importAsSibling); return;
        case actionImportChildSubtree: importSubtreeCommand(editor, importAsChild); return;
        case actionCopySubtree: copySubtree(editor); return;
        case actionCutSubtree: cutSubtree(editor); return;
        case actionPasteSubtree: pasteSubtree(editor); return;
        // The flag picks the direction in both pairs: false promotes or moves up, true demotes or
        // moves down.
        case actionPromoteSubtree: shiftSubtree(editor, false); return;
        case actionDemoteSubtree: shiftSubtree(editor, true); return;
        case actionMoveSubtreeUp: moveSubtree(editor, false); return;
        case actionMoveSubtreeDown: moveSubtree(editor, true); return;
        // The marks of "Indent 2" and "Indent 4" follow at the next opening
        // of the menu.
        case actionIndent2: editor.mainScreen->indentation = 2; return;
        case actionIndent4: editor.mainScreen->indentation = 4; return;
        default:
            std::printf("Index %d not handled\n", index);
            // Standard output is usually buffered in full when it goes to a file or pipe; the
            // flush makes the message appear at once.
            std::fflush(stdout);
            return;
    }
}
