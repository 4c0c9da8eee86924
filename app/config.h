// The editor's settings: where its files live, the configuration store,
// reading the settings at start-up and writing them on Quit.
#ifndef KESTO_APP_CONFIG_H
#define KESTO_APP_CONFIG_H

#include <string>

#include "platform/inkview.h"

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

// The open store, from the initialisation event until save_settings; none
// before, after, and when it could not be opened.
extern iconfig* config;

// The start-up settings in their order: font, orientation, switches, indentation,
// the recent files (reopening RF0 when asked) and the preferences' keys.
// Needs mainScreen and config.
void readSettings(bool haveStartFile);

// Writes every key, saves and closes the store. Does nothing without one.
void save_settings();

// The "Font" value for a font: its name, ".ttf" unless the name has it,
// ",", its size. Empty for none.
std::string fontSpec(const ifont* font);

#endif
