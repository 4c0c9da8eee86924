#include "app/screen/mainscreen.h"

#include <new>
#include <string>
#include <utility>

#include "app/dialogs/filemessage.h"
#include "app/dialogs/prefs.h"
#include "app/dialogs/search.h"
#include "app/document/cmdline.h"
#include "app/document/outline.h"
#include "app/document/textfile.h"
#include "app/screen/mainmenu.h"
#include "app/screen/menuactions.h"
#include "app/view/platformcallbacks.h"
#include "toolkit/pbnumericselector.h"

MainScreen::MainScreen(MainMenu& menu, bool selectMode)
    : PBWidget("", nullptr), textDisplay("", this), menu_(menu) {
    addChild(&textDisplay);
    layout();
    this->selectMode = selectMode;
}

MainScreen::~MainScreen() = default;

// Reading and writing the document as a text file.

namespace {

// The whole file is read into a store of its own before a row changes: a
// file that cannot be read to its end, or memory that runs out, leaves the
// document as it was.
bool readLines(const std::string& path, LineStore& lines, FileStamp* stamp = nullptr) {
    return readTextLines(
        path, [&](std::string_view line) { lines.append(line); }, false, stamp);
}

}  // namespace

bool MainScreen::openFile(const std::string& path) {
    LineStore lines;
    FileStamp stamp;
    if (!readLines(path, lines, &stamp)) return false;
    textDisplay.document.replace(std::move(lines), path, stamp);
    return true;
}

