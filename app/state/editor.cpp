#include "app/state/editor.h"

#include <string>

#include "app/config.h"
#include "app/dialogs/prefs.h"
#include "app/dialogs/search.h"
#include "app/document/paths.h"
#include "app/view/mainscreen.h"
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
        // Without the store there is nowhere to keep settings, so the
        // editor does not start; the person must learn which file.
        std::string text = "Can't open settings file:" + path;
        Message(ICON_ERROR, "Error", text.c_str(), 50000);
        return;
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
