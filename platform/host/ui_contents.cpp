// OpenContents: the table of contents, full screen, one page of entries at
// a time. Each entry is one line, indented by its level (level 1 and below
// flush left), with its page on the right when it has one. The entry whose
// position equals the given one, or else the one with the greatest
// position below it (else the first), is current, on the page that holds
// it. A footer shows the page number between the page arrows.
//
// Keys: Up/Down move one entry (on to the next or previous page at the
// edges); Left/Right and the page keys turn a page; OK released answers
// the current entry's position; Back released answers -1. Taps: a touch
// that goes down and up on one entry answers its position; on the footer's
// left or right third it turns a page.
//
// The table is the program's: what is shown is copied at the call, so the
// program may free it once it has the answer. Opening copies and traces
// the table once; drawing looks only at the page shown.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../inkview.h"
#include "screen.h"
#include "trace.h"
#include "ui_list.h"
#include "ui_style.h"
#include "uis.h"

namespace host {

namespace {

struct TocItem {
    int level;
    int page;
    long long position;
    size_t text;  // offset of its NUL-terminated text in the table's texts
};

// The copied table: its entries, and their texts one after another in one
// block, since a contents view may hold a million of them.
struct Toc {
    std::vector<TocItem> entries;
    std::string texts;
};

class Contents : public ContentsUi {
public:
    Contents(Toc toc, long long position, iv_tochandler handler)
        : entries_(std::move(toc.entries)),
          texts_(std::move(toc.texts)),
          handler_(handler),
          box_(Screen::get().bounds()) {
        Rect in = panelInside(box_);
        int footerH = look_.row;
        footer_ = Rect{in.x, in.y + in.h - footerH, in.w, footerH};
        Rect rows{in.x, in.y + look_.title, in.w, std::max(1, footer_.y - in.y - look_.title)};
        list_.place(rows, look_.row, 0, true);
        list_.setCount(static_cast<int>(entries_.size()));
        list_.setCurrent(startingEntry(position));
    }

    const char* kind() const override { return "contents"; }
    Rect area() const override { return box_; }

    void draw() override {
        drawPanel(box_);
        drawTitleBar(box_, "Contents");
        if (entries_.empty()) {
            Rect r = list_.rowRect(0);
            drawLabel(r, "No entries", look_.regular, LGRAY, ALIGN_CENTER);
        }
        for (int i = list_.top(); i < list_.end(); ++i) drawEntry(i);
        drawFooter();
    }

    void handle(int type, int par1, int par2) override {
        switch (type) {
            case EVT_KEYPRESS:
            case EVT_KEYREPEAT: onKeyDown(par1); break;
            case EVT_KEYRELEASE:
                if (par1 == KEY_OK && !entries_.empty()) answer(entries_[list_.current()].position);
                if (par1 == KEY_BACK) answer(-1);
                break;
            case EVT_POINTERDOWN: touched_ = target(par1, par2); break;
            case EVT_POINTERUP: {
                int t = target(par1, par2);
                if (t == touched_) onTap(t);
                touched_ = kNothing;
                break;
            }
            default: break;
        }
    }

    void cancel() override { answer(-1); }

    bool choose(long long position, std::string* err) override {
        for (const TocItem& e : entries_) {
            if (e.position == position) {
                answer(position);
                return true;
            }
        }
        if (err) *err = "no contents entry at position " + std::to_string(position);
        return false;
    }

private:
    // Touch targets: an entry's index, or one of these.
    static constexpr int kNothing = -1, kPageBack = -2, kPageOn = -3;

    int startingEntry(long long position) const {
        int best = -1;
        for (size_t i = 0; i < entries_.size(); ++i) {
            long long p = entries_[i].position;
            if (p == position) return static_cast<int>(i);
            if (p < position && (best < 0 || p > entries_[best].position))
                best = static_cast<int>(i);
        }
        return std::max(best, 0);
    }

