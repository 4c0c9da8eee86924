// The Find dialog: a text with its history, Backward and Ignore Case, and
// the buttons Find and Close. Each Find selects the next row holding the
// text and moves the dialog off that row; the document is never changed.
#ifndef KESTO_APP_DIALOGS_SEARCH_H
#define KESTO_APP_DIALOGS_SEARCH_H

#include <string>

#include "toolkit/pbbutton.h"
#include "toolkit/pbcheckbutton.h"
#include "toolkit/pbcombobox.h"
#include "toolkit/pbdialog.h"
#include "toolkit/pblabel.h"

class PBTextDisplay;

class SearchDialog : public PBDialog {
public:
    // start: the row the first Find examines first, -1 for none. The
    // dialog starts at the top of the screen.
    SearchDialog(const std::string& caption, PBTextDisplay* view, int start);

    // Keeps the dialog's current y and places the controls under it.
    void layout() override;
    // Moves the dialog's top edge to top; its controls follow at the next
    // layout.
    void placeAt(int top);

    // One search step from startIndex in the chosen direction, without
    // wrapping. A match is selected, startIndex moves past it and the
    // dialog repaints off the match; no match shows "Text not found" and
    // changes nothing.
    void findNext(PBButton* button = nullptr);
    void onClose(PBButton* button = nullptr);
    // Copies the (already toggled) Backward box into backward.
    void onBackward(PBButton* button = nullptr);

    // Position of the first row at or after (before, when backward) from
    // that holds pattern, or -1; fold compares as the platform's
    // case-insensitive search does.
    int findRow(const std::string& pattern, bool fold, int from) const;

    // The document view; not owned, it outlives the dialog.
    PBTextDisplay* view;
    PBLabel searchLabel;
    PBComboBox searchBox;
    PBButton findButton;
    PBButton closeButton;
    PBCheckButton backwardCheck;
    PBCheckButton ignoreCaseCheck;
    // Set anew by every Find command; moves with each match.
    int startIndex;
    bool backward = false;
};

#endif
