// Random editing sessions killed at random points: after each kill the next
// start must give back the document as the last acknowledged command left
// it, with its undo history.
//
//   kesto_killed_sessions KESTO SEED
//
// In the working folder (a fresh one, the program's own): plays a random
// session in process to write its script (every command followed by a
// marker, a menu opened and closed), with the document after each command;
// runs KESTO on the script and kills it with SIGKILL once its trace has
// reached a random length; from the trace, which must repeat the one played
// in process, tells which lines were handled whole (the markers, and every
// line after which the trace goes on); then starts the editor in process on
// what the killed one left, answers the recovery question with Yes and
// compares. The seed picks a
// variant too: 0 as killed, 1 a torn record appended to the journal (what a
// kill in the middle of a write leaves), 2 the file changed on disk since.
// Exits 0 on a match, 1 with the difference on standard error.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/cmdline.h"
#include "app/document/journal.h"
#include "app/kesto.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "platform/host/emulator.h"
#include "tests/support/startkesto.h"

namespace {

std::mt19937 rng;

int pick(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

const char* const words[] = {"слово", "word", "текст", "line", "пункт", "x", "строка", "item"};

// A line with a little indentation (outline levels) and a non-ASCII word,
// so that every conversion changes every line.
std::string randomLine() {
    std::string s(static_cast<size_t>(pick(3)) * 2, ' ');
    s += words[pick(8) & ~1];
    int n = pick(4);
    for (int i = 0; i < n; ++i) s += std::string(" ") + words[pick(8)];
    return s;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

PBTextDisplay& view() { return editor().mainScreen->textDisplay; }

std::vector<std::string> rows() {
    std::vector<std::string> out;
    for (size_t i = 0; i < view().rowCount(); ++i)
        out.push_back(view().rowString(static_cast<int>(i)));
    return out;
}

// The document after one more Undo, on a copy: the editor's own stays.
std::vector<std::string> rowsAfterUndo() {
    Document& doc = view().document;
    Document copy;
    LineStore lines;
    for (size_t i = 0; i < doc.size(); ++i) lines.append(doc.text(i));
    copy.replace(std::move(lines), std::string());
    for (const UndoRecord& r : doc.undoStack()) copy.pushUndo(r);
    copy.undo();
    std::vector<std::string> out;
    for (size_t i = 0; i < copy.size(); ++i) out.push_back(copy.string(static_cast<int>(i)));
    return out;
}

int openMenus(const std::vector<std::string>& trace) {
    int n = 0;
    for (const std::string& l : trace)
        if (l.rfind("OpenMenu ", 0) == 0) ++n;
    return n;
}

struct State {
    std::vector<std::string> rows, undone;
    int row = -1;
    bool canUndo = false;
    // The trace's length after the line.
    size_t traceEnd = 0;
};

struct Session {
    std::vector<std::string> script;
    // For the k-th menu opened (in order): how many commands were done then.
    std::vector<int> doneAtMenu;
    // The state after each line played, the first as it started.
    std::vector<State> after;
    // Where in after each command's marker ended: k commands done.
    std::vector<size_t> doneAt;
};

State now() {
    State s;
    s.rows = rows();
    s.row = view().selectedIndex();
    s.canUndo = !view().document.undoStack().empty();
    s.undone = s.canUndo ? rowsAfterUndo() : s.rows;
    return s;
}

// Plays lines in process; what could not be done closes its platform UI.
// Records what was played and the menus it opened.
void play(Session& s, const std::vector<std::string>& lines, int done) {
    for (const std::string& line : lines) {
        size_t before = emu::trace().size();
        std::string why;
        bool ok = emu::command(line, &why);
        if (ok) s.script.push_back(line);
        if (ok) {
            s.after.push_back(now());
            s.after.back().traceEnd = emu::trace().size();
        }
        std::vector<std::string> added(emu::trace().begin() + static_cast<long>(before),
                                       emu::trace().end());
        for (int k = openMenus(added); k > 0; --k) s.doneAtMenu.push_back(done);
        if (ok) continue;
        if (!emu::openUi().empty()) play(s, {"cancel"}, done);
        return;
    }
}

std::vector<std::string> randomCommand(int& conversions) {
    std::string text = "type " + randomLine();
    static const char* const outline[] = {"Move Up Subtree", "Move Down Subtree",
                                          "Promote Subtree", "Demote Subtree",
                                          "Delete Subtree",  "Cut Subtree",
                                          "Copy Subtree",    "Insert/Paste Sibling Subtree Before"};
    static const char* const codePages[] = {"cp1251", "cp866", "koi8-r"};
    switch (pick(16)) {
        case 0:
        case 1: return {"key DOWN"};
        case 2: return {"key UP"};
        case 3:
        case 4: return {"key OK", text};
        case 5: return {"hold OK", "menu Edit > Insert After", text};
        case 6: return {"hold OK", "menu Edit > Insert Before", text};
        case 7: return {"hold OK", "menu Edit > Copy Line"};
        case 8: return {"hold OK", "menu Edit > Delete"};
        case 9:
        case 10: return {"hold OK", "menu Undo"};
        case 11:
        case 12: return {"hold OK", std::string("menu Edit Outline > ") + outline[pick(8)]};
        case 13:
            if (conversions++ < 2)
                return {"hold OK", std::string("menu File > Convert from > ") + codePages[pick(3)]};
            return {"key DOWN"};
        case 14: return {"key MUSIC"};   // the quick save
        default: return {"wait 60000"};  // the autosave
    }
}

bool fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return false;
}

std::string show(const std::vector<std::string>& rows) {
    std::string s;
    for (const std::string& r : rows) s += "  [" + r + "]\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s KESTO SEED\n", argv[0]);
        return 2;
    }
    std::string kesto = argv[1];
    unsigned seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    rng.seed(seed);
    int variant = static_cast<int>(seed % 3);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 2;
    std::string dir = cwd;
    for (const char* d : {"/gen", "/run"}) mkdir((dir + d).c_str(), 0700);
    std::string start;
    int n = 3 + pick(30);
    for (int i = 0; i < n; ++i) start += randomLine() + "\n";
    std::string settings = "EnableOutline=1\nQuickSave=30\nAutosaveInt=1 min\n";
    for (const char* d : {"/gen", "/run"}) {
        writeFile(dir + d + "/doc.txt", start);
        writeFile(dir + d + "/kesto.cfg", settings);
    }
    setenv("KESTO_APP", (dir + "/no-such-program").c_str(), 1);

