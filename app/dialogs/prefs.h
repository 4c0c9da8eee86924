// The "Quick Keys" dialog: which device key runs each of the four quick
// actions, and the autosave interval with its timer. The main screen reads
// bindings on every key release.
#ifndef KESTO_APP_DIALOGS_PREFS_H
#define KESTO_APP_DIALOGS_PREFS_H

#include <map>
#include <string>

#include "platform/inkview.h"
#include "toolkit/pbbutton.h"
#include "toolkit/pbcombobox.h"
#include "toolkit/pbdialog.h"
#include "toolkit/pblabel.h"

class KestoPref : public PBDialog {
public:
    KestoPref();
    // Stops the autosave timer, which would otherwise outlive the dialog.
    ~KestoPref() override;

    void layout() override;
    // Applies the boxes' choices and the autosave interval, then closes;
    // the same for Close (accepted) and Back (not accepted).
    void close(bool accepted) override;
    // Sets the four action boxes from bindings and shows the dialog.
    virtual void showPrefs();

    // Reads the bindings and the interval text, and arms the timer.
    void load(iconfig* store);
    // Writes them; saving and closing the store is the caller's.
    void save(iconfig* store);
    // Arms the timer again for the interval applied last; nothing when
    // autosave is off.
    void rearmAutosave();
    // Arms the timer for autosaveBox's interval, or cancels it when the
    // interval is off.
    void applyAutosave();

    // Milliseconds for an interval text: "-", and any text that does not
    // start with a positive decimal number of minutes, is 0 (off).
    static int intervalMs(const std::string& text);

    // Action name ("ViewOutline", "QuickSave", "InsertAfter", "OpenMenu") to
    // key code; an action without an entry has no key.
    std::map<std::string, int> bindings;
    // The bindable keys; a code met in bindings that is not one of them
    // joins with an empty name when the dialog is shown.
    std::map<int, std::string> keyNames;
    PBLabel viewOutlineLabel;
    PBLabel quickSaveLabel;
    PBLabel insertAfterLabel;
    PBLabel openMenuLabel;
    PBComboBox viewOutlineBox;
    PBComboBox quickSaveBox;
    PBComboBox insertAfterBox;
    PBComboBox openMenuBox;
    PBButton closeButton;
    PBLabel autosaveLabel;
    PBComboBox autosaveBox;
    // The interval armed last, in milliseconds; 0 when autosave is off.
    int autosaveInterval = 0;

    // The quick actions, in the order the main screen tries them: their
    // positions in actions.
    enum QuickAction {
        quickViewOutline = 0,
        quickSave = 1,
        quickInsertAfter = 2,
        quickOpenMenu = 3,
        quickActionCount = 4,
    };
    // The names of the quick actions in the settings, by QuickAction.
    static const char* const actions[quickActionCount];

private:
    void onCloseClicked(PBButton* button);
    PBComboBox* boxOf(int action);
};

#endif
