/*
 * Lets a person bind device keys to the quick actions and choose an autosave interval, and keeps
 * the autosave timer in step with that choice. Values go round in a loop: load fills the bindings
 * and the autosave box from the store, showPrefs turns bindings into box texts, close turns the
 * texts back into bindings, and save writes them out. The autosave box's text is itself the stored
 * setting, and the interval in milliseconds is derived from it on load and on close.
 */
#include "app/dialogs/prefs.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/view/platformcallbacks.h"

// Each name is both the key in bindings and the key in the settings store. The order is shared
// with boxOf and with the labels in layout, so a new action goes at the same index in all three.
const char* const KestoPref::actions[quickActionCount] = {"ViewOutline", "QuickSave", "InsertAfter",
                                                          "OpenMenu"};

namespace {

const char* const timerName = "KESTOAUSTIMER";

void makeLabel(PBLabel& label) {
    label.setFocusable(false);
    label.border = false;
}

}  // namespace

// close finds a code by its shown name, so the names in keyNames must differ from one another.
KestoPref::KestoPref()
    : PBDialog("Quick Keys"),
      keyNames{{0, "None"},  {1, "Power"}, {8, "Delete"}, {21, "-"},     {22, "+"},
               {23, "Menu"}, {27, "Back"}, {28, "Prev2"}, {29, "Next2"}, {30, "Music"}},
      viewOutlineLabel("View Outline", this),
      quickSaveLabel("Quick Save", this),
      insertAfterLabel("Insert After", this),
      openMenuLabel("Open Menu", this),
      viewOutlineBox("", this),
      quickSaveBox("", this),
      insertAfterBox("", this),
      openMenuBox("", this),
      closeButton("Close", this),
      autosaveLabel("Autosave Int", this),
      autosaveBox("", this) {
    std::vector<std::string> keys;
    for (const auto& k : keyNames) keys.push_back(k.second);
    for (PBLabel* l :
         {&viewOutlineLabel, &quickSaveLabel, &insertAfterLabel, &openMenuLabel, &autosaveLabel})
        makeLabel(*l);
    for (int a = 0; a < quickActionCount; ++a) boxOf(a)->choices = keys;
    autosaveBox.choices = {"-", "1 min", "5 min", "10 min", "30 min"};
    // Values are picked from the box's menu, never typed.
    for (PBComboBox* b :
         {&viewOutlineBox, &quickSaveBox, &insertAfterBox, &openMenuBox, &autosaveBox})
        b->input.setFocusable(false);
    // The order of the children is the order the focus moves in.
    addChild(&viewOutlineLabel);
    addChild(&quickSaveLabel);
    addChild(&insertAfterLabel);
    addChild(&openMenuLabel);
    addChild(&viewOutlineBox);
    addChild(&quickSaveBox);
    addChild(&insertAfterBox);
    addChild(&openMenuBox);
    addChild(&closeButton);
    addChild(&autosaveLabel);
    addChild(&autosaveBox);
    closeButton.clicked.connect(sigc::mem_fun(*this, &KestoPref::onCloseClicked));
}

// A timer still pending must not outlive the dialog that set it.
KestoPref::~KestoPref() { ClearTimer(platformCallbacks.autosaveDue); }

PBComboBox* KestoPref::boxOf(int action) {
    PBComboBox* boxes[quickActionCount] = {&viewOutlineBox, &quickSaveBox, &insertAfterBox,
                                           &openMenuBox};
    return boxes[action];
}

void KestoPref::onCloseClicked(PBButton* /*button*/) { close(true); }

void KestoPref::layout() {
    int w = ScreenWidth();
    int t = captionBarHeight();
    setGeometry((w - 400) / 2, 100, 400, 10);
    int left = x;
    auto row = [t](int k) { return 100 + t + 5 + 30 * k; };
    PBLabel* labels[quickActionCount] = {&viewOutlineLabel, &quickSaveLabel, &insertAfterLabel,
                                         &openMenuLabel};
    for (int k = 0; k < quickActionCount; ++k) {
        labels[k]->setGeometry(left + 5, row(k), 190, 25);
        boxOf(k)->setGeometry(left + 200, row(k), 190, 25);
    }
    autosaveLabel.setGeometry(left + 5, row(4), 190, 25);
    autosaveBox.setGeometry(left + 200, row(4), 190, 25);
    closeButton.setGeometry(left + 200, row(5), 190, 25);
    // The final height fits the rows: with a caption of 30 the Close button spans 285 to 310 and
    // the dialog ends at 345.
    setGeometry(left, 100, 400, 2 * t + 185);
}

void KestoPref::showPrefs() {
    // The boxes are not repainted one by one: show repaints the dialog.
    for (int a = 0; a < quickActionCount; ++a) {
        auto it = bindings.find(actions[a]);
        int code = it == bindings.end() ? 0 : it->second;
        // A code from an edited settings file that names no key shows as an
        // empty choice.
        std::string name = keyNames[code];
        boxOf(a)->setText(name);
    }
    show(nullptr);
}

// The choices are taken whatever accepted says; it is only handed on to the base.
void KestoPref::close(bool accepted) {
    for (const auto& key : keyNames) {
        // The empty name stands for every code that names no key; taking it
        // for one code would rebind an action to another code it never had.
        if (key.second.empty()) continue;
        for (int a = 0; a < quickActionCount; ++a) {
            if (boxOf(a)->getText() == key.second) bindings[actions[a]] = key.first;
        }
    }
    applyAutosave();
    PBDialog::close(accepted);
}

void KestoPref::load(iconfig* store) {
    for (const char* action : actions) bindings[action] = ReadInt(store, action, 0);
    const char* interval = ReadString(store, "AutosaveInt", "-");
    autosaveBox.setText(interval ? interval : "-");
    applyAutosave();
}

void KestoPref::save(iconfig* store) {
    for (const char* action : actions) {
        auto it = bindings.find(action);
        WriteInt(store, action, it == bindings.end() ? 0 : it->second);
    }
    WriteString(store, "AutosaveInt", autosaveBox.getText().c_str());
}

// Reads the leading digits as minutes: "5 min" gives 300000, "-" gives 0. The limit is checked
// after each digit, so the sum cannot overflow however long the text is; from 35792 minutes up the
// result is 2147460000, the last whole minute that fits an int.
int KestoPref::intervalMs(const std::string& text) {
    int64_t minutes = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        minutes = minutes * 10 + (c - '0');
        // Beyond what the platform's millisecond count can hold.
        if (minutes * 60000 > INT_MAX) return INT_MAX / 60000 * 60000;
    }
    return static_cast<int>(minutes * 60000);
}

void KestoPref::applyAutosave() {
    // Cleared first because rearmAutosave sets nothing for 0: after a change from "5 min" to "-"
    // the old timer would still fire.
    ClearTimer(platformCallbacks.autosaveDue);
    // An interval of 0 would save without pause: off, like "-".
    autosaveInterval = intervalMs(autosaveBox.getText());
    rearmAutosave();
}

// Starts the timer again from the interval already worked out, without reading the box.
void KestoPref::rearmAutosave() {
    if (autosaveInterval > 0)
        SetWeakTimer(timerName, platformCallbacks.autosaveDue, autosaveInterval);
}
