#include "app/mainscreen.h"

#include <string>

#include "app/cmdline.h"
#include "app/menu.h"
#include "app/prefs.h"
#include "toolkit/pbnumericselector.h"

MainScreen* mainScreen = nullptr;

MainScreen::MainScreen(const char* file, int line, bool selectMode)
    : PBWidget("", nullptr), textDisplay("ta", this) {
    addChild(&textDisplay);
    layout();
    mainScreen = this;
    this->selectMode = selectMode;
    if (file) {
        loadFile(file, false);
        if (line > 0) {
            // Rows just read have no positions yet; without a layout the
            // start line would be selected but not scrolled to.
            textDisplay.refit();
            // The update below shows the selection.
            textDisplay.selectIndex(line - 1, false);
        }
        update(false);
    } else {
        textDisplay.addItem("Long OK or Long tap for menu", "", ALIGN_LEFT);
    }
}

MainScreen::~MainScreen() {
    if (mainScreen == this) mainScreen = nullptr;
}

void MainScreen::layout() {
    int w = ScreenWidth();
    int h = ScreenHeight();
    setGeometry(0, 0, w, h);
    textDisplay.x = 0;
    textDisplay.y = 0;
    textDisplay.width = w;
    textDisplay.height = h;
    textDisplay.needsLayout = true;
}

int MainScreen::handle(int type, int par1, int par2) {
    // Before the focus is passed down to the rows.
    textDisplay.orderChildren();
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
    if (type == EVT_POINTERLONG) showMainMenu(par1, par2);
    if (type == EVT_KEYRELEASE && prefDialog) {
        for (int a = 0; a < 4; ++a) {
            auto it = prefDialog->bindings.find(KestoPref::actions[a]);
            // Code 0 is no key at all, never a match.
            if (it == prefDialog->bindings.end() || it->second == 0 || it->second != par1) continue;
            // In the order of KestoPref::actions.
            switch (a) {
                case 0: menu_handler(39); break;
                case 1: saveFile(fileName); break;
                case 2: menu_handler(9); break;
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
    textDisplay.showLineNumbers = on;
    optionsMenu[optionsShowLineNumbers].type = on ? ITEM_BULLET : ITEM_ACTIVE;
    textDisplay.relabel();
    // The labels change the rows' widths: lay them out again, once.
    textDisplay.needsLayout = true;
    update(false);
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
        textDisplay.selectIndex(position, true);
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

void font_handler(char* spec) {
    if (!spec || !mainScreen) return;
    std::string s = spec;
    std::string::size_type comma = s.find(',');
    std::string name = comma == std::string::npos ? s : s.substr(0, comma);
    int size = leadingInt(comma == std::string::npos ? s.c_str() : s.c_str() + comma + 1);
    ifont* font = OpenFont(name.c_str(), size, 1);
    if (!font) return;
    PBTextDisplay& view = mainScreen->textDisplay;
    view.setFont(font);
    // Every row's height depends on the font: place them again and keep
    // the selected row in sight.
    view.needsLayout = true;
    view.refit();
    view.update(false);
}
