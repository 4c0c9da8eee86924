// Reading the emulator's log of drawing calls in the toolkit's tests.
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

}  // namespace drawlog

#endif
