/*
 * Measures and paints a single text, and turns arrow releases into focus moves.
 */
#include "toolkit/pblabel.h"

#include <utility>

#include "platform/inkview.h"

PBLabel::PBLabel(std::string text, PBWidget* parent) : PBWidget(std::move(text), parent) {
    // Set before a derived constructor's body runs, so PBInput can turn both back on.
    border = false;
    focusable = false;
}

int PBLabel::getWidth() { return textFittedWidth(getMaxWidth()); }

int PBLabel::handle(int type, int par1, int /*par2*/) {
    if (type == EVT_KEYRELEASE) leaveOnArrow(par1);
    return 0;
}

void PBLabel::draw() {
    PBWidget::draw();
    // Inset 4 on the left only: at width 108 the text gets x+4 to x+108.
    DrawTextRect(x + 4, y, getWidth() - 4, getHeight(), text.c_str(), ALIGN_CENTER | VALIGN_MIDDLE);
}

void PBLabel::setMaxWidth(int w) { maxWidth = w; }

int PBLabel::getMaxWidth() { return maxWidth; }
