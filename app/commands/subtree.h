// Subtree commands of outline mode: the clipboard file (copy, cut, paste),
// export and import, deletion, new outline lines, promote, demote and the
// moves. Each acts on the focused row of the document view and ends in one
// repaint; a whole change is taken back by one Undo.
#ifndef KESTO_APP_COMMANDS_SUBTREE_H
#define KESTO_APP_COMMANDS_SUBTREE_H

#include <cstdio>
#include <string>
#include <vector>

class Editor;
class MainScreen;

// The lines of root's subtree as written out: each without the root
// level's indentation, where only leading spaces are ever removed (a line
// with fewer keeps its text whole). Levels are those of the screen's
// indentation.
std::vector<std::string> subtreeLines(const MainScreen& screen, size_t root);

// Writes the focused row's subtree to path (an empty file without one) so
// that a failure leaves any previous file whole. The clipboard's path is
// replaced, never written through a link. Written over the document's own
// file, it leaves the document modified until it is saved or replaced by
// another file. False, with "Can't export file:PATH" shown, when the file
// could not be written.
bool exportSubtree(Editor& editor, const std::string& path);
// Removes the focused row's subtree (undoDelete per row, then
// undoDeleteGroup); sets modified.
void deleteSubtree(Editor& editor);
// The level imported lines take beside the row they go in at: the value
// is the number of levels added to that row's level.
enum ImportLevel : int {
    importAsSibling = 0,
    importAsChild = 1,
};
// Inserts the lines of the file at path at row anchor (none: -1): prefixed
// for the anchor's level plus level, after the anchor in order or (before)
// just above it; undoInsert per row, then undoInsertGroup (nothing for an
// empty file). False, with "Can't import file:PATH" shown, when it cannot
// be read.
bool importSubtree(Editor& editor, int anchor, const std::string& path, ImportLevel level,
                   bool before);
// The same without the message and without the repaint.
bool importSubtreeQuietly(Editor& editor, int anchor, const std::string& path, ImportLevel level,
                          bool before);
// importSubtree at the focused row; the message for an unreadable file
// shows even without one.
bool importSubtreeFile(Editor& editor, const std::string& path, ImportLevel level, bool before);
// One row with the indentation of the focused row's level (plus one for a
// child) right below it, opened in the line editor.
void insertOutlineLine(Editor& editor, bool child);

// Copy, Cut and Paste Subtree on the clipboard file; a failed export makes
// Cut delete nothing.
void copySubtree(Editor& editor);
void cutSubtree(Editor& editor);
void pasteSubtree(Editor& editor);
// Export Subtree to File and the two imports from a file: the file
// chooser, then exportSubtree or importSubtreeFile after the focused row.
void exportSubtreeCommand(Editor& editor);
void importSubtreeCommand(Editor& editor, ImportLevel level);

// Promote (false) or Demote (true) the focused row's subtree by one unit:
// undoEdit per row, then undoEditGroup. Promote of a level-1 row does
// nothing.
void shiftSubtree(Editor& editor, bool demote);
// Move Up (false) or Down (true) past the neighbouring subtree, through
// the clipboard file: delete, insert before the target, then undoPair.
// With no target, or when the clipboard cannot be written, nothing
// changes.
void moveSubtree(Editor& editor, bool down);

#endif
