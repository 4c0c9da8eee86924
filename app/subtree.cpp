#include "app/subtree.h"

#include <algorithm>

#include "app/config.h"
#include "app/filecommands.h"
#include "app/mainscreen.h"
#include "app/outline.h"
#include "app/safefile.h"
#include "app/textfile.h"
#include "toolkit/pbfilechooser.h"

namespace {

PBTextDisplay* documentView() { return mainScreen ? &mainScreen->textDisplay : nullptr; }

// kept: where a whole copy of the text stayed when the file itself was cut
// part-way, or empty.
void showError(const char* format, const std::string& path, const std::string& kept = "") {
    // The whole path, however long: no fixed buffer.
    std::string text = format;
    text += path;
    if (!kept.empty()) text += "\nThe text is whole in " + kept;
    Message(ICON_ERROR, "Error", text.c_str(), 50000);
}

bool isClipboard(const std::string& path) { return path == clipboardPath(); }

// lines separated by 0x0A, none after the last; false when a write failed.
bool putLines(std::FILE* f, const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0 && std::fputc('\n', f) == EOF) return false;
        const std::string& l = lines[i];
        if (!l.empty() && std::fwrite(l.data(), 1, l.size(), f) != l.size()) return false;
    }
    return true;
}

// The clipboard lives in a shared folder: it replaces whatever stands at
// its path and is the user's alone.
bool writeLines(const std::string& path, const std::vector<std::string>& lines, std::string* kept) {
    auto body = [&lines](std::FILE* f) {
        return putLines(f, lines) && std::fflush(f) == 0 && !std::ferror(f);
    };
    return writeFileSafely(path, body, isClipboard(path) ? LinkPolicy::Replace : LinkPolicy::Follow,
                           kept);
}

// The lines to write for the focused row's subtree; none without one.
std::vector<std::string> focusedSubtree() {
    PBTextDisplay* view = documentView();
    if (!view) return {};
    int at = view->selectedIndex();
    if (at < 0) return {};
    return subtreeLines(*view, static_cast<size_t>(at));
}

bool writeOrReport(const std::string& path, const std::vector<std::string>& lines) {
    std::string kept;
    if (writeLines(path, lines, &kept)) return true;
    showError("Can't export file:", path, kept);
    return false;
}

// Labels, a layout and one partial update for the whole change.
void repaint(PBTextDisplay& view) {
    view.relabel();
    view.needsLayout = true;
    mainScreen->update(false);
}

void pushRecord(PBTextDisplay& view, int kind, int row, int count, const std::string& text) {
    UndoRecord r;
    r.kind = kind;
    r.row = row;
    r.count = count;
    r.text = text;
    view.undoStack.push_back(std::move(r));
}

// Removes rows [first, end) with their records; sets modified.
void removeSubtreeRows(PBTextDisplay& view, size_t first, size_t end) {
    size_t count = end - first;
    int p = static_cast<int>(first);
    for (size_t i = first; i < end; ++i) {
        PBListBoxItem* row = view.rowAt(static_cast<int>(i));
        pushRecord(view, 2, p, 0, row->text);
        if (row == currentItem) currentItem = nullptr;
    }
    view.removeRows(first, count);
    pushRecord(view, 5, 0, static_cast<int>(count), std::string());
    view.modified = true;
}

// Inserts prefix + each line as rows starting at position at, with their
// records; currentItem ends on the last. Nothing for no lines.
void insertRows(PBTextDisplay& view, size_t at, const std::string& prefix,
                const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    size_t firstNew = view.rowCount();
    PBListBoxItem* last = nullptr;
    for (const std::string& l : lines) last = view.addItem(prefix + l, "", ALIGN_LEFT);
    view.insertRowsAt(at, firstNew);
    for (size_t k = 0; k < lines.size(); ++k) {
        PBListBoxItem* row = view.rowAt(static_cast<int>(at + k));
        pushRecord(view, 1, static_cast<int>(at + k), 0, row->text);
    }
    pushRecord(view, 4, 0, static_cast<int>(lines.size()), std::string());
    currentItem = last;
    // New lines are a change: Quit must ask before they are thrown away.
    view.modified = true;
}

}  // namespace

std::vector<std::string> subtreeLines(const PBTextDisplay& view, size_t root) {
    std::vector<std::string> out;
    if (root >= view.rowCount()) return out;
    int level = outlineLevel(view.rowAt(static_cast<int>(root))->text);
    size_t k = indentString(level).size();
    size_t end = subtreeEnd(view, root);
    out.reserve(end - root);
    for (size_t i = root; i < end; ++i) {
        const std::string& text = view.rowAt(static_cast<int>(i))->text;
        out.push_back(text.substr(std::min(k, leadingSpaces(text))));
    }
    return out;
}

bool writeSubtree(const PBTextDisplay& view, PBListBoxItem* root, std::FILE* out) {
    int at = view.indexOf(root);
    bool ok = at < 0 || putLines(out, subtreeLines(view, static_cast<size_t>(at)));
    // Flushed even after a failed write, so that what was written is out.
    return std::fflush(out) == 0 && ok;
}

bool exportSubtree(const std::string& path) { return writeOrReport(path, focusedSubtree()); }

