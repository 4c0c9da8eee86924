// An editable field with a square button at its right end that opens a
// menu of choices. Every text that reaches the field and is new joins the
// choices, so the menu is a history of entered texts, newest first.
#ifndef KESTO_TOOLKIT_PBCOMBOBOX_H
#define KESTO_TOOLKIT_PBCOMBOBOX_H

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

#include "platform/inkview.h"
#include "toolkit/pbbutton.h"
#include "toolkit/pbinput.h"
#include "toolkit/pbwidget.h"

class PBComboBox : public PBWidget {
public:
    PBComboBox(std::string text, PBWidget* parent);
    // A combo box destroyed while its menu is open no longer receives the
    // menu's answer.
    ~PBComboBox() override;

    // Places the field and, 1 pixel right of it, a square button as high as
    // the combo box.
    void setGeometry(int x, int y, int width, int height) override;
    // The field's text.
    std::string getText() override;
    // Sets the field's text and runs the field's edited handling (which may
    // add a choice and emits changed); redraws nothing.
    void setText(const std::string& text) override;

    // Slot of the field's edited: a new text joins the choices; changed.
    void onInputEdited(PBInput* field);
    // Slot of the button's clicked: opens the menu under the left edge.
    void openChoices(PBButton* button);
    // The menu's callback: puts the picked choice into the field of
    // menuOwner, emits changed and repaints; ignores a dismissed menu.
    static void onChoice(int index);

    PBInput input;
    PBButton button;
    // Oldest first; owners may replace the whole list.
    std::vector<std::string> choices;
    sigc::signal<void, PBComboBox*> changed;

    // The records of the menu opened last, owned here and replaced on every
    // opening. Their texts are copies, so that nothing an owner does to its
    // choices while the menu is open can leave them dangling.
    static imenu* choiceMenu;
    // The combo box that opened the menu; not owned.
    static PBComboBox* menuOwner;
};

#endif
