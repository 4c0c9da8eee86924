// A push button with a one-line caption. It acts on the release of OK and
// on a tap released inside it, and reports through clicked.
#ifndef KESTO_TOOLKIT_PBBUTTON_H
#define KESTO_TOOLKIT_PBBUTTON_H

#include <sigc++/sigc++.h>

#include <string>

#include "toolkit/pbwidget.h"

class PBButton : public PBWidget {
public:
    PBButton(std::string caption, PBWidget* parent);

    // width when it is set; otherwise the caption's width in the font
    // selected on the platform plus 8, bounded by maxWidth when above 0.
    int getWidth() override;
    // Key releases are reported as not consumed, so that the dialog still
    // sees them; a tap released inside focuses, clicks and is consumed.
    int handle(int type, int par1, int par2) override;
    void draw() override;

    // No caller in the editor; kept, as the button's contract names it.
    virtual void setMaxWidth(int w);
    virtual int getMaxWidth();

    int maxWidth = 0;
    sigc::signal<void, PBButton*> clicked;
};

#endif
