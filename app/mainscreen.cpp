#include "app/mainscreen.h"

#include <string>

#include "app/cmdline.h"
#include "app/menu.h"
#include "app/prefs.h"
#include "toolkit/pbnumericselector.h"

MainScreen* mainScreen = nullptr;

MainScreen::MainScreen(const char* file, int line, bool selectMode)
    : PBWidget("", nullptr), textDisplay("", this) {
    addChild(&textDisplay);
    layout();
    mainScreen = this;
    this->selectMode = selectMode;
    // Nothing is measured or drawn yet: the settings come first, and the
    // start line is selected once they are in place (applyStartLine).
    if (file) {
        loadFile(file, false);
        startLine_ = line;
    } else {
        LineStore hint;
        hint.append("Long OK or Long tap for menu");
        textDisplay.replaceRows(std::move(hint));
    }
}

void MainScreen::applyStartLine() {
    if (startLine_ > 0) textDisplay.selectIndex(startLine_ - 1, false);
    startLine_ = 0;
}

MainScreen::~MainScreen() {
    if (mainScreen == this) mainScreen = nullptr;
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
        showMainMenu(10, 10);
        return 1;
    }
    if (type == EVT_POINTERLONG) {
        // The row the finger went down on shows as selected under the menu.
        textDisplay.showPendingRepaint();
        showMainMenu(par1, par2);
    }
    if (type == EVT_KEYRELEASE && prefDialog) {
        for (int a = 0; a < KestoPref::quickActionCount; ++a) {
            auto it = prefDialog->bindings.find(KestoPref::actions[a]);
            // Code 0 is no key at all, never a match.
            if (it == prefDialog->bindings.end() || it->second == 0 || it->second != par1) continue;
            switch (a) {
                case KestoPref::quickViewOutline: menu_handler(actionViewOutline); break;
                case KestoPref::quickSave: saveFile(fileName); break;
                case KestoPref::quickInsertAfter: menu_handler(actionInsertAfter); break;
                default: showMainMenu(10, 10); break;
            }
            return 1;
        }
    }
    return PBWidget::handle(type, par1, par2);
}

void MainScreen::showMainMenu(int x, int y) {
    updateMenuStates();
    OpenMenu(mainMenu, 0, x, y, menu_handler);
}

void MainScreen::setLineNumbers(bool on) {
    applyLineNumbers(on);
    update(false);
}

void MainScreen::applyLineNumbers(bool on) {
    textDisplay.showLineNumbers = on;
    optionsMenu[optionsShowLineNumbers].type = on ? ITEM_BULLET : ITEM_ACTIVE;
    // The labels change the rows' widths: the view measures them again.
    textDisplay.needsLayout = true;
}

void MainScreen::setOpenLast(bool on) {
    openLast = on;
    optionsMenu[optionsOpenLast].type = on ? ITEM_BULLET : ITEM_ACTIVE;
}

void MainScreen::setOutlineEnabled(bool on) {
    outlineEnabled = on;
    optionsMenu[optionsEnableOutline].type = on ? ITEM_BULLET : ITEM_ACTIVE;
}

void MainScreen::gotoLine(int v) {
    int n = static_cast<int>(textDisplay.rowCount());
    // Any other number below 1 names no row (and v - 1 could overflow).
    int position = v == 0 ? 0 : v == -1 ? n - 1 : v > 0 ? v - 1 : -1;
    if (position >= 0 && position < n) {
        textDisplay.refit();
        // The update below shows the selection: one update, not two.
        textDisplay.selectIndex(position, false);
    }
    update(false);
}

void MainScreen::onGotoLine(PBNumericSelector* selector, bool ok) {
    if (ok && selector) gotoLine(selector->value);
}

void MainScreen::relayout() {
    layout();
    textDisplay.refit();
    update(false);
}

bool applyFont(const char* spec) {
    if (!spec || !mainScreen) return false;
    std::string s = spec;
    std::string::size_type comma = s.find(',');
    std::string name = comma == std::string::npos ? s : s.substr(0, comma);
    int size = leadingInt(comma == std::string::npos ? s.c_str() : s.c_str() + comma + 1);
    ifont* font = OpenFont(name.c_str(), size, 1);
    if (!font) return false;
    PBTextDisplay& view = mainScreen->textDisplay;
    view.setFont(font);
    // Every row's height depends on the font: the view measures again.
    view.needsLayout = true;
    return true;
}

void font_handler(char* spec) {
    if (!applyFont(spec)) return;
    PBTextDisplay& view = mainScreen->textDisplay;
    // Keep the selected row in sight.
    view.refit();
    view.update(false);
}
