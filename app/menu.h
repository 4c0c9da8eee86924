// The main menu: the tree of records the platform shows, the rules that
// change it, the recent files, and menu_handler, which turns an action
// index into its command.
#ifndef KESTO_APP_MENU_H
#define KESTO_APP_MENU_H

#include <string>

#include "app/menuactions.h"
#include "platform/inkview.h"

// Static records changed in place (kinds and the recent-file texts).
extern imenu mainMenu[];
extern imenu editMenu[];
extern imenu outlineMenu[];
extern imenu fileMenu[];
extern imenu searchMenu[];
extern imenu optionsMenu[];
// Ten records, actions 22 to 31, kind 0 until filled; the texts are owned
// here.
extern imenu recentFiles[];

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

// The selection callback of the main menu; also called for quick keys.
void menu_handler(int index);

// Puts path at the front of the recent files (an equal path among the
// first nine changes places with the first instead).
void add_recent_file(const std::string& path);

// The platform's callbacks for the Quit question and the rotate box.
void quit_dialog_handler(int button);
void rotate_handler(int orientation);

// What the file chooser's callbacks do with the chosen path: open it in
// place of the document, save to it, insert it after the focused row.
void openChosenPath(const std::string& path);
void saveChosenPath(const std::string& path);
void importChosenPath(const std::string& path);

// Every record back to how the program starts, the recent texts freed.
void resetMenus();

#endif
