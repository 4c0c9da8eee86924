// Random sessions: the editor in process on the headless emulator, driven
// by random keys, taps, menu entries and answers to whatever platform UI is
// open. After every step with no platform UI open the glass must be what a
// repaint draws, with nothing drawn and left unshown (the e-ink rule).
//
//   kesto_random_sessions SEED STEPS
//
// It runs in the current folder, which it takes as its own: start.txt is
// the document it starts on (as doc.txt), start.cfg the settings it starts
// with (as kesto.cfg), and the clipboard and whatever the session saves go
// there too. run.log gets each command before it is carried out, so a
// crash leaves the command that caused it; at the end replay.session holds
// the commands carried out, a session script that plays the run again from
// copies of start.txt and start.cfg. On a fault it also writes glass.png
// (what the glass shows), repaint.png (what a repaint draws) and trace.txt,
// and exits with status 1.
//
// The file chooser can walk anywhere and save there: tests/random/run.sh
// runs it as an unprivileged user who can write nowhere else.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/document/cmdline.h"
#include "app/kesto.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "platform/host/emulator.h"
#include "platform/host/png.h"
#include "platform/host/screen.h"
#include "platform/inkview.h"
#include "tests/support/startkesto.h"
#include "toolkit/pbdialog.h"

namespace {

std::FILE* logFile = nullptr;
std::mt19937 rng;

unsigned pick(unsigned n) { return static_cast<unsigned>(rng() % n); }

// The commands carried out, for replay.session.
std::vector<std::string> played;

// Writes the line to the log before running it, so that a crash leaves
// the line that caused it.
void play(const std::string& line) {
    std::fprintf(logFile, "%s\n", line.c_str());
    std::fflush(logFile);
    std::string why;
    // A command the state did not allow (an entry that is not there) is
    // fine: the next step picks again.
    if (emu::command(line, &why))
        played.push_back(line);
    else
        std::fprintf(logFile, "# refused: %s\n", why.c_str());
}

std::string randomText() {
    static const char* pieces[] = {
        "word",  " ",     "  ",    "#",       "\\t",
        "тест",  "Δέλτα", "LNK:",  "x.txt",   "/",
        "..",    "\\x01", "a b c", "       ", "0",
        "99999", "-1",    "\\\\",  "\\\"",    "long line of some length to wrap over the row "};
    std::string s;
    for (unsigned n = pick(8); n > 0; --n) s += pieces[pick(20)];
    return s;
}

const char* anyKey() {
    static const char* keys[] = {"OK",    "UP",     "DOWN",  "LEFT",  "RIGHT", "BACK",
                                 "MENU",  "DELETE", "PLUS",  "MINUS", "PREV",  "NEXT",
                                 "PREV2", "NEXT2",  "MUSIC", "POWER"};
    return keys[pick(16)];
}

// Keys a list-like UI (a menu, the contents, the font list) answers to,
// biased towards moving and choosing.
const char* listKey() {
    static const char* keys[] = {"DOWN", "DOWN", "DOWN", "UP", "OK", "OK", "RIGHT", "BACK"};
    return keys[pick(8)];
}

// The entries the last menu offered, as `menu` paths: its leaves other
// than headers, separators and unavailable ones.
std::vector<std::string> menuPaths() {
    const std::vector<std::string>& t = emu::trace();
    size_t open = t.size();
    while (open > 0 && t[open - 1].rfind("OpenMenu", 0) != 0) --open;
    std::vector<std::string> paths, names;
    for (size_t k = open; k < t.size() && t[k].rfind("  ", 0) == 0; ++k) {
        const std::string& line = t[k];
        size_t depth = line.find_first_not_of(' ') / 2 - 1;
        int kind = std::atoi(line.c_str());
        size_t q = line.find('"');
        if (q == std::string::npos) continue;
        // The trace escapes quotes and backslashes; the entries' own texts
        // are what `menu` names.
        std::string name;
        for (size_t c = q + 1; c + 1 < line.size(); ++c) {
            if (line[c] == '\\' && c + 2 < line.size()) ++c;
            name += line[c];
        }
        names.resize(depth);
        if (kind == 5) {
            names.push_back(name);
            continue;
        }
        if (kind == 1 || kind == 6 || kind == 128 || name.empty()) continue;
        // Quit ends the run: rarely, so that runs go deep.
        if (name == "Quit" && pick(10) != 0) continue;
        std::string path;
        for (const std::string& n : names) path += n + " > ";
        paths.push_back(path + name);
    }
    return paths;
}

void step() {
    int w = ScreenWidth(), h = ScreenHeight();
    std::string ui = emu::openUi();
    std::string x = std::to_string(pick(static_cast<unsigned>(w)));
    std::string y = std::to_string(pick(static_cast<unsigned>(h)));
    std::vector<std::string> paths = ui == "menu" ? menuPaths() : std::vector<std::string>();
    if (!paths.empty() && pick(3) != 0) {
        play("menu " + paths[pick(static_cast<unsigned>(paths.size()))]);
    } else if (ui == "menu" || ui == "contents" || ui == "fonts") {
        if (pick(10) == 0)
            play("tap " + x + " " + y);
        else
            play(std::string("key ") + listKey());
    } else if (ui == "keyboard") {
        unsigned r = pick(10);
        play(r == 0   ? std::string("cancel")
             : r == 1 ? std::string("enter")
                      : "type " + randomText());
    } else if (ui == "dialog") {
        play("answer " + std::to_string(1 + pick(3)));
    } else if (ui == "message") {
        play(pick(2) ? "dismiss" : "wait 60000");
    } else if (ui == "rotate") {
        play(pick(4) ? "rotate " + std::to_string(pick(4)) : "cancel");
    } else if (!ui.empty()) {
        play("cancel");
    } else {
        switch (pick(12)) {
            case 0:
            case 1:
            case 2:
            case 3: play(std::string("key ") + anyKey()); break;
            case 4: play("hold OK"); break;
            case 5: play(std::string("hold ") + anyKey() + " " + std::to_string(pick(4))); break;
            case 6:
            case 7: play("tap " + x + " " + y); break;
            case 8: play("longtap " + x + " " + y); break;
            case 9: play("wait " + std::to_string(pick(3) ? 500 : 120000)); break;
            default: play(std::string("key ") + (pick(2) ? "DOWN" : "UP")); break;
        }
    }
}

// How often each kind of trace line came: what the run reached.
std::map<std::string, long> reached;

bool ended(size_t& seen) {
    const std::vector<std::string>& t = emu::trace();
    bool closed = false;
    for (; seen < t.size(); ++seen) {
        if (t[seen].rfind("  ", 0) != 0) ++reached[t[seen].substr(0, t[seen].find(' '))];
        closed = closed || t[seen] == "CloseApp";
    }
    return closed;
}

// The e-ink rule, with no platform UI open: nothing drawn waits for an
// update, and a repaint of the main screen and the dialog over it would
// change nothing on the glass. Returns what it found, or "".
std::string glassProblem() {
    if (!emu::openUi().empty() || !editor().mainScreen) return "";
    host::Screen& screen = host::Screen::get();
    size_t n = static_cast<size_t>(screen.width()) * static_cast<size_t>(screen.height());
    auto differing = [&] {
        // Most often the same: memcmp says so fast, even under the sanitizers.
        if (std::memcmp(screen.frame(), screen.display(), n) == 0) return 0L;
        long d = 0;
        for (size_t i = 0; i < n; ++i) d += screen.frame()[i] != screen.display()[i];
        return d;
    };
    long unshown = differing();
    std::vector<uint8_t> kept = screen.save(screen.bounds());
    editor().mainScreen->paint();
    if (PBDialog::dlg && PBDialog::dlg->visible) PBDialog::dlg->paint();
    long stale = differing();
    if (unshown || stale) {
        // The glass, and what a repaint draws: the difference is the fault.
        host::writeGreyPng("glass.png", screen.display(), screen.width(), screen.height());
        host::writeGreyPng("repaint.png", screen.frame(), screen.width(), screen.height());
        if (std::FILE* f = std::fopen("trace.txt", "w")) {
            for (const std::string& line : emu::trace()) std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
    screen.restore(screen.bounds(), kept);
    if (unshown == 0 && stale == 0) return "";
    return std::to_string(unshown) + " pixels drawn and not shown, " + std::to_string(stale) +
           " stale";
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(2);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SEED STEPS\n", argv[0]);
        return 2;
    }
    rng.seed(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    long steps = std::strtol(argv[2], nullptr, 10);
    char cwd[4096];
    logFile = std::fopen("run.log", "w");
    if (!logFile || !getcwd(cwd, sizeof cwd)) {
        std::perror("run.log");
        return 2;
    }
    std::string dir = cwd;
    setenv("HOME", dir.c_str(), 1);
    setenv("KESTO_CONFIG", (dir + "/kesto.cfg").c_str(), 1);
    setenv("KESTO_CLIPBOARD", (dir + "/clipboard.txt").c_str(), 1);
    setenv("KESTO_STATE", (dir + "/state").c_str(), 1);
    // A link would start a second editor: here it starts nothing.
    setenv("KESTO_APP", (dir + "/no-such-program").c_str(), 1);

    // Sizes on both sides of a power of ten, where a line more or less
    // makes every line-number label wider or narrower.
    static const int sizes[] = {0, 1, 9, 10, 99, 100, 300, 999, 1000, 3000};
    int rows = sizes[pick(10)];
    std::string text;
    for (int i = 0; i < rows; ++i) {
        if (pick(50) == 0) {
            text += "LNK:doc.txt\n";
            continue;
        }
        text += std::string(static_cast<size_t>(pick(3)) * 2, ' ') + randomText() + "\n";
    }
    writeFile(dir + "/doc.txt", text);
    writeFile(dir + "/start.txt", text);
    // Now and then settings to start with, which the editor applies before
    // its first screen: line numbers, outline mode, a turned screen, a font,
    // quick keys (OK, Down, Menu, Delete) and autosave.
    std::string settings;
    static const char* fonts[] = {"LiberationSans,18", "LiberationSerif, 30", "LiberationMono,12"};
    static const int quickKeys[] = {10, 18, 23, 8};
    if (pick(2)) settings += "LineNumbers=1\n";
    if (pick(2)) settings += "EnableOutline=1\n";
    if (pick(3) == 0) settings += "Orient=" + std::to_string(pick(4)) + "\n";
    if (pick(3) == 0) settings += std::string("Font=") + fonts[pick(3)] + "\n";
    if (pick(4) == 0) settings += "QuickSave=" + std::to_string(quickKeys[pick(4)]) + "\n";
    if (pick(4) == 0) settings += "ViewOutline=" + std::to_string(quickKeys[pick(4)]) + "\n";
    if (pick(4) == 0) settings += "AutosaveInt=1\n";
    writeFile(dir + "/kesto.cfg", settings);
    writeFile(dir + "/start.cfg", settings);
    std::fprintf(logFile, "#!args doc.txt\n");
    startKestoOn(dir + "/doc.txt");
    size_t seen = 0;
    // The run ends at the first fault, or when the program ends.
    long s = 0;
    std::string problem;
    for (; s < steps && problem.empty(); ++s) {
        step();
        problem = glassProblem();
        if (ended(seen)) {
            std::fprintf(logFile, "# the program ended\n");
            break;
        }
    }
    if (!problem.empty()) {
        std::fprintf(logFile, "# FAULT: %s\n", problem.c_str());
        std::fprintf(stderr, "seed %s, step %ld: %s\n", argv[1], s, problem.c_str());
    }
    std::fprintf(logFile, "# %ld steps\n", s);
    if (std::FILE* f = std::fopen("replay.session", "w")) {
        std::fprintf(f, "#!args doc.txt\n");
        for (const std::string& line : played) std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
    ended(seen);
    for (const auto& [kind, n] : reached) std::fprintf(logFile, "# %6ld %s\n", n, kind.c_str());
    resetKesto();
    return problem.empty() ? 0 : 1;
}