    // The session, played in process to learn what each command leaves.
    auto useFolder = [&](const std::string& d) {
        if (chdir(d.c_str()) != 0) std::exit(2);
        setenv("HOME", d.c_str(), 1);
        setenv("KESTO_CONFIG", (d + "/kesto.cfg").c_str(), 1);
        setenv("KESTO_CLIPBOARD", (d + "/clipboard.txt").c_str(), 1);
        setenv("KESTO_STATE", (d + "/state").c_str(), 1);
    };
    useFolder(dir + "/gen");
    startKestoOn("doc.txt");
    Session s;
    s.after.push_back(now());
    s.doneAt.push_back(0);
    int commands = 5 + pick(40), conversions = 0;
    for (int i = 0; i < commands; ++i) {
        play(s, randomCommand(conversions), i);
        play(s, {"hold OK", "cancel"}, i + 1);
        s.doneAt.push_back(s.after.size() - 1);
    }
    std::vector<std::string> generated = emu::trace();
    // The trace played in process, each line's state marked, for a failing
    // seed's folder.
    {
        std::ofstream out(dir + "/played");
        size_t k = 0;
        for (size_t i = 0; i <= generated.size(); ++i) {
            for (; k < s.after.size() && s.after[k].traceEnd == i; ++k)
                out << "-- state " << k << ", row " << s.after[k].row << ", after "
                    << (k == 0 ? std::string("the start") : s.script[k - 1]) << "\n";
            if (i < generated.size()) out << generated[i] << "\n";
        }
    }
    resetKesto();
    std::string script;
    for (const std::string& l : s.script) script += l + "\n";
    writeFile(dir + "/session", script);

