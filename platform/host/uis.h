// The concrete platform UIs, with the operations the script front end
// uses to work them by name instead of by coordinates. Each returns false
// and sets *err to a short reason when the request cannot be carried out.
#ifndef KESTO_HOST_UIS_H
#define KESTO_HOST_UIS_H

#include <string>
#include <vector>

#include "ui.h"

namespace host {

class MenuUi : public PlatformUi {
public:
    // Chooses by entry texts through submenus ("Outline", "View"); an
    // absent, unavailable or header entry, or a path ending on a submenu,
    // is an error.
    virtual bool choose(const std::vector<std::string>& path, std::string* err) = 0;
};

class KeyboardUi : public PlatformUi {
public:
    // Replaces the text (cut to the buffer size) and confirms.
    virtual void typeAndConfirm(const std::string& text) = 0;
    // Confirms the text as it stands.
    virtual void confirm() = 0;
    // Direct editing from a PC keyboard (the window front end): insert
    // UTF-8 at the cursor (what does not fit the buffer is dropped, never
    // half a character), delete the character before the cursor, move the
    // cursor by whole characters (to the start or end with a large delta).
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBack() = 0;
    virtual void moveCursor(int delta) = 0;
};

class MessageUi : public PlatformUi {
public:
    virtual void dismiss() = 0;
};

class DialogUi : public PlatformUi {
public:
    // Button 1 or 2 (2 only when the dialog has a second button).
    virtual bool answer(int button, std::string* err) = 0;
};

class FontSelectorUi : public PlatformUi {
public:
    // spec "NAME,SIZE"; the font must be one OpenFont can open.
    virtual bool choose(const std::string& spec, std::string* err) = 0;
};

class RotateUi : public PlatformUi {
public:
    virtual bool choose(int orientation, std::string* err) = 0;
};

class ContentsUi : public PlatformUi {
public:
    // Chooses the entry whose position is position.
    virtual bool choose(long long position, std::string* err) = 0;
};

}  // namespace host

#endif
