// Where the editor's own files live: the settings, the subtree clipboard
// and the program that follows "LNK:" links.
#ifndef KESTO_APP_DOCUMENT_PATHS_H
#define KESTO_APP_DOCUMENT_PATHS_H

#include <string>

// Where the device keeps them; the host build takes each from the
// environment instead, so that tests and desktop users keep their own.
extern const char* const deviceConfigPath;     // /mnt/ext1/system/config/kesto.cfg
extern const char* const deviceClipboardPath;  // /tmp/kestobuffer.txt
extern const char* const deviceAppPath;        // /mnt/ext1/system/bin/kesto.app

// KESTO_CONFIG, else kesto/kesto.cfg in $XDG_CONFIG_HOME (or ~/.config).
std::string configPath();
// KESTO_CLIPBOARD, else /tmp/kestobuffer.txt.
std::string clipboardPath();
// KESTO_APP, else the running executable (a second window on a desktop).
std::string appPath();

#endif
