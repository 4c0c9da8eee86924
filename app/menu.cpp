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
    {ITEM_ACTIVE, 7, label("Copy Line"), nullptr},
    {ITEM_ACTIVE, 8, label("Insert Before"), nullptr},
    {ITEM_ACTIVE, 9, label("Insert After"), nullptr},
    {ITEM_ACTIVE, 2, label("Insert File After"), nullptr},
    {ITEM_ACTIVE, 10, label("Delete"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu outlineMenu[] = {
    {ITEM_ACTIVE, 39, label("View Outline"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 41, label("Insert/Paste Sibling Line After"), nullptr},
    {ITEM_ACTIVE, 40, label("Insert/Paste Child Line After"), nullptr},
    {ITEM_ACTIVE, 46, label("Copy Subtree"), nullptr},
    {ITEM_ACTIVE, 47, label("Cut Subtree"), nullptr},
    {ITEM_ACTIVE, 48, label("Insert/Paste Sibling Subtree Before"), nullptr},
    {ITEM_ACTIVE, 42, label("Delete Subtree"), nullptr},
    {ITEM_ACTIVE, 43, label("Export Subtree to File"), nullptr},
    {ITEM_ACTIVE, 44, label("Import from File as Sibling Subtree"), nullptr},
    {ITEM_ACTIVE, 45, label("Import from File as Child Subtree"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 50, label("Promote Subtree"), nullptr},
    {ITEM_ACTIVE, 51, label("Demote Subtree"), nullptr},
    {ITEM_ACTIVE, 52, label("Move Up Subtree"), nullptr},
    {ITEM_ACTIVE, 53, label("Move Down Subtree"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu recentFiles[11] = {
    {ITEM_END, 22, nullptr, nullptr}, {ITEM_END, 23, nullptr, nullptr},
    {ITEM_END, 24, nullptr, nullptr}, {ITEM_END, 25, nullptr, nullptr},
    {ITEM_END, 26, nullptr, nullptr}, {ITEM_END, 27, nullptr, nullptr},
    {ITEM_END, 28, nullptr, nullptr}, {ITEM_END, 29, nullptr, nullptr},
    {ITEM_END, 30, nullptr, nullptr}, {ITEM_END, 31, nullptr, nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

namespace {

imenu convertFromMenu[] = {
    {ITEM_ACTIVE, 33, label("cp1251"), nullptr},
    {ITEM_ACTIVE, 34, label("cp866"), nullptr},
    {ITEM_ACTIVE, 35, label("koi8-r"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu convertToMenu[] = {
    {ITEM_ACTIVE, 36, label("cp1251"), nullptr},
    {ITEM_ACTIVE, 37, label("cp866"), nullptr},
    {ITEM_ACTIVE, 38, label("koi8-r"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

}  // namespace

imenu fileMenu[] = {
    {ITEM_ACTIVE, 3, label("New"), nullptr},
    {ITEM_ACTIVE, 0, label("Open"), nullptr},
    {ITEM_ACTIVE, 1, label("Save"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_INACTIVE, 21, label("Last Opened"), recentFiles},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 32, label("Convert from"), convertFromMenu},
    {ITEM_SUBMENU, 32, label("Convert to"), convertToMenu},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 4, label("About"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 5, label("Quit"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu searchMenu[] = {
    {ITEM_ACTIVE, 12, label("Go to line"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 13, label("Find"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu optionsMenu[] = {
    {ITEM_ACTIVE, 15, label("Show line #"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 16, label("Open Last File On Run"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 17, label("Select Font"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 18, label("Orientation"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 19, label("Enable Outline Mode"), nullptr},
    {ITEM_ACTIVE, 54, label("Indent 2"), nullptr},
    {ITEM_ACTIVE, 55, label("Indent 4"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_ACTIVE, 20, label("Key Bindings"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

imenu mainMenu[] = {
    {ITEM_HEADER, 0, label("Kesto"), nullptr},
    {ITEM_ACTIVE, 6, label("Edit Line"), nullptr},
    {ITEM_ACTIVE, 3, label("New Line"), nullptr},
    {ITEM_SUBMENU, 0, label("Edit"), editMenu},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 0, label("Edit Outline"), outlineMenu},
    {ITEM_ACTIVE, 11, label("Undo"), nullptr},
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
    if (index > 38) {
        outlineAction(index);
        return;
    }
    PBTextDisplay& view = mainScreen->textDisplay;
    switch (index) {
        case 0:
        case 1:
        case 2: openFileCommand(index); break;
        case 3: newDocument(); break;
        case 4:
            Message(ICON_INFORMATION, "Kesto",
                    "Kesto v 1.1.0\nOK or click - edit line\nlong OK or long click - menu", 50000);
            break;
        case 5: quit(); break;
        case 6: editLineCommand(); break;
        case 7: copyLine(); break;
        case 8: insertLine(false); break;
        case 9: insertLine(true); break;
        case 10: deleteLine(); break;
        case 11: view.undo(); break;
        case 12: goToLineCommand(); break;
        case 13: findCommand(); break;
        case 15: mainScreen->setLineNumbers(!view.showLineNumbers); break;
        case 16: mainScreen->setOpenLast(!mainScreen->openLast); break;
        case 17: selectFont(); break;
        case 18: OpenRotateBox(rotate_handler); break;
        case 19: mainScreen->setOutlineEnabled(!mainScreen->outlineEnabled); break;
        case 20:
            if (mainScreen->prefDialog) mainScreen->prefDialog->showPrefs();
            break;
        case 33: convert("cp1251", true); break;
        case 34: convert("cp866", true); break;
        case 35: convert("koi8r", true); break;
        case 36: convert("cp1251", false); break;
        case 37: convert("cp866", false); break;
        case 38: convert("koi8r", false); break;
        default:
            if (index >= 22 && index <= 31) openRecent(index - 22);
            // 14, 21 and 32 (submenu titles) do nothing.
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
