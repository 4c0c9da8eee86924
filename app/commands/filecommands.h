// The file commands of the menu: Open, Save and Insert File After through
// the file chooser, the recent files, and Go to line through the numeric
// keypad. The dialogs' results arrive later, in callbacks.
#ifndef KESTO_APP_COMMANDS_FILECOMMANDS_H
#define KESTO_APP_COMMANDS_FILECOMMANDS_H

#include <string>

class Editor;
class MainScreen;
class PBNumericSelector;

// Open, Save and Insert File After: the file chooser, starting at the
// document's file or else the working folder; its answer goes to the
// function below of the same command.
void openCommand(Editor& editor);
// The autosave: saves a named document through the safe save, leaving the
// changed mark (Document::Save::quiet), then arms the timer again.
void autosave(MainScreen& screen);
void saveCommand(Editor& editor);
void insertFileCommand(Editor& editor);

// What the chosen path is made of. Open's first step, while the chooser is
// up: openFile, and the path to the front of the recent files; false, with
// nothing changed or shown, when the file cannot be read (the chooser's
// closing then says so).
bool openChosenQuietly(Editor& editor, const std::string& path);
// Saves to the path with the Save command's changed mark.
void saveChosenPath(Editor& editor, const std::string& path);
// Insert File After's first step, as openChosenQuietly's: inserts, with its
// undo record, or changes nothing and shows nothing.
bool importChosenQuietly(Editor& editor, const std::string& path);

// Recent file k (0 the newest): read in place of the document, and moved
// to the front when it could be. Nothing for an empty entry; repaints.
void openRecentFile(Editor& editor, int k);

// Go to line: shows the "Go to Line:" keypad, reset to 0 with the middle
// key highlighted; its result goes to the main screen's onGotoLine.
void goToLineCommand(Editor& editor);

#endif
