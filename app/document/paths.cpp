/*
 * Works out the paths afresh at each call, an environment variable first and a fixed device path
 * last; none is checked to exist.
 */
#include "app/document/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

const char* const deviceConfigPath = "/mnt/ext1/system/config/kesto.cfg";
const char* const deviceClipboardPath = "/tmp/kestobuffer.txt";
const char* const deviceAppPath = "/mnt/ext1/system/bin/kesto.app";

namespace {

// The variable's value when it is set and not empty.
bool fromEnvironment(const char* name, std::string* value) {
    const char* v = std::getenv(name);
    if (!v || !*v) return false;
    *value = v;
    return true;
}

// HOME wins over the password database; empty when neither names a folder.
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
        // An empty home would otherwise give /.config/kesto/kesto.cfg, at the root of the file
        // system.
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
    // readlink adds no zero byte and cuts a long path silently, so a full buffer counts as cut:
    // 4095 bytes are taken, 4096 give the device path.
    if (n > 0 && static_cast<size_t>(n) < buf.size()) return std::string(buf.data(), n);
    return deviceAppPath;
}
