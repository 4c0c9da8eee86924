// The base of every modal window: a top-level widget with a black caption
// bar. Modality is a swap of the platform's event handler, not a nested
// loop: show() returns at once and the outcome arrives later through
// signals, button slots or a callback.
#ifndef KESTO_TOOLKIT_PBDIALOG_H
#define KESTO_TOOLKIT_PBDIALOG_H

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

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
    // As the widget's, except while a RepaintBatch holds this dialog's
    // repaints: then only noted, and made once when the batch ends.
    void update(bool relayout) override;

    // Puts the saved handler back, emits closed (the dialog still visible),
    // then clears visible. Repaints nothing: the restored handler gets a
    // show event from the platform and repaints what lay under the dialog.
    virtual void close(bool accepted);
    // Records owner, lays out, focuses and paints the dialog, then installs
    // dialog_iv_handler; one update of the dialog's rectangle shows it. The
    // focus a control had at close is kept.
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

    // Gathers the repaints that one step of a dialog's work asks for (an
    // event, a show, a keyboard or menu answer), so that the step ends in
    // one update: of the whole dialog when any of them was of the dialog,
    // else of each control that asked through repaint. A dialog closed by
    // then is not repainted: the one it handed the screen to repaints.
    // Batches nest; the outermost one makes the update.
    class RepaintBatch {
    public:
        // None: holds nothing, and repaints go to the glass at once.
        explicit RepaintBatch(PBDialog* dialog);
        ~RepaintBatch();
        RepaintBatch(const RepaintBatch&) = delete;
        RepaintBatch& operator=(const RepaintBatch&) = delete;

    private:
        PBDialog* dialog_;
    };

    // The dialog at the top of w's parent chain, or none.
    static PBDialog* dialogOf(PBWidget* w);
    // update(false) of a control now, or, while its dialog holds its
    // repaints, when the batch ends (and then not at all when the whole
    // dialog is repainted, which shows the control too).
    static void repaint(PBWidget* w);

private:
    int batchDepth_ = 0;
    bool repaintPending_ = false;
    // Controls waiting for the batch to end; members of this dialog.
    std::vector<PBWidget*> heldRepaints_;
};

#endif
