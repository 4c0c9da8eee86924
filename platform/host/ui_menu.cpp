// OpenMenu: the hierarchical pop-up menu.
//
// Keys: Up/Down (and the page keys) move over the selectable entries of the
// innermost open list, wrapping at either end; Right, or OK released, opens
// a submenu beside its entry; OK released chooses an entry; Left or Back
// released closes the innermost submenu, or the menu at the top (answer
// -1). Taps: a touch that goes down and up on the same entry acts as OK on
// it; one that goes down and up outside every list closes the menu (-1);
// the arrow strips of a list too long for the screen scroll it by a page.
// The list opens at (x, y), moved as little as needed to lie on the screen,
// with the first selectable entry at or after record pos current.
// Headers, separators, unavailable entries (kind bit 128) and submenus with
// nothing in them are never chosen.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../inkview.h"
#include "loop.h"
#include "screen.h"
#include "trace.h"
#include "ui_style.h"
#include "uis.h"

namespace host {

namespace {

// Deeper submenus (or a menu that holds itself) are not followed.
constexpr int kMaxDepth = 8;
// A list that lacks its end record is cut here.
constexpr int kMaxRecords = 4096;

struct MenuItem {
    int kind = 0;  // the record's 16-bit kind
    int index = 0;
    std::string text;
    std::vector<MenuItem> sub;

    int base() const { return kind & ~ITEM_INACTIVE; }
    bool unavailable() const { return (kind & ITEM_INACTIVE) != 0; }
    bool header() const { return base() == ITEM_HEADER; }
    bool separator() const { return base() == ITEM_SEPARATOR; }
    bool submenu() const { return base() == ITEM_SUBMENU; }
    bool checked() const { return base() == ITEM_BULLET; }
    bool entry() const { return base() == ITEM_ACTIVE || base() == ITEM_BULLET; }
    bool selectable() const { return !unavailable() && (entry() || (submenu() && !sub.empty())); }
};

// Copies the records of a list (the program may change its arrays once the
// call returns) and traces them, two more spaces per submenu level.
std::vector<MenuItem> copyList(const imenu* m, int depth, const std::string& indent) {
    std::vector<MenuItem> items;
    for (int i = 0; m && i < kMaxRecords && m[i].type != ITEM_END; ++i) {
        MenuItem item;
        item.kind = static_cast<unsigned short>(m[i].type);
        item.index = m[i].index;
        item.text = m[i].text ? m[i].text : "";
        trace(indent + std::to_string(item.kind) + " " + std::to_string(item.index) + " " +
              quoted(m[i].text));
        if (item.submenu() && m[i].submenu && depth + 1 < kMaxDepth)
            item.sub = copyList(m[i].submenu, depth + 1, indent + "  ");
        items.push_back(std::move(item));
    }
    return items;
}

class Menu : public MenuUi {
public:
    Menu(std::vector<MenuItem> root, int pos, int x, int y, iv_menuhandler handler)
        : root_(std::move(root)), handler_(handler), screen_(Screen::get().bounds()) {
        UiDrawingScope scope;
        Level top = makeLevel(&root_);
        top.box.x = std::clamp(x, 0, std::max(0, screen_.w - top.box.w));
        top.box.y = std::clamp(y, 0, std::max(0, screen_.h - top.box.h));
        // pos counts records of the top list; the first selectable one from
        // there is current (0: the first selectable entry).
        for (size_t i = std::max(pos, 0); i < root_.size(); ++i) {
            if (root_[i].selectable()) {
                top.current = static_cast<int>(i);
                break;
            }
        }
        levels_.push_back(top);
        keepCurrentVisible(levels_.back());
    }

    const char* kind() const override { return "menu"; }
    // Submenus open beside their entries anywhere on the screen.
    Rect area() const override { return screen_; }

    void draw() override {
        for (size_t i = 0; i < levels_.size(); ++i) drawLevel(levels_[i], i + 1 == levels_.size());
    }

