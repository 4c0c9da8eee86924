// OpenRotateBox: the four orientations as a 2x2 grid of pictures of the
// reader, the key strip marking its lower edge: 0 portrait and 1 landscape
// on the upper row, 2 landscape turned the other way and 3 portrait upside
// down below. The current orientation is highlighted at first.
//
// Keys: the arrows move between the four (each flips the column or the
// row), OK released answers the highlighted code, Back released closes
// without a callback. A tap that goes down and up on one picture answers
// its code. The box does not turn the screen: the program does, with
// SetOrientation.
#include <algorithm>
#include <memory>
#include <string>

#include "../inkview.h"
#include "screen.h"
#include "trace.h"
#include "ui_style.h"
#include "uis.h"

namespace host {

namespace {

const char* const kLabels[4] = {"Portrait", "Landscape", "Landscape, flipped", "Portrait, flipped"};

class RotateBox : public RotateUi {
public:
    explicit RotateBox(iv_rotatehandler handler)
        : handler_(handler), current_(std::clamp(Screen::get().orientation(), 0, 3)) {
        Rect screen = Screen::get().bounds();
        int w = std::min(screen.w - 2 * look_.margin, 20 * look_.size);
        int cellW = (w - 2 * look_.border - 3 * look_.pad) / 2;
        int cellH = std::min(cellW, 3 * look_.line) + look_.row + 2 * look_.pad;
        int h = 2 * look_.border + look_.title + 2 * cellH + 3 * look_.pad;
        h = std::min(h, screen.h);
        box_ = centredBox(w, h);
        Rect in = panelInside(box_);
        int top = in.y + look_.title + look_.pad;
        cellH = std::max(1, (box_.y + box_.h - look_.border - top - 2 * look_.pad) / 2);
        for (int i = 0; i < 4; ++i)
            cells_[i] = Rect{in.x + look_.pad + (i % 2) * (cellW + look_.pad),
                             top + (i / 2) * (cellH + look_.pad), cellW, cellH};
    }

    const char* kind() const override { return "rotate"; }
    Rect area() const override { return box_; }

    void draw() override {
        drawPanel(box_);
        drawTitleBar(box_, "Orientation");
        for (int i = 0; i < 4; ++i) drawCell(i);
    }

    void handle(int type, int par1, int par2) override {
        switch (type) {
            case EVT_KEYPRESS:
            case EVT_KEYREPEAT:
                if (par1 == KEY_LEFT || par1 == KEY_RIGHT)
                    current_ ^= 1;
                else if (par1 == KEY_UP || par1 == KEY_DOWN)
                    current_ ^= 2;
                else
                    break;
                refresh();
                break;
            case EVT_KEYRELEASE:
                if (par1 == KEY_OK) answer(current_);
                if (par1 == KEY_BACK) cancel();
                break;
            case EVT_POINTERDOWN: touched_ = cellAt(par1, par2); break;
            case EVT_POINTERUP: {
                int c = cellAt(par1, par2);
                if (c >= 0 && c == touched_) answer(c);
                touched_ = -1;
                break;
            }
            default: break;
        }
    }

    void cancel() override {
        finish([] { trace("-> rotate none"); });
    }

    bool choose(int orientation, std::string* err) override {
        if (orientation < 0 || orientation > 3) {
            if (err) *err = "no orientation " + std::to_string(orientation) + " (0 to 3)";
            return false;
        }
        answer(orientation);
        return true;
    }

private:
    int cellAt(int x, int y) const {
        for (int i = 0; i < 4; ++i)
            if (cells_[i].contains(x, y)) return i;
        return -1;
    }

    void drawCell(int i) const {
        const Rect& c = cells_[i];
        bool current = i == current_;
        int fg = current ? WHITE : BLACK;
        FillArea(c.x, c.y, c.w, c.h, current ? BLACK : WHITE);
        DrawRect(c.x, c.y, c.w, c.h, BLACK);
        int s = std::max(4, std::min(c.w - 2 * look_.pad, c.h - look_.row - 2 * look_.pad));
        bool landscape = i == 1 || i == 2;
        int dw = landscape ? s : s * 3 / 4, dh = landscape ? s * 3 / 4 : s;
        Rect device{c.x + (c.w - dw) / 2, c.y + look_.pad + (s - dh) / 2, dw, dh};
        DrawRect(device.x, device.y, device.w, device.h, fg);
        DrawRect(device.x + 1, device.y + 1, device.w - 2, device.h - 2, fg);
        // The key strip on the edge that is at the bottom in portrait.
        int k = std::max(3, s / 8);
        switch (i) {
            case 0: FillArea(device.x, device.y + device.h - k, device.w, k, fg); break;
            case 1: FillArea(device.x + device.w - k, device.y, k, device.h, fg); break;
            case 2: FillArea(device.x, device.y, k, device.h, fg); break;
            case 3: FillArea(device.x, device.y, device.w, k, fg); break;
        }
        // Lines of text as they read on the turned screen.
        int lineGap = std::max(3, dh / 6);
        for (int y = device.y + k + lineGap; y + k + 2 < device.y + device.h - k; y += lineGap)
            FillArea(device.x + k + 3, y, device.w - 2 * k - 6, 1, fg);
        drawLabel(Rect{c.x + look_.pad, c.y + c.h - look_.row - look_.pad / 2, c.w - 2 * look_.pad,
                       look_.row},
                  kLabels[i], look_.regular, fg, ALIGN_CENTER);
    }

    void answer(int orientation) { finishWith("rotate", handler_, orientation); }

    iv_rotatehandler handler_;
    int current_;
    UiLook look_ = uiLook();
    Rect box_;
    Rect cells_[4];
    int touched_ = -1;
};

}  // namespace

}  // namespace host

void OpenRotateBox(iv_rotatehandler handler) {
    host::trace("OpenRotateBox");
    host::UiStack::get().open(std::make_unique<host::RotateBox>(handler));
}
