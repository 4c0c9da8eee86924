// The emulated panel: the frame buffer the program draws into, the display
// buffer the glass shows, the clip and the orientation.
//
// Drawing calls write the frame buffer only. An update copies a rectangle to
// the display buffer, so a change the program never updates stays unseen,
// as on e-ink.
#ifndef KESTO_HOST_SCREEN_H
#define KESTO_HOST_SCREEN_H

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry.h"

namespace host {

// 0xRRGGBB to the 8-bit grey the panel keeps.
uint8_t greyOf(int colour);

class Screen {
public:
    static Screen& get();

    // Sizes the panel from KESTO_SCREEN=WxH (default 600x800), portrait,
    // white, clip the whole screen. Calling it again starts afresh.
    void open();
    bool isOpen() const { return open_; }

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return Rect{0, 0, width_, height_}; }
    int orientation() const { return orientation_; }
    // 1 and 2 swap width and height; a code outside 0..3 is ignored. The
    // buffers are cleared to white, as the panel is redrawn after a turn.
    void setOrientation(int code);

    uint8_t* frame() { return frame_.data(); }
    const uint8_t* frame() const { return frame_.data(); }
    const uint8_t* display() const { return display_.data(); }
    uint8_t framePixel(int x, int y) const;
    uint8_t displayPixel(int x, int y) const;

    Rect clip() const { return clip_; }
    // Clipped to the screen.
    void setClip(const Rect& r);

    // Primitives used by every drawing call; each honours the clip.
    void fill(const Rect& r, uint8_t grey);
    void plot(int x, int y, uint8_t grey);
    // Mixes grey into a pixel with coverage alpha (0..255), for glyphs.
    void blend(int x, int y, uint8_t grey, uint8_t alpha);

    // Copies r (clipped to the screen) from the frame to the display and
    // tells the front end. Not traced: the public update calls trace.
    void show(const Rect& r);
    void showAll() { show(bounds()); }

    // Pixels of the frame buffer under r, and putting them back: platform
    // UIs keep what they cover this way.
    std::vector<uint8_t> save(const Rect& r) const;
    void restore(const Rect& r, const std::vector<uint8_t>& pixels);

    // Every drawing call of the program says so here before it touches the
    // frame; the platform UIs' own drawing (inside a UI drawing section)
    // does not. The stack of open UIs listens, to take itself off the frame
    // first, so that the program's drawing lands under them.
    void programDraws() {
        if (uiDrawing_ == 0 && onProgramDraw) onProgramDraw();
    }
    void beginUiDrawing() { ++uiDrawing_; }
    void endUiDrawing() { --uiDrawing_; }
    std::function<void()> onProgramDraw;

    // The front end listens here for what reached the glass.
    std::function<void(const Rect&)> onShow;
    // The front end listens here for a change of size (orientation).
    std::function<void()> onResize;

private:
    bool open_ = false;
    int width_ = 0, height_ = 0, orientation_ = 0;
    int panelW_ = 600, panelH_ = 800;
    Rect clip_;
    int uiDrawing_ = 0;
    std::vector<uint8_t> frame_, display_;
};

}  // namespace host

#endif
