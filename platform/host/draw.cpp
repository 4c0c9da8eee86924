// The screen and drawing calls of inkview.h. Each draws into the frame
// buffer within the clip; only the update calls bring pixels to the glass.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../inkview.h"
#include "drawargs.h"
#include "screen.h"
#include "trace.h"
#include "ui.h"

namespace {

using host::Rect;
using host::Screen;

void logCall(const char* name, int a, int b, int c, int d) {
    if (!host::drawLogEnabled()) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d %d %d %d", name, a, b, c, d);
    host::logDraw(buf);
}

void logCall(const char* name, int a, int b, int c, int d, int colour) {
    if (!host::drawLogEnabled()) return;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s %d %d %d %d ", name, a, b, c, d);
    host::logDraw(buf + host::hexColour(colour));
}

bool outsideClip(const Rect& r) { return r.intersect(Screen::get().clip()).empty(); }

}  // namespace

int ScreenWidth(void) { return Screen::get().width(); }
int ScreenHeight(void) { return Screen::get().height(); }

void SetOrientation(int orientation) {
    host::trace("SetOrientation " + std::to_string(orientation));
    Screen::get().setOrientation(orientation);
}

int GetOrientation(void) { return Screen::get().orientation(); }

void SetClip(int x, int y, int w, int h) {
    logCall("SetClip", x, y, w, h);
    Screen::get().setClip(host::safeRect(x, y, w, h));
}

void FillArea(int x, int y, int w, int h, int color) {
    logCall("FillArea", x, y, w, h, color);
    Screen::get().programDraws();
    Screen::get().fill(host::safeRect(x, y, w, h), host::greyOf(color));
}

void DrawRect(int x, int y, int w, int h, int color) {
    logCall("DrawRect", x, y, w, h, color);
    Screen::get().programDraws();
    Rect r = host::safeRect(x, y, w, h);
    if (r.empty() || outsideClip(r)) return;
    Screen& screen = Screen::get();
    uint8_t grey = host::greyOf(color);
    screen.fill(Rect{r.x, r.y, r.w, 1}, grey);
    screen.fill(Rect{r.x, r.y + r.h - 1, r.w, 1}, grey);
    screen.fill(Rect{r.x, r.y, 1, r.h}, grey);
    screen.fill(Rect{r.x + r.w - 1, r.y, 1, r.h}, grey);
}

// Bresenham's line, both ends included. Each pixel is computed from its
// step along the major axis, so only the steps inside the clip are walked
// (a line from far off the screen costs no more than one across it), and
// the ends are always taken in the same order, so a line drawn backwards
// covers the same pixels.
void DrawLine(int x1, int y1, int x2, int y2, int color) {
    logCall("DrawLine", x1, y1, x2, y2, color);
    Screen::get().programDraws();
    Screen& screen = Screen::get();
    Rect clip = screen.clip();
    int64_t ax = x1, ay = y1, bx = x2, by = y2;
    if (clip.empty() || std::max(ax, bx) < clip.x || std::max(ay, by) < clip.y ||
        std::min(ax, bx) >= int64_t{clip.x} + clip.w ||
        std::min(ay, by) >= int64_t{clip.y} + clip.h)
        return;
    uint8_t grey = host::greyOf(color);
    bool steep = std::llabs(by - ay) > std::llabs(bx - ax);
    // Walk along the major axis as "u", the minor one as "v".
    int64_t u0 = steep ? ay : ax, v0 = steep ? ax : ay;
    int64_t u1 = steep ? by : bx, v1 = steep ? bx : by;
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    int64_t du = u1 - u0, dv = v1 - v0;
    int64_t step = dv < 0 ? -1 : 1;
    int64_t adv = dv < 0 ? -dv : dv;
    int64_t uMin = steep ? clip.y : clip.x, uMax = (steep ? clip.y + clip.h : clip.x + clip.w) - 1;
    int64_t from = std::max(u0, uMin), to = std::min(u1, uMax);
    // v = v0 + step * round(i * adv / du), halves away from v0, with
    // i = u - u0, kept as i * adv = q * du + r (r < du) and stepped along,
    // so that nothing needs more than 64 bits: i is at most 2^31 plus the
    // screen at the first pixel, adv below 2^32.
    uint64_t q = 0, r = 0;
    if (du != 0 && from <= to) {
        uint64_t product = static_cast<uint64_t>(from - u0) * static_cast<uint64_t>(adv);
        q = product / static_cast<uint64_t>(du);
        r = product % static_cast<uint64_t>(du);
    }
    for (int64_t u = from; u <= to; ++u) {
        int64_t v = v0;
        if (du != 0) {
            uint64_t rounded = q + (2 * r >= static_cast<uint64_t>(du) ? 1 : 0);
            v = v0 + step * static_cast<int64_t>(rounded);
            // adv <= du: one step adds at most one du to the remainder.
            r += static_cast<uint64_t>(adv);
            if (r >= static_cast<uint64_t>(du)) {
                r -= static_cast<uint64_t>(du);
                ++q;
            }
        }
        int64_t px = steep ? v : u, py = steep ? u : v;
        if (px < clip.x || py < clip.y || px >= int64_t{clip.x} + clip.w ||
            py >= int64_t{clip.y} + clip.h)
            continue;
        screen.plot(static_cast<int>(px), static_cast<int>(py), grey);
    }
}

// A frame three pixels thick inside the rectangle.
void DrawSelection(int x, int y, int w, int h, int color) {
    logCall("DrawSelection", x, y, w, h, color);
    Screen::get().programDraws();
    Rect r = host::safeRect(x, y, w, h);
    if (r.empty() || outsideClip(r)) return;
    constexpr int kThick = 3;
    int tw = std::min(kThick, r.w), th = std::min(kThick, r.h);
    Screen& screen = Screen::get();
    uint8_t grey = host::greyOf(color);
    screen.fill(Rect{r.x, r.y, r.w, th}, grey);
    screen.fill(Rect{r.x, r.y + r.h - th, r.w, th}, grey);
    screen.fill(Rect{r.x, r.y, tw, r.h}, grey);
    screen.fill(Rect{r.x + r.w - tw, r.y, tw, r.h}, grey);
}

// The whole frame goes white whatever the clip, as the device's does; the
// clip itself stays as it was.
void ClearScreen(void) {
    if (host::drawLogEnabled()) host::logDraw("ClearScreen");
    Screen::get().programDraws();
    Screen& screen = Screen::get();
    Rect clip = screen.clip();
    screen.setClip(screen.bounds());
    screen.fill(screen.bounds(), 255);
    screen.setClip(clip);
}

void PartialUpdate(int x, int y, int w, int h) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "PartialUpdate %d %d %d %d", x, y, w, h);
    host::trace(buf);
    if (host::drawLogEnabled()) host::logDraw(buf);
    // Open platform UIs stay on top of what the program shows.
    host::UiStack::get().settle();
    Screen::get().show(host::safeRect(x, y, w, h));
}

void FullUpdate(void) {
    host::trace("FullUpdate");
    if (host::drawLogEnabled()) host::logDraw("FullUpdate");
    host::UiStack::get().settle();
    Screen::get().showAll();
}
