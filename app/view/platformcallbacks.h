// The editor's platform callbacks as the parts that hand them to the
// platform (the keyboard, the menu, the timer, the contents view) see
// them: a table defined with the callbacks themselves, in app/callbacks.cpp,
// which sits above every part that needs one.
#ifndef KESTO_APP_VIEW_PLATFORMCALLBACKS_H
#define KESTO_APP_VIEW_PLATFORMCALLBACKS_H

struct PlatformCallbacks {
    void (*lineEdited)(char* text);             // edit_kbd_hndl
    void (*menuChosen)(int index);              // menu_handler
    void (*fontChosen)(char* spec);             // font_handler
    void (*rotated)(int orientation);           // rotate_handler
    void (*quitAnswered)(int button);           // quit_dialog_handler
    void (*outlineChosen)(long long position);  // outline_toc_hndl
    void (*autosaveDue)();                      // aus_timer
    void (*recoveryAnswered)(int button);       // recover_dialog_handler
};

extern const PlatformCallbacks platformCallbacks;

#endif
