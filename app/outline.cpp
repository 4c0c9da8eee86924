#include "app/outline.h"

#include "app/mainscreen.h"

void outlineAction(int index) {
    if (!mainScreen) return;
    switch (index) {
        // The marks of "Indent 2" and "Indent 4" follow at the next opening
        // of the menu (updateMenuStates).
        case 54: mainScreen->indentation = 2; break;
        case 55: mainScreen->indentation = 4; break;
        default: break;
    }
}
