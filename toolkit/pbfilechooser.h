// The modal dialog that picks a file to open or save: a folder list, a
// combo box of file-name patterns, the chosen path and the buttons "OK" and
// "Cancel". One chooser serves the whole process; openFileChooser
// configures and shows it, and the answer comes through a callback.
#ifndef KESTO_TOOLKIT_PBFILECHOOSER_H
#define KESTO_TOOLKIT_PBFILECHOOSER_H

#include <string>

#include "toolkit/pbbutton.h"
#include "toolkit/pbcombobox.h"
#include "toolkit/pbdialog.h"
#include "toolkit/pbdirlist.h"
#include "toolkit/pbinput.h"

class PBFileChooser;

// accepted is 1 after OK, 0 after Cancel; the chosen folder and name are in
// chooser->dirList. Called after the chooser has closed; never on Back.
typedef void (*FileChooserCallback)(int accepted, PBFileChooser* chooser);

class PBFileChooser : public PBDialog {
public:
    // Sets chooserInstance to the new chooser.
    PBFileChooser(const char* title, int mode);
    ~PBFileChooser() override;

    // A fixed layout for the portrait screen, at (10, 10), 580 x 580.
    void layout() override;
    // Shows the chosen path in the path field, then repaints.
    void update(bool relayout) override;

    // Patterns one per line; empty lines are dropped. The first becomes the
    // pattern in use and the folder is read again. None or "" changes nothing.
    void setFilters(const char* filters);
    // Slot of filterBox's changed: the same folder and name, read again.
    void onFilterChanged(PBComboBox* box);
    // Slot of both buttons. OK closes and calls back only when a name is
    // chosen; Cancel always does.
    void onButton(PBWidget* button);
    // Completion of the path field's keyboard: the list follows the path.
    static void onPathTyped(const char* text);

    // dirList's dir, followed by "/" (unless dir is the root) and its name
    // when one is chosen.
    std::string chosenPath() const;

    PBDirList dirList;
    PBButton okButton;
    PBButton cancelButton;
    PBComboBox filterBox;
    PBInput pathInput;
    // 0 open, 1 save: only in save mode can the path be typed.
    int mode = 0;

    // Created by the first openFileChooser and kept for the whole process.
    static PBFileChooser* chooserInstance;
};

// Configures the one chooser (created on first use) with title, start path,
// "\n"-separated patterns and mode, and shows it. callback is kept in the
// dialog's owner until the chooser closes.
void openFileChooser(const char* title, const char* startPath, const char* filters, int mode,
                     FileChooserCallback callback);

#endif
