/*
 * Plain integer arithmetic on rectangles picks a scale for the window, then a place for it.
 */
#include "window_place.h"

#include <algorithm>

namespace host {

int fittingScale(int w, int h, const Rect& desk, int maxScale) {
    if (w <= 0 || h <= 0 || desk.empty()) return 1;
    int upright = std::min(desk.w / w, desk.h / h);
    int turned = std::min(desk.w / h, desk.h / w);
    return std::clamp(std::min(upright, turned), 1, std::max(1, maxScale));
}

Rect keptOnDesk(const Rect& window, const Rect& desk) {
    auto along = [](int at, int size, int from, int length) {
        // The outer max wins for an oversized window: 120 long in 100 starts at from, not from -
        // 20.
        return std::max(from, std::min(at, from + length - size));
    };
    return Rect{along(window.x, window.w, desk.x, desk.w),
                along(window.y, window.h, desk.y, desk.h), window.w, window.h};
}

}  // namespace host
