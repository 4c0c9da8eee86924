// Fonts and text layout behind OpenFont, SetFont, DrawTextRect and the
// measuring calls. One line breaker serves drawing and measuring, so that
// TextRectHeight always equals what DrawTextRect lays out.
#ifndef KESTO_HOST_TEXT_H
#define KESTO_HOST_TEXT_H

#include <string>
#include <vector>

#include "../inkview.h"

namespace host {

// The font and colour text is drawn in; platform UIs save it, draw in
// their own font, and put it back.
struct TextState {
    ifont* font = nullptr;
    int colour = 0;
};
TextState textState();
void setTextState(const TextState& s);

// The fonts the font selector offers: names OpenFont accepts (file base
// names without ".ttf", e.g. "LiberationSans"), sorted, one per face file.
std::vector<std::string> availableFonts();

// The smallest and largest pixel size OpenFont accepts.
constexpr int kMinFontSize = 4;
constexpr int kMaxFontSize = 400;

// Forgets every cached face and glyph (tests start afresh).
void resetFonts();

}  // namespace host

#endif
