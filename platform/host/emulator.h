// In-process control of the emulator, for tests and benchmarks: start a
// program without a front end, send it events, run script commands, and
// read what a person or a file would see.
#ifndef KESTO_HOST_EMULATOR_H
#define KESTO_HOST_EMULATOR_H

#include <cstdint>
#include <string>
#include <vector>

#include "../inkview.h"

namespace emu {

// Fresh state: screen of w x h (portrait, white), no handler, no platform
// UI, no timers, virtual clock at 0, no current font (the default) and
// black text, trace and drawing log cleared, the drawing log off. Does not
// touch the environment.
void reset(int w = 600, int h = 800);

// What InkViewMain does before it waits for input: installs handler, sends
// EVT_INIT and EVT_SHOW, runs what they queued. Returns at once.
void start(iv_handler handler);

// Delivers one event as the device would (to the open platform UI, else to
// the handler), then runs the callbacks and timers it caused.
void send(int type, int par1 = 0, int par2 = 0);
void key(int code);      // press and release
void tap(int x, int y);  // down and up
// Advances the virtual clock, firing timers and time-outs on the way.
void wait(int64_t ms);

// Runs one line of the session-script language in process. Returns false
// with the reason in *err when the command cannot be carried out.
bool command(const std::string& line, std::string* err = nullptr);
// The kind of the open platform UI ("menu", "keyboard", ...) or "".
std::string openUi();

// The trace since the last reset or clearTrace.
const std::vector<std::string>& trace();
void clearTrace();

// The drawing-call log (see platform/host/trace.h for its lines).
void logDrawing(bool on);
const std::vector<std::string>& drawing();
void clearDrawing();

// Grey level 0..255 of a display (glass) or frame-buffer pixel.
int pixel(int x, int y);
int framePixel(int x, int y);
// Writes the display buffer as an 8-bit grey PNG; false on failure.
bool screenshot(const std::string& path);

}  // namespace emu

#endif
