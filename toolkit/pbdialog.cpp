#include "toolkit/pbdialog.h"

#include <utility>

PBDialog* PBDialog::dlg = nullptr;

PBDialog::PBDialog(std::string caption) : PBWidget(std::move(caption), nullptr) {}

PBDialog::~PBDialog() {
    if (dlg != this) return;
    // Leaving dialog_iv_handler installed with nothing behind it would
    // swallow every later event.
    if (GetEventHandler() == dialog_iv_handler) SetEventHandler(prevHandler);
    dlg = nullptr;
}

int PBDialog::captionBarHeight() {
    if (captionFont) return static_cast<int>(captionFont->height * 1.2);
    return static_cast<int>(defaultFontSize / 1.5);
}

void PBDialog::draw() {
    PBWidget::draw();
    SetFont(captionFont, WHITE);
    int h = captionBarHeight();
    FillArea(x, y, getWidth(), h, BLACK);
    DrawTextRect(x + 2, y, getWidth() - 4, h, text.c_str(), ALIGN_LEFT | VALIGN_MIDDLE);
}

void PBDialog::show(PBWidget* ownerArg) {
    owner = ownerArg;
    visible = true;
    // Shown again while still modal: the handler to go back to is the one
    // saved the first time, not dialog_iv_handler itself.
    if (!(dlg == this && GetEventHandler() == dialog_iv_handler)) prevHandler = GetEventHandler();
    dlg = this;
    layout();
    setFocus(true, true);
    update(true);
    SetEventHandler(dialog_iv_handler);
}

void PBDialog::close(bool accepted) {
    SetEventHandler(prevHandler);
    closed.emit(this, accepted);
    visible = false;
}

int PBDialog::dialog_iv_handler(int type, int par1, int par2) {
    PBDialog* d = dlg;
    if (!d) return 0;
    if (type == EVT_SHOW) d->update(false);
    int r = d->handle(type, par1, par2);
    if (r == 0 && type == EVT_KEYPRESS && par1 == KEY_BACK) {
        d->close(false);
        return 1;
    }
    return r;
}
