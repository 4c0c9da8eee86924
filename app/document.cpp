// Reading and writing the document as a text file.
#include <string>

#include "app/mainscreen.h"
#include "app/textfile.h"

namespace {

void showFileError(const char* what, const std::string& path) {
    // The whole path, however long: the person has to see which file.
    std::string text = std::string(what) + path;
    Message(ICON_ERROR, "Error", text.c_str(), 50000);
}

}  // namespace

bool MainScreen::loadFile(const std::string& path, bool insert) {
    PBTextDisplay& view = textDisplay;
    // Replacing waits for the file to open: a file that cannot be read must
    // leave the document as it was.
    bool replaced = false;
    auto replace = [&] {
        if (insert || replaced) return;
        replaced = true;
        fileName = path;
        view.clear();
        // The new text starts at its top: the old scroll position would
        // place every row of a shorter file above the view.
        view.scrollOffset = 0;
        currentItem = nullptr;
        // Its records name positions in the text that is gone.
        view.clearUndo();
    };
    PBListBoxItem* anchor = insert ? view.selectedItem() : nullptr;
    size_t firstNew = view.rowCount();
    PBListBoxItem* last = nullptr;
    bool opened = readTextLines(path, [&](std::string& line) {
        replace();
        // Rows are appended as they are read; inserted ones are moved
        // behind the anchor together at the end.
        last = view.addItem(line, "", ALIGN_LEFT);
        last->setFocusable(true);
    });
    if (!opened) {
        showFileError("Can't open file:", path);
        return false;
    }
    replace();
    if (insert && last) {
        view.insertRowsAfter(anchor, firstNew);
        // The focus follows the inserted lines to the last of them; the
        // caller's repaint shows it.
        last->setFocus(true, false);
    }
    return true;
}

bool MainScreen::saveFile(const std::string& path) {
    PBTextDisplay& view = textDisplay;
    bool ok = writeTextLines(path, view.rowCount(), [&view](size_t i) -> const std::string& {
        return view.rowAt(static_cast<int>(i))->text;
    });
    if (!ok) {
        showFileError("Can't save file:", path);
        return false;
    }
    fileName = path;
    // The file holds this text now, whichever command saved it: Undo back
    // to here is the file's text again.
    view.markClean();
    return true;
}
