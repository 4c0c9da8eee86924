// The window front end: the display buffer in an SDL2 window, PC keys and
// the mouse as the device's keys and finger, on the real clock.
#ifndef KESTO_HOST_WINDOW_H
#define KESTO_HOST_WINDOW_H

#include "loop.h"

namespace host {

// Opens the window; without a display writes one line naming KESTO_SCRIPT
// to standard error and exits with status 1.
FrontEnd* openWindowFrontEnd();

}  // namespace host

#endif
