#include "toolkit/pbcheckbutton.h"

#include <utility>

#include "platform/inkview.h"
#include "toolkit/pbdialog.h"

PBCheckButton::PBCheckButton(std::string caption, PBWidget* parent)
    : PBButton(std::move(caption), parent) {
    // Connected before any owner can connect, so owners see the new state.
    clicked.connect(sigc::mem_fun(*this, &PBCheckButton::toggle));
}

void PBCheckButton::toggle(PBButton* /*button*/) {
    checked = !checked;
    // A tap that also moved the focus repaints the dialog around it, which
    // shows the box too.
    PBDialog::repaint(this);
}

void PBCheckButton::draw() {
    int h = getHeight();
    int half = h / 2;
    clearBackground();
    DrawRect(x + 4, y + 4, h - 8, h - 8, BLACK);
    if (checked) {
        // A tick of doubled lines.
        DrawLine(x + 6, y + half, x + half, y + h - 5, BLACK);
        DrawLine(x + half, y + h - 5, x + h - 5, y + 4, BLACK);
        DrawLine(x + 7, y + half, x + half, y + h - 6, BLACK);
        DrawLine(x + half, y + h - 6, x + h - 6, y + 4, BLACK);
    }
    DrawTextRect(x + h + 8, y, getWidth() - h - 8, h, text.c_str(), ALIGN_LEFT | VALIGN_MIDDLE);
    if (focused) DrawSelection(x, y, getWidth(), h, BLACK);
}
