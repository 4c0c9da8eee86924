#include "app/commands/findcommand.h"

#include <memory>

#include "app/dialogs/search.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"

void findCommand(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    int start = view.selectedIndex();
    std::unique_ptr<SearchDialog>& dialog = screen.searchDialog;
    // Kept for the whole run, so that the text, its history and both
    // options carry over to the next Find.
    if (!dialog) {
        dialog = std::make_unique<SearchDialog>("Find", &view, start);
    } else {
        dialog->startIndex = start;
    }
    dialog->show(nullptr);
}