    void handle(int type, int par1, int par2) override {
        switch (type) {
            case EVT_KEYPRESS:
            case EVT_KEYREPEAT: onKeyDown(par1, type == EVT_KEYPRESS); break;
            case EVT_KEYRELEASE: onKeyUp(par1); break;
            case EVT_POINTERDOWN:
                touch_ = hit(par1, par2);
                touching_ = true;
                break;
            case EVT_POINTERUP:
                if (touching_) onTap(touch_, hit(par1, par2));
                touching_ = false;
                break;
            default: break;
        }
    }

    void cancel() override { answer(-1); }

    bool choose(const std::vector<std::string>& path, std::string* err) override {
        const std::vector<MenuItem>* items = &root_;
        if (path.empty()) return fail(err, "no entry given");
        for (size_t k = 0; k < path.size(); ++k) {
            const std::string& name = path[k];
            auto it = std::find_if(items->begin(), items->end(), [&](const MenuItem& m) {
                return !m.separator() && m.text == name;
            });
            if (it == items->end()) return fail(err, "no entry " + quoted(name));
            if (it->header()) return fail(err, quoted(name) + " is a header");
            if (it->unavailable()) return fail(err, quoted(name) + " is unavailable");
            bool last = k + 1 == path.size();
            if (it->submenu()) {
                if (it->sub.empty()) return fail(err, quoted(name) + " has an empty submenu");
                if (last) return fail(err, quoted(name) + " opens a submenu");
                items = &it->sub;
                continue;
            }
            if (!it->entry()) return fail(err, quoted(name) + " cannot be chosen");
            if (!last) return fail(err, quoted(name) + " has no submenu");
            answer(it->index);
            return true;
        }
        return fail(err, "no entry given");
    }

private:
    struct Level {
        const std::vector<MenuItem>* items = nullptr;
        Rect box;
        int current = -1;  // -1: nothing selectable
        int top = 0;       // first row shown
        bool scrolls = false;
    };

    // What a touch is on: a row of a level, a scroll strip, or nothing.
    struct Target {
        int level = -1;  // -1: outside every list
        int row = -1;
        int strip = 0;  // -1 the upper scroll strip, 1 the lower
        bool operator==(const Target& o) const {
            return level == o.level && row == o.row && strip == o.strip;
        }
    };

    static bool fail(std::string* err, const std::string& why) {
        if (err) *err = why;
        return false;
    }

    int rowHeight(const MenuItem& m) const {
        return m.separator() ? std::max(look_.pad, look_.line / 2) : look_.row;
    }
    int stripHeight() const { return std::max(look_.line * 2 / 3, 8); }
    int markWidth() const { return look_.line * 3 / 4; }

    // A level's size from its entries; it scrolls when taller than the screen.
    Level makeLevel(const std::vector<MenuItem>* items) const {
        Level l;
        l.items = items;
        int width = 0, height = 0;
        for (const MenuItem& m : *items) {
            height += rowHeight(m);
            if (m.separator()) continue;
            useFont(m.header() ? look_.bold : look_.regular, BLACK);
            int text = StringWidth(m.text.c_str());
            int w = m.header() ? text + 2 * look_.pad
                               : 3 * look_.pad + markWidth() + text + markWidth() + look_.pad;
            width = std::max(width, w);
        }
        if (items->empty()) height = look_.row;
        l.box.w = std::min(screen_.w, std::max(width, 6 * look_.size) + 2 * look_.border);
        l.box.h = height + 2 * look_.border;
        if (l.box.h > screen_.h) {
            l.box.h = screen_.h;
            l.scrolls = true;
        }
        for (size_t i = 0; i < items->size(); ++i) {
            if ((*items)[i].selectable()) {
                l.current = static_cast<int>(i);
                break;
            }
        }
        return l;
    }

    int contentTop(const Level& l) const {
        return l.box.y + look_.border + (l.scrolls ? stripHeight() : 0);
    }
    int contentBottom(const Level& l) const {
        return l.box.y + l.box.h - look_.border - (l.scrolls ? stripHeight() : 0);
    }

    // Rows [top, end) that fit the level, with their tops.
    int lastShown(const Level& l, int top) const {
        int y = contentTop(l), end = top;
        int n = static_cast<int>(l.items->size());
        while (end < n && y + rowHeight((*l.items)[end]) <= contentBottom(l)) {
            y += rowHeight((*l.items)[end]);
            ++end;
        }
        return std::max(end, std::min(top + 1, n));  // at least one row, however tall
    }

