// What the menu's entries do: runMenuAction turns an action index into its
// command, outlineAction the outline commands among them. The records
// themselves are the editor's MainMenu (app/mainmenu.h).
#ifndef KESTO_APP_MENU_H
#define KESTO_APP_MENU_H

#include "app/screen/menuactions.h"

class Editor;

// Runs the command of action index (a MenuAction); indices from
// actionViewOutline on go to outlineAction. Needs the main screen.
void runMenuAction(Editor& editor, int index);
// Runs outline action index (actionViewOutline onwards); an index it does
// not serve prints "Index N not handled" on standard output.
void outlineAction(Editor& editor, int index);

#endif