void deleteSubtree() {
    PBTextDisplay* view = documentView();
    if (!view) return;
    int at = view->selectedIndex();
    if (at < 0) return;
    size_t first = static_cast<size_t>(at);
    removeSubtreeRows(*view, first, subtreeEnd(*view, first));
    repaint(*view);
}

bool importSubtree(PBListBoxItem* anchor, const std::string& path, int extra, bool before) {
    std::vector<std::string> lines;
    // The clipboard lives in a shared folder: only the user's own file is
    // read, never through a link.
    if (!readTextLines(path, &lines, isClipboard(path))) {
        showError("Can't import file:", path);
        return false;
    }
    PBTextDisplay* view = documentView();
    int at = view && anchor ? view->indexOf(anchor) : -1;
    if (at < 0 || lines.empty()) return true;
    std::string prefix = indentString(outlineLevel(anchor->text) + extra);
    insertRows(*view, static_cast<size_t>(before ? at : at + 1), prefix, lines);
    repaint(*view);
    return true;
}

bool importSubtreeFile(const std::string& path, int extra, bool before) {
    PBTextDisplay* view = documentView();
    return importSubtree(view ? view->selectedItem() : nullptr, path, extra, before);
}

void insertOutlineLine(bool child) {
    PBTextDisplay* view = documentView();
    if (!view) return;
    PBListBoxItem* r = view->selectedItem();
    if (!r) return;
    int level = outlineLevel(r->text) + (child ? 1 : 0);
    PBListBoxItem* row = view->insertItemAfter(r, indentString(level));
    if (!row) return;
    repaint(*view);
    pushRecord(*view, 1, view->indexOf(row), 0, row->text);
    currentItem = row;
    view->editLine(false);
}

void copySubtree() { exportSubtree(clipboardPath()); }

void cutSubtree() {
    // Only what is safely in the clipboard may leave the document.
    if (exportSubtree(clipboardPath())) deleteSubtree();
}

void pasteSubtree() { importSubtreeFile(clipboardPath(), 0, true); }

void chooseSubtreeFile(int index) {
    std::string start = chooserStartPath();
    FileChooserCallback done = index == 43   ? export_chosen
                               : index == 44 ? import_sibling_chosen
                                             : import_child_chosen;
    openFileChooser("Save", start.c_str(), "*", 1, done);
}

void export_chosen(int accepted, PBFileChooser* chooser) {
    std::string path;
    if (chooserAnswer(accepted, chooser, &path)) exportSubtree(path);
}

void import_sibling_chosen(int accepted, PBFileChooser* chooser) {
    std::string path;
    if (chooserAnswer(accepted, chooser, &path)) importSubtreeFile(path, 0, false);
}

void import_child_chosen(int accepted, PBFileChooser* chooser) {
    std::string path;
    if (chooserAnswer(accepted, chooser, &path)) importSubtreeFile(path, 1, false);
}

void shiftSubtree(bool demote) {
    PBTextDisplay* view = documentView();
    if (!view) return;
    int at = view->selectedIndex();
    if (at < 0) return;
    size_t root = static_cast<size_t>(at);
    int a = outlineLevel(view->rowAt(at)->text);
    if (!demote && a == 1) return;
    std::string unit = indentString(2);
    size_t end = subtreeEnd(*view, root);
    for (size_t i = root; i < end; ++i) {
        PBListBoxItem* row = view->rowAt(static_cast<int>(i));
        pushRecord(*view, 0, static_cast<int>(i), 0, row->text);
        // Promote takes leading spaces only: a row with fewer than a unit
        // keeps all of its text.
        if (demote)
            row->setText(unit + row->text);
        else
            row->setText(row->text.substr(std::min(unit.size(), leadingSpaces(row->text))));
    }
    pushRecord(*view, 3, 0, static_cast<int>(end - root), std::string());
    // Shifted lines are a change: Quit must ask before they are thrown away.
    view->modified = true;
    repaint(*view);
}

void moveSubtree(bool down) {
    PBTextDisplay* view = documentView();
    if (!view) return;
    int at = view->selectedIndex();
    if (at < 0) return;
    size_t q = static_cast<size_t>(at);
    size_t n = view->rowCount();
    int a = outlineLevel(view->rowAt(at)->text);
    size_t end = subtreeEnd(*view, q);
    size_t target = 0;
    if (down) {
        // end is the next line N; the target is the first line after N
        // with a level <= a.
        if (end >= n) return;
        size_t t = end + 1;
        while (t < n && outlineLevel(view->rowAt(static_cast<int>(t))->text) > a) ++t;
        if (t >= n) return;
        target = t;
    } else {
        size_t t = q;
        bool found = false;
        while (t > 0) {
            --t;
            if (outlineLevel(view->rowAt(static_cast<int>(t))->text) <= a) {
                found = true;
                break;
            }
        }
        if (!found) return;
        target = t;
    }
    std::vector<std::string> lines = subtreeLines(*view, q);
    if (!writeOrReport(clipboardPath(), lines)) return;
    removeSubtreeRows(*view, q, end);
    // The moved lines go back from memory, exactly what the clipboard now
    // holds: the subtree is never lost to a clipboard that vanished.
    size_t place = down ? target - (end - q) : target;
    std::string prefix = indentString(outlineLevel(view->rowAt(static_cast<int>(place))->text));
    insertRows(*view, place, prefix, lines);
    pushRecord(*view, 6, -1, 0, std::string());
    repaint(*view);
}