    int rowTop(const Level& l, int row) const {
        int y = contentTop(l);
        for (int i = l.top; i < row; ++i) y += rowHeight((*l.items)[i]);
        return y;
    }

    void keepCurrentVisible(Level& l) const {
        if (!l.scrolls || l.current < 0) return;
        if (l.current < l.top) l.top = l.current;
        while (l.top < l.current && lastShown(l, l.top) <= l.current) ++l.top;
    }

    void scrollPage(Level& l, int dir) const {
        int n = static_cast<int>(l.items->size());
        int page = std::max(1, lastShown(l, l.top) - l.top);
        int maxTop = n - 1;
        while (maxTop > 0 && lastShown(l, maxTop - 1) == n) --maxTop;
        l.top = std::clamp(l.top + dir * page, 0, std::max(0, maxTop));
    }

    void drawLevel(const Level& l, bool innermost) const {
        drawPanel(l.box);
        Rect inside = panelInside(l.box);
        int end = lastShown(l, l.top);
        int y = contentTop(l);
        for (int i = l.top; i < end; ++i) {
            const MenuItem& m = (*l.items)[i];
            Rect r{inside.x, y, inside.w, rowHeight(m)};
            drawRow(m, r, i == l.current ? (innermost ? 2 : 1) : 0);
            y += r.h;
        }
        if (l.scrolls) {
            int s = stripHeight(), t = s * 3 / 4;
            Rect up{inside.x + inside.w / 2 - t, inside.y + (s - t) / 2, 2 * t, t};
            Rect down{up.x, l.box.y + l.box.h - look_.border - s + (s - t) / 2, 2 * t, t};
            drawTriangle(up, Pointing::Up, l.top > 0 ? BLACK : LGRAY);
            drawTriangle(down, Pointing::Down,
                         end < static_cast<int>(l.items->size()) ? BLACK : LGRAY);
        }
    }

    // mark: 0 plain, 1 framed (the entry a submenu opened from), 2 current.
    void drawRow(const MenuItem& m, const Rect& r, int mark) const {
        if (m.separator()) {
            FillArea(r.x + look_.pad, r.y + r.h / 2, r.w - 2 * look_.pad, 1, BLACK);
            return;
        }
        int fg = m.unavailable() ? LGRAY : BLACK;
        if (mark == 2) {
            FillArea(r.x, r.y, r.w, r.h, BLACK);
            fg = WHITE;
        } else if (mark == 1) {
            DrawRect(r.x, r.y, r.w, r.h, BLACK);
            DrawRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, BLACK);
        }
        if (m.header()) {
            drawLabel(Rect{r.x + look_.pad, r.y, r.w - 2 * look_.pad, r.h}, m.text, look_.bold, fg,
                      ALIGN_LEFT);
            FillArea(r.x + look_.pad, r.y + r.h - 1, r.w - 2 * look_.pad, 1, fg);
            return;
        }
        int mw = markWidth();
        Rect check{r.x + look_.pad, r.y + (r.h - mw) / 2, mw, mw};
        if (m.checked()) drawCheckMark(check, fg);
        int textX = check.x + mw + look_.pad;
        int arrowX = r.x + r.w - look_.pad - mw;
        if (m.submenu()) {
            int aw = mw / 2, ah = mw * 3 / 4;
            drawTriangle(Rect{arrowX + (mw - aw) / 2, r.y + (r.h - ah) / 2, aw, ah},
                         Pointing::Right, m.sub.empty() ? LGRAY : fg);
        }
        drawLabel(Rect{textX, r.y, arrowX - look_.pad - textX, r.h}, m.text, look_.regular, fg,
                  ALIGN_LEFT);
    }

    Target hit(int x, int y) const {
        for (size_t k = levels_.size(); k-- > 0;) {
            const Level& l = levels_[k];
            if (!l.box.contains(x, y)) continue;
            Target t;
            t.level = static_cast<int>(k);
            if (l.scrolls && y < contentTop(l)) {
                t.strip = -1;
            } else if (l.scrolls && y >= contentBottom(l)) {
                t.strip = 1;
            } else {
                int end = lastShown(l, l.top), top = contentTop(l);
                for (int i = l.top; i < end; ++i) {
                    int h = rowHeight((*l.items)[i]);
                    if (y >= top && y < top + h) t.row = i;
                    top += h;
                }
            }
            return t;
        }
        return Target{};
    }

