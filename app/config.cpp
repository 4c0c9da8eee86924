#include "app/config.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/mainscreen.h"
#include "app/menu.h"
#include "app/prefs.h"

const char* const deviceConfigPath = "/mnt/ext1/system/config/kesto.cfg";
const char* const deviceClipboardPath = "/tmp/kestobuffer.txt";
const char* const deviceAppPath = "/mnt/ext1/system/bin/kesto.app";

iconfig* config = nullptr;

namespace {

// The variable's value when it is set and not empty.
bool fromEnvironment(const char* name, std::string* value) {
    const char* v = std::getenv(name);
    if (!v || !*v) return false;
    *value = v;
    return true;
}

std::string homeFolder() {
    std::string home;
    if (fromEnvironment("HOME", &home)) return home;
    if (const passwd* pw = getpwuid(getuid())) {
        if (pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    }
    return "";
}

}  // namespace

std::string configPath() {
    std::string path;
    if (fromEnvironment("KESTO_CONFIG", &path)) return path;
    std::string base;
    // The XDG rule: a relative value is to be ignored.
    if (!fromEnvironment("XDG_CONFIG_HOME", &base) || base[0] != '/') {
        std::string home = homeFolder();
        if (home.empty()) return deviceConfigPath;
        base = home + "/.config";
    }
    return base + "/kesto/kesto.cfg";
}

std::string clipboardPath() {
    std::string path;
    if (fromEnvironment("KESTO_CLIPBOARD", &path)) return path;
    return deviceClipboardPath;
}

std::string appPath() {
    std::string path;
    if (fromEnvironment("KESTO_APP", &path)) return path;
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
    if (n > 0 && static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), n);
    return deviceAppPath;
}

std::string fontSpec(const ifont* font) {
    if (!font || !font->name) return "";
    std::string spec = font->name;
    if (spec.find(".ttf") == std::string::npos) spec += ".ttf";
    return spec + "," + std::to_string(font->size);
}

void readSettings(bool haveStartFile) {
    MainScreen& screen = *mainScreen;
    // ReadString's text lives in the store; take a copy before the next call.
    std::string font = ReadString(config, "Font", "LiberationMono, 22");
    // Applied before anything is measured or drawn: the first screen is
    // laid out once, in its final font, orientation and labels.
    applyFont(font.c_str());
    SetOrientation(ReadInt(config, "Orient", 0));
    // The screen may have turned: lay out for its new size.
    screen.layout();
    screen.applyLineNumbers(ReadInt(config, "LineNumbers", 0) != 0);
    screen.setOpenLast(ReadInt(config, "OpenLast", 0) != 0);
    screen.setOutlineEnabled(ReadInt(config, "EnableOutline", 0) != 0);
    screen.indentation = ReadInt(config, "Indentation", 2);
    for (int i = 9; i >= 0; --i) {
        std::string key = "RF" + std::to_string(i);
        const char* value = ReadString(config, key.c_str(), nullptr);
        if (!value || !*value) continue;
        std::string path = value;
        add_recent_file(path);
        if (i == 0 && screen.openLast && !haveStartFile) {
            screen.loadFile(path, false);
        }
    }
    // The preferences dialog's own keys (quick keys, autosave); this also
    // arms the autosave timer.
    if (screen.prefDialog) screen.prefDialog->load(config);
}

void save_settings() {
    if (!config || !mainScreen) return;
    MainScreen& screen = *mainScreen;
    std::string font = fontSpec(screen.textDisplay.getFont());
    if (!font.empty()) WriteString(config, "Font", font.c_str());
    WriteInt(config, "Orient", GetOrientation());
    WriteInt(config, "LineNumbers", screen.textDisplay.showLineNumbers ? 1 : 0);
    WriteInt(config, "OpenLast", screen.openLast ? 1 : 0);
    WriteInt(config, "EnableOutline", screen.outlineEnabled ? 1 : 0);
    WriteInt(config, "Indentation", screen.indentation);
    for (int i = 9; i >= 0; --i) {
        if (!recentFiles[i].text) continue;
        std::string key = "RF" + std::to_string(i);
        WriteString(config, key.c_str(), recentFiles[i].text);
    }
    if (screen.prefDialog) screen.prefDialog->save(config);
    SaveConfig(config);
    CloseConfig(config);
    config = nullptr;
}
