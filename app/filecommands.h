// The commands that go through a dialog of the toolkit: Open, Save and
// Insert File After through the file chooser, Go to line through the
// numeric keypad. Their results arrive later, in callbacks.
#ifndef KESTO_APP_FILECOMMANDS_H
#define KESTO_APP_FILECOMMANDS_H

#include <string>

class PBFileChooser;
class PBNumericSelector;

// Where a chooser opens: the document's file, or else the working folder
// ("" when that cannot be read: the chooser then keeps the folder it
// showed last).
std::string chooserStartPath();
// The path a chooser answered with into path, or false when it was
// cancelled (or there is no main screen to act on).
bool chooserAnswer(int accepted, PBFileChooser* chooser, std::string* path);

// The menu actions Open, Save and Insert File After: shows the file
// chooser, starting at the document's file or else the working folder.
// Other actions do nothing.
void openFileCommand(int index);

// The chooser's callbacks: nothing unless accepted; then the chosen path
// is opened in place of the document, saved to, or inserted after the
// current row.
void open_chosen(int accepted, PBFileChooser* chooser);
void save_chosen(int accepted, PBFileChooser* chooser);
void import_chosen(int accepted, PBFileChooser* chooser);

// Go to line: shows the "Go to Line:" keypad, reset to 0 with the
// middle key highlighted; its result goes to the main screen's onGotoLine.
void goToLineCommand();

// Created by the first Go to line and kept; owned here.
extern PBNumericSelector* gotoSelector;

// Destroys the keypad and the file chooser, so that the next use creates
// them afresh. For tests that run the editor in process.
void resetFileCommands();

#endif
