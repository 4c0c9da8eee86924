// What the menu's entries do: runMenuAction turns an action index into its
// command, outlineAction the outline commands among them. The records
// themselves are the editor's MainMenu (app/mainmenu.h).
#ifndef KESTO_APP_MENU_H
#define KESTO_APP_MENU_H

#include "app/view/menuactions.h"

class Editor;

// The selection callback of the main menu, also called for quick keys:
// runMenuAction once the editor has its main screen.
void menu_handler(int index);

// Runs the command of action index (a MenuAction); indices from
// actionViewOutline on go to outlineAction. Needs the main screen.
void runMenuAction(Editor& editor, int index);
// Runs outline action index (actionViewOutline onwards); an index it does
// not serve prints "Index N not handled" on standard output.
void outlineAction(Editor& editor, int index);

// The platform's callbacks for the Quit question and the rotate box.
void quit_dialog_handler(int button);
void rotate_handler(int orientation);

#endif
