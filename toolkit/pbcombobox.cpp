#include "toolkit/pbcombobox.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "toolkit/pbdialog.h"

imenu* PBComboBox::choiceMenu = nullptr;
PBComboBox* PBComboBox::menuOwner = nullptr;

namespace {

// Storage of the texts of choiceMenu's records.
std::vector<std::string>& choiceMenuTexts() {
    static std::vector<std::string> texts;
    return texts;
}

// What is added to a record's index to give the choice's position: 0
// unless the history is longer than a 16-bit index can count, when the
// menu lists the newest choices and numbers them from the oldest listed.
size_t choiceMenuBase = 0;

}  // namespace

PBComboBox::PBComboBox(std::string text, PBWidget* parent)
    : PBWidget(std::move(text), parent), input("", this), button(">", this) {
    input.border = true;
    border = false;
    addChild(&input);
    addChild(&button);
    input.edited.connect(sigc::mem_fun(*this, &PBComboBox::onInputEdited));
    button.clicked.connect(sigc::mem_fun(*this, &PBComboBox::openChoices));
}

PBComboBox::~PBComboBox() {
    if (menuOwner == this) menuOwner = nullptr;
}

void PBComboBox::setGeometry(int nx, int ny, int nwidth, int nheight) {
    PBWidget::setGeometry(nx, ny, nwidth, nheight);
    input.setGeometry(nx, ny, nwidth - nheight - 1, nheight);
    button.setGeometry(nx + nwidth - nheight, ny, nheight, nheight);
}

std::string PBComboBox::getText() { return input.getText(); }

void PBComboBox::setText(const std::string& t) {
    input.setText(t);
    input.edited.emit(&input);
}

void PBComboBox::onInputEdited(PBInput* /*field*/) {
    const std::string& t = input.text;
    if (std::find(choices.begin(), choices.end(), t) == choices.end()) choices.push_back(t);
    changed.emit(this);
}

void PBComboBox::openChoices(PBButton* /*button*/) {
    menuOwner = this;
    delete[] choiceMenu;
    choiceMenu = nullptr;
    // A record's index is 16 bits wide: a longer history lists only its
    // newest entries, whose indices are then counted from choiceMenuBase.
    size_t total = choices.size();
    size_t n = std::min(total, static_cast<size_t>(SHRT_MAX) + 1);
    choiceMenuBase = total - n;
    std::vector<std::string>& texts = choiceMenuTexts();
    texts.assign(choices.rbegin(), choices.rbegin() + n);
    choiceMenu = new imenu[n + 1];
    for (size_t k = 0; k < n; ++k) {
        choiceMenu[k].type = ITEM_ACTIVE;
        choiceMenu[k].index = static_cast<short>(total - 1 - k - choiceMenuBase);
        choiceMenu[k].text = &texts[k][0];
        choiceMenu[k].submenu = nullptr;
    }
    choiceMenu[n].type = ITEM_END;
    choiceMenu[n].index = 0;
    choiceMenu[n].text = nullptr;
    choiceMenu[n].submenu = nullptr;
    OpenMenu(choiceMenu, 0, x, y + getHeight(), onChoice);
}

void PBComboBox::onChoice(int index) {
    PBComboBox* owner = menuOwner;
    if (!owner || index < 0) return;
    size_t position = static_cast<size_t>(index) + choiceMenuBase;
    if (position >= owner->choices.size()) return;
    // A changed slot that repaints the dialog (the file chooser reading its
    // folder again) shows the box with it: one update in the end.
    PBDialog::RepaintBatch batch(PBDialog::dialogOf(owner));
    owner->input.setText(owner->choices[position]);
    owner->changed.emit(owner);
    PBDialog::repaint(owner);
}
