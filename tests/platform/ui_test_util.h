// Shared pieces of the platform UI tests: callbacks that record what they
// were given (and whether they ran inside the call that opened the UI), a
// backdrop the program "drew" before a UI opened, and ways to find a UI's
// parts on the glass without knowing its layout: the highlight moves when
// a key is pressed, and the pixels it leaves and reaches are its rows.
#ifndef KESTO_TESTS_PLATFORM_UI_TEST_UTIL_H
#define KESTO_TESTS_PLATFORM_UI_TEST_UTIL_H

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "platform/host/screen.h"
#include "platform/inkview.h"

namespace uitest {

// What the callbacks got, in order, as "menu 6", "keyboard \"text\"",
// "keyboard none", "dialog 1", "font LiberationSans,24", "rotate 1",
// "contents 5".
inline std::vector<std::string> answers;
// Set around an opening call; a callback that runs while it is set ran
// inside the call, which must never happen.
inline bool opening = false;
inline bool answeredInsideCall = false;
// The keyboard's buffer pointer as its callback got it.
inline char* keyboardArg = nullptr;
// The glass as the last callback found it.
inline std::vector<uint8_t> glassAtAnswer;

inline std::vector<uint8_t> glass();

inline void note(const std::string& s) {
    answers.push_back(s);
    if (opening) answeredInsideCall = true;
    glassAtAnswer = glass();
}

inline void reset() {
    answers.clear();
    opening = false;
    answeredInsideCall = false;
    keyboardArg = nullptr;
    glassAtAnswer.clear();
}

inline void on_menu(int index) { note("menu " + std::to_string(index)); }
inline void on_keyboard(char* text) {
    keyboardArg = text;
    note(text ? "keyboard \"" + std::string(text) + "\"" : "keyboard none");
}
inline void on_dialog(int button) { note("dialog " + std::to_string(button)); }
inline void on_font(char* font) { note("font " + std::string(font ? font : "(null)")); }
inline void on_rotate(int orientation) { note("rotate " + std::to_string(orientation)); }
inline void on_contents(long long position) { note("contents " + std::to_string(position)); }

// Runs an opening call with `opening` set.
inline void openedBy(const std::function<void()>& call) {
    opening = true;
    call();
    opening = false;
}

// A program screen: grey level bands with text, shown on the glass.
inline void paintBackdrop() {
    int w = ScreenWidth(), h = ScreenHeight();
    for (int y = 0; y < h; y += 40) {
        FillArea(0, y, w, 40, (y / 40) % 2 ? 0xDDDDDD : WHITE);
        DrawTextRect(8, y, w - 16, 40, "The program's own row of text", ALIGN_LEFT | VALIGN_MIDDLE);
    }
    FullUpdate();
}

using Pixels = std::vector<uint8_t>;

inline Pixels glass() {
    const host::Screen& s = host::Screen::get();
    return Pixels(s.display(), s.display() + static_cast<size_t>(s.width()) * s.height());
}

inline Pixels frame() {
    const host::Screen& s = host::Screen::get();
    return Pixels(s.frame(), s.frame() + static_cast<size_t>(s.width()) * s.height());
}

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool empty() const { return x1 < x0; }
    int cx() const { return (x0 + x1) / 2; }
    int cy() const { return (y0 + y1) / 2; }
    int w() const { return x1 - x0 + 1; }
    int h() const { return y1 - y0 + 1; }
};

// The bounding box of the pixels where keep(before, after) holds.
template <class Keep>
Box boxWhere(const Pixels& before, const Pixels& after, Keep keep) {
    int w = ScreenWidth(), h = ScreenHeight();
    Box b{w, h, -1, -1};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            if (i >= before.size() || i >= after.size() || !keep(before[i], after[i])) continue;
            b.x0 = std::min(b.x0, x);
            b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x);
            b.y1 = std::max(b.y1, y);
        }
    }
    return b;
}

inline Box changed(const Pixels& before, const Pixels& after) {
    return boxWhere(before, after, [](int a, int b) { return a != b; });
}

// The dense part of the pixels where keep(before, after) holds: the rows
// and columns holding at least half as many of them as the fullest. An
// inverted element's background passes; the thin strokes of a label that
// changed colour elsewhere do not.
template <class Keep>
Box solidWhere(const Pixels& before, const Pixels& after, Keep keep) {
    int w = ScreenWidth(), h = ScreenHeight();
    std::vector<int> rows(h, 0), cols(w, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            if (keep(before[i], after[i])) {
                ++rows[y];
                ++cols[x];
            }
        }
    }
    Box b;
    int rmax = *std::max_element(rows.begin(), rows.end());
    int cmax = *std::max_element(cols.begin(), cols.end());
    if (rmax == 0) return b;
    b = Box{w, h, -1, -1};
    for (int y = 0; y < h; ++y) {
        if (2 * rows[y] < rmax) continue;
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
    }
    for (int x = 0; x < w; ++x) {
        if (2 * cols[x] < cmax) continue;
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
    }
    return b;
}

// Where the highlight (a black fill) was and went when `key` is pressed
// once: from = the element highlighted before, to = the one after.
struct Moved {
    Box from, to;
};
inline Moved highlightMove(int key) {
    Pixels before = glass();
    emu::key(key);
    Pixels after = glass();
    return Moved{solidWhere(before, after, [](int a, int b) { return a < 60 && b > 200; }),
                 solidWhere(before, after, [](int a, int b) { return a > 200 && b < 60; })};
}

}  // namespace uitest

#endif
