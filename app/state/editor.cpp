#include "app/state/editor.h"

#include "app/dialogs/prefs.h"
#include "app/dialogs/search.h"
#include "app/document/recovery.h"
#include "app/screen/mainscreen.h"
#include "toolkit/pbfilechooser.h"
#include "toolkit/pbnumericselector.h"

namespace {

// Made by the first editor() and never freed while the process runs, as
// none of the editor's parts are; only resetKesto ends it.
Editor* current = nullptr;

}  // namespace

Editor::Editor() = default;

Editor::~Editor() {
    // It leaves the journal for the next start.
    recovery.reset();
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

Editor& editor() {
    if (!current) current = new Editor;
    return *current;
}

void resetKesto(bool leaveJournal) {
    if (current && current->recovery && !leaveJournal) current->recovery->drop();
    // Callbacks that run while it ends (a dialog handing the screen back)
    // still reach it, with the parts already gone taken out.
    delete current;
    current = nullptr;
}