    // The real editor on it, killed once its trace has a random length.
    std::string trace = dir + "/run/trace";
    size_t fullTrace = emu::trace().size();
    size_t killAt = 1 + static_cast<size_t>(pick(static_cast<int>(fullTrace) + 1));
    useFolder(dir + "/run");
    setenv("KESTO_SCRIPT", (dir + "/session").c_str(), 1);
    setenv("KESTO_TRACE", trace.c_str(), 1);
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // Through the emulator an ARM build runs under, when there is one.
        std::vector<std::string> words;
        std::istringstream with(getenv("KESTO_RUN_WITH") ? getenv("KESTO_RUN_WITH") : "");
        for (std::string w; with >> w;) words.push_back(w);
        words.push_back(kesto);
        words.push_back("doc.txt");
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    unsetenv("KESTO_SCRIPT");
    unsetenv("KESTO_TRACE");
    int status = 0;
    bool killed = false;
    for (;;) {
        if (waitpid(child, &status, WNOHANG) == child) break;
        std::string t = readFile(trace);
        size_t lines = 0;
        for (char c : t) lines += c == '\n';
        if (lines >= killAt) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            killed = true;
            break;
        }
        usleep(200);
    }
    std::vector<std::string> traced;
    {
        std::istringstream in(readFile(trace));
        for (std::string l; std::getline(in, l);) traced.push_back(l);
    }
    // The kill may cut the last line short.
    if (!traced.empty() && readFile(trace).back() != '\n') traced.pop_back();
    bool ok = true;
    // The real run traced what the run in process did, up to the kill.
    // Each in its own folder, which messages name.
    auto plain = [&dir](std::string l, const char* folder) {
        std::string from = dir + folder;
        for (size_t at; (at = l.find(from)) != std::string::npos;) l.replace(at, from.size(), "$D");
        return l;
    };
    for (size_t i = 0; i < traced.size(); ++i) {
        if (i >= generated.size() || plain(traced[i], "/run") != plain(generated[i], "/gen")) {
            ok = fail("the killed run's trace differs at line " + std::to_string(i + 1) + ": " +
                      traced[i]);
            break;
        }
    }
    int menus = openMenus(traced);
    int done = menus == 0 ? 0 : s.doneAtMenu[static_cast<size_t>(menus - 1)];
    if (!killed) done = commands;

    // What a kill in the middle of a write leaves, and a file changed since.
    std::vector<std::string> journals;
    std::string state = dir + "/run/state";
    setenv("KESTO_STATE", state.c_str(), 1);
    journals = leftJournals();
    // A kill as the program ends can land while the leak checker's tracer,
    // which shares its files, still holds the journal's lock a moment.
    for (const std::string& j : journals) {
        int fd = open(j.c_str(), O_RDONLY);
        for (int tries = 0; fd >= 0 && tries < 20000 && flock(fd, LOCK_EX | LOCK_NB) != 0; ++tries)
            usleep(1000);
        if (fd >= 0) close(fd);
    }
    // As the kill left them, for a failing seed's folder.
    mkdir((dir + "/left").c_str(), 0700);
    for (const std::string& j : journals)
        writeFile(dir + "/left/" + j.substr(j.rfind('/') + 1), readFile(j));
    if (variant == 1 && !journals.empty()) {
        std::ofstream(journals[0], std::ios::binary | std::ios::app)
            << std::string("\x30\x00\x00\x00\x12\x34", 2 + static_cast<size_t>(pick(5)));
    }
    // Killed as its journal began, before the first change was written and
    // its copy made: the journal holds nothing, and the next start opens
    // the file as it is, without a question.
    bool holdsNothing = false;
    if (!journals.empty()) {
        JournalContents left;
        std::string why;
        holdsNothing = readJournal(journals[0], &left, &why) && !left.hasSnapshot &&
                       left.commands.empty() &&
                       access(Journal::copyPathFor(journals[0]).c_str(), F_OK) != 0;
    }
    bool changedBase = variant == 2 && !journals.empty();
    if (changedBase) std::ofstream(dir + "/run/doc.txt", std::ios::app) << "changed on disk\n";

    // The next start.
    startKestoOn("doc.txt");
    bool asked = emu::openUi() == "dialog";
    if (asked) {
        std::string why;
        if (!emu::command("answer 1", &why)) ok = fail("answer: " + why);
        for (const std::string& l : emu::trace())
            if (l.rfind("Message 4 ", 0) == 0) ok = fail("recovery refused: " + l);
        // What the recovery said (the file changed since) goes before Undo.
        if (emu::openUi() == "message") emu::command("dismiss");
    }
    std::vector<std::string> got = rows();
    // The file as saved, which is the last acknowledged text, and the line
    // the change on disk added to it.
    if (holdsNothing && changedBase && !got.empty() && got.back() == "changed on disk")
        got.pop_back();
    // Two states of one text (a row typed over with its own text) differ in
    // their history: what one more Undo gives tells them apart.
    bool canUndo = !view().document.undoStack().empty();
    std::vector<std::string> gotUndone = canUndo ? rowsAfterUndo() : got;
    // The next command, or part of it (a row inserted for the keyboard
    // about to open), may have been written before the kill too: nothing
    // acknowledged is lost, nothing comes back that the editor did not do.
    int match = -1;
    size_t from = s.doneAt[static_cast<size_t>(done)];
    // Stricter: a line after which the trace goes on was handled whole, the
    // journal written at the end of its events, before the next line's.
    for (size_t k = from; k < s.after.size(); ++k)
        if (s.after[k].traceEnd < traced.size()) from = k;
    size_t to = done < commands ? s.doneAt[static_cast<size_t>(done + 1)] : from;
    // A hold OK that a message took opens no menu, so the commands counted
    // from the menus can lag behind the trace: the window then ends where
    // the command the trace is in ends.
    for (size_t c = 0; c < s.doneAt.size() && to < from; ++c)
        if (s.doneAt[c] >= from) to = s.doneAt[c];
    if (to < from) to = from;
    // The line the kill landed in may have written its journal before its
    // first trace line: the window reaches the first line whose trace was
    // not all read.
    size_t inProgress = from;
    while (inProgress + 1 < s.after.size() && s.after[inProgress].traceEnd <= traced.size())
        ++inProgress;
    to = std::max(to, inProgress);
    for (size_t k = from; k <= to && match < 0; ++k) {
        const State& at = s.after[k];
        if (got == at.rows && (!asked || (view().selectedIndex() == at.row &&
                                          canUndo == at.canUndo && gotUndone == at.undone)))
            match = static_cast<int>(k);
    }
    if (!asked && !journals.empty() && !holdsNothing) {
        std::string said;
        for (const std::string& l : emu::trace())
            if (l.rfind("Message ", 0) == 0) said = l;
        ok = fail("a journal was left but not offered: " + (said.empty() ? "no message" : said));
    }
    if (match < 0) {
        ok = fail("seed " + std::to_string(seed) + ": after " + std::to_string(done) +
                  " commands the document is\n" + show(got) + "at row " +
                  std::to_string(view().selectedIndex()) + ", not\n" + show(s.after[from].rows) +
                  "at row " + std::to_string(s.after[from].row) + " (states " +
                  std::to_string(from) + " to " + std::to_string(to) + ", the killed run traced " +
                  std::to_string(traced.size()) + " lines)");
    } else if (asked) {
        const State& want = s.after[static_cast<size_t>(match)];
        if (!view().document.isModified()) ok = fail("recovered document not marked changed");
        if (changedBase && !editor().mainScreen->fileName().empty())
            ok = fail("a changed base is applied to, not opened as a new document");
        if (want.canUndo) {
            std::string why;
            if (!emu::command("hold OK", &why) || !emu::command("menu Undo", &why)) {
                ok = fail("Undo: " + why);
            } else if (rows() != want.undone) {
                ok = fail("seed " + std::to_string(seed) + ": one more Undo gives\n" +
                          show(rows()) + "not\n" + show(want.undone));
            }
        }
    }
    resetKesto();
    std::printf("seed %u variant %d: %s, %d of %d commands done, recovered %s%s\n", seed, variant,
                killed ? "killed" : "ended", done, commands,
                match < 0                            ? "nothing that matches"
                : static_cast<size_t>(match) == from ? "as acknowledged"
                                                     : "past the last acknowledged",
                asked ? " (asked)" : "");
    return ok ? 0 : 1;
}
