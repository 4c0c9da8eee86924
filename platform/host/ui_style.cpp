/*
 * Draws the common look of the host's boxes: metrics and fonts scaled to the screen, the frame and
 * title bar, one-line labels cut to their width, and marks built from filled rows and lines. A box
 * takes its sizes from uiLook, has its frame placed by centredBox, and then paints from the panel
 * inwards, since drawPanel fills the whole area white. Drawing and measuring both go through the
 * current font, which useFont changes; a UiDrawingScope puts the earlier text state and clip back
 * when it ends.
 */
#include "ui_style.h"

#include <algorithm>
#include <cmath>

#include "screen.h"
#include "ui_utf8.h"

namespace host {

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// A disk of radius rad around (cx, cy), drawn row by row.
void fillDisk(int cx, int cy, int rad, int colour) {
    for (int dy = -rad; dy <= rad; ++dy) {
        // Half the chord at this height: with rad 5 and dy 3 it is 4, so the row is 9 pixels wide.
        int dx = static_cast<int>(std::sqrt(static_cast<double>(rad) * rad - dy * dy));
        FillArea(cx - dx, cy + dy, 2 * dx + 1, 1, colour);
    }
}

// A line of the given thickness, as parallel one-pixel lines.
void thickLine(int x1, int y1, int x2, int y2, int thickness, int colour) {
    // Each offset is drawn shifted down and shifted sideways, so that flat and steep lines both
    // gain thickness. A thickness of 3 gives offsets -1, 0 and 1.
    for (int d = 0; d < thickness; ++d) {
        int off = d - thickness / 2;
        DrawLine(x1, y1 + off, x2, y2 + off, colour);
        DrawLine(x1 + off, y1, x2 + off, y2, colour);
    }
}

void glyphIn(const Rect& r, const char* glyph, int colour) {
    ifont* f = OpenFont("LiberationSans-Bold", std::max(8, r.h * 3 / 5), 1);
    useFont(f, colour);
    DrawTextRect(r.x, r.y, r.w, r.h, glyph, ALIGN_CENTER | VALIGN_MIDDLE);
}

}  // namespace

// The members take their copies before beginUiDrawing runs; the destructor restores them only
// after endUiDrawing.
UiDrawingScope::UiDrawingScope() : text_(textState()), clip_(Screen::get().clip()) {
    Screen::get().beginUiDrawing();
}

UiDrawingScope::~UiDrawingScope() {
    Screen::get().endUiDrawing();
    setTextState(text_);
    Screen::get().setClip(clip_);
}

UiLook uiLook() {
    UiLook look;
    Screen& screen = Screen::get();
    int shorter = std::min(screen.width(), screen.height());
    // A shorter side of 600 gives size 20; below 390 it stays at 12, and from 1440 up at 48.
    look.size = std::clamp(shorter / 30, 12, 48);
    look.regular = OpenFont("LiberationSans", look.size, 1);
    look.bold = OpenFont("LiberationSans-Bold", look.size, 1);
    if (!look.bold) look.bold = look.regular;
    look.line = look.regular ? look.regular->height : look.size * 6 / 5;
    look.pad = std::max(3, look.size / 3);
    // Must equal the inset in panelInside and the two nested outlines of drawPanel, because
    // layouts subtract it by hand.
    look.border = 2;
    look.title = look.line + look.pad;
    look.row = look.line + look.pad;
    look.margin = std::max(8, look.size);
    return look;
}

void useFont(ifont* font, int colour) { SetFont(font, colour); }

void drawPanel(const Rect& r) {
    FillArea(r.x, r.y, r.w, r.h, WHITE);
    DrawRect(r.x, r.y, r.w, r.h, BLACK);
    DrawRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, BLACK);
}

Rect panelInside(const Rect& r) {
    int b = 2;
    return Rect{r.x + b, r.y + b, std::max(0, r.w - 2 * b), std::max(0, r.h - 2 * b)};
}

Rect drawTitleBar(const Rect& r, const std::string& title) {
    UiLook look = uiLook();
    Rect in = panelInside(r);
    // Capped so that the rectangle returned below the bar never has a negative height.
    int h = std::min(look.title, in.h);
    FillArea(in.x, in.y, in.w, h, BLACK);
    drawLabel(Rect{in.x + look.pad, in.y, in.w - 2 * look.pad, h}, title, look.bold, WHITE,
              ALIGN_LEFT);
    return Rect{in.x, in.y + h, in.w, in.h - h};
}

