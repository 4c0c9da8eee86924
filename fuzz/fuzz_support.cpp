/*
 * Gives fuzz targets a private folder and an editor running headless on their bytes. The first
 * call of scratch() makes the folder and redirects the environment and working folder; at(),
 * put(), get() and startEditor() reach it through that call, so none needs separate setup. put()
 * and check() end the process on failure.
 */
#include "fuzz/fuzz_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/document/cmdline.h"
#include "app/kesto.h"
#include "app/state/editor.h"
#include "platform/host/emulator.h"

namespace fuzz {

namespace {

std::string made;

void removeScratch() {
    std::error_code ec;
    if (!made.empty()) std::filesystem::remove_all(made, ec);
}

}  // namespace

const std::string& scratch() {
    if (!made.empty()) return made;
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the X's in place, so the template must be a writable string.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kesto-fuzz-XXXXXX";
    if (!mkdtemp(&tmpl[0])) {
        std::perror("kesto-fuzz: scratch folder");
        std::abort();
    }
    made = tmpl;
    // Registered after made is constructed, so it runs before made is destroyed.
    std::atexit(removeScratch);
    setenv("KESTO_CONFIG", (made + "/config/kesto.cfg").c_str(), 1);
    setenv("KESTO_CLIPBOARD", (made + "/kestobuffer.txt").c_str(), 1);
    setenv("KESTO_APP", (made + "/bin/kesto.app").c_str(), 1);
    setenv("KESTO_STATE", (made + "/state").c_str(), 1);
    if (chdir(made.c_str()) != 0) std::abort();
    return made;
}

std::string at(const std::string& name) { return scratch() + "/" + name; }

void put(const std::string& name, const std::string& bytes) {
    std::ofstream out(at(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out buffered errors; a failed open or write also shows here.
    if (!out.flush()) {
        std::perror("kesto-fuzz: writing a scratch file");
        std::abort();
    }
}

std::string get(const std::string& name) {
    std::ifstream in(at(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void startEditor(const std::string& bytes) {
    resetKesto();
    emu::reset();
    put("doc.txt", bytes);
    // Static, so the path argv points to outlives this call.
    static std::string file;
    file = at("doc.txt");
    static char name[] = "kesto";
    char* argv[] = {name, &file[0], nullptr};
    editor().commandLine = parseCommandLine(2, argv);
    emu::start(main_iv_handler);
}

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "kesto-fuzz: %s\n", what);
    std::abort();
}

// With ',' the input "a,,b" gives "a", "" and "b"; then empty() is true.
std::string Input::until(char sep) {
    const uint8_t* start = p_;
    while (p_ < end_ && *p_ != static_cast<uint8_t>(sep)) ++p_;
    std::string out(reinterpret_cast<const char*>(start), static_cast<size_t>(p_ - start));
    if (p_ < end_) ++p_;
    return out;
}

}  // namespace fuzz
