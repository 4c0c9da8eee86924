// Rectangles on the screen, in pixels of the current orientation.
#ifndef KESTO_HOST_GEOMETRY_H
#define KESTO_HOST_GEOMETRY_H

#include <algorithm>

namespace host {

// Right and bottom edges are exclusive: x = 10, w = 5 covers columns 10 to 14. The sums x + w and
// y + h must fit in an int.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    Rect intersect(const Rect& o) const {
        int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
        // Rectangles that merely touch share no pixel, so they give an empty result too.
        if (x1 <= x0 || y1 <= y0) return Rect{x0, y0, 0, 0};
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

}  // namespace host

#endif
