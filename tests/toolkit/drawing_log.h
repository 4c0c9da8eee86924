// Reading the emulator's log of drawing calls, and its trace of menus, in
// the toolkit's tests.
#ifndef KESTO_TESTS_TOOLKIT_DRAWING_LOG_H
#define KESTO_TESTS_TOOLKIT_DRAWING_LOG_H

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/emulator.h"

namespace drawlog {

// The drawing calls f makes.
inline std::vector<std::string> drawingOf(const std::function<void()>& f) {
    emu::logDrawing(true);
    emu::clearDrawing();
    f();
    std::vector<std::string> lines = emu::drawing();
    emu::logDrawing(false);
    return lines;
}

inline bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A log line of a call with a rectangle: "NAME A B C D TAIL".
inline std::string call(const char* name, int a, int b, int c, int d, const char* tail) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s %d %d %d %d %s", name, a, b, c, d, tail);
    return buf;
}

// The trace from the last OpenMenu on: the call and one line per record
// before the end record.
inline std::vector<std::string> lastMenu() {
    std::vector<std::string> out;
    for (const std::string& line : emu::trace()) {
        if (line.rfind("OpenMenu", 0) == 0) out.clear();
        if (line.rfind("OpenMenu", 0) == 0 || (!out.empty() && line.rfind("  ", 0) == 0))
            out.push_back(line);
    }
    return out;
}

}  // namespace drawlog

#endif
