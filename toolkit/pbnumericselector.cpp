#include "toolkit/pbnumericselector.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/inkview.h"

const char* const PBNumericSelector::keyLabels[15] = {
    "<<", "x", ">>",  //
    "1",  "2", "3",   //
    "4",  "5", "6",   //
    "7",  "8", "9",   //
    "<-", "0", "ok",
};

namespace {

int captionFontHeight() { return PBWidget::captionFont ? PBWidget::captionFont->height : 0; }

// value * 10 + digit when that fits an int, else value unchanged.
int appendDigit(int value, int digit) {
    int64_t next = static_cast<int64_t>(value) * 10 + digit;
    if (next > std::numeric_limits<int>::max() || next < std::numeric_limits<int>::min())
        return value;
    return static_cast<int>(next);
}

}  // namespace

PBNumericSelector::PBNumericSelector(std::string caption) : PBDialog(std::move(caption)) {}

void PBNumericSelector::layout() {
    ifont* f = getFont();
    SetFont(f, BLACK);
    int c = CharWidth(0);
    if (f && f->height > c) c = f->height;
    cellSize = 2 * c;
    int h = static_cast<int>(5 * cellSize + 1.2 * captionFontHeight() + 2);
    setGeometry((ScreenWidth() - 3 * cellSize) / 2, 50, 3 * cellSize, h);
}

void PBNumericSelector::draw() {
    PBWidget::draw();
    int w = getWidth();
    int h = getHeight();
    int c = cellSize;
    int bar = static_cast<int>(1.2 * captionFontHeight());

    SetFont(captionFont, WHITE);
    DrawLine(x + c, y, x + c, y + h - 2, BLACK);
    DrawLine(x + 2 * c, y, x + 2 * c, y + h - 2, BLACK);
    FillArea(x, y, w, bar, BLACK);
    // Built as a string rather than in a fixed buffer, so that no caption
    // is too long to show.
    std::string line = text + " " + std::to_string(value);
    // Three cells hold the caption with nine digits; past that the number
    // alone shows, since it is what the person is typing.
    if (StringWidth(line.c_str()) > w) line = std::to_string(value);
    DrawTextRect(x, y, w, bar, line.c_str(), ALIGN_LEFT | VALIGN_MIDDLE);

    ifont* f = getFont();
    SetFont(f, BLACK);
    int top = y + bar;
    for (int k = 1; k <= 4; ++k) DrawLine(x + 2, top + k * c, x + w - 4, top + k * c, BLACK);
    for (int col = 0; col < 3; ++col) {
        for (int r = 0; r < 5; ++r) {
            int kx = x + c * col;
            int ky = top + c * r;
            if (col == column && r == row) {
                SetFont(f, WHITE);
                FillArea(kx, ky, c, c, BLACK);
            } else {
                SetFont(f, BLACK);
            }
            DrawTextRect(kx, ky, c, c, keyLabels[3 * r + col], ALIGN_CENTER | VALIGN_MIDDLE);
        }
    }
}

int PBNumericSelector::handle(int type, int par1, int par2) {
    if (type == EVT_KEYRELEASE) {
        switch (par1) {
            case KEY_OK: activate(); return 1;
            case KEY_UP: row = row == 0 ? 4 : row - 1; break;
            case KEY_DOWN: row = row == 4 ? 0 : row + 1; break;
            case KEY_LEFT: column = column == 0 ? 2 : column - 1; break;
            case KEY_RIGHT: column = column == 2 ? 0 : column + 1; break;
            default: return 0;
        }
        update(false);
        return 1;
    }
    if (type == EVT_POINTERUP) {
        // Not laid out yet: there are no cells to hit.
        if (cellSize <= 0) return 0;
        // In 64 bits and in double: a point near the ends of the int range
        // must not overflow on its way to being rejected.
        int64_t col = (int64_t{par1} - x) / cellSize;
        if (col < 0 || col > 2) return 0;
        double r = std::trunc(((double(par2) - y) - 1.2 * captionFontHeight()) / cellSize);
        if (r < 0 || r > 4) return 0;
        column = static_cast<int>(col);
        row = static_cast<int>(r);
        // Repaints the keys that leave the keypad open, the highlight with
        // them; a key that closed it leaves it alone: painted again, it
        // would stand over the screen it gave back, answering nothing.
        activate();
        return 1;
    }
    return 0;
}

void PBNumericSelector::accept() {
    chosen.emit(this);
    close(true);
    done.emit(this, true);
}

void PBNumericSelector::activate() {
    // Out-of-range highlights come only from an owner writing the fields;
    // they act on nothing.
    if (row < 0 || row > 4 || column < 0 || column > 2) return;
    if (row == 0) {
        if (column == 0) {
            value = 0;
            accept();
        } else if (column == 1) {
            close(false);
            done.emit(this, false);
        } else {
            value = -1;
            accept();
        }
        return;
    }
    if (row == 4) {
        if (column == 0) {
            value /= 10;
        } else if (column == 1) {
            value = appendDigit(value, 0);
        } else {
            accept();
            return;
        }
        update(false);
        return;
    }
    value = appendDigit(value, 3 * (row - 1) + column + 1);
    update(false);
}
