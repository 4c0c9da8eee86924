// A button with a check box in front of its caption; every click flips
// checked before any slot of the owner runs.
#ifndef KESTO_TOOLKIT_PBCHECKBUTTON_H
#define KESTO_TOOLKIT_PBCHECKBUTTON_H

#include <string>

#include "toolkit/pbbutton.h"

class PBCheckButton : public PBButton {
public:
    PBCheckButton(std::string caption, PBWidget* parent);

    void draw() override;
    // Flips checked and repaints the check button; the argument is ignored.
    virtual void toggle(PBButton* button);

    // Set directly by owners; setting it redraws nothing.
    bool checked = false;
};

#endif
