// The editor's settings: reading them from the store at start-up and
// writing them back on Quit.
#ifndef KESTO_APP_CONFIG_H
#define KESTO_APP_CONFIG_H

#include <string>

#include "platform/inkview.h"

class Editor;

// The start-up settings in their order: font, orientation, switches,
// indentation, the recent files (reopening RF0 when asked) and the
// preferences' keys. Needs the editor's main screen and store.
void readSettings(Editor& editor, bool haveStartFile);

// Writes every key, saves and closes the store. Does nothing without a
// store or a main screen.
void saveSettings(Editor& editor);

// The "Font" value for a font: its name, ".ttf" unless the name has it,
// ",", its size. Empty for none.
std::string fontSpec(const ifont* font);

#endif
