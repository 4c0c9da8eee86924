#include "app/menu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/codepages.h"
#include "app/config.h"
#include "app/filecommands.h"
#include "app/linecommands.h"
#include "app/mainscreen.h"
#include "app/outline.h"
#include "app/prefs.h"
#include "app/search.h"
#include "app/undorecords.h"
#include "toolkit/textcodec.h"

namespace {

// The platform's record holds a mutable pointer; these texts are never
// written through it.
char* label(const char* text) { return const_cast<char*>(text); }

}  // namespace

imenu editMenu[] = {
    {ITEM_ACTIVE, actionCopyLine, label("Copy Line"), nullptr},
    {ITEM_ACTIVE, actionInsertBefore, label("Insert Before"), nullptr},
    {ITEM_ACTIVE, actionInsertAfter, label("Insert After"), nullptr},
    {ITEM_ACTIVE, actionInsertFileAfter, label("Insert File After"), nullptr},
    {ITEM_ACTIVE, actionDelete, label("Delete"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu outlineMenu[] = {
    {ITEM_ACTIVE, actionViewOutline, label("View Outline"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionInsertSiblingLine, label("Insert/Paste Sibling Line After"), nullptr},
    {ITEM_ACTIVE, actionInsertChildLine, label("Insert/Paste Child Line After"), nullptr},
    {ITEM_ACTIVE, actionCopySubtree, label("Copy Subtree"), nullptr},
    {ITEM_ACTIVE, actionCutSubtree, label("Cut Subtree"), nullptr},
    {ITEM_ACTIVE, actionPasteSubtree, label("Insert/Paste Sibling Subtree Before"), nullptr},
    {ITEM_ACTIVE, actionDeleteSubtree, label("Delete Subtree"), nullptr},
    {ITEM_ACTIVE, actionExportSubtree, label("Export Subtree to File"), nullptr},
    {ITEM_ACTIVE, actionImportSiblingSubtree, label("Import from File as Sibling Subtree"),
     nullptr},
    {ITEM_ACTIVE, actionImportChildSubtree, label("Import from File as Child Subtree"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionPromoteSubtree, label("Promote Subtree"), nullptr},
    {ITEM_ACTIVE, actionDemoteSubtree, label("Demote Subtree"), nullptr},
    {ITEM_ACTIVE, actionMoveSubtreeUp, label("Move Up Subtree"), nullptr},
    {ITEM_ACTIVE, actionMoveSubtreeDown, label("Move Down Subtree"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu recentFiles[11] = {
    {ITEM_END, short(actionRecentFile + 0), nullptr, nullptr},
    {ITEM_END, short(actionRecentFile + 1), nullptr, nullptr},
    {ITEM_END, short(actionRecentFile + 2), nullptr, nullptr},
    {ITEM_END, short(actionRecentFile + 3), nullptr, nullptr},
    {ITEM_END, short(actionRecentFile + 4), nullptr, nullptr},
    {ITEM_END, short(actionRecentFile + 5), nullptr, nullptr},
    {ITEM_END, short(actionRecentFile + 6), nullptr, nullptr},
    {ITEM_END, short(actionRecentFile + 7), nullptr, nullptr},
    {ITEM_END, short(actionRecentFile + 8), nullptr, nullptr},
    {ITEM_END, short(actionRecentFile + 9), nullptr, nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

namespace {

imenu convertFromMenu[] = {
    {ITEM_ACTIVE, actionConvertFromCp1251, label("cp1251"), nullptr},
    {ITEM_ACTIVE, actionConvertFromCp866, label("cp866"), nullptr},
    {ITEM_ACTIVE, actionConvertFromKoi8r, label("koi8-r"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu convertToMenu[] = {
    {ITEM_ACTIVE, actionConvertToCp1251, label("cp1251"), nullptr},
    {ITEM_ACTIVE, actionConvertToCp866, label("cp866"), nullptr},
    {ITEM_ACTIVE, actionConvertToKoi8r, label("koi8-r"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

}  // namespace

imenu fileMenu[] = {
    {ITEM_ACTIVE, actionNew, label("New"), nullptr},
    {ITEM_ACTIVE, actionOpen, label("Open"), nullptr},
    {ITEM_ACTIVE, actionSave, label("Save"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_INACTIVE, actionLastOpened, label("Last Opened"), recentFiles},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, actionConvert, label("Convert from"), convertFromMenu},
    {ITEM_SUBMENU, actionConvert, label("Convert to"), convertToMenu},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionAbout, label("About"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionQuit, label("Quit"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu searchMenu[] = {
    {ITEM_ACTIVE, actionGoToLine, label("Go to line"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionFind, label("Find"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu optionsMenu[] = {
    {ITEM_ACTIVE, actionShowLineNumbers, label("Show line #"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionOpenLast, label("Open Last File On Run"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionSelectFont, label("Select Font"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionOrientation, label("Orientation"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionEnableOutline, label("Enable Outline Mode"), nullptr},
    {ITEM_ACTIVE, actionIndent2, label("Indent 2"), nullptr},
    {ITEM_ACTIVE, actionIndent4, label("Indent 4"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, actionKeyBindings, label("Key Bindings"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu mainMenu[] = {
    {ITEM_HEADER, 0, label("Kesto"), nullptr},
    {ITEM_ACTIVE, actionEditLine, label("Edit Line"), nullptr},
    {ITEM_ACTIVE, actionNew, label("New Line"), nullptr},
    {ITEM_SUBMENU, 0, label("Edit"), editMenu},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 0, label("Edit Outline"), outlineMenu},
    {ITEM_ACTIVE, actionUndo, label("Undo"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 0, label("File"), fileMenu},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 0, label("Search"), searchMenu},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 0, label("Options"), optionsMenu},
    {ITEM_END, 0, nullptr, nullptr},
};

namespace {

constexpr int kRecentCount = 10;

void setRecent(int i, char* path) {
    recentFiles[i].type = path ? ITEM_ACTIVE : ITEM_END;
    recentFiles[i].text = path;
}

char* copyOf(const std::string& s) {
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// The file and the 1-based selected row, for whoever started the editor.
void printPosition() {
    std::fprintf(stderr, "%s,%d\n", mainScreen->fileName.c_str(),
                 mainScreen->textDisplay.selectedIndex() + 1);
}

void quit() {
    if (mainScreen->textDisplay.modified) {
        Dialog(ICON_QUESTION, "Quit?", "File changed! Quit?", "Yes", "NO", quit_dialog_handler);
        return;
    }
    printPosition();
    save_settings();
    std::exit(0);
}

void editLineCommand() {
    if (mainScreen->selectMode) {
        printPosition();
        std::exit(0);
    }
    mainScreen->textDisplay.editLine(false);
}

void selectFont() {
    std::string spec = fontSpec(mainScreen->textDisplay.getFont());
    OpenFontSelector("Select", spec.c_str(), 1, font_handler);
}

void openRecent(int i) {
    if (!recentFiles[i].text) return;
    // A copy: add_recent_file moves and frees the list's texts.
    std::string path = recentFiles[i].text;
    if (mainScreen->loadFile(path, false)) add_recent_file(path);
    mainScreen->textDisplay.needsLayout = true;
    mainScreen->update(false);
}

// The converters stop at a zero byte; a row may hold zero bytes, and
// cutting the row there would lose the rest of the line. A zero byte is
// ASCII in every code page, so converting the pieces between zero bytes
// and keeping the zero bytes is the conversion of the whole row.
std::string convertRow(const std::string& text, const unsigned short* t, bool toUnicode) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\0', start);
        std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        out += toUnicode ? toUtf8(piece.c_str(), t) : fromUtf8(piece.c_str(), t);
        if (end == std::string::npos) return out;
        out += '\0';
        start = end + 1;
    }
}

void convert(const char* table, bool toUnicode) {
    const unsigned short* t = codePageTable(table);
    PBTextDisplay& view = mainScreen->textDisplay;
    // One Undo takes the whole conversion back; a converted text is a
    // change Quit must ask about before it is lost.
    size_t changed = rewriteRows(view, 0, view.rowCount(), [&](const std::string& text) {
        return convertRow(text, t, toUnicode);
    });
    if (changed > 0) view.modified = true;
    // The rows' heights follow their new texts.
    view.update(true);
}

}  // namespace

void add_recent_file(const std::string& path) {
    for (int i = 0; i < kRecentCount - 1; ++i) {
        if (recentFiles[i].text && path == recentFiles[i].text) {
            if (i != 0) {
                char* front = recentFiles[0].text;
                recentFiles[0].text = recentFiles[i].text;
                recentFiles[i].text = front;
            }
            return;
        }
    }
    delete[] recentFiles[kRecentCount - 1].text;
    setRecent(kRecentCount - 1, nullptr);
    for (int k = kRecentCount - 2; k >= 0; --k) {
        if (recentFiles[k].text) setRecent(k + 1, recentFiles[k].text);
    }
    setRecent(0, copyOf(path));
    fileMenu[fileLastOpened].type = ITEM_SUBMENU;
}

void MainScreen::updateMenuStates() {
    bool row = currentItem != nullptr;
    mainMenu[mainEditLine].type = row ? ITEM_ACTIVE : ITEM_INACTIVE;
    mainMenu[mainNewLine].type = row ? ITEM_INACTIVE : ITEM_ACTIVE;
    mainMenu[mainEdit].type = row ? ITEM_SUBMENU : ITEM_INACTIVE;
    mainMenu[mainEditSeparator].type = row ? ITEM_SEPARATOR : ITEM_INACTIVE;
    mainMenu[mainEditOutline].type = row && outlineEnabled ? ITEM_SUBMENU : ITEM_INACTIVE;
    bool two = indentation == 2;
    optionsMenu[optionsIndent2].type = two ? ITEM_BULLET : ITEM_ACTIVE;
    optionsMenu[optionsIndent4].type = two ? ITEM_ACTIVE : ITEM_BULLET;
    optionsMenu[optionsOpenLast].type = openLast ? ITEM_BULLET : ITEM_ACTIVE;
    optionsMenu[optionsEnableOutline].type = outlineEnabled ? ITEM_BULLET : ITEM_ACTIVE;
    mainMenu[mainUndo].type = textDisplay.undoStack.empty() ? ITEM_INACTIVE : ITEM_ACTIVE;
}

void menu_handler(int index) {
    if (!mainScreen) return;
    if (index >= actionViewOutline) {
        outlineAction(index);
        return;
    }
    PBTextDisplay& view = mainScreen->textDisplay;
    switch (index) {
        case actionOpen:
        case actionSave:
        case actionInsertFileAfter: openFileCommand(index); break;
        case actionNew: newDocument(); break;
        case actionAbout:
            Message(ICON_INFORMATION, "Kesto",
                    "Kesto v 1.1.0\nOK or click - edit line\nlong OK or long click - menu", 50000);
            break;
        case actionQuit: quit(); break;
        case actionEditLine: editLineCommand(); break;
        case actionCopyLine: copyLine(); break;
        case actionInsertBefore: insertLine(false); break;
        case actionInsertAfter: insertLine(true); break;
        case actionDelete: deleteLine(); break;
        case actionUndo: view.undo(); break;
        case actionGoToLine: goToLineCommand(); break;
        case actionFind: findCommand(); break;
        case actionShowLineNumbers: mainScreen->setLineNumbers(!view.showLineNumbers); break;
        case actionOpenLast: mainScreen->setOpenLast(!mainScreen->openLast); break;
        case actionSelectFont: selectFont(); break;
        case actionOrientation: OpenRotateBox(rotate_handler); break;
        case actionEnableOutline: mainScreen->setOutlineEnabled(!mainScreen->outlineEnabled); break;
        case actionKeyBindings:
            if (mainScreen->prefDialog) mainScreen->prefDialog->showPrefs();
            break;
        case actionConvertFromCp1251: convert("cp1251", true); break;
        case actionConvertFromCp866: convert("cp866", true); break;
        case actionConvertFromKoi8r: convert("koi8r", true); break;
        case actionConvertToCp1251: convert("cp1251", false); break;
        case actionConvertToCp866: convert("cp866", false); break;
        case actionConvertToKoi8r: convert("koi8r", false); break;
        default:
            if (index >= actionRecentFile && index <= actionLastRecentFile)
                openRecent(index - actionRecentFile);
            // The titles (actionLastOpened, actionConvert) and 14 do nothing.
            break;
    }
}

void quit_dialog_handler(int button) {
    if (button != 1) return;
    save_settings();
    CloseApp();
}

void rotate_handler(int orientation) {
    SetOrientation(orientation);
    if (mainScreen) mainScreen->relayout();
}

void openChosenPath(const std::string& path) {
    if (mainScreen->loadFile(path, false)) add_recent_file(path);
    mainScreen->textDisplay.renumber();
}

void saveChosenPath(const std::string& path) {
    if (!mainScreen->saveFile(path)) return;
    add_recent_file(path);
    mainScreen->textDisplay.modified = false;
}

void importChosenPath(const std::string& path) {
    PBTextDisplay& view = mainScreen->textDisplay;
    size_t before = view.rowCount();
    int anchor = view.selectedIndex();
    if (mainScreen->loadFile(path, true) && view.rowCount() > before) {
        // The lines went in after the focused row, or at the end without
        // one: one Undo takes them out again, and Quit asks before they
        // are lost.
        size_t first = anchor < 0 ? before : static_cast<size_t>(anchor) + 1;
        recordInsertedRows(view, first, view.rowCount() - before);
        view.modified = true;
    }
    view.renumber();
}

void resetMenus() {
    for (int i = 0; i < kRecentCount; ++i) {
        delete[] recentFiles[i].text;
        setRecent(i, nullptr);
    }
    fileMenu[fileLastOpened].type = ITEM_INACTIVE;
    mainMenu[mainEditLine].type = ITEM_ACTIVE;
    mainMenu[mainNewLine].type = ITEM_ACTIVE;
    mainMenu[mainEdit].type = ITEM_SUBMENU;
    mainMenu[mainEditSeparator].type = ITEM_SEPARATOR;
    mainMenu[mainEditOutline].type = ITEM_SUBMENU;
    mainMenu[mainUndo].type = ITEM_ACTIVE;
    for (int entry : {optionsShowLineNumbers, optionsOpenLast, optionsEnableOutline, optionsIndent2,
                      optionsIndent4})
        optionsMenu[entry].type = ITEM_ACTIVE;
}
