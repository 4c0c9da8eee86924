#include "app/kesto.h"

#include <csignal>

#include "app/state/cmdline.h"
#include "app/state/editor.h"
#include "app/view/mainscreen.h"
#include "platform/inkview.h"

int kestoMain(int argc, char** argv) {
    // A write beyond the file size limit then fails with EFBIG and is
    // reported like any failed save, instead of ending the editor with the
    // unsaved text.
    std::signal(SIGXFSZ, SIG_IGN);
    OpenScreen();
    editor().commandLine = parseCommandLine(argc, argv);
    InkViewMain(main_iv_handler);
    return 0;
}

int main_iv_handler(int type, int par1, int par2) {
    Editor& e = editor();
    if (type == EVT_INIT) {
        e.start();
        return 1;
    }
    if (e.mainScreen) e.mainScreen->handle(type, par1, par2);
    return 0;
}
