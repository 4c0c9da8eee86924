/*
 * Runs a command on a chosen path in up to two steps: first from beforeClose, act from the
 * chooser's final answer. Both callbacks share the flag done through a shared_ptr, because they
 * run after chooseFile has returned.
 */
#include "app/commands/choosefile.h"

#include <unistd.h>

#include <memory>

#include "app/screen/mainscreen.h"
#include "app/state/editor.h"

std::string chooserStartPath(const MainScreen& screen) {
    if (!screen.fileName().empty()) return screen.fileName();
    char buf[1024];
    if (!getcwd(buf, 1023)) return "";
    return buf;
}

void chooseFile(Editor& asking, const char* title, const char* filters, PBFileChooser::Mode mode,
                ChosenPathAction act, ChosenPathFirstStep first) {
    std::string start = chooserStartPath(*asking.mainScreen);
    // The answer comes later, as callbacks: they find the editor as every
    // callback does.
    auto done = std::make_shared<bool>(false);
    FileChooserCallback beforeClose;
    // Without first, beforeClose stays empty and done stays false, so act gets every accepted
    // path.
    if (first) {
        beforeClose = [first, done](bool accepted, PBFileChooser* chooser) {
            Editor& e = editor();
            *done = accepted && chooser && e.mainScreen && first(e, chooser->chosenPath());
        };
    }
    openFileChooser(
        title, start.c_str(), filters, mode,
        [act, done](bool accepted, PBFileChooser* chooser) {
            Editor& e = editor();
            // When first returned false, act still runs with the chosen path; Open reports an
            // unreadable file this way.
            if (!accepted || !chooser || !e.mainScreen || *done) return;
            act(e, chooser->chosenPath());
        },
        beforeClose);
}
