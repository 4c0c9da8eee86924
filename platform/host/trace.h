// The trace: one line per platform UI call, screen update and callback,
// written to KESTO_TRACE and kept in memory for in-process tests. And the
// drawing-call log tests use to check geometry.
#ifndef KESTO_HOST_TRACE_H
#define KESTO_HOST_TRACE_H

#include <string>
#include <vector>

namespace host {

// s in double quotes with C escapes: \" \\ \n \t, \xHH for the other bytes
// below 0x20 and 0x7f; bytes from 0x80 as they are. NULL gives "".
std::string quoted(const char* s);
std::string quoted(const std::string& s);

// Opens KESTO_TRACE if it is set. Called by OpenScreen. The file is
// truncated, unless the program that started this one (an editor following
// a link) writes the same file: then this one appends, each line after
// "[LEVEL] " (2 for the started editor, 3 for one it starts, ...). A trace
// this process already writes to the same file is kept.
void openTrace();
// Appends one line (without its line end) to the trace file, flushed at
// once so a crash keeps what came before, and to the in-memory copy.
void trace(const std::string& line);
// Whether trace lines go anywhere (a file, or the in-memory copy): callers
// whose lines cost much to build build them only then.
bool tracing();
// In-memory copy, for tests; kept only once turned on (emu::reset does),
// so that a long session in the window does not grow without end.
void setTraceKept(bool on);
const std::vector<std::string>& traceLines();
void clearTrace();

// The drawing-call log: one line per program drawing call, e.g.
// "FillArea 0 0 600 30 0x000000", "DrawTextRect 4 2 592 20 0x21 \"text\"",
// "SetFont LiberationSans 20 0x000000", "SetClip 0 0 600 800". Off unless
// a test turns it on; platform UIs draw with it paused.
void setDrawLogEnabled(bool on);
bool drawLogEnabled();
void logDraw(const std::string& line);
const std::vector<std::string>& drawLog();
void clearDrawLog();

// While alive, drawing calls are not logged (platform UIs draw with the
// same calls as the program).
class DrawLogPause {
public:
    DrawLogPause();
    ~DrawLogPause();
    DrawLogPause(const DrawLogPause&) = delete;
    DrawLogPause& operator=(const DrawLogPause&) = delete;

private:
    bool was_;
};

}  // namespace host

#endif
