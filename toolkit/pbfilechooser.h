// The modal dialog that picks a file to open or save: a folder list, a
// combo box of file-name patterns, the chosen path and the buttons "OK" and
// "Cancel". One chooser serves the whole process; openFileChooser
// configures and shows it, and the answer comes through its result
// callback.
#ifndef KESTO_TOOLKIT_PBFILECHOOSER_H
#define KESTO_TOOLKIT_PBFILECHOOSER_H

#include <functional>
#include <string>

#include "toolkit/pbbutton.h"
#include "toolkit/pbcombobox.h"
#include "toolkit/pbdialog.h"
#include "toolkit/pbdirlist.h"
#include "toolkit/pbinput.h"

class PBFileChooser;

// The chooser's answer: accepted after OK, not after Cancel; the chosen
// folder and name are in chooser->dirList. Called after the chooser has
// closed; never on Back.
using FileChooserCallback = std::function<void(bool accepted, PBFileChooser* chooser)>;

class PBFileChooser : public PBDialog {
public:
    // What the file is chosen for; the values are the modes' numbers.
    enum Mode {
        openMode = 0,
        // Only here can the path be typed.
        saveMode = 1,
    };

    // Sets chooserInstance to the new chooser.
    PBFileChooser(const char* title, Mode mode);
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
    // Slot of both buttons. OK closes and answers only when a name is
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
    Mode mode = openMode;
    // What OK and Cancel answer; set by every openFileChooser, none to
    // answer nobody.
    FileChooserCallback resultCallback;
    // What OK answers first, while the chooser is still up (before it
    // closes and resultCallback runs): a change it makes under the chooser
    // shows in the one repaint that its closing makes. It must repaint
    // nothing and open nothing. Set by every openFileChooser.
    FileChooserCallback beforeCloseCallback;

    // Created by the first openFileChooser and kept for the whole process.
    static PBFileChooser* chooserInstance;
};

// Configures the one chooser (created on first use) with title, start path,
// "\n"-separated patterns and mode, and shows it; callback becomes its
// resultCallback and beforeClose its beforeCloseCallback.
void openFileChooser(const char* title, const char* startPath, const char* filters,
                     PBFileChooser::Mode mode, FileChooserCallback callback,
                     FileChooserCallback beforeClose = nullptr);

#endif
