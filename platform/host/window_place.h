// Where the emulator window goes on the desktop, and at what scale: kept
// apart from SDL so that tests check it on desktops they make up.
#ifndef KESTO_HOST_WINDOW_PLACE_H
#define KESTO_HOST_WINDOW_PLACE_H

#include "geometry.h"

namespace host {

// The largest whole scale up to maxScale at which a w x h panel fits the
// desktop area both upright and turned, so that turning the panel never
// changes the scale; at least 1.
int fittingScale(int w, int h, const Rect& desk, int maxScale);

// The window moved as little as it takes to lie on the desktop area; one
// larger than the area keeps its top left corner on it.
Rect keptOnDesk(const Rect& window, const Rect& desk);

}  // namespace host

#endif
