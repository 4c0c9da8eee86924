#include "toolkit/pbdialog.h"

#include <algorithm>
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

void PBDialog::update(bool relayout) {
    if (batchDepth_ > 0) {
        if (relayout) needsLayout = true;
        repaintPending_ = true;
        return;
    }
    PBWidget::update(relayout);
}

PBDialog::RepaintBatch::RepaintBatch(PBDialog* dialog) : dialog_(dialog) {
    if (dialog_) ++dialog_->batchDepth_;
}

PBDialog::RepaintBatch::~RepaintBatch() {
    PBDialog* d = dialog_;
    if (!d || --d->batchDepth_ > 0) return;
    bool whole = d->repaintPending_;
    std::vector<PBWidget*> parts;
    parts.swap(d->heldRepaints_);
    d->repaintPending_ = false;
    if (!d->visible) return;
    if (whole) {
        d->update(false);
        return;
    }
    for (PBWidget* w : parts) w->update(false);
}

PBDialog* PBDialog::dialogOf(PBWidget* w) {
    if (!w) return nullptr;
    while (w->parent) w = w->parent;
    return dynamic_cast<PBDialog*>(w);
}

void PBDialog::repaint(PBWidget* w) {
    PBDialog* d = dialogOf(w);
    if (!d || d->batchDepth_ == 0) {
        w->update(false);
    } else if (w == d) {
        d->repaintPending_ = true;
    } else if (std::find(d->heldRepaints_.begin(), d->heldRepaints_.end(), w) ==
               d->heldRepaints_.end()) {
        d->heldRepaints_.push_back(w);
    }
}

void PBDialog::show(PBWidget* ownerArg) {
    // The focus change, the repaint and the show event that installing the
    // handler brings would each update the dialog: one update shows them.
    RepaintBatch batch(this);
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
    // A key or tap that moves the focus and acts (a button that repaints
    // the dialog, a folder opened) ends in one update, not one per step.
    RepaintBatch batch(d);
    int r = d->handle(type, par1, par2);
    if (r == 0 && type == EVT_KEYPRESS && par1 == KEY_BACK) {
        d->close(false);
        return 1;
    }
    return r;
}
