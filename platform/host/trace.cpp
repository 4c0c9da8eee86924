#include "trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

// Names the trace file an editor writes, with its level ("1 /tmp/t"), for
// the programs it starts: a second editor started from a link inherits
// KESTO_TRACE, and must add to the file rather than wipe it.
const char* const kOpenTraceVariable = "KESTO_TRACE_OPEN";

struct TraceState {
    FILE* file = nullptr;
    std::string path;  // of file
    // 1 for the editor that made the trace file, 2 for one it started, ...
    int level = 1;
    // "[2] " before each line of a started editor, so its lines stand out.
    std::string prefix;
    bool keep = false;
    std::vector<std::string> lines;
    bool drawLogOn = false;
    std::vector<std::string> drawLines;
};

TraceState& state() {
    // Never destroyed: callbacks may trace while static objects go away.
    static TraceState* s = new TraceState;
    return *s;
}

}  // namespace

std::string quoted(const char* s) {
    std::string out = "\"";
    if (s) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
            unsigned char c = *p;
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\n': out += "\\n"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20 || c == 0x7f) {
                        char buf[5];
                        std::snprintf(buf, sizeof buf, "\\x%02x", c);
                        out += buf;
                    } else {
                        out += static_cast<char>(c);
                    }
            }
        }
    }
    out += '"';
    return out;
}

std::string quoted(const std::string& s) { return quoted(s.c_str()); }

static int levelFrom(const std::string& inherited, const char* path) {
    // What the program that started this one set, read before this
    // process sets its own.
    size_t blank = inherited.find(' ');
    if (blank == std::string::npos || inherited.compare(blank + 1, std::string::npos, path) != 0)
        return 1;
    char* end = nullptr;
    long level = std::strtol(inherited.c_str(), &end, 10);
    if (end != inherited.c_str() + blank || level < 1 || level >= 1000) return 1;
    return static_cast<int>(level) + 1;
}

void openTrace() {
    TraceState& st = state();
    static const std::string inherited = [] {
        const char* v = std::getenv(kOpenTraceVariable);
        return std::string(v ? v : "");
    }();
    const char* path = std::getenv("KESTO_TRACE");
    // Opening the screen again must not wipe what this process traced.
    if (st.file && path && st.path == path) return;
    if (st.file) {
        std::fclose(st.file);
        st.file = nullptr;
    }
    st.path.clear();
    if (!path || !*path) return;
    st.level = levelFrom(inherited, path);
    st.prefix = st.level > 1 ? "[" + std::to_string(st.level) + "] " : "";
    // Always appending: lines a started editor adds while this one waits
    // for it stay, and this one's next lines come after them.
    int flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (st.level == 1 ? O_TRUNC : 0);
    int fd = ::open(path, flags, 0666);
    if (fd >= 0) st.file = fdopen(fd, "a");
    if (!st.file) {
        if (fd >= 0) ::close(fd);
        std::fprintf(stderr, "kesto: cannot write the trace to %s\n", path);
        return;
    }
    st.path = path;
    setenv(kOpenTraceVariable, (std::to_string(st.level) + " " + path).c_str(), 1);
}

void trace(const std::string& line) {
    TraceState& st = state();
    if (st.keep) st.lines.push_back(line);
    if (st.file) {
        std::fwrite(st.prefix.data(), 1, st.prefix.size(), st.file);
        std::fwrite(line.data(), 1, line.size(), st.file);
        std::fputc('\n', st.file);
        std::fflush(st.file);
    }
}

bool tracing() {
    const TraceState& st = state();
    return st.keep || st.file;
}

void setTraceKept(bool on) { state().keep = on; }
const std::vector<std::string>& traceLines() { return state().lines; }
void clearTrace() { state().lines.clear(); }

void setDrawLogEnabled(bool on) { state().drawLogOn = on; }
bool drawLogEnabled() { return state().drawLogOn; }

void logDraw(const std::string& line) {
    TraceState& st = state();
    if (st.drawLogOn) st.drawLines.push_back(line);
}

const std::vector<std::string>& drawLog() { return state().drawLines; }
void clearDrawLog() { state().drawLines.clear(); }

DrawLogPause::DrawLogPause() : was_(state().drawLogOn) { state().drawLogOn = false; }
DrawLogPause::~DrawLogPause() { state().drawLogOn = was_; }

}  // namespace host
