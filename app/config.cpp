#include "app/config.h"

#include <string>

#include "app/dialogs/prefs.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"

std::string fontSpec(const ifont* font) {
    if (!font || !font->name) return "";
    std::string spec = font->name;
    if (spec.find(".ttf") == std::string::npos) spec += ".ttf";
    return spec + "," + std::to_string(font->size);
}

void readSettings(Editor& editor, bool haveStartFile) {
    MainScreen& screen = *editor.mainScreen;
    iconfig* config = editor.config;
    // ReadString's text lives in the store; take a copy before the next call.
    std::string font = ReadString(config, "Font", "LiberationMono, 22");
    // Applied before anything is measured or drawn: the first screen is
    // laid out once, in its final font, orientation and labels.
    screen.applyFont(font.c_str());
    SetOrientation(ReadInt(config, "Orient", 0));
    // The screen may have turned: lay out for its new size.
    screen.layout();
    screen.applyLineNumbers(ReadInt(config, "LineNumbers", 0) != 0);
    screen.setOpenLast(ReadInt(config, "OpenLast", 0) != 0);
    screen.setOutlineEnabled(ReadInt(config, "EnableOutline", 0) != 0);
    screen.indentation = ReadInt(config, "Indentation", 2);
    for (int i = MainMenu::recentCount - 1; i >= 0; --i) {
        std::string key = "RF" + std::to_string(i);
        const char* value = ReadString(config, key.c_str(), nullptr);
        if (!value || !*value) continue;
        std::string path = value;
        editor.menu.addRecentFile(path);
        if (i == 0 && screen.openLast && !haveStartFile) {
            screen.loadFile(path, false);
        }
    }
    // The preferences dialog's own keys (quick keys, autosave); this also
    // arms the autosave timer.
    if (screen.prefDialog) screen.prefDialog->load(config);
}

void saveSettings(Editor& editor) {
    if (!editor.config || !editor.mainScreen) return;
    MainScreen& screen = *editor.mainScreen;
    iconfig* config = editor.config;
    std::string font = fontSpec(screen.textDisplay.getFont());
    if (!font.empty()) WriteString(config, "Font", font.c_str());
    WriteInt(config, "Orient", GetOrientation());
    WriteInt(config, "LineNumbers", screen.textDisplay.showLineNumbers ? 1 : 0);
    WriteInt(config, "OpenLast", screen.openLast ? 1 : 0);
    WriteInt(config, "EnableOutline", screen.outlineEnabled ? 1 : 0);
    WriteInt(config, "Indentation", screen.indentation);
    const imenu* recent = editor.menu.recentFiles;
    for (int i = MainMenu::recentCount - 1; i >= 0; --i) {
        if (!recent[i].text) continue;
        std::string key = "RF" + std::to_string(i);
        WriteString(config, key.c_str(), recent[i].text);
    }
    if (screen.prefDialog) screen.prefDialog->save(config);
    SaveConfig(config);
    CloseConfig(config);
    editor.config = nullptr;
}
