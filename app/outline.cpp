/*
 * Works out a line's outline level from its leading spaces alone; no tree is stored, so subtreeEnd
 * finds a subtree by scanning rows and comparing levels. outlineLevel and indentString read
 * mainScreen->indentation on each call, so the two indent commands change how existing lines are
 * read without rewriting them. outlineAction maps menu indices to these and the other outline
 * commands.
 */
#include "app/outline.h"

#include <cstdio>

#include "app/mainscreen.h"
#include "app/menuactions.h"
#include "app/outlineview.h"
#include "app/subtree.h"

size_t leadingSpaces(const std::string& text) {
    size_t n = 0;
    while (n < text.size() && text[n] == ' ') ++n;
    return n;
}

int outlineLevelFor(const std::string& text, int unit) {
    size_t n = leadingSpaces(text);
    if (n == 0) return 1;
    // In 64 bits, so that a huge unit from the settings cannot overflow.
    long long u = unit;
    // Testing u first also keeps a zero divisor from the division below.
    if (u < 1 || static_cast<long long>(n) > 9 * u) return 1;
    // Taking 1 off keeps a full unit on its level: with unit 4, 4 spaces give 3 / 4 + 2 = 2, and 5
    // give 4 / 4 + 2 = 3.
    return static_cast<int>((static_cast<long long>(n) - 1) / u) + 2;
}

int outlineLevel(const std::string& text) {
    return outlineLevelFor(text, mainScreen ? mainScreen->indentation : 2);
}

std::string indentStringFor(int level, int unit) {
    // Without this, level 0 would make level - 1 wrap to a huge size_t.
    if (level <= 1) return std::string();
    size_t width = unit == 2 ? 2 : 4;
    return std::string(static_cast<size_t>(level - 1) * width, ' ');
}

std::string indentString(int level) {
    return indentStringFor(level, mainScreen ? mainScreen->indentation : 2);
}

size_t subtreeEnd(const PBTextDisplay& view, size_t root) {
    size_t n = view.rowCount();
    // The result is then not past root, so end > root holds only for an existing row.
    if (root >= n) return n;
    int a = outlineLevel(view.rowString(static_cast<int>(root)));
    // An empty row has level 1 and so ends any subtree. Levels 2, 3, 4, 2 from root 0 give 3.
    size_t end = root + 1;
    while (end < n && outlineLevel(view.rowString(static_cast<int>(end))) > a) ++end;
    return end;
}

void outlineAction(int index) {
    switch (index) {
        case actionViewOutline: showCurrentOutline(); return;
        case actionInsertChildLine: insertOutlineLine(true); return;
        case actionInsertSiblingLine: insertOutlineLine(false); return;
        case actionDeleteSubtree: deleteSubtree(); return;
        case actionExportSubtree:
        case actionImportSiblingSubtree:
        case actionImportChildSubtree: chooseSubtreeFile(index); return;
        case actionCopySubtree: copySubtree(); return;
        case actionCutSubtree: cutSubtree(); return;
        case actionPasteSubtree: pasteSubtree(); return;
        case actionPromoteSubtree: shiftSubtree(false); return;
        case actionDemoteSubtree: shiftSubtree(true); return;
        case actionMoveSubtreeUp: moveSubtree(false); return;
        case actionMoveSubtreeDown: moveSubtree(true); return;
        // The marks of "Indent 2" and "Indent 4" follow at the next opening
        // of the menu.
        case actionIndent2:
            if (mainScreen) mainScreen->indentation = 2;
            return;
        case actionIndent4:
            if (mainScreen) mainScreen->indentation = 4;
            return;
        default:
            std::printf("Index %d not handled\n", index);
            std::fflush(stdout);
            return;
    }
}
