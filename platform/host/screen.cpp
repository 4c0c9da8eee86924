#include "screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drawargs.h"

namespace host {

namespace {

// A panel larger than this is a typo in KESTO_SCREEN, not a device.
constexpr int kMaxPanelSide = 8192;
constexpr int kDefaultW = 600, kDefaultH = 800;

// "WxH" with both sides in 1..kMaxPanelSide; anything else keeps the default.
void panelSize(int* w, int* h) {
    *w = kDefaultW;
    *h = kDefaultH;
    const char* env = std::getenv("KESTO_SCREEN");
    if (!env || !*env) return;
    int pw = 0, ph = 0;
    char tail = 0;
    if (std::sscanf(env, "%dx%d%c", &pw, &ph, &tail) == 2 && pw > 0 && ph > 0 &&
        pw <= kMaxPanelSide && ph <= kMaxPanelSide) {
        *w = pw;
        *h = ph;
        return;
    }
    std::fprintf(stderr, "kesto: KESTO_SCREEN=%s is not WxH; using %dx%d\n", env, kDefaultW,
                 kDefaultH);
}

}  // namespace

uint8_t greyOf(int colour) {
    int r = (colour >> 16) & 0xff, g = (colour >> 8) & 0xff, b = colour & 0xff;
    return static_cast<uint8_t>((r * 299 + g * 587 + b * 114) / 1000);
}

Screen& Screen::get() {
    // Never destroyed: front ends and atexit code may still look at it.
    static Screen* screen = new Screen;
    return *screen;
}

void Screen::open() {
    panelSize(&panelW_, &panelH_);
    orientation_ = 0;
    width_ = panelW_;
    height_ = panelH_;
    frame_.assign(static_cast<size_t>(width_) * height_, 255);
    display_.assign(frame_.size(), 255);
    clip_ = bounds();
    open_ = true;
    if (onResize) onResize();
}

void Screen::setOrientation(int code) {
    if (code < 0 || code > 3 || code == orientation_) return;
    orientation_ = code;
    bool landscape = code == 1 || code == 2;
    width_ = landscape ? panelH_ : panelW_;
    height_ = landscape ? panelW_ : panelH_;
    frame_.assign(static_cast<size_t>(width_) * height_, 255);
    display_.assign(frame_.size(), 255);
    clip_ = bounds();
    if (onResize) onResize();
}

uint8_t Screen::framePixel(int x, int y) const {
    if (!bounds().contains(x, y)) return 255;
    return frame_[static_cast<size_t>(y) * width_ + x];
}

uint8_t Screen::displayPixel(int x, int y) const {
    if (!bounds().contains(x, y)) return 255;
    return display_[static_cast<size_t>(y) * width_ + x];
}

void Screen::setClip(const Rect& r) {
    clip_ = r.intersect(bounds());
    // An empty clip keeps its corner on the screen, so later intersections stay empty.
    if (clip_.empty()) clip_ = Rect{0, 0, 0, 0};
}

void Screen::fill(const Rect& r, uint8_t grey) {
    Rect c = r.intersect(clip_);
    if (c.empty()) return;
    for (int y = c.y; y < c.y + c.h; ++y)
        std::memset(&frame_[static_cast<size_t>(y) * width_ + c.x], grey, c.w);
}

void Screen::plot(int x, int y, uint8_t grey) {
    if (!clip_.contains(x, y)) return;
    frame_[static_cast<size_t>(y) * width_ + x] = grey;
}

void Screen::blend(int x, int y, uint8_t grey, uint8_t alpha) {
    if (alpha == 0 || !clip_.contains(x, y)) return;
    uint8_t& p = frame_[static_cast<size_t>(y) * width_ + x];
    p = mixGrey(p, grey, alpha);
}

void Screen::show(const Rect& r) {
    Rect c = r.intersect(bounds());
    if (c.empty()) return;
    for (int y = c.y; y < c.y + c.h; ++y) {
        size_t at = static_cast<size_t>(y) * width_ + c.x;
        std::memcpy(&display_[at], &frame_[at], c.w);
    }
    if (onShow) onShow(c);
}

std::vector<uint8_t> Screen::save(const Rect& r) const {
    // The platform UIs save their own areas; a rectangle this big is a mistake.
    if (r.empty() || static_cast<int64_t>(r.w) * r.h > (int64_t{1} << 28)) return {};
    // Off-screen parts read as white, so the size always matches r.
    std::vector<uint8_t> out(static_cast<size_t>(r.w) * r.h, 255);
    Rect c = r.intersect(bounds());
    for (int y = c.y; y < c.y + c.h && !c.empty(); ++y)
        std::memcpy(&out[static_cast<size_t>(y - r.y) * r.w + (c.x - r.x)],
                    &frame_[static_cast<size_t>(y) * width_ + c.x], c.w);
    return out;
}

void Screen::restore(const Rect& r, const std::vector<uint8_t>& pixels) {
    // Pixels saved before a turn of the screen no longer fit: drop them.
    if (r.empty() || pixels.size() != static_cast<size_t>(r.w) * r.h) return;
    Rect c = r.intersect(bounds());
    for (int y = c.y; y < c.y + c.h && !c.empty(); ++y)
        std::memcpy(&frame_[static_cast<size_t>(y) * width_ + c.x],
                    &pixels[static_cast<size_t>(y - r.y) * r.w + (c.x - r.x)], c.w);
}

}  // namespace host
