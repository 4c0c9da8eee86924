/*
 * Opens the file chooser at the document's file or the working folder and passes an accepted path
 * to act when the answer arrives.
 */
#include "app/choosefile.h"

#include <unistd.h>

#include "app/editor.h"
#include "app/mainscreen.h"

std::string chooserStartPath(const MainScreen& screen) {
    if (!screen.fileName.empty()) return screen.fileName;
    char buf[1024];
    // A working folder path too long for the buffer also fails here and gives "".
    if (!getcwd(buf, 1023)) return "";
    return buf;
}

void chooseFile(Editor& asking, const char* title, const char* filters, PBFileChooser::Mode mode,
                ChosenPathAction act) {
    std::string start = chooserStartPath(*asking.mainScreen);
    // The answer comes later, as a callback: it finds the editor as every
    // callback does.
    openFileChooser(title, start.c_str(), filters, mode,
                    [act](bool accepted, PBFileChooser* chooser) {
                        Editor& e = editor();
                        // Checked anew, since the main screen can go away while the chooser is up.
                        if (!accepted || !chooser || !e.mainScreen) return;
                        act(e, chooser->chosenPath());
                    });
}