bool MainScreen::insertFile(const std::string& path) {
    PBTextDisplay& view = textDisplay;
    LineStore lines;
    if (!readLines(path, lines)) return false;
    size_t count = lines.size();
    if (count == 0) return true;
    int anchor = view.selectedIndex();
    // After the focused row, or at the end without one.
    size_t at = anchor < 0 ? view.rowCount() : static_cast<size_t>(anchor) + 1;
    try {
        view.document.insert(at, std::move(lines));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The focus follows the inserted lines to the last of them; the
    // caller's repaint shows it.
    view.focusIndex(static_cast<int>(at + count - 1), false);
    return true;
}

bool MainScreen::loadFile(const std::string& path, bool insert) {
    if (insert ? insertFile(path) : openFile(path)) return true;
    showFileError("Can't open file:", path);
    return false;
}

bool MainScreen::saveFile(const std::string& path, Document::Save how) {
    Document& doc = textDisplay.document;
    std::string kept;
    bool unsynced = false;
    FileStamp stamp;
    // Over however the write ends, a throw included.
    struct Writing {
        Document& doc;
        explicit Writing(Document& d) : doc(d) { doc.writingToFile(true); }
        ~Writing() { doc.writingToFile(false); }
    };
    bool ok;
    {
        Writing writing(doc);
        ok = writeTextLines(
            path, doc.size(), [&doc](size_t i) { return doc.text(i); }, &kept, &unsynced, &stamp);
    }
    if (!ok) {
        showFileError("Can't save file:", path, kept);
        return false;
    }
    if (unsynced) showUnsyncedSave(path);
    doc.saved(path, how, stamp);
    return true;
}

void MainScreen::openStartFile(const char* file, int line) {
    // Nothing is measured or drawn yet: the settings come first, and the
    // start line is selected once they are in place (applyStartLine).
    if (file) {
        loadFile(file, false);
        startLine_ = line;
    } else {
        LineStore hint;
        hint.append("Long OK or Long tap for menu");
        textDisplay.document.replace(std::move(hint), std::string());
    }
}

void MainScreen::applyStartLine() {
    if (startLine_ > 0) textDisplay.selectIndex(startLine_ - 1, false);
    startLine_ = 0;
}

void MainScreen::update(bool relayout) {
    repainting.emit();
    PBWidget::update(relayout);
}

void MainScreen::layout() {
    int w = ScreenWidth();
    int h = ScreenHeight();
    setGeometry(0, 0, w, h);
    textDisplay.setGeometry(0, 0, w, h);
}

int MainScreen::handle(int type, int par1, int par2) {
    // Holding OK to confirm a dialog, or Back to leave it, must not go on
    // to edit a line, open the menu or run a quick key once the dialog has
    // closed. Coming back from a dialog is a show event.
    if (type == EVT_SHOW) keysDown_.clear();
    if (type == EVT_KEYPRESS) keysDown_.insert(par1);
    if (type == EVT_KEYREPEAT || type == EVT_KEYRELEASE) {
        if (!keysDown_.count(par1)) return 0;
        if (type == EVT_KEYRELEASE) keysDown_.erase(par1);
    }
    if (type == EVT_SHOW) {
        // Focus without repaints of its own: the update below shows it.
        setFocus(true, false);
        update(false);
        return 1;
    }
    if (type == EVT_KEYREPEAT && par1 == KEY_OK) {
        menuAsked.emit(10, 10);
        return 1;
    }
    if (type == EVT_POINTERLONG) {
        // The row the finger went down on (the pointer's going down gave it
        // the focus) is the one the menu's line commands act on, and shows
        // as selected under the menu.
        int row = textDisplay.selectedIndex();
        if (row >= 0 && textDisplay.contains(par1, par2) && textDisplay.rowAtY(par2) == row)
            textDisplay.currentItem = RowRef::at(row);
        textDisplay.showPendingRepaint();
        menuAsked.emit(par1, par2);
    }
    if (type == EVT_KEYRELEASE && prefDialog) {
        for (int a = 0; a < KestoPref::quickActionCount; ++a) {
            auto it = prefDialog->bindings.find(KestoPref::actions[a]);
            // Code 0 is no key at all, never a match.
            if (it == prefDialog->bindings.end() || it->second == 0 || it->second != par1) continue;
            // As the menu would choose them: the same dispatcher runs them.
            switch (a) {
                case KestoPref::quickViewOutline: actionAsked.emit(actionViewOutline); break;
                case KestoPref::quickSave: saveFile(fileName()); break;
                case KestoPref::quickInsertAfter: actionAsked.emit(actionInsertAfter); break;
                default: menuAsked.emit(10, 10); break;
            }
            return 1;
        }
    }
    return PBWidget::handle(type, par1, par2);
}

void MainScreen::showMainMenu(int x, int y) {
    updateMenuStates();
    OpenMenu(menu_.mainMenu, 0, x, y, platformCallbacks.menuChosen);
}

void MainScreen::updateMenuStates() {
    imenu* main = menu_.mainMenu;
    imenu* options = menu_.optionsMenu;
    bool row = static_cast<bool>(textDisplay.currentItem);
    main[mainEditLine].type = row ? ITEM_ACTIVE : ITEM_INACTIVE;
    main[mainNewLine].type = row ? ITEM_INACTIVE : ITEM_ACTIVE;
    main[mainEdit].type = row ? ITEM_SUBMENU : ITEM_INACTIVE;
    main[mainEditSeparator].type = row ? ITEM_SEPARATOR : ITEM_INACTIVE;
    main[mainEditOutline].type = row && outlineEnabled ? ITEM_SUBMENU : ITEM_INACTIVE;
    bool two = indentation == 2;
    options[optionsIndent2].type = two ? ITEM_BULLET : ITEM_ACTIVE;
    options[optionsIndent4].type = two ? ITEM_ACTIVE : ITEM_BULLET;
    options[optionsOpenLast].type = openLast ? ITEM_BULLET : ITEM_ACTIVE;
    options[optionsEnableOutline].type = outlineEnabled ? ITEM_BULLET : ITEM_ACTIVE;
    main[mainUndo].type = textDisplay.document.undoStack().empty() ? ITEM_INACTIVE : ITEM_ACTIVE;
}

void MainScreen::setLineNumbers(bool on) {
    applyLineNumbers(on);
    textDisplay.showChanges();
}

void MainScreen::applyLineNumbers(bool on) {
    textDisplay.showLineNumbers = on;
    menu_.optionsMenu[optionsShowLineNumbers].type = on ? ITEM_BULLET : ITEM_ACTIVE;
    // The labels change the rows' widths: the view measures them again.
    textDisplay.needsLayout = true;
}

void MainScreen::setOpenLast(bool on) {
    openLast = on;
    menu_.optionsMenu[optionsOpenLast].type = on ? ITEM_BULLET : ITEM_ACTIVE;
}

void MainScreen::setOutlineEnabled(bool on) {
    outlineEnabled = on;
    menu_.optionsMenu[optionsEnableOutline].type = on ? ITEM_BULLET : ITEM_ACTIVE;
}

void MainScreen::gotoLine(int v) {
    moveToLine(v);
    textDisplay.showChanges();
}

void MainScreen::moveToLine(int v) {
    int n = static_cast<int>(textDisplay.rowCount());
    // Any other number below 1 names no row (and v - 1 could overflow).
    int position = v == 0 ? 0 : v == -1 ? n - 1 : v > 0 ? v - 1 : -1;
    if (position >= 0 && position < n) {
        textDisplay.refit();
        // The caller's update shows the selection: one update, not two.
        textDisplay.selectIndex(position, false);
    }
}

void MainScreen::onGotoLine(PBNumericSelector* selector) {
    // The keypad's closing repaints the screen, showing the new place.
    if (selector) moveToLine(selector->value);
}

void MainScreen::relayout() {
    layout();
    textDisplay.refit();
    textDisplay.showChanges();
}

bool MainScreen::applyFont(const char* spec) {
    if (!spec) return false;
    std::string s = spec;
    std::string::size_type comma = s.find(',');
    std::string name = comma == std::string::npos ? s : s.substr(0, comma);
    int size = leadingInt(comma == std::string::npos ? s.c_str() : s.c_str() + comma + 1);
    ifont* font = OpenFont(name.c_str(), size, 1);
    if (!font) return false;
    textDisplay.setFont(font);
    // Every row's height depends on the font: the view measures again.
    textDisplay.needsLayout = true;
    return true;
}

int MainScreen::outlineLevel(const std::string& text) const {
    return outlineLevelFor(text, indentation);
}

std::string MainScreen::indentString(int level) const {
    return indentStringFor(level, indentation);
}

void MainScreen::changeFont(const char* spec) {
    if (!applyFont(spec)) return;
    // Keep the selected row in sight.
    textDisplay.refit();
    textDisplay.showChanges();
}
