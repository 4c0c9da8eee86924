#include "app/commands/subtree.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>

#include "app/commands/choosefile.h"
#include "app/commands/linecommands.h"
#include "app/dialogs/filemessage.h"
#include "app/document/outline.h"
#include "app/document/paths.h"
#include "app/document/textfile.h"
#include "app/safefile.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"

namespace {

bool isClipboard(const std::string& path) { return path == clipboardPath(); }

// Each line followed by 0x0A, the last one too: a subtree that ends with
// an empty line must not read back as one line fewer. False when a write
// failed.
bool putLines(std::FILE* f, const std::vector<std::string>& lines) {
    for (const std::string& l : lines) {
        if (!l.empty() && std::fwrite(l.data(), 1, l.size(), f) != l.size()) return false;
        if (std::fputc('\n', f) == EOF) return false;
    }
    return true;
}

// The clipboard lives in a shared folder: it replaces whatever stands at
// its path and is the user's alone.
bool writeLines(const std::string& path, const std::vector<std::string>& lines, std::string* kept,
                bool* unsynced) {
    auto body = [&lines](std::FILE* f) {
        return putLines(f, lines) && std::fflush(f) == 0 && !std::ferror(f);
    };
    return writeFileSafely(path, body, isClipboard(path) ? LinkPolicy::Replace : LinkPolicy::Follow,
                           kept, unsynced);
}

// The lines to write for the focused row's subtree; none without one.
std::vector<std::string> focusedSubtree(MainScreen& screen) {
    int at = screen.textDisplay.selectedIndex();
    if (at < 0) return {};
    return subtreeLines(screen, static_cast<size_t>(at));
}

// Whether path names the document's own file: the same path, or another
// path (a link, another spelling) to the same file.
bool isDocumentFile(const MainScreen& screen, const std::string& path) {
    if (screen.fileName().empty()) return false;
    if (path == screen.fileName()) return true;
    struct stat a, b;
    return stat(path.c_str(), &a) == 0 && stat(screen.fileName().c_str(), &b) == 0 &&
           a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool writeOrReport(MainScreen& screen, const std::string& path,
                   const std::vector<std::string>& lines) {
    // Asked before the write, which replaces the file by a new one.
    bool own = isDocumentFile(screen, path);
    std::string kept;
    bool unsynced = false;
    if (!writeLines(path, lines, &kept, &unsynced)) {
        showFileError("Can't export file:", path, kept);
        return false;
    }
    if (unsynced) showUnsyncedSave(path);
    if (own) {
        // The file holds only the subtree now: the document differs from it
        // whatever is undone, and Quit must ask before the rest is lost.
        screen.textDisplay.document.fileOverwritten();
    }
    return true;
}

// prefix + each line, as rows to insert.
LineStore prefixedRows(const std::string& prefix, const std::vector<std::string>& lines) {
    LineStore rows;
    for (const std::string& l : lines) rows.append(prefix + l);
    return rows;
}

// Inserts prefix + each line as rows starting at position at, with their
// records; currentItem ends on the last. Nothing for no lines. False,
// with the document as it was, when memory ran out.
bool insertRows(PBTextDisplay& view, size_t at, const std::string& prefix,
                const std::vector<std::string>& lines) {
    if (lines.empty()) return true;
    at = std::min(at, view.rowCount());
    LineStore rows;
    try {
        rows = prefixedRows(prefix, lines);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!view.document.insertRecorded(at, std::move(rows))) return false;
    view.currentItem = RowRef::at(static_cast<int>(at + lines.size() - 1));
    return true;
}

void exportChosenPath(Editor& editor, const std::string& path) { exportSubtree(editor, path); }

// The imports through the chooser take place as it closes, so that the
// one repaint of its closing shows them; a file that cannot be read is
// reported once it has closed.
bool importSiblingQuietly(Editor& editor, const std::string& path) {
    return importSubtreeQuietly(editor, editor.mainScreen->textDisplay.selectedIndex(), path,
                                importAsSibling, false);
}

bool importChildQuietly(Editor& editor, const std::string& path) {
    return importSubtreeQuietly(editor, editor.mainScreen->textDisplay.selectedIndex(), path,
                                importAsChild, false);
}

void importFailed(Editor&, const std::string& path) { showFileError("Can't import file:", path); }

}  // namespace

std::vector<std::string> subtreeLines(const MainScreen& screen, size_t root) {
    const PBTextDisplay& view = screen.textDisplay;
    std::vector<std::string> out;
    if (root >= view.rowCount()) return out;
    int level = screen.outlineLevel(view.rowString(static_cast<int>(root)));
    size_t k = screen.indentString(level).size();
    size_t end = subtreeEnd(view.document, root, screen.indentation);
    out.reserve(end - root);
    for (size_t i = root; i < end; ++i) {
        std::string text = view.rowString(static_cast<int>(i));
        out.push_back(text.substr(std::min(k, leadingSpaces(text))));
    }
    return out;
}

bool exportSubtree(Editor& editor, const std::string& path) {
    MainScreen& screen = *editor.mainScreen;
    return writeOrReport(screen, path, focusedSubtree(screen));
}

void deleteSubtree(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    int at = view.selectedIndex();
    if (at < 0) return;
    size_t first = static_cast<size_t>(at);
    view.document.eraseRecorded(first, subtreeEnd(view.document, first, screen.indentation));
    screen.textDisplay.showChanges();
}

bool importSubtreeQuietly(Editor& editor, int anchor, const std::string& path, ImportLevel level,
                          bool before) {
    std::vector<std::string> lines;
    // The clipboard lives in a shared folder: only the user's own file is
    // read, never through a link.
    if (!readTextLines(path, &lines, isClipboard(path))) return false;
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    int at = anchor >= 0 && static_cast<size_t>(anchor) < view.rowCount() ? anchor : -1;
    if (at < 0 || lines.empty()) return true;
    std::string prefix = screen.indentString(screen.outlineLevel(view.rowString(at)) + level);
    return insertRows(view, static_cast<size_t>(before ? at : at + 1), prefix, lines);
}

bool importSubtree(Editor& editor, int anchor, const std::string& path, ImportLevel level,
                   bool before) {
    size_t rows = editor.mainScreen->textDisplay.rowCount();
    if (!importSubtreeQuietly(editor, anchor, path, level, before)) {
        showFileError("Can't import file:", path);
        return false;
    }
    if (editor.mainScreen->textDisplay.rowCount() != rows)
        editor.mainScreen->textDisplay.showChanges();
    return true;
}

bool importSubtreeFile(Editor& editor, const std::string& path, ImportLevel level, bool before) {
    int anchor = editor.mainScreen->textDisplay.selectedIndex();
    return importSubtree(editor, anchor, path, level, before);
}

void insertOutlineLine(Editor& editor, bool child) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    int r = view.selectedIndex();
    if (r < 0) return;
    int level = screen.outlineLevel(view.rowString(r)) + (child ? 1 : 0);
    std::string text = screen.indentString(level);
    Document::Marks marks = view.document.marks();
    RowRef current = view.currentItem;
    view.document.insertRowRecorded(static_cast<size_t>(r) + 1, text);
    screen.textDisplay.showChanges();
    view.currentItem = RowRef::at(r + 1);
    editInsertedRow(view, false, marks, current);
}

