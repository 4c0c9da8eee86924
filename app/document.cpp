// Reading and writing the document as a text file.
#include <new>
#include <string>
#include <utility>

#include "app/filemessage.h"
#include "app/linestore.h"
#include "app/mainscreen.h"
#include "app/textfile.h"

namespace {

// The whole file is read into a store of its own before a row changes: a
// file that cannot be read to its end, or memory that runs out, leaves the
// document as it was.
bool readLines(const std::string& path, LineStore& lines) {
    return readTextLines(path, [&](std::string_view line) { lines.append(line); });
}

}  // namespace

bool MainScreen::openFile(const std::string& path) {
    LineStore lines;
    if (!readLines(path, lines)) return false;
    fileName = path;
    textDisplay.replaceRows(std::move(lines));
    return true;
}

bool MainScreen::insertFile(const std::string& path) {
    PBTextDisplay& view = textDisplay;
    LineStore lines;
    if (!readLines(path, lines)) return false;
    size_t count = lines.size();
    if (count == 0) return true;
    int anchor = view.selectedIndex();
    // After the focused row, or at the end without one.
    size_t at = anchor < 0 ? view.rowCount() : static_cast<size_t>(anchor) + 1;
    try {
        view.insertRows(at, std::move(lines));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The focus follows the inserted lines to the last of them; the
    // caller's repaint shows it.
    view.focusIndex(static_cast<int>(at + count - 1), false);
    return true;
}

bool MainScreen::loadFile(const std::string& path, bool insert) {
    if (insert ? insertFile(path) : openFile(path)) return true;
    showFileError("Can't open file:", path);
    return false;
}

bool MainScreen::saveFile(const std::string& path) {
    PBTextDisplay& view = textDisplay;
    std::string kept;
    bool unsynced = false;
    bool ok = writeTextLines(
        path, view.rowCount(), [&view](size_t i) { return view.rowText(i); }, &kept, &unsynced);
    if (!ok) {
        showFileError("Can't save file:", path, kept);
        return false;
    }
    if (unsynced) showUnsyncedSave(path);
    fileName = path;
    // The file holds this text now, whichever command saved it: Undo back
    // to here is the file's text again.
    view.markClean();
    return true;
}
