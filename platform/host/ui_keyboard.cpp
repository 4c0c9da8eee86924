// OpenKeyboard: the on-screen keyboard along the bottom of the screen.
//
// A title bar (with the bytes used and allowed on its right), the text with
// its cursor (at the end at first; the box scrolls to keep the cursor in
// view), and a grid of keys: digits, letters, punctuation, Shift (for the
// next character), EN/RU (Latin or Cyrillic letters), cursor left and
// right, Backspace, Cancel, Space and OK.
//
// Keys: the arrows move the highlight over the grid (Left/Right wrap in a
// row, Up/Down wrap between rows); OK released presses the highlighted key;
// Back released cancels; Delete deletes the character before the cursor;
// the page keys (Prev/Next) move the cursor. Taps: a touch that goes down
// and up on one key presses it; a tap in the text puts the cursor there.
// The text never grows past size - 1 bytes, and a character that does not
// fit whole is not typed. A NULL buffer or a size below 1 has no room for
// even the terminating zero: the keyboard then answers "none" at once
// without opening.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../inkview.h"
#include "loop.h"
#include "screen.h"
#include "trace.h"
#include "ui_style.h"
#include "ui_utf8.h"
#include "uis.h"

namespace host {

namespace {

enum class Action { Char, Shift, Lang, Left, Right, Backspace, Space, Ok, Cancel };

struct Key {
    Action action = Action::Char;
    std::string normal, shifted;  // the characters of a Char key; labels of the others
    int units = 1;                // width in grid columns
};

constexpr int kColumns = 11;

// One Char key per character of the two strings, which have as many each.
std::vector<Key> charRow(const std::string& normal, const std::string& shifted) {
    std::vector<Key> row;
    size_t i = 0, j = 0;
    while (i < normal.size() && j < shifted.size()) {
        size_t ni = utf8Next(normal, i), nj = utf8Next(shifted, j);
        row.push_back(Key{Action::Char, normal.substr(i, ni - i), shifted.substr(j, nj - j), 1});
        i = ni;
        j = nj;
    }
    return row;
}

Key special(Action a, const char* label, int units) { return Key{a, label, label, units}; }

// The grid of a layout: six rows of kColumns units each.
std::vector<std::vector<Key>> layout(bool cyrillic) {
    std::vector<std::vector<Key>> rows;
    rows.push_back(charRow("1234567890-", "!@#$%^&*()_"));
    std::vector<Key> fourth;
    if (cyrillic) {
        rows.push_back(charRow("йцукенгшщзх", "ЙЦУКЕНГШЩЗХ"));
        rows.push_back(charRow("фывапролджэ", "ФЫВАПРОЛДЖЭ"));
        rows.push_back(charRow("ячсмитьбюъё", "ЯЧСМИТЬБЮЪЁ"));
        fourth = charRow(",.?", ";:!");
    } else {
        rows.push_back(charRow("qwertyuiop=", "QWERTYUIOP+"));
        rows.push_back(charRow("asdfghjkl;'", "ASDFGHJKL:\""));
        rows.push_back(charRow("zxcvbnm,./`", "ZXCVBNM<>?~"));
        fourth = charRow("[]\\", "{}|");
    }
    std::vector<Key> row{special(Action::Shift, "Shift", 2),
                         special(Action::Lang, cyrillic ? "RU" : "EN", 1)};
    row.insert(row.end(), fourth.begin(), fourth.end());
    row.push_back(special(Action::Left, "\xE2\x86\x90", 1));   // ←
    row.push_back(special(Action::Right, "\xE2\x86\x92", 1));  // →
    row.push_back(special(Action::Backspace, "Backspace", 3));
    rows.push_back(row);
    rows.push_back({special(Action::Cancel, "Cancel", 3), special(Action::Space, "Space", 5),
                    special(Action::Ok, "OK", 3)});
    return rows;
}

// Bytes that begin a character the text ends before it is complete.
void dropCutCharacter(std::string& s) {
    size_t n = s.size();
    for (size_t back = 1; back <= 3 && back <= n; ++back) {
        auto c = static_cast<unsigned char>(s[n - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (need > back) s.erase(n - back);
        return;
    }
}

class Keyboard : public KeyboardUi {
public:
    Keyboard(const char* title, char* buffer, int size, iv_keyboardhandler handler,
             std::string text)
        : title_(title ? title : ""),
          buffer_(buffer),
          limit_(static_cast<size_t>(size - 1)),
          handler_(handler),
          text_(std::move(text)),
          cursor_(text_.size()),
          rows_(layout(false)) {
        Rect screen = Screen::get().bounds();
        textLines_ = screen.h >= 500 ? 3 : 2;
        keyH_ = look_.row + look_.pad;
        int fixed = look_.title + textLines_ * look_.line + 3 * look_.pad + 2 * look_.border;
        if (fixed + 6 * keyH_ > screen.h) keyH_ = std::max(1, (screen.h - fixed) / 6);
        int h = std::min(screen.h, fixed + 6 * keyH_ + look_.pad);
        area_ = Rect{0, screen.h - h, screen.w, h};
        Rect in = panelInside(area_);
        textBox_ = Rect{in.x + look_.pad, in.y + look_.title + look_.pad, in.w - 2 * look_.pad,
                        textLines_ * look_.line + look_.pad};
        int gy = textBox_.y + textBox_.h + look_.pad;
        grid_ = Rect{in.x + look_.pad, gy, in.w - 2 * look_.pad, 6 * keyH_};
    }

    const char* kind() const override { return "keyboard"; }
    Rect area() const override { return area_; }

    void draw() override {
        drawPanel(area_);
        drawTitle();
        drawText();
        for (size_t r = 0; r < rows_.size(); ++r)
            for (size_t c = 0; c < rows_[r].size(); ++c)
                drawKey(static_cast<int>(r), static_cast<int>(c));
    }

    void handle(int type, int par1, int par2) override {
        switch (type) {
            case EVT_KEYPRESS:
            case EVT_KEYREPEAT: onKeyDown(par1); break;
            case EVT_KEYRELEASE:
                if (par1 == KEY_OK) press(rows_[row_][col_]);
                if (par1 == KEY_BACK) cancel();
                break;
            case EVT_POINTERDOWN: {
                touching_ = true;
                touchKey_ = keyAt(par1, par2);
                touchText_ = textBox_.contains(par1, par2);
                if (touchKey_.first >= 0) {
                    row_ = touchKey_.first;
                    col_ = touchKey_.second;
                    refresh();
                }
                break;
            }
            case EVT_POINTERUP: {
                if (!touching_) break;
                touching_ = false;
                auto k = keyAt(par1, par2);
                if (k.first >= 0 && k == touchKey_) {
                    press(rows_[k.first][k.second]);
                } else if (touchText_ && textBox_.contains(par1, par2)) {
                    placeCursor(par1, par2);
                }
                break;
            }
            default: break;
        }
    }

    void cancel() override {
        iv_keyboardhandler handler = handler_;
        finish([handler] {
            trace("-> keyboard none");
            if (handler) handler(nullptr);
        });
    }

    void typeAndConfirm(const std::string& text) override {
        text_ = utf8Prefix(text, limit_);
        cursor_ = text_.size();
        confirm();
    }

    void confirm() override {
        iv_keyboardhandler handler = handler_;
        char* buffer = buffer_;
        std::string text = text_;
        finish([handler, buffer, text] {
            std::memcpy(buffer, text.data(), text.size());
            buffer[text.size()] = 0;
            if (tracing()) trace("-> keyboard " + quoted(text));
            if (handler) handler(buffer);
        });
    }

    void insertText(const std::string& utf8) override {
        size_t i = 0;
        bool changed = false;
        while (i < utf8.size()) {
            size_t next = utf8Next(utf8, i);
            if (text_.size() + (next - i) > limit_) break;
            text_.insert(cursor_, utf8, i, next - i);
            cursor_ += next - i;
            i = next;
            changed = true;
        }
        if (changed) refresh();
    }

    void deleteBack() override {
        if (cursor_ == 0) return;
        size_t p = utf8Prev(text_, cursor_);
        text_.erase(p, cursor_ - p);
        cursor_ = p;
        refresh();
    }

    void moveCursor(int delta) override {
        size_t was = cursor_;
        for (; delta > 0 && cursor_ < text_.size(); --delta) cursor_ = utf8Next(text_, cursor_);
        for (; delta < 0 && cursor_ > 0; ++delta) cursor_ = utf8Prev(text_, cursor_);
        if (cursor_ != was) refresh();
    }

private:
    struct TextLine {
        size_t begin, end;  // bytes of the line, its line end left out
    };

    // Lines of the text as they fit the box, broken between characters.
    std::vector<TextLine> lines(int width) const {
        std::vector<TextLine> out;
        size_t begin = 0, i = 0;
        int x = 0;
        while (i < text_.size()) {
            if (text_[i] == '\n') {
                out.push_back(TextLine{begin, i});
                begin = ++i;
                x = 0;
                continue;
            }
            size_t next = utf8Next(text_, i);
            int w = StringWidth(text_.substr(i, next - i).c_str());
            if (x + w > width && i > begin) {
                out.push_back(TextLine{begin, i});
                begin = i;
                x = 0;
                continue;
            }
            x += w;
            i = next;
        }
        out.push_back(TextLine{begin, text_.size()});
        return out;
    }

    // The line the cursor is on: the last that starts at or before it.
    static size_t cursorLine(const std::vector<TextLine>& ls, size_t cursor) {
        size_t k = 0;
        for (size_t i = 0; i < ls.size(); ++i)
            if (ls[i].begin <= cursor) k = i;
        return k;
    }

    Rect textInside() const {
        return Rect{textBox_.x + look_.pad, textBox_.y + look_.pad / 2, textBox_.w - 2 * look_.pad,
                    textLines_ * look_.line};
    }

    void drawTitle() {
        Rect in = panelInside(area_);
        Rect bar{in.x, in.y, in.w, look_.title};
        FillArea(bar.x, bar.y, bar.w, bar.h, BLACK);
        std::string count = std::to_string(text_.size()) + "/" + std::to_string(limit_);
        useFont(look_.regular, WHITE);
        int cw = StringWidth(count.c_str()) + look_.pad;
        drawLabel(Rect{bar.x + look_.pad, bar.y, bar.w - 3 * look_.pad - cw, bar.h}, title_,
                  look_.bold, WHITE, ALIGN_LEFT);
        drawLabel(Rect{bar.x + bar.w - look_.pad - cw, bar.y, cw, bar.h}, count, look_.regular,
                  WHITE, ALIGN_RIGHT);
    }

    void drawText() {
        DrawRect(textBox_.x, textBox_.y, textBox_.w, textBox_.h, BLACK);
        Rect t = textInside();
        useFont(look_.regular, BLACK);
        std::vector<TextLine> ls = lines(t.w);
        size_t at = cursorLine(ls, cursor_);
        size_t shown = static_cast<size_t>(textLines_);
        if (at < firstLine_) firstLine_ = at;
        if (at >= firstLine_ + shown) firstLine_ = at + 1 - shown;
        firstLine_ = std::min(firstLine_, ls.size() - 1);
        Screen& screen = Screen::get();
        Rect clip = screen.clip();
        screen.setClip(t.intersect(clip));
        for (size_t k = firstLine_; k < ls.size() && k < firstLine_ + shown; ++k) {
            int y = t.y + static_cast<int>(k - firstLine_) * look_.line;
            std::string part = text_.substr(ls[k].begin, ls[k].end - ls[k].begin);
            // Wider than the box, so that the line never wraps again.
            DrawTextRect(t.x, y, 2 * t.w + look_.size, look_.line, part.c_str(), ALIGN_LEFT);
            if (k == at) {
                int cx =
                    t.x + StringWidth(text_.substr(ls[k].begin, cursor_ - ls[k].begin).c_str());
                FillArea(std::min(cx, t.x + t.w - 2), y, 2, look_.line, BLACK);
            }
        }
        screen.setClip(clip);
    }

    Rect keyRect(int r, int c) const {
        int start = 0;
        for (int i = 0; i < c; ++i) start += rows_[r][i].units;
        int units = rows_[r][c].units;
        int x0 = grid_.x + start * grid_.w / kColumns;
        int x1 = grid_.x + (start + units) * grid_.w / kColumns;
        return Rect{x0, grid_.y + r * keyH_, x1 - x0, keyH_};
    }

    void drawKey(int r, int c) {
        const Key& k = rows_[r][c];
        Rect box = keyRect(r, c);
        int gap = std::max(1, look_.pad / 3);
        Rect key{box.x + gap, box.y + gap, box.w - 2 * gap, box.h - 2 * gap};
        bool current = r == row_ && c == col_;
        int fill = current ? BLACK : (k.action == Action::Shift && shift_) ? LGRAY : WHITE;
        FillArea(key.x, key.y, key.w, key.h, fill);
        DrawRect(key.x, key.y, key.w, key.h, BLACK);
        const std::string& label = shift_ ? k.shifted : k.normal;
        drawLabel(key, label, look_.regular, current ? WHITE : BLACK, ALIGN_CENTER);
    }

    std::pair<int, int> keyAt(int x, int y) const {
        for (size_t r = 0; r < rows_.size(); ++r)
            for (size_t c = 0; c < rows_[r].size(); ++c)
                if (keyRect(static_cast<int>(r), static_cast<int>(c)).contains(x, y))
                    return {static_cast<int>(r), static_cast<int>(c)};
        return {-1, -1};
    }

    // The key of row r under the middle of the current key.
    int columnBelow(int r) const {
        Rect cur = keyRect(row_, col_);
        int mid = cur.x + cur.w / 2;
        for (size_t c = 0; c < rows_[r].size(); ++c) {
            Rect k = keyRect(r, static_cast<int>(c));
            if (mid >= k.x && mid < k.x + k.w) return static_cast<int>(c);
        }
        return static_cast<int>(rows_[r].size()) - 1;
    }

    void onKeyDown(int key) {
        int nrows = static_cast<int>(rows_.size());
        switch (key) {
            case KEY_LEFT:
            case KEY_RIGHT: {
                int n = static_cast<int>(rows_[row_].size());
                col_ = (col_ + (key == KEY_LEFT ? n - 1 : 1)) % n;
                refresh();
                break;
            }
            case KEY_UP:
            case KEY_DOWN: {
                int r = (row_ + (key == KEY_UP ? nrows - 1 : 1)) % nrows;
                col_ = columnBelow(r);
                row_ = r;
                refresh();
                break;
            }
            case KEY_DELETE: deleteBack(); break;
            case KEY_PREV:
            case KEY_PREV2: moveCursor(-1); break;
            case KEY_NEXT:
            case KEY_NEXT2: moveCursor(1); break;
            default: break;
        }
    }

    void press(const Key& k) {
        switch (k.action) {
            case Action::Char: {
                std::string ch = shift_ ? k.shifted : k.normal;
                shift_ = false;
                size_t was = text_.size();
                insertText(ch);
                if (text_.size() == was) refresh();  // the Shift key still changes
                break;
            }
            case Action::Shift:
                shift_ = !shift_;
                refresh();
                break;
            case Action::Lang:
                cyrillic_ = !cyrillic_;
                rows_ = layout(cyrillic_);
                col_ = std::min(col_, static_cast<int>(rows_[row_].size()) - 1);
                refresh();
                break;
            case Action::Left: moveCursor(-1); break;
            case Action::Right: moveCursor(1); break;
            case Action::Backspace: deleteBack(); break;
            case Action::Space: insertText(" "); break;
            case Action::Ok: confirm(); break;
            case Action::Cancel: cancel(); break;
        }
    }

    void placeCursor(int x, int y) {
        UiDrawingScope scope;
        useFont(look_.regular, BLACK);
        Rect t = textInside();
        std::vector<TextLine> ls = lines(t.w);
        size_t k =
            firstLine_ + static_cast<size_t>(std::max(0, (y - t.y) / std::max(1, look_.line)));
        k = std::min(k, ls.size() - 1);
        size_t i = ls[k].begin;
        int pen = t.x;
        while (i < ls[k].end) {
            size_t next = utf8Next(text_, i);
            int w = StringWidth(text_.substr(i, next - i).c_str());
            if (x < pen + w / 2) break;
            pen += w;
            i = next;
        }
        cursor_ = i;
        refresh();
    }

    std::string title_;
    char* buffer_;  // the program's, valid until the callback has run
    size_t limit_;  // bytes of text the buffer holds besides its zero
    iv_keyboardhandler handler_;
    std::string text_;
    size_t cursor_;  // byte offset, always at a character boundary
    std::vector<std::vector<Key>> rows_;
    UiLook look_ = uiLook();
    int row_ = 1, col_ = 0;  // the highlighted key; "q" at first
    bool shift_ = false;
    bool cyrillic_ = false;
    size_t firstLine_ = 0;  // first text line shown
    int textLines_ = 3;
    int keyH_ = 30;
    Rect area_, textBox_, grid_;
    bool touching_ = false;
    bool touchText_ = false;
    std::pair<int, int> touchKey_{-1, -1};
};

}  // namespace

}  // namespace host

void OpenKeyboard(const char* title, char* buffer, int size, int /*flags*/,
                  iv_keyboardhandler handler) {
    std::string text;
    if (buffer && size > 0) {
        size_t limit = static_cast<size_t>(size - 1);
        text.assign(buffer, strnlen(buffer, limit));
        // A buffer without its zero within size: keep what fits, whole characters only.
        if (text.size() == limit && buffer[limit] != 0) host::dropCutCharacter(text);
    }
    // The text may be a line of megabytes: quoted only for a trace.
    if (host::tracing())
        host::trace("OpenKeyboard " + host::quoted(title) + " " + host::quoted(text) + " " +
                    std::to_string(size));
    if (!buffer || size <= 0) {
        host::Loop::get().post([handler] {
            host::trace("-> keyboard none");
            if (handler) handler(nullptr);
        });
        return;
    }
    host::UiStack::get().open(
        std::make_unique<host::Keyboard>(title, buffer, size, handler, std::move(text)));
}
