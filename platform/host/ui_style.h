// The look shared by the platform's own UIs: an e-ink reader's white
// panels with black 2-px borders, black title bars with white bold text,
// and sizes that follow the screen, so every UI fits a 300x400 panel as
// well as a 1200x1600 one and turns with the orientation.
#ifndef KESTO_HOST_UI_STYLE_H
#define KESTO_HOST_UI_STYLE_H

#include <string>

#include "../inkview.h"
#include "geometry.h"
#include "text.h"
#include "trace.h"

namespace host {

struct UiLook {
    int size = 20;             // pixel size of the UI fonts
    ifont* regular = nullptr;  // LiberationSans (none: the default font)
    ifont* bold = nullptr;     // LiberationSans-Bold
    int line = 24;             // line height of the UI fonts
    int pad = 6;               // inner spacing
    int border = 2;            // panel border
    int title = 30;            // height of a title bar
    int row = 30;              // height of a list or menu row
    int margin = 20;           // least distance of a centred box from the screen's edges
};

// While alive, the UI may set fonts, clip and draw: the program's font,
// colour and clip come back afterwards, and nothing enters the program's
// drawing log. UIs measure text in their own fonts under one of these.
class UiDrawingScope {
public:
    UiDrawingScope();
    ~UiDrawingScope();
    UiDrawingScope(const UiDrawingScope&) = delete;
    UiDrawingScope& operator=(const UiDrawingScope&) = delete;

private:
    DrawLogPause pause_;
    TextState text_;
    Rect clip_;
};

// The look for the current screen size.
UiLook uiLook();

// Sets the font and colour the next text is drawn in.
void useFont(ifont* font, int colour);

// A white panel with a black 2-px border.
void drawPanel(const Rect& r);
// A black bar across the top of panel r with title in white bold; returns
// the panel's inside below the bar.
Rect drawTitleBar(const Rect& r, const std::string& title);
// The inside of panel r, within its border.
Rect panelInside(const Rect& r);

// s cut with "…" so that it fits width in the current font; line ends
// and tabs become spaces.
std::string fitToWidth(const std::string& s, int width);
// One line of text in r, cut to fit, vertically centred; align is
// ALIGN_LEFT, ALIGN_CENTER or ALIGN_RIGHT.
void drawLabel(const Rect& r, const std::string& s, ifont* font, int colour, int align);

enum class Pointing { Up, Down, Left, Right };
// A filled triangle inside box r, pointing as asked.
void drawTriangle(const Rect& r, Pointing d, int colour);
// A check mark inside box r.
void drawCheckMark(const Rect& r, int colour);
// The mark of a message icon (ICON_INFORMATION ... ICON_ERROR) inside the
// square r; other codes draw nothing.
void drawIconMark(int icon, const Rect& r);

// A box of w x h centred on the screen, cut to the screen.
Rect centredBox(int w, int h);

}  // namespace host

#endif
