// The main menu's records as the platform shows them: a tree of arrays the
// editor changes in place (the entries that follow its state, the recent
// files' texts). Choosing an entry is menu_handler's (app/menu.h).
#ifndef KESTO_APP_SCREEN_MAINMENU_H
#define KESTO_APP_SCREEN_MAINMENU_H

#include <memory>
#include <string>

#include "app/screen/menuactions.h"
#include "platform/inkview.h"

// The entries the editor changes, by where they are in their arrays.
enum MenuEntry {
    mainEditLine = 1,
    mainNewLine = 2,
    mainEdit = 3,
    mainEditSeparator = 4,
    mainEditOutline = 5,
    mainUndo = 6,
    fileLastOpened = 4,
    optionsShowLineNumbers = 0,
    optionsOpenLast = 2,
    optionsEnableOutline = 8,
    optionsIndent2 = 9,
    optionsIndent4 = 10,
};

class MainMenu {
public:
    static constexpr int recentCount = 10;

    // The tree as the program starts: every entry available, none marked,
    // no recent file.
    MainMenu();
    // The records point at each other: a copy would point into this one.
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Puts path at the front of the recent files (an equal path among the
    // first nine changes places with the first instead) and makes
    // "Last Opened" available.
    void addRecentFile(const std::string& path);

    imenu mainMenu[14];
    imenu editMenu[6];
    imenu outlineMenu[17];
    imenu fileMenu[13];
    imenu searchMenu[4];
    imenu optionsMenu[14];
    imenu convertFromMenu[4];
    imenu convertToMenu[4];
    // recentCount records, entry k carrying actionRecentFile + k, kind 0
    // and no text until filled, then the end record. The texts are owned
    // here.
    imenu recentFiles[recentCount + 1];

private:
    void setRecent(int i, std::unique_ptr<char[]> path);

    std::unique_ptr<char[]> recentTexts_[recentCount];
};

#endif
