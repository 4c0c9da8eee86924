/*
 * Sizes and draws a push button and turns input into its clicked signal. Both ways of pressing it,
 * OK released and a tap released inside, emit the button itself, so one slot can serve several
 * buttons. Drawing asks getWidth afresh, so a changed caption or bound shows at the next draw.
 */
#include "toolkit/pbbutton.h"

#include <utility>

#include "platform/inkview.h"

PBButton::PBButton(std::string caption, PBWidget* parent) : PBWidget(std::move(caption), parent) {}

int PBButton::getWidth() { return textFittedWidth(getMaxWidth()); }

int PBButton::handle(int type, int par1, int par2) {
    if (type == EVT_KEYRELEASE) {
        if (par1 == KEY_OK)
            clicked.emit(this);
        else
            leaveOnArrow(par1);
        return 0;
    }
    if (type == EVT_POINTERUP && contains(par1, par2)) {
        // Focus moves before the signal, so slots run with the button already focused.
        setFocus(true, true);
        clicked.emit(this);
        return 1;
    }
    return 0;
}

void PBButton::draw() {
    int w = getWidth();
    int h = getHeight();
    clearBackground();
    DrawTextRect(x + 4, y, w - 4, h, text.c_str(), ALIGN_LEFT | VALIGN_MIDDLE);
    if (focused) {
        DrawSelection(x, y, w, h, BLACK);
        return;
    }
    // An outline with its corners cut off by 2 pixels.
    DrawLine(x + 2, y, x + w - 2, y, BLACK);
    DrawLine(x + 2, y + h, x + w - 2, y + h, BLACK);
    DrawLine(x, y + 2, x, y + h - 2, BLACK);
    DrawLine(x + w, y + 2, x + w, y + h - 2, BLACK);
    DrawLine(x + 2, y, x, y + 2, BLACK);
    DrawLine(x + 2, y + h, x, y + h - 2, BLACK);
    DrawLine(x + w, y + 2, x + w - 2, y, BLACK);
    DrawLine(x + w, y + h - 2, x + w - 2, y + h, BLACK);
}

// Stores the bound without redrawing.
void PBButton::setMaxWidth(int w) { maxWidth = w; }

int PBButton::getMaxWidth() { return maxWidth; }
