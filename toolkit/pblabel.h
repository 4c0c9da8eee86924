// One line of text centred in its rectangle. A label has no frame and
// never takes focus by traversal or taps; an owner that makes it focusable
// still gets the arrow keys' focus moves.
#ifndef KESTO_TOOLKIT_PBLABEL_H
#define KESTO_TOOLKIT_PBLABEL_H

#include <string>

#include "toolkit/pbwidget.h"

class PBLabel : public PBWidget {
public:
    PBLabel(std::string text, PBWidget* parent);

    // width when it is set; otherwise the text's width in the font selected
    // on the platform plus 8, bounded by maxWidth when that is above 0.
    int getWidth() override;
    // Arrow releases move the focus; nothing is ever consumed.
    int handle(int type, int par1, int par2) override;
    void draw() override;

    // No caller in the editor; kept, as the label's contract names it.
    virtual void setMaxWidth(int w);
    virtual int getMaxWidth();

    int maxWidth = 0;
};

#endif
