#include "app/commands/conversion.h"

#include "app/document/codepages.h"
#include "app/view/textdisplay.h"
#include "toolkit/textcodec.h"

// The converters stop at a zero byte; a row may hold zero bytes, and
// cutting the row there would lose the rest of the line. A zero byte is
// ASCII in every code page, so converting the pieces between zero bytes
// and keeping the zero bytes is the conversion of the whole row.
std::string convertRow(const std::string& text, const unsigned short* t, bool toUnicode) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\0', start);
        std::string piece =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        out += toUnicode ? toUtf8(piece.c_str(), t) : fromUtf8(piece.c_str(), t);
        if (end == std::string::npos) return out;
        out += '\0';
        start = end + 1;
    }
}

void convertDocument(PBTextDisplay& view, const char* table, bool toUnicode) {
    const unsigned short* t = codePageTable(table);
    // One Undo takes the whole conversion back; a converted text is a
    // change Quit must ask about before it is lost.
    view.document.rewrite(0, view.rowCount(),
                          [&](const std::string& text) { return convertRow(text, t, toUnicode); });
    view.showChanges();
}