// Measures in the current font, so the caller must set that first, as drawLabel does.
std::string fitToWidth(const std::string& text, int width) {
    std::string s = text;
    for (char& c : s)
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    if (width <= 0) return "";
    if (StringWidth(s.c_str()) <= width) return s;
    // With width 100 and an ellipsis of 12, room is 88: eight characters of 10 fit and the ninth
    // is dropped. Stepping by utf8Next keeps a multi-byte character whole.
    int room = width - StringWidth(kEllipsis);
    int used = 0;
    size_t end = 0;
    while (end < s.size()) {
        size_t next = utf8Next(s, end);
        int w = StringWidth(s.substr(end, next - end).c_str());
        if (used + w > room) break;
        used += w;
        end = next;
    }
    return room < 0 ? std::string() : s.substr(0, end) + kEllipsis;
}

void drawLabel(const Rect& r, const std::string& s, ifont* font, int colour, int align) {
    if (r.empty()) return;
    useFont(font, colour);
    std::string line = fitToWidth(s, r.w);
    DrawTextRect(r.x, r.y, r.w, r.h, line.c_str(), align | VALIGN_MIDDLE);
}

void drawTriangle(const Rect& r, Pointing d, int colour) {
    if (r.empty()) return;
    bool vertical = d == Pointing::Up || d == Pointing::Down;
    int length = vertical ? r.h : r.w;  // from apex to base
    int span = vertical ? r.w : r.h;    // the base
    // For length 10 and span 21, half grows from 1 at the apex to 10 at the base, so rows go from
    // 3 to 21 pixels.
    for (int i = 0; i < length; ++i) {
        // i counts from the apex.
        int half = static_cast<int>(std::lround((span - 1) / 2.0 * (i + 1) / length));
        int mid = span / 2;
        switch (d) {
            case Pointing::Up: FillArea(r.x + mid - half, r.y + i, 2 * half + 1, 1, colour); break;
            case Pointing::Down:
                FillArea(r.x + mid - half, r.y + r.h - 1 - i, 2 * half + 1, 1, colour);
                break;
            case Pointing::Left:
                FillArea(r.x + i, r.y + mid - half, 1, 2 * half + 1, colour);
                break;
            case Pointing::Right:
                FillArea(r.x + r.w - 1 - i, r.y + mid - half, 1, 2 * half + 1, colour);
                break;
        }
    }
}

void drawCheckMark(const Rect& r, int colour) {
    int s = std::min(r.w, r.h);
    if (s <= 2) return;
    int x = r.x + (r.w - s) / 2, y = r.y + (r.h - s) / 2;
    int t = std::max(2, s / 8);
    thickLine(x + s * 15 / 100, y + s * 52 / 100, x + s * 40 / 100, y + s * 78 / 100, t, colour);
    thickLine(x + s * 40 / 100, y + s * 78 / 100, x + s * 85 / 100, y + s * 22 / 100, t, colour);
}

void drawIconMark(int icon, const Rect& r) {
    int s = std::min(r.w, r.h);
    // Also covers a box without an icon, whose layout passes a rectangle of size zero.
    if (s < 6) return;
    Rect sq{r.x + (r.w - s) / 2, r.y + (r.h - s) / 2, s, s};
    int cx = sq.x + s / 2, cy = sq.y + s / 2, rad = s / 2 - 1;
    int ring = std::max(2, s / 12);
    switch (icon) {
        case ICON_INFORMATION:
        case ICON_QUESTION:
            fillDisk(cx, cy, rad, BLACK);
            // The smaller white disk leaves a black ring: for s 48, radius 23 less 4.
            fillDisk(cx, cy, rad - ring, WHITE);
            glyphIn(sq, icon == ICON_INFORMATION ? "i" : "?", BLACK);
            break;
        case ICON_WARNING:
            drawTriangle(sq, Pointing::Up, BLACK);
            // The lower three quarters, where the triangle is wide enough to hold the glyph.
            glyphIn(Rect{sq.x, sq.y + s / 4, s, s * 3 / 4}, "!", WHITE);
            break;
        case ICON_ERROR: {
            fillDisk(cx, cy, rad, BLACK);
            int arm = s * 22 / 100, t = std::max(2, s / 10);
            thickLine(cx - arm, cy - arm, cx + arm, cy + arm, t, WHITE);
            thickLine(cx - arm, cy + arm, cx + arm, cy - arm, t, WHITE);
            break;
        }
        default: break;
    }
}

// The size may come back smaller than asked, so lay out contents from the returned rectangle.
Rect centredBox(int w, int h) {
    Screen& screen = Screen::get();
    w = std::max(0, std::min(w, screen.width()));
    h = std::max(0, std::min(h, screen.height()));
    return Rect{(screen.width() - w) / 2, (screen.height() - h) / 2, w, h};
}

}  // namespace host
