// The subtree files: the clipboard file and an imported or exported one.
// The input up to its first zero byte is the document, then a byte for the
// row to act on, a byte for the indentation unit and the import's level
// and place, and the rest is the file to import (the clipboard's bytes).
//
// Beyond memory safety: an import adds the file's lines, each indented for
// the anchor's level, and one Undo brings the document back byte for byte;
// an export writes the focused subtree's lines, each followed by 0x0A,
// without the root's indentation; importing that file back adds as many
// rows again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/subtree.h"
#include "app/document/outline.h"
#include "app/document/paths.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "app/view/textdisplay.h"
#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::string> rowsOf(const PBTextDisplay& view) {
    std::vector<std::string> out;
    for (size_t i = 0; i < view.rowCount(); ++i) out.emplace_back(view.rowText(i));
    return out;
}

size_t lineCount(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n + (!text.empty() && text.back() != '\n');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::string doc = in.until('\0');
    uint8_t rowByte = in.byte();
    uint8_t how = in.byte();
    std::string clip = in.rest();
    fuzz::startEditor(doc);
    MainScreen& screen = *editor().mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    screen.indentation = how & 1 ? 4 : 2;
    if (view.rowCount() == 0) return 0;
    int row = static_cast<int>(rowByte % view.rowCount());
    view.selectIndex(row, false);
    std::vector<std::string> before = rowsOf(view);

    fuzz::put("kestobuffer.txt", clip);
    ImportLevel level = how & 2 ? importAsChild : importAsSibling;
    bool above = (how & 4) != 0;
    fuzz::check(importSubtreeQuietly(editor(), row, clipboardPath(), level, above),
                "the clipboard file reads");
    size_t added = view.rowCount() - before.size();
    fuzz::check(added == lineCount(clip), "every line of the file comes in");
    std::string prefix = screen.indentString(screen.outlineLevel(before[size_t(row)]) + level);
    size_t first = static_cast<size_t>(above ? row : row + 1);
    for (size_t k = 0; k < added; ++k)
        fuzz::check(view.rowText(first + k).compare(0, prefix.size(), prefix) == 0,
                    "each line indented for its level");
    if (added > 0) {
        view.undo();
        fuzz::check(rowsOf(view) == before, "one Undo takes the import back");
    }

    view.selectIndex(row, false);
    std::vector<std::string> subtree = subtreeLines(screen, static_cast<size_t>(row));
    std::string expected;
    for (const std::string& l : subtree) expected += l + "\n";
    fuzz::check(exportSubtree(editor(), fuzz::at("export.txt")), "the export writes");
    fuzz::check(fuzz::get("export.txt") == expected, "the export holds the subtree's lines");
    size_t count = view.rowCount();
    fuzz::check(importSubtreeQuietly(editor(), row, fuzz::at("export.txt"), importAsSibling, false),
                "the export reads back");
    fuzz::check(view.rowCount() == count + subtree.size(), "as many rows again");
    return 0;
}
