#include "toolkit/pblistboxitem.h"

#include <cstring>
#include <utility>

#include "toolkit/intrange.h"
#include "toolkit/pblistbox.h"

namespace {

// The height of s in the selected font, wrapped as the row draws it: 3 pixels
// narrower than the width it is drawn into, and 6 pixels of margin.
int measureText(int rowWidth, const std::string& label, const std::string& s, int flags) {
    return PBListBoxItem::measure(rowWidth, label, s.c_str(), flags);
}

// A fingerprint of the bytes, eight at a time: layout takes one of every
// row's text, so it must cost little more than reading the text. Every step
// is invertible for a given word, so an edit confined to one eight-byte word
// (the usual in-place change) always changes the result.
uint64_t fingerprint(const std::string& s, uint64_t h) {
    const char* p = s.data();
    std::size_t n = s.size();
    h ^= n * 0x9E3779B97F4A7C15ull;
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    if (n) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w ^ (uint64_t{n} << 59)) * 0xC4CEB9FE1A85EC53ull;
        h ^= h >> 32;
    }
    return h;
}

uint64_t contentKey(const std::string& text, const std::string& label) {
    return fingerprint(label, fingerprint(text, 0x243F6A8885A308D3ull) * 0x9E3779B97F4A7C15ull);
}

}  // namespace

int PBListBoxItem::measure(int rowWidth, const std::string& label, const char* text, int flags) {
    int64_t width = int64_t{rowWidth} - StringWidth(label.c_str()) - 6;
    int lines = TextRectHeight(clampToInt(width), text && *text ? text : "I", flags);
    return clampToInt(int64_t{lines} + 6);
}

PBListBoxItem::PBListBoxItem(std::string text, PBWidget* parent)
    : PBWidget(std::move(text), parent) {}

PBListBoxItem::~PBListBoxItem() = default;

int PBListBoxItem::getHeight() {
    if (height > 0) return height;
    if (image) return image->getHeight();
    if (!children.empty()) {
        // Rows with children are rare; their texts are not worth tracking.
        FontScope inOwnFont(getFont());
        return measureText(getWidth(), label, textWithChildren(), textFlags);
    }
    // In the row's own font, the one it is drawn with, even when a height is
    // asked for while other text is being drawn (a dialog's caption, say).
    ifont* f = getFont();
    int w = getWidth();
    uint64_t key = contentKey(text, label);
    if (measuredHeight_ >= 0 && key == measuredKey_ && f == measuredFont_ && w == measuredWidth_ &&
        textFlags == measuredFlags_)
        return measuredHeight_;
    FontScope inOwnFont(f);
    measuredHeight_ = measureText(w, label, text, textFlags);
    measuredKey_ = key;
    measuredFont_ = f;
    measuredWidth_ = w;
    measuredFlags_ = textFlags;
    return measuredHeight_;
}

bool PBListBoxItem::contains(int px, int py) {
    if (!visible) return false;
    return PBWidget::contains(px, py);
}

void PBListBoxItem::draw() {
    int lw = StringWidth(label.c_str());
    int w = getWidth();
    int h = getHeight();
    clearBackground();
    if (image) {
        int avail = w - lw - 3;
        int iw = image->getWidth();
        int ih = image->getHeight();
        if (iw > avail) {
            // Scaled down to the free width, keeping its proportions.
            if (avail > 0) {
                int sh = clampToInt(int64_t{ih} * avail / iw);
                image->draw(x + 3, y + 3, avail, sh, 0);
            }
        } else {
            int ix = x + 3;
            if (textFlags == ALIGN_CENTER)
                ix = x + (avail - iw) / 2;
            else if (textFlags == ALIGN_RIGHT)
                ix = x + avail - iw + 3;
            image->draw(ix, y + 3, iw, ih, 0);
        }
    } else if (children.empty()) {
        // In the width the height was measured for (see measure): 3 pixels
        // more would let the text wrap onto fewer lines than the row holds.
        DrawTextRect(x + lw + 3, y + 3, w - lw - 6, h - 3, text.c_str(), textFlags);
    } else {
        DrawTextRect(x + 3, y + 3, w - lw - 6, h - 3, textWithChildren().c_str(), textFlags);
    }
    if (!label.empty()) {
        FillArea(x, y, lw, h, LGRAY);
        DrawTextRect(x + 1, y + 3, lw, h - 3, label.c_str(), ALIGN_RIGHT);
    }
    if (focused) {
        DrawSelection(x + lw, y, w - lw, h, BLACK);
    } else if (parent && parent->current == this && parent->currentChild() == this && focusable) {
        // Still the list's selection while the focus is elsewhere.
        DrawLine(x + lw, y + h - 4, x + w, y + h - 4, BLACK);
    }
}

std::string PBListBoxItem::textWithChildren() {
    std::string s = text;
    for (PBWidget* c : children) s += c->getText();
    return s;
}

void PBListBoxItem::setText(const std::string& text) {
    PBWidget::setText(text);
    changed();
}

void PBListBoxItem::setLabel(const std::string& label) {
    this->label = label;
    changed();
}

void PBListBoxItem::changed() {
    if (owner_) owner_->rowsChanged_ = true;
}
