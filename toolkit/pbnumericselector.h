// A keypad dialog for a whole number: a caption bar with the number typed
// so far above 5 rows of 3 keys, worked with the arrows and OK or by taps.
#ifndef KESTO_TOOLKIT_PBNUMERICSELECTOR_H
#define KESTO_TOOLKIT_PBNUMERICSELECTOR_H

#include <sigc++/sigc++.h>

#include <string>

#include "toolkit/pbdialog.h"

class PBNumericSelector : public PBDialog {
public:
    explicit PBNumericSelector(std::string caption);

    // Cells as high as the font, centred horizontally 50 pixels from the top.
    void layout() override;
    // Arrow releases move the highlight, wrapping around; OK released or a
    // tap activates a key. Key presses are left to the dialog, so Back
    // closes the keypad without done.
    int handle(int type, int par1, int par2) override;
    void draw() override;

    // Acts on the highlighted key: a digit, "<-", or one of the keys that
    // close the keypad ("<<", ">>", "ok" accept, "x" cancels) and then
    // emit done. A digit that would take value past the range of int is
    // not taken.
    void activate();
    // chosen, close(true), then done.
    void accept();

    int cellSize = 0;
    // Hides the widget's string value: the number typed so far; the owner
    // resets it before each show. -1 and 0 also stand for ">>" and "<<".
    int value = 0;
    int column = 1;
    int row = 2;
    // Emitted after close, when one of the keypad's own keys closed it.
    sigc::signal<void, PBNumericSelector*, bool> done;
    // Emitted with the value accepted, just before the keypad closes: a
    // slot that only changes what lies under the keypad need not repaint
    // it, since the closing repaints the screen it gives back, and the
    // change shows in that one update.
    sigc::signal<void, PBNumericSelector*> chosen;

    // Row-major: key (row, column) is at 3 * row + column.
    static const char* const keyLabels[15];
};

#endif
