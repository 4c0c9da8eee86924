// The preferences: the quick-key bindings the main screen consults on every
// key release. The dialog that edits them, and the autosave interval, come
// with the quick-keys work; until then nothing binds a key and every action
// counts as key code 0 (no key).
#ifndef KESTO_APP_PREFS_H
#define KESTO_APP_PREFS_H

#include <map>
#include <string>

class KestoPref {
public:
    // Action name ("ViewOutline", "QuickSave", "InsertAfter", "OpenMenu") to
    // key code; an action without an entry has no key.
    std::map<std::string, int> bindings;
};

#endif
