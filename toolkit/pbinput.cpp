#include "toolkit/pbinput.h"

#include <climits>
#include <cstring>
#include <utility>

#include "platform/inkview.h"
#include "toolkit/pbdialog.h"

PBInput* PBInput::inp = nullptr;
std::vector<char> PBInput::kbdBuffer(PBInput::typingRoom, '\0');

PBInput::PBInput(std::string text, PBWidget* parent) : PBLabel(std::move(text), parent) {
    setFocusable(true);
    border = true;
}

PBInput::~PBInput() {
    if (inp == this) inp = nullptr;
}

int PBInput::handle(int type, int par1, int par2) {
    bool opens =
        (type == EVT_KEYPRESS && par1 == KEY_OK) || (type == EVT_POINTERUP && contains(par1, par2));
    if (!opens || !focusable) return PBLabel::handle(type, par1, par2);
    // The platform takes the size as an int; a text that leaves no room
    // for it to count cannot be edited, but is never cut.
    if (text.size() > static_cast<size_t>(INT_MAX - typingRoom)) return 1;
    inp = this;
    // The text plus room to type, as the line editor gives: a fixed
    // buffer would cut a long text, or leave a nearly full one no room.
    size_t size = text.size() + static_cast<size_t>(typingRoom);
    if (kbdBuffer.size() < size) kbdBuffer.resize(size);
    std::memcpy(kbdBuffer.data(), text.c_str(), text.size() + 1);
    OpenKeyboard("", kbdBuffer.data(), static_cast<int>(size), 0, inp_kbd_hndl);
    return 1;
}

void PBInput::inp_kbd_hndl(char* s) {
    PBInput* field = inp;
    if (!field) return;
    // What keyboardDone or an edited slot repaints of the dialog shows the
    // field as well: one update in the end.
    PBDialog::RepaintBatch batch(PBDialog::dialogOf(field));
    if (s) {
        field->setText(s);
        PBDialog::repaint(field);
    }
    if (field->keyboardDone) field->keyboardDone(s);
    field->edited.emit(field);
}
