// Asking for a file through the toolkit's file chooser, for the commands
// that read or write one: where the chooser starts, and the chosen path
// handed to the command once the chooser is accepted.
#ifndef KESTO_APP_COMMANDS_CHOOSEFILE_H
#define KESTO_APP_COMMANDS_CHOOSEFILE_H

#include <string>

#include "toolkit/pbfilechooser.h"

class Editor;
class MainScreen;

// What a command does with the chosen path.
using ChosenPathAction = void (*)(Editor& editor, const std::string& path);

// Where a chooser opens: the document's file, or else the working folder
// ("" when that cannot be read: the chooser then keeps the folder it
// showed last).
std::string chooserStartPath(const MainScreen& screen);

// What a command does first with the chosen path, while the chooser is
// still up (see PBFileChooser::beforeCloseCallback): true when that was
// all, false to have the action run once the chooser has closed.
using ChosenPathFirstStep = bool (*)(Editor& editor, const std::string& path);

// Shows the chooser with title, "\n"-separated patterns and mode at
// chooserStartPath. OK gives first, when there is one, and then act (unless
// first did all) the chooser's chosenPath; Cancel, and an answer with no
// main screen to act on, do nothing.
void chooseFile(Editor& editor, const char* title, const char* filters, PBFileChooser::Mode mode,
                ChosenPathAction act, ChosenPathFirstStep first = nullptr);

#endif
