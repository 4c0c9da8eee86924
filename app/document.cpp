// Reading and writing the document as a text file.
#include <new>
#include <string>
#include <vector>

#include "app/mainscreen.h"
#include "app/textfile.h"

namespace {

// kept: where a whole copy of the text stayed when the file itself was cut
// part-way, or empty.
void showFileError(const char* what, const std::string& path, const std::string& kept = "") {
    // The whole path, however long: the person has to see which file.
    std::string text = std::string(what) + path;
    if (!kept.empty()) text += "\nThe text is whole in " + kept;
    Message(ICON_ERROR, "Error", text.c_str(), 50000);
}

// Makes lines the view's rows: after anchor (at the end when there is none)
// with the focus on the last of them, or in place of every row. Each line's
// bytes move into its row. False, with the rows as they were, when memory
// ran out. The one place that knows how the view takes rows in bulk.
bool placeRows(PBTextDisplay& view, std::vector<std::string>& lines, bool replace,
               PBListBoxItem* anchor) {
    size_t firstNew = view.rowCount();
    try {
        PBListBoxItem* last = nullptr;
        for (std::string& line : lines) {
            last = view.addItem(line, "", ALIGN_LEFT);
            last->setFocusable(true);
            std::string().swap(line);
        }
        if (replace) {
            // The old rows go only now that the new ones are all there.
            view.removeRows(0, firstNew);
        } else if (last) {
            view.insertRowsAfter(anchor, firstNew);
            // The focus follows the inserted lines to the last of them; the
            // caller's repaint shows it.
            last->setFocus(true, false);
        }
        return true;
    } catch (const std::bad_alloc&) {
        std::vector<std::string>().swap(lines);
        try {
            view.removeRows(firstNew, view.rowCount() - firstNew);
        } catch (const std::bad_alloc&) {
            // Nothing more can be given back: the rows added so far stay.
        }
        return false;
    }
}

}  // namespace

bool MainScreen::loadFile(const std::string& path, bool insert) {
    PBTextDisplay& view = textDisplay;
    // The whole file is read before a row changes: a file that cannot be
    // read to its end leaves the document as it was.
    std::vector<std::string> lines;
    if (!readTextLines(path, &lines) ||
        !placeRows(view, lines, !insert, insert ? view.selectedItem() : nullptr)) {
        showFileError("Can't open file:", path);
        return false;
    }
    if (!insert) {
        fileName = path;
        // The new text starts at its top: the old scroll position would
        // place every row of a shorter file above the view.
        view.scrollOffset = 0;
        currentItem = nullptr;
        // Its records name positions in the text that is gone.
        view.undoStack.clear();
    }
    return true;
}

bool MainScreen::saveFile(const std::string& path) {
    PBTextDisplay& view = textDisplay;
    std::string kept;
    bool ok = writeTextLines(
        path, view.rowCount(),
        [&view](size_t i) -> const std::string& { return view.rowAt(static_cast<int>(i))->text; },
        &kept);
    if (!ok) {
        showFileError("Can't save file:", path, kept);
        return false;
    }
    fileName = path;
    return true;
}