    void drawEntry(int i) const {
        const TocItem& e = entries_[i];
        Rect r = list_.rowRect(i);
        bool current = i == list_.current();
        int fg = current ? WHITE : BLACK;
        if (current) FillArea(r.x, r.y, r.w, r.h, BLACK);
        int right = r.x + r.w - look_.pad;
        if (e.page > 0) {
            std::string page = std::to_string(e.page);
            useFont(look_.regular, fg);
            int pw = StringWidth(page.c_str());
            drawLabel(Rect{right - pw, r.y, pw, r.h}, page, look_.regular, current ? WHITE : DGRAY,
                      ALIGN_RIGHT);
            right -= pw + 2 * look_.pad;
        }
        // Deep levels stop indenting at half the row, so text always shows.
        int indent = std::min(std::max(e.level - 1, 0) * look_.size, r.w / 2);
        int x = r.x + look_.pad + indent;
        drawLabel(Rect{x, r.y, right - x, r.h}, texts_.c_str() + e.text, look_.regular, fg,
                  ALIGN_LEFT);
    }

    void drawFooter() const {
        FillArea(footer_.x, footer_.y, footer_.w, 1, BLACK);
        int pages = std::max(1, (list_.count() + list_.shown() - 1) / list_.shown());
        int page = list_.current() / list_.shown() + 1;
        std::string text = "Page " + std::to_string(page) + " of " + std::to_string(pages);
        Rect body{footer_.x, footer_.y + 1, footer_.w, footer_.h - 1};
        drawLabel(body, text, look_.regular, BLACK, ALIGN_CENTER);
        int t = std::max(6, look_.line / 2);
        Rect left{body.x + look_.pad, body.y + (body.h - t) / 2, t * 3 / 4, t};
        Rect right{body.x + body.w - look_.pad - t * 3 / 4, left.y, t * 3 / 4, t};
        drawTriangle(left, Pointing::Left, page > 1 ? BLACK : LGRAY);
        drawTriangle(right, Pointing::Right, page < pages ? BLACK : LGRAY);
    }

    int target(int x, int y) const {
        if (footer_.contains(x, y)) {
            if (x < footer_.x + footer_.w / 3) return kPageBack;
            if (x >= footer_.x + footer_.w * 2 / 3) return kPageOn;
            return kNothing;
        }
        return list_.rowAt(x, y);
    }

    void onTap(int t) {
        if (t >= 0) {
            answer(entries_[t].position);
        } else if (t == kPageBack || t == kPageOn) {
            list_.page(t == kPageOn ? 1 : -1);
            refresh();
        }
    }

    void onKeyDown(int key) {
        switch (key) {
            case KEY_UP: list_.move(-1); break;
            case KEY_DOWN: list_.move(1); break;
            case KEY_LEFT:
            case KEY_PREV:
            case KEY_PREV2: list_.page(-1); break;
            case KEY_RIGHT:
            case KEY_NEXT:
            case KEY_NEXT2: list_.page(1); break;
            default: return;
        }
        refresh();
    }

    void answer(long long position) { finishWith("contents", handler_, position); }

    std::vector<TocItem> entries_;
    std::string texts_;
    iv_tochandler handler_;
    Rect box_, footer_;
    UiLook look_ = uiLook();
    UiList list_;
    int touched_ = kNothing;
};

}  // namespace

}  // namespace host

void OpenContents(tocentry* toc, int count, long long position, iv_tochandler handler) {
    // A contents view may list a million entries: their lines are made
    // only for a trace that keeps them.
    const bool traced = host::tracing();
    if (traced)
        host::trace("OpenContents " + std::to_string(count) + " " + std::to_string(position));
    host::Toc copy;
    if (toc && count > 0) {
        copy.entries.reserve(static_cast<size_t>(count));
        size_t bytes = 0;
        for (int i = 0; i < count; ++i) bytes += (toc[i].text ? std::strlen(toc[i].text) : 0) + 1;
        copy.texts.reserve(bytes);
        for (int i = 0; i < count; ++i) {
            const tocentry& t = toc[i];
            if (traced)
                host::trace("  " + std::to_string(t.level) + " " + std::to_string(t.position) +
                            " " + host::quoted(t.text));
            copy.entries.push_back(host::TocItem{t.level, t.page, t.position, copy.texts.size()});
            if (t.text) copy.texts += t.text;
            copy.texts += '\0';
        }
    }
    host::UiStack::get().open(std::make_unique<host::Contents>(std::move(copy), position, handler));
}
