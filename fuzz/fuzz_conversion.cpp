// The code-page conversions of the document: the first byte picks the
// code page and the direction, the rest is the document.
//
// Beyond memory safety: a line read as a code page and written as UTF-8
// comes back byte for byte when converted back, where each of its letters
// takes two bytes in UTF-8 (the way back reads pairs only); any line converted to a
// code page is at most as long as it was; and the whole-document command
// is taken back by one Undo.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/commands/conversion.h"
#include "app/document/codepages.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "app/view/textdisplay.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    uint8_t how = in.byte();
    std::string text = in.rest();
    const char* names[] = {"cp1251", "cp866", "koi8r"};
    const char* name = names[how % 3];
    const unsigned short* table = codePageTable(name);
    bool toUnicode = (how & 0x80) != 0;

    bool pairs = true;
    for (unsigned char c : text) pairs = pairs && (c < 0x80 || table[c - 0x80] < 0x800);
    std::string unicode = convertRow(text, table, true);
    if (pairs) fuzz::check(convertRow(unicode, table, false) == text, "a code page round trip");
    fuzz::check(convertRow(text, table, false).size() <= text.size(), "to a code page, no longer");

    if (text.size() > 4096) return 0;  // the editor part: short documents suffice
    fuzz::startEditor(text);
    PBTextDisplay& view = editor().mainScreen->textDisplay;
    std::vector<std::string> before;
    for (size_t i = 0; i < view.rowCount(); ++i) before.emplace_back(view.rowText(i));
    size_t records = view.document.undoStack().size();
    convertDocument(view, name, toUnicode);
    fuzz::check(view.rowCount() == before.size(), "as many rows");
    for (size_t i = 0; i < before.size(); ++i)
        fuzz::check(view.rowText(i) == convertRow(before[i], table, toUnicode),
                    "each row converted");
    if (view.document.undoStack().size() > records) {
        view.undo();
        for (size_t i = 0; i < before.size(); ++i)
            fuzz::check(view.rowText(i) == before[i], "one Undo takes it back");
    }
    return 0;
}