    void onTap(const Target& down, const Target& up) {
        if (!(down == up)) return;
        if (up.level < 0) {
            answer(-1);
            return;
        }
        Level& l = levels_[up.level];
        if (up.strip != 0) {
            scrollPage(l, up.strip);
            refresh();
            return;
        }
        if (up.row < 0 || !(*l.items)[up.row].selectable()) return;
        levels_.resize(up.level + 1);
        levels_.back().current = up.row;
        activate();
    }

    void onKeyDown(int key, bool first) {
        switch (key) {
            case KEY_UP:
            case KEY_PREV:
            case KEY_PREV2: move(-1); break;
            case KEY_DOWN:
            case KEY_NEXT:
            case KEY_NEXT2: move(1); break;
            case KEY_RIGHT:
                if (first && openSubmenu()) refresh();
                break;
            default: break;
        }
    }

    // Keys that may close the menu act on their release, so that nothing
    // of the press reaches the program after the menu has gone.
    void onKeyUp(int key) {
        switch (key) {
            case KEY_OK: activate(); break;
            case KEY_LEFT:
            case KEY_BACK:
                if (levels_.size() > 1) {
                    levels_.pop_back();
                    refresh();
                } else {
                    answer(-1);
                }
                break;
            default: break;
        }
    }

    void move(int delta) {
        Level& l = levels_.back();
        int n = static_cast<int>(l.items->size());
        if (l.current < 0) return;
        int i = l.current;
        for (int step = 0; step < n; ++step) {
            i = (i + delta + n) % n;
            if ((*l.items)[i].selectable()) break;
        }
        l.current = i;
        keepCurrentVisible(l);
        refresh();
    }

    // OK on the current entry of the innermost list.
    void activate() {
        Level& l = levels_.back();
        if (l.current < 0) return;
        const MenuItem& m = (*l.items)[l.current];
        if (!m.selectable()) return;
        if (m.submenu()) {
            if (openSubmenu()) refresh();
            return;
        }
        answer(m.index);
    }

    bool openSubmenu() {
        if (static_cast<int>(levels_.size()) >= kMaxDepth) return false;
        const Level& parent = levels_.back();
        if (parent.current < 0) return false;
        const MenuItem& m = (*parent.items)[parent.current];
        if (!m.selectable() || !m.submenu()) return false;
        UiDrawingScope scope;
        Level sub = makeLevel(&m.sub);
        // Beside the parent, on its right if there is room, else on its left,
        // else as far right as the screen allows; level with its entry.
        int right = parent.box.x + parent.box.w - look_.border;
        int left = parent.box.x - sub.box.w + look_.border;
        if (right + sub.box.w <= screen_.w)
            sub.box.x = right;
        else if (left >= 0)
            sub.box.x = left;
        else
            sub.box.x = std::max(0, screen_.w - sub.box.w);
        int rowY = rowTop(parent, parent.current) - look_.border;
        sub.box.y = std::clamp(rowY, 0, std::max(0, screen_.h - sub.box.h));
        levels_.push_back(sub);
        keepCurrentVisible(levels_.back());
        return true;
    }

    void answer(int index) { finishWith("menu", handler_, index); }

    std::vector<MenuItem> root_;
    iv_menuhandler handler_;
    Rect screen_;
    UiLook look_ = uiLook();
    std::vector<Level> levels_;  // the top list, then each open submenu
    Target touch_;
    bool touching_ = false;
};

}  // namespace

}  // namespace host

void OpenMenu(imenu* menu, int pos, int x, int y, iv_menuhandler handler) {
    host::trace("OpenMenu " + std::to_string(x) + " " + std::to_string(y));
    std::vector<host::MenuItem> root = host::copyList(menu, 0, "  ");
    host::UiStack::get().open(std::make_unique<host::Menu>(std::move(root), pos, x, y, handler));
}
