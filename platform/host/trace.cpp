#include "trace.h"

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

struct TraceState {
    FILE* file = nullptr;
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

void openTrace() {
    TraceState& st = state();
    if (st.file) {
        std::fclose(st.file);
        st.file = nullptr;
    }
    const char* path = std::getenv("KESTO_TRACE");
    if (!path || !*path) return;
    st.file = std::fopen(path, "w");
    if (!st.file) std::fprintf(stderr, "kesto: cannot write the trace to %s\n", path);
}

void trace(const std::string& line) {
    TraceState& st = state();
    if (st.keep) st.lines.push_back(line);
    if (st.file) {
        std::fwrite(line.data(), 1, line.size(), st.file);
        std::fputc('\n', st.file);
        std::fflush(st.file);
    }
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
