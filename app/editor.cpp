#include "app/editor.h"

#include <string>

#include "app/config.h"
#include "app/mainscreen.h"
#include "app/paths.h"
#include "app/prefs.h"
#include "app/search.h"
#include "toolkit/pbfilechooser.h"
#include "toolkit/pbnumericselector.h"

namespace {

// Made by the first editor() and never freed while the process runs, as
// none of the editor's parts are; only resetKesto ends it.
Editor* current = nullptr;

}  // namespace

Editor::Editor() = default;

Editor::~Editor() {
    if (mainScreen) {
        mainScreen->prefDialog.reset();
        mainScreen->searchDialog.reset();
    }
    mainScreen.reset();
    if (config) {
        CloseConfig(config);
        config = nullptr;
    }
    gotoSelector.reset();
    // The toolkit keeps one chooser for the process; it holds the answers
    // of this editor's commands.
    delete PBFileChooser::chooserInstance;
}

void Editor::start() {
    std::string path = configPath();
    config = OpenConfig(path.c_str(), nullptr);
    if (!config) {
        // The editor still starts, on the default settings, and they live
        // in memory only; the person learns it once, and which file.
        std::string text = "Can't open settings file:" + path + "\nSettings will not be kept.";
        Message(ICON_ERROR, "Error", text.c_str(), 50000);
    }
    mainScreen = std::make_unique<MainScreen>(menu, commandLine.startSelectMode);
    mainScreen->openStartFile(commandLine.startFile, commandLine.startLine);
    mainScreen->prefDialog = std::make_unique<KestoPref>();
    readSettings(*this, commandLine.startFile != nullptr);
    mainScreen->applyStartLine();
}

Editor& editor() {
    if (!current) current = new Editor;
    return *current;
}

void resetKesto() {
    // Callbacks that run while it ends (a dialog handing the screen back)
    // still reach it, with the parts already gone taken out.
    delete current;
    current = nullptr;
}