void copySubtree(Editor& editor) { exportSubtree(editor, clipboardPath()); }

void cutSubtree(Editor& editor) {
    // Only what is safely in the clipboard may leave the document.
    if (exportSubtree(editor, clipboardPath())) deleteSubtree(editor);
}

void pasteSubtree(Editor& editor) {
    importSubtreeFile(editor, clipboardPath(), importAsSibling, true);
}

void exportSubtreeCommand(Editor& editor) {
    chooseFile(editor, "Save", "*", PBFileChooser::saveMode, exportChosenPath);
}

void importSubtreeCommand(Editor& editor, ImportLevel level) {
    // The chooser says "Save" for the imports too.
    chooseFile(editor, "Save", "*", PBFileChooser::saveMode, importFailed,
               level == importAsChild ? importChildQuietly : importSiblingQuietly);
}

void shiftSubtree(Editor& editor, bool demote) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    int at = view.selectedIndex();
    if (at < 0) return;
    size_t root = static_cast<size_t>(at);
    int a = screen.outlineLevel(view.rowString(at));
    if (!demote && a == 1) return;
    std::string unit = screen.indentString(2);
    view.document.rewrite(root, subtreeEnd(view.document, root, screen.indentation),
                          [&](const std::string& text) {
                              // Promote takes leading spaces only: a row with fewer than
                              // a unit keeps all of its text.
                              if (demote) return unit + text;
                              return text.substr(std::min(unit.size(), leadingSpaces(text)));
                          });
    screen.textDisplay.showChanges();
}

void moveSubtree(Editor& editor, bool down) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    int at = view.selectedIndex();
    if (at < 0) return;
    size_t q = static_cast<size_t>(at);
    size_t n = view.rowCount();
    int a = screen.outlineLevel(view.rowString(at));
    size_t end = subtreeEnd(view.document, q, screen.indentation);
    size_t target = 0;
    if (down) {
        // end is the next line N; the target is the first line after N
        // with a level <= a.
        if (end >= n) return;
        size_t t = end + 1;
        while (t < n && screen.outlineLevel(view.rowString(static_cast<int>(t))) > a) ++t;
        if (t >= n) return;
        target = t;
    } else {
        size_t t = q;
        bool found = false;
        while (t > 0) {
            --t;
            if (screen.outlineLevel(view.rowString(static_cast<int>(t))) <= a) {
                found = true;
                break;
            }
        }
        if (!found) return;
        target = t;
    }
    std::vector<std::string> lines = subtreeLines(screen, q);
    // The moved lines go back from memory, exactly what the clipboard then
    // holds: the subtree is never lost to a clipboard that vanished. They
    // take the level of the row they go before, the target row, and are
    // made before the clipboard is written.
    size_t place = down ? target - (end - q) : target;
    LineStore rows = prefixedRows(
        screen.indentString(screen.outlineLevel(view.rowString(static_cast<int>(target)))), lines);
    if (!writeOrReport(screen, clipboardPath(), lines)) return;
    view.document.moveRecorded(q, end, place, std::move(rows));
    view.currentItem = RowRef::at(static_cast<int>(place + lines.size() - 1));
    screen.textDisplay.showChanges();
}
