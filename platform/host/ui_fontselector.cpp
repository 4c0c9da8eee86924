// OpenFontSelector: the fonts OpenFont can open, a column of sizes, and a
// sample of the chosen font at the chosen size.
//
// The fonts are host::availableFonts(); the sizes 12 to 48 in steps of 2,
// with the current size added when it is another. The current font and
// size (from "name[.ttf],size") are preselected; an unknown font selects
// the first, a missing size 20. A person picks the font, then the size.
//
// Keys: Up/Down move in the focused column, the page keys turn its pages;
// Right or OK released on the fonts goes to the sizes; Left goes back to
// the fonts; OK released on the sizes answers "NAME,SIZE" (the name
// without ".ttf"); Back released closes without a callback. Taps: a font
// selects it and goes to the sizes; a size answers; the arrow strips of a
// long column turn its pages. Without with_size there is no size column:
// OK or a tap on a font answers it at the current size.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../inkview.h"
#include "screen.h"
#include "text.h"
#include "trace.h"
#include "ui_list.h"
#include "ui_style.h"
#include "uis.h"

namespace host {

namespace {

// Stands in when parseSpec reports size 0, which covers a missing, unreadable or out-of-range size
// alike.
constexpr int kDefaultSize = 20;
constexpr const char* kSample = "AaBbCc 0123 \xD0\x90\xD0\xB0\xD0\x91\xD0\xB1";  // ... АаБб

// The length test comes first because the index below subtracts tail's size from s's and would
// wrap round for a shorter s. The casts matter too: tolower is undefined for negative values,
// which UTF-8 bytes give where char is signed.
bool endsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    for (size_t i = 0; i < tail.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - tail.size() + i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

// With equal lengths the tail is the whole string, so the suffix test becomes a full comparison.
bool equalNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && endsWithNoCase(a, b);
}

// The font name as the selector answers it: no folder, no ".ttf"/".otf".
std::string plainName(std::string name) {
    // Cuts at the last slash, so "fonts/sub/Sans.TTF" becomes "Sans.TTF" here and "Sans" after the
    // extension is dropped.
    size_t slash = name.rfind('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // Both extensions are four characters long, so one erase serves either. Just one is taken off:
    // "a.ttf.otf" becomes "a.ttf".
    if (endsWithNoCase(name, ".ttf") || endsWithNoCase(name, ".otf")) name.erase(name.size() - 4);
    return name;
}

// "name[.ttf],size" split; size is 0 when it cannot be read.
void parseSpec(const std::string& spec, std::string* name, int* size) {
    // Without a comma this is npos, and substr then takes the whole string as the name.
    size_t comma = spec.find(',');
    // Blanks around the name are not part of it ("Sans , 24" in a script),
    // or they would reach the program's settings.
    std::string raw = spec.substr(0, comma);
    size_t first = raw.find_first_not_of(" \t");
    size_t last = raw.find_last_not_of(" \t");
    *name = first == std::string::npos ? "" : plainName(raw.substr(first, last - first + 1));
    *size = 0;
    // Must come before the pointer arithmetic below, which needs a real comma position.
    if (comma == std::string::npos) return;
    const char* p = spec.c_str() + comma + 1;
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    // strtol stops at the first character that is not a digit, so "24px" reads as 24 here; choose
    // makes its own stricter check. A number too big for long comes back clamped and fails the
    // range test, leaving the size 0.
    long v = std::strtol(p, &end, 10);
    if (end != p && v >= kMinFontSize && v <= kMaxFontSize) *size = static_cast<int>(v);
}

// Two lists, fonts and sizes, share one set of keys through focus_, and their current rows are the
// choice that both the sample and the answer read. Input changes that state and calls refresh to
// redraw, or ends in finish, after which the UI is off the stack but stays alive until the running
// handle returns.
class FontSelector : public FontSelectorUi {
public:
    FontSelector(const char* title, const char* font, bool withSize, iv_fontselecthandler handler)
        : title_(title ? title : ""),
          withSize_(withSize),
          handler_(handler),
          fonts_(availableFonts()) {
        std::string name;
        int size = 0;
        parseSpec(font ? font : "", &name, &size);
        currentSize_ = size ? size : kDefaultSize;
        for (int s = 12; s <= 48; s += 2) sizes_.push_back(s);
        // A size outside the steps is slotted in by order: 25 ends up between 24 and 26. This
        // keeps the program's own size selectable.
        if (std::find(sizes_.begin(), sizes_.end(), currentSize_) == sizes_.end()) {
            sizes_.push_back(currentSize_);
            std::sort(sizes_.begin(), sizes_.end());
        }
        layout();
        fontList_.setCount(static_cast<int>(fonts_.size()));
        sizeList_.setCount(static_cast<int>(sizes_.size()));
        // name has already lost its folder and extension, so "sans.ttf" matches a listed "Sans".
        // The first match wins.
        for (size_t i = 0; i < fonts_.size(); ++i) {
            if (equalNoCase(fonts_[i], name)) {
                fontList_.setCurrent(static_cast<int>(i));
                break;
            }
        }
        // The search cannot fail, since the current size was added above if it was absent. The
        // default 20 gives index 4 (12, 14, 16, 18, 20).
        auto at = std::find(sizes_.begin(), sizes_.end(), currentSize_);
        sizeList_.setCurrent(static_cast<int>(at - sizes_.begin()));
    }

    const char* kind() const override { return "fonts"; }
    Rect area() const override { return box_; }

    void draw() override {
        drawPanel(box_);
        drawTitleBar(box_, title_);
        drawLabel(fontHead_, "Font", look_.bold, BLACK, ALIGN_LEFT);
        if (withSize_) {
            drawLabel(sizeHead_, "Size", look_.bold, BLACK, ALIGN_LEFT);
            // The upright rule runs down the middle of the two-pad gap between the columns and
            // stops one pad above the sample.
            FillArea(sizeHead_.x - look_.pad, sizeHead_.y, 1, sample_.y - look_.pad - sizeHead_.y,
                     BLACK);
        }
        drawColumn(fontList_, focus_ == 0, [this](int i) { return fonts_[i]; });
        if (withSize_)
            drawColumn(sizeList_, focus_ == 1, [this](int i) { return std::to_string(sizes_[i]); });
        drawSample();
    }

    void handle(int type, int par1, int par2) override {
        switch (type) {
            case EVT_KEYPRESS:
            // The flag tells a fresh press from a repeat, which onKeyDown needs for Left and
            // Right.
            case EVT_KEYREPEAT: onKeyDown(par1, type == EVT_KEYPRESS); break;
            case EVT_KEYRELEASE:
                if (par1 == KEY_OK) {
                    if (focus_ == 0 && withSize_) {
                        focus_ = 1;
                        refresh();
                    } else {
                        answerCurrent();
                    }
                }
                if (par1 == KEY_BACK) cancel();
                break;
            case EVT_POINTERDOWN: touch_ = target(par1, par2); break;
            case EVT_POINTERUP: {
                Target t = target(par1, par2);
                // Down and up must hit the same row or the same strip, so a touch that slides to
                // another row does nothing. Two touches outside the columns also compare equal,
                // hence the column test.
                if (t == touch_ && t.column >= 0) onTap(t);
                touch_ = Target{};
                break;
            }
            default: break;
        }
    }

    void cancel() override {
        // The callback leaves only a trace line; the program's handler is not told.
        finish([] { trace("-> font none"); });
    }

    // Checks a script's spec more strictly than the constructor does. A failure fills err, if
    // given, and leaves the UI open. The name is tested by opening the font, not by looking it up
    // in fonts_.
    bool choose(const std::string& spec, std::string* err) override {
        size_t comma = spec.find(',');
        std::string name;
        int size = 0;
        parseSpec(spec, &name, &size);
        // A script names the size as a whole number: "24px" or "24,1" is
        // a typo, not 24.
        size_t digits = comma == std::string::npos ? 0 : spec.find_first_not_of(" \t", comma + 1);
        // digits is where the size starts and after is the first character past its digits. "Sans,
        // 24 " passes because only blanks follow; "24px" fails at the p; "-5" fails because no
        // digit was passed, so after equals digits. A spec ending at the comma leaves digits at
        // npos and fails too.
        size_t after =
            digits == std::string::npos ? digits : spec.find_first_not_of("0123456789", digits);
        bool whole = digits != std::string::npos && after != digits &&
                     (after == std::string::npos ||
                      spec.find_first_not_of(" \t", after) == std::string::npos);
        if (comma == std::string::npos || name.empty() || !whole) {
            if (err) *err = "expected NAME,SIZE, not " + quoted(spec);
            return false;
        }
        // The text is known to be a whole number by now, so 0 can only mean out of range. When the
        // digits run to the end, after is npos and the length below is huge, which substr cuts to
        // what is there.
        if (size == 0) {
            if (err)
                *err = "size " + spec.substr(digits, after - digits) + " is out of range (" +
                       std::to_string(kMinFontSize) + " to " + std::to_string(kMaxFontSize) + ")";
            return false;
        }
        if (!OpenFont(name.c_str(), size, 1)) {
            if (err) *err = "cannot open font " + quoted(name) + " at size " + std::to_string(size);
            return false;
        }
        answer(name, size);
        return true;
    }

private:
    // What a touch hit: a row has strip 0, an arrow strip has row -1 and a nonzero strip, and a
    // default one is a miss.
    struct Target {
        int column = -1;  // 0 fonts, 1 sizes, -1 neither
        int row = -1;     // -1: an arrow strip
        int strip = 0;
        bool operator==(const Target& o) const {
            return column == o.column && row == o.row && strip == o.strip;
        }
    };

    void layout() {
        Rect screen = Screen::get().bounds();
        int w = std::min(screen.w - 2 * look_.margin, 26 * look_.size);
        int sampleH = 3 * look_.line;
        int fixed = 2 * look_.border + look_.title + look_.row + sampleH + 3 * look_.pad;
        // As many rows as the screen leaves room for, held between 3 and 12: 600 pixels free at 40
        // a row would give 15, so 12.
        int rows = std::max(3, std::min(12, (screen.h - 2 * look_.margin - fixed) / look_.row));
        box_ = centredBox(w, fixed + rows * look_.row);
        Rect in = panelInside(box_);
        int top = in.y + look_.title + look_.pad / 2;
        int listH = std::max(
            look_.row, box_.y + box_.h - look_.border - sampleH - 2 * look_.pad - look_.row - top);
        int sizeW = withSize_ ? 4 * look_.size : 0;
        // The font column takes what the size column leaves. With an inside width of 520, pad 10
        // and text size 20, the sizes get 80 and the fonts 520 - 20 - (80 + 20) = 400.
        int fontW = in.w - 2 * look_.pad - (withSize_ ? sizeW + 2 * look_.pad : 0);
        fontHead_ = Rect{in.x + look_.pad, top, fontW, look_.row};
        sizeHead_ = Rect{fontHead_.x + fontW + 2 * look_.pad, top, sizeW, look_.row};
        int strip = std::max(8, look_.line * 2 / 3);
        fontList_.place(Rect{fontHead_.x, top + look_.row, fontW, listH}, look_.row, strip, false);
        sizeList_.place(Rect{sizeHead_.x, top + look_.row, sizeW, listH}, look_.row, strip, false);
        sample_ = Rect{in.x + look_.pad, box_.y + box_.h - look_.border - look_.pad - sampleH,
                       in.w - 2 * look_.pad, sampleH};
    }

    template <class Text>
    void drawColumn(const UiList& list, bool focused, Text text) const {
        for (int i = list.top(); i < list.end(); ++i) {
            Rect r = list.rowRect(i);
            int fg = BLACK;
            // The current row is filled in the focused column and outlined two pixels thick in the
            // other, so both choices stay visible while the focus shows where keys go.
            if (i == list.current()) {
                if (focused) {
                    FillArea(r.x, r.y, r.w, r.h, BLACK);
                    fg = WHITE;
                } else {
                    DrawRect(r.x, r.y, r.w, r.h, BLACK);
                    DrawRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, BLACK);
                }
            }
            drawLabel(Rect{r.x + look_.pad, r.y, r.w - 2 * look_.pad, r.h}, text(i), look_.regular,
                      fg, ALIGN_LEFT);
        }
        list.drawStrips();
    }

    void drawSample() const {
        DrawRect(sample_.x, sample_.y, sample_.w, sample_.h, BLACK);
        // An empty font list has no current entry to index, so the frame stays blank, as it does
        // when the font will not open.
        if (fonts_.empty()) return;
        ifont* f = OpenFont(fonts_[fontList_.current()].c_str(), chosenSize(), 1);
        if (!f) return;
        Screen& screen = Screen::get();
        Rect clip = screen.clip();
        Rect inner{sample_.x + 1, sample_.y + 1, sample_.w - 2, sample_.h - 2};
        // Intersecting keeps the sample within the clip already set for this UI. The old clip is
        // put back at the end, and the early returns above come before it is changed.
        screen.setClip(inner.intersect(clip));
        // Must precede fitToWidth, which is given no font and so measures with the one in use.
        useFont(f, BLACK);
        std::string line = fitToWidth(kSample, inner.w - 2 * look_.pad);
        DrawTextRect(inner.x + look_.pad, inner.y, inner.w - 2 * look_.pad, inner.h, line.c_str(),
                     ALIGN_LEFT | VALIGN_MIDDLE);
        screen.setClip(clip);
    }

    // Without a size column the list still holds sizes, but the program's own size is the one
    // used.
    int chosenSize() const { return withSize_ ? sizes_[sizeList_.current()] : currentSize_; }

    UiList& focused() { return focus_ == 0 ? fontList_ : sizeList_; }

    void onKeyDown(int key, bool first) {
        switch (key) {
            case KEY_UP: focused().move(-1); break;
            case KEY_DOWN: focused().move(1); break;
            case KEY_PREV:
            case KEY_PREV2: focused().page(-1); break;
            case KEY_NEXT:
            case KEY_NEXT2: focused().page(1); break;
            case KEY_RIGHT:
                // Repeats are ignored here and for Left, so holding the key does not keep
                // redrawing the UI.
                if (!first || !withSize_) return;
                focus_ = 1;
                break;
            case KEY_LEFT:
                if (!first) return;
                focus_ = 0;
                break;
            default: return;
        }
        refresh();
    }

    Target target(int x, int y) const {
        Target t;
        const UiList* lists[2] = {&fontList_, &sizeList_};
        // The size list is skipped when it is not shown. Strips are tested before rows in each
        // column.
        for (int c = 0; c < (withSize_ ? 2 : 1); ++c) {
            if (int s = lists[c]->stripAt(x, y)) {
                t.column = c;
                t.strip = s;
                return t;
            }
            int row = lists[c]->rowAt(x, y);
            if (row >= 0) {
                t.column = c;
                t.row = row;
                return t;
            }
        }
        return t;
    }

    void onTap(const Target& t) {
        UiList& list = t.column == 0 ? fontList_ : sizeList_;
        if (t.strip) {
            // The strip value doubles as the page direction. Turning a page by touch leaves the
            // focus where it was.
            list.page(t.strip);
            refresh();
            return;
        }
        // The row is made current first because answerCurrent and the sample both read the choice
        // from the lists.
        list.setCurrent(t.row);
        if (t.column == 0 && withSize_) {
            focus_ = 1;
            refresh();
            return;
        }
        answerCurrent();
    }

    void answerCurrent() {
        // With no fonts OK does nothing, and Back or a script's choice remains to close the UI.
        if (fonts_.empty()) return;
        answer(fonts_[fontList_.current()], chosenSize());
    }

    void answer(const std::string& name, int size) {
        // The callback runs later from the loop, when this object may be gone, so it carries its
        // own copies of the handler and the text. It is mutable because the handler is passed a
        // writable pointer; that text lives no longer than the callback, so a handler must copy
        // what it wants to keep.
        iv_fontselecthandler handler = handler_;
        std::string spec = name + "," + std::to_string(size);
        finish([handler, spec]() mutable {
            trace("-> font " + quoted(spec));
            if (handler) handler(&spec[0]);
        });
    }

    std::string title_;
    bool withSize_;
    iv_fontselecthandler handler_;
    std::vector<std::string> fonts_;
    std::vector<int> sizes_;
    int currentSize_ = kDefaultSize;
    UiLook look_ = uiLook();
    Rect box_, fontHead_, sizeHead_, sample_;
    UiList fontList_, sizeList_;
    int focus_ = 0;  // 0 fonts, 1 sizes
    Target touch_;
};

}  // namespace

}  // namespace host

// title and font may be NULL: both are then treated as empty, which gives a blank title, no font
// match and the default size.
void OpenFontSelector(const char* title, const char* font, int with_size,
                      iv_fontselecthandler handler) {
    host::trace("OpenFontSelector " + host::quoted(title) + " " + host::quoted(font));
    host::UiStack::get().open(
        std::make_unique<host::FontSelector>(title, font, with_size != 0, handler));
}
