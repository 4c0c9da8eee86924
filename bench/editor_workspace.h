// What the in-process editor benchmarks share: a private folder for the
// documents and the settings (removed at exit), and the editor started on
// a file the way the command line starts it.
#ifndef KESTO_BENCH_EDITOR_WORKSPACE_H
#define KESTO_BENCH_EDITOR_WORKSPACE_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/document/cmdline.h"
#include "app/kesto.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "platform/host/emulator.h"

class Workspace {
public:
    Workspace() {
        char tmpl[] = "/tmp/kesto-bench-XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        path_ = tmpl;
        setenv("KESTO_CONFIG", (path_ + "/kesto.cfg").c_str(), 1);
        setenv("KESTO_CLIPBOARD", (path_ + "/clipboard.txt").c_str(), 1);
        setenv("KESTO_STATE", (path_ + "/state").c_str(), 1);
    }
    ~Workspace() {
        std::string command = "rm -rf '" + path_ + "'";
        if (std::system(command.c_str()) != 0)
            std::fprintf(stderr, "could not remove %s\n", path_.c_str());
    }
    std::string path(const std::string& name) const { return path_ + "/" + name; }
    // Writes a whole file in the folder and gives its path.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string p = path(name);
        std::FILE* f = std::fopen(p.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return p;
    }

private:
    std::string path_;
};

inline Workspace& workspace() {
    static Workspace w;
    return w;
}

// One session-script command; a benchmark that cannot go on stops.
inline void run(const std::string& line) {
    std::string err;
    if (!emu::command(line, &err)) {
        std::fprintf(stderr, "%s: %s\n", line.c_str(), err.c_str());
        std::abort();
    }
}

// A document of n lines of 60 bytes (with the line end) in the workspace,
// made once.
inline std::string document(long n) {
    std::string name = "doc" + std::to_string(n) + ".txt";
    std::string p = workspace().path(name);
    if (access(p.c_str(), F_OK) == 0) return p;
    std::string bytes, line;
    for (long i = 0; i < n; ++i) {
        line = "line " + std::to_string(i) + " ";
        line.resize(59, 'x');
        bytes += line + '\n';
    }
    return workspace().write(name, bytes);
}

// Starts the editor as `kesto FILE`, through the initialisation event and
// the first repaint; the previous instance is taken down first.
inline void startEditor(std::string file) {
    resetKesto();
    emu::reset();
    char program[] = "kesto";
    char* argv[] = {program, &file[0], nullptr};
    editor().commandLine = parseCommandLine(2, argv);
    emu::start(main_iv_handler);
    if (!editor().mainScreen || editor().mainScreen->textDisplay.rowCount() == 0) std::abort();
}

#endif
