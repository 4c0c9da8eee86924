// The arguments of the drawing calls, made safe to compute with and to log.
#ifndef KESTO_HOST_DRAWARGS_H
#define KESTO_HOST_DRAWARGS_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "geometry.h"

namespace host {

// x, y, w, h as a rectangle whose edges cannot overflow: parts farther off
// the screen than any panel reaches are cut. A negative size is empty.
inline int64_t cutFar(int64_t v) {
    constexpr int64_t kFar = int64_t{1} << 30;
    return v < -kFar ? -kFar : v > kFar ? kFar : v;
}

inline Rect safeRect(int x, int y, int w, int h) {
    int64_t left = cutFar(x), top = cutFar(y);
    int64_t right = cutFar(static_cast<int64_t>(x) + std::max(w, 0));
    int64_t bottom = cutFar(static_cast<int64_t>(y) + std::max(h, 0));
    return Rect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                static_cast<int>(bottom - top)};
}

// A colour as the drawing log writes it: "0x" and six lower-case digits.
inline std::string hexColour(int colour) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%06x", static_cast<unsigned>(colour) & 0xffffffu);
    return buf;
}

// grey laid over a pixel with coverage alpha (0..255), rounded to nearest.
inline uint8_t mixGrey(uint8_t under, uint8_t grey, uint8_t alpha) {
    unsigned t = grey * alpha + under * (255u - alpha) + 128u;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

}  // namespace host

#endif
