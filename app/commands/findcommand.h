// The Find command of the menu.
#ifndef KESTO_APP_COMMANDS_FINDCOMMAND_H
#define KESTO_APP_COMMANDS_FINDCOMMAND_H

class Editor;

// Creates the main screen's search dialog on first use, else only points
// it at the focused row, and shows it.
void findCommand(Editor& editor);

#endif
