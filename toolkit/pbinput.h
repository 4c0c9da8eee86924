// A label the user edits in the platform's on-screen keyboard: OK pressed
// on the focused field, or a tap on it, opens the keyboard with its text.
#ifndef KESTO_TOOLKIT_PBINPUT_H
#define KESTO_TOOLKIT_PBINPUT_H

#include <sigc++/sigc++.h>

#include <string>
#include <vector>

#include "toolkit/pblabel.h"

class PBInput : public PBLabel {
public:
    PBInput(std::string text, PBWidget* parent);
    // Forgets the field as the keyboard's target if its keyboard is open.
    ~PBInput() override;

    // OK pressed or a tap released inside opens the keyboard (when the
    // field is focusable) and consumes the event; otherwise a label's.
    int handle(int type, int par1, int par2) override;

    // Called when this field's keyboard closes, before edited, with the
    // typed text or with none when it was cancelled.
    void (*keyboardDone)(const char* text) = nullptr;
    // Emitted once each time this field's keyboard closes, also on cancel.
    sigc::signal<void, PBInput*> edited;

    // The room the keyboard's buffer gives for typing beyond the text.
    static constexpr int typingRoom = 1024;

    // The field whose keyboard was opened last; not owned.
    static PBInput* inp;
    // The text handed to the keyboard, grown for a text that would not fit
    // typingRoom bytes, so that no text is ever cut.
    static std::vector<char> kbdBuffer;
    // The keyboard's completion handler; s is none when cancelled.
    static void inp_kbd_hndl(char* s);
};

#endif
