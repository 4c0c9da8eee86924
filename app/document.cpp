// Reading and writing the document as a text file.
#include <string>

#include "app/linestore.h"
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
    // Read whole before anything changes: a file that cannot be read must
    // leave the document as it was.
    LineStore lines;
    bool opened = readTextLines(path, [&](std::string_view line) { lines.append(line); });
    if (!opened) {
        showFileError("Can't open file:", path);
        return false;
    }
    if (!insert) {
        fileName = path;
        view.replaceRows(std::move(lines));
        return true;
    }
    size_t count = lines.size();
    int anchor = view.selectedIndex();
    if (count == 0) return true;
    // After the focused row, or at the end without one.
    size_t at = anchor < 0 ? view.rowCount() : static_cast<size_t>(anchor) + 1;
    view.insertRows(at, std::move(lines));
    // The focus follows the inserted lines to the last of them; the
    // caller's repaint shows it.
    view.focusIndex(static_cast<int>(at + count - 1), false);
    return true;
}

bool MainScreen::saveFile(const std::string& path) {
    PBTextDisplay& view = textDisplay;
    bool ok = writeTextLines(path, view.rowCount(), [&view](size_t i) { return view.rowText(i); });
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
