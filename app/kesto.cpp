#include "app/kesto.h"

#include <csignal>
#include <string>

#include "app/cmdline.h"
#include "app/config.h"
#include "app/filecommands.h"
#include "app/mainscreen.h"
#include "app/menu.h"
#include "app/prefs.h"
#include "app/search.h"
#include "platform/inkview.h"

const char* startFile = nullptr;
int startLine = 0;
bool startSelectMode = false;

int kestoMain(int argc, char** argv) {
    // A write beyond the file size limit then fails with EFBIG and is
    // reported like any failed save, instead of ending the editor with the
    // unsaved text.
    std::signal(SIGXFSZ, SIG_IGN);
    OpenScreen();
    CommandLine cl = parseCommandLine(argc, argv);
    startFile = cl.startFile;
    startLine = cl.startLine;
    startSelectMode = cl.startSelectMode;
    InkViewMain(main_iv_handler);
    return 0;
}

int main_iv_handler(int type, int par1, int par2) {
    if (type == EVT_INIT) {
        std::string path = configPath();
        config = OpenConfig(path.c_str(), nullptr);
        if (!config) {
            // Without the store there is nowhere to keep settings, so the
            // editor does not start; the person must learn which file.
            std::string text = "Can't open settings file:" + path;
            Message(ICON_ERROR, "Error", text.c_str(), 50000);
            return 1;
        }
        new MainScreen(startFile, startLine, startSelectMode);
        mainScreen->prefDialog = new KestoPref();
        readSettings(startFile != nullptr);
        mainScreen->applyStartLine();
        return 1;
    }
    if (mainScreen) mainScreen->handle(type, par1, par2);
    return 0;
}

void resetKesto() {
    if (mainScreen) {
        delete mainScreen->prefDialog;
        delete mainScreen->searchDialog;
        delete mainScreen;
        mainScreen = nullptr;
    }
    currentItem = nullptr;
    delete[] editBuffer;
    editBuffer = nullptr;
    editBufferSize = 0;
    if (config) {
        CloseConfig(config);
        config = nullptr;
    }
    resetMenus();
    // The keypad and the chooser hold slots of the main screen just gone.
    resetFileCommands();
    startFile = nullptr;
    startLine = 0;
    startSelectMode = false;
}
