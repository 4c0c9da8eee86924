#include "app/kesto.h"

#include <csignal>
#include <memory>
#include <string>

#include "app/callbacks.h"
#include "app/commands/recoveryoffer.h"
#include "app/config.h"
#include "app/dialogs/prefs.h"
#include "app/document/cmdline.h"
#include "app/document/paths.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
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
        startEditor(e);
        return 1;
    }
    // As for menu commands: no key or tap ends the editor for want of memory.
    runCommand([&](Editor& ed) { ed.mainScreen->handle(type, par1, par2); });
    return 0;
}

void startEditor(Editor& e) {
    std::string path = configPath();
    e.config = OpenConfig(path.c_str(), nullptr);
    if (!e.config) {
        // The editor still starts, on the default settings, and they live
        // in memory only; the person learns it once, and which file.
        std::string text = "Can't open settings file:" + path + "\nSettings will not be kept.";
        Message(ICON_ERROR, "Error", text.c_str(), 50000);
    }
    e.mainScreen = std::make_unique<MainScreen>(e.menu, e.commandLine.startSelectMode);
    MainScreen& screen = *e.mainScreen;
    // What the keys ask for goes where the menu's choices go.
    screen.actionAsked.connect(sigc::ptr_fun(&menu_handler));
    screen.menuAsked.connect(sigc::mem_fun(screen, &MainScreen::showMainMenu));
    keepRecoveryJournal(e);
    screen.openStartFile(e.commandLine.startFile, e.commandLine.startLine);
    screen.prefDialog = std::make_unique<KestoPref>();
    readSettings(e, e.commandLine.startFile != nullptr);
    screen.applyStartLine();
    // Before anything can change the text or overwrite a copy of it.
    offerRecovery(e);
}
