// The base of every modal window: a top-level widget with a black caption
// bar. Modality is a swap of the platform's event handler, not a nested
// loop: show() returns at once and the outcome arrives later through
// signals, button slots or a callback.
#ifndef KESTO_TOOLKIT_PBDIALOG_H
#define KESTO_TOOLKIT_PBDIALOG_H

#include <sigc++/sigc++.h>

#include <string>

#include "platform/inkview.h"
#include "toolkit/pbwidget.h"

class PBDialog : public PBWidget {
public:
    // No parent: the dialog starts at (0, 0), 10 x 10, in the shared font.
    explicit PBDialog(std::string caption);
    // A dialog destroyed while modal gives the platform its handler back.
    ~PBDialog() override;

    // The widget drawing, then the caption bar over the top of it.
    void draw() override;

    // Puts the saved handler back, emits closed (the dialog still visible),
    // then clears visible. Repaints nothing: the restored handler gets a
    // show event from the platform and repaints what lay under the dialog.
    virtual void close(bool accepted);
    // Records owner, lays out, focuses and paints the dialog, then installs
    // dialog_iv_handler. The focus a control had at close is kept.
    virtual void show(PBWidget* owner);

    // Height of the caption bar, for the layouts of subclasses.
    static int captionBarHeight();
    // Routes every event to dlg while a dialog is modal; a Back press that
    // no control consumed closes it with accepted false.
    static int dialog_iv_handler(int type, int par1, int par2);

    iv_handler prevHandler = nullptr;
    // Whatever the caller passed to show; not owned, never read here.
    PBWidget* owner = nullptr;
    sigc::signal<void, PBDialog*, bool> closed;

    // The dialog shown last; it keeps pointing at it after close.
    static PBDialog* dlg;
};

#endif
