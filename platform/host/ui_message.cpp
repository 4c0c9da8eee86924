// Message and Dialog: a box in the middle of the screen with a title bar,
// an icon mark, the text (its line ends kept, wrapped at spaces) and, for
// a Dialog, one or two buttons.
//
// A Message closes on the release of a key pressed while it is open (a key
// already held when it opened does not count), on a tap (down and up), on
// its time-out, or on a script's dismiss or cancel. A time-out of 0 or less
// means none: it stays until a key or a tap. It has no callback, and its
// closing writes nothing to the trace.
//
// A Dialog: Left/Right move between its buttons, OK released chooses the
// highlighted one (button 1 at first), Back released answers 0, a tap that
// goes down and up on a button chooses it. A NULL or empty button 2 means a
// single button; a NULL or empty button 1 is shown as "OK".
#include <algorithm>
#include <memory>
#include <string>

#include "../inkview.h"
#include "loop.h"
#include "screen.h"
#include "trace.h"
#include "ui_style.h"
#include "uis.h"

namespace host {

namespace {

// Where the parts of a box go; the box grows with its text up to the
// screen's height, and text that still does not fit is cut.
struct BoxLayout {
    Rect box, icon, text, buttons;
};

BoxLayout layoutBox(const UiLook& look, int icon, const std::string& text, bool buttons) {
    UiDrawingScope scope;
    Rect screen = Screen::get().bounds();
    BoxLayout l;
    int w = std::min(screen.w - 2 * look.margin, 28 * look.size);
    w = std::max(w, std::min(screen.w, 8 * look.size));
    bool hasIcon = icon >= ICON_INFORMATION && icon <= ICON_ERROR;
    int iconSize = hasIcon ? 2 * look.line : 0;
    int inner = w - 2 * look.border;
    int textX = look.pad + (hasIcon ? iconSize + look.pad : 0);
    int textW = std::max(1, inner - textX - look.pad);
    useFont(look.regular, BLACK);
    int textH = TextRectHeight(textW, text.c_str(), 0);
    int buttonsH = buttons ? look.row + 2 * look.pad : 0;
    int fixed = 2 * look.border + look.title + 2 * look.pad + buttonsH;
    int maxH = std::max(fixed + look.line, screen.h - 2 * look.margin);
    int bodyH = std::max(iconSize, textH);
    int h = std::min(maxH, fixed + bodyH);
    l.box = centredBox(w, h);
    Rect in = panelInside(l.box);
    int top = in.y + look.title + look.pad;
    int avail = std::max(0, l.box.y + l.box.h - look.border - buttonsH - look.pad - top);
    l.icon = Rect{in.x + look.pad, top, iconSize, std::min(iconSize, avail)};
    l.text = Rect{in.x + textX, top, textW, avail};
    l.buttons = Rect{in.x, l.box.y + l.box.h - look.border - buttonsH, in.w, buttonsH};
    return l;
}

void drawBox(const BoxLayout& l, const UiLook& look, int icon, const std::string& title,
             const std::string& text) {
    drawPanel(l.box);
    drawTitleBar(l.box, title);
    drawIconMark(icon, l.icon);
    Screen& screen = Screen::get();
    Rect clip = screen.clip();
    screen.setClip(l.text.intersect(clip));
    useFont(look.regular, BLACK);
    DrawTextRect(l.text.x, l.text.y, l.text.w, l.text.h, text.c_str(), ALIGN_LEFT);
    screen.setClip(clip);
}

class MessageBox : public MessageUi {
public:
    MessageBox(int icon, const char* title, const char* text, int timeout)
        : icon_(icon), title_(title ? title : ""), text_(text ? text : "") {
        layout_ = layoutBox(look_, icon_, text_, false);
        if (timeout > 0) {
            std::shared_ptr<bool> alive = alive_;
            timer_ = Loop::get().addInternalTimer(timeout, [this, alive] {
                if (*alive) close(false);
            });
        }
    }
    // A time-out still armed finds the box gone and does nothing.
    ~MessageBox() override { *alive_ = false; }

    const char* kind() const override { return "message"; }
    Rect area() const override { return layout_.box; }
    void draw() override { drawBox(layout_, look_, icon_, title_, text_); }

    void handle(int type, int, int) override {
        if (type == EVT_POINTERDOWN) touching_ = true;
        if (type == EVT_KEYRELEASE || (type == EVT_POINTERUP && touching_)) close(true);
    }

    void cancel() override { close(true); }
    void dismiss() override { close(true); }

private:
    void close(bool cancelTimer) {
        if (cancelTimer && timer_) Loop::get().cancelInternal(timer_);
        timer_ = 0;
        finish(nullptr);
    }

    int icon_;
    std::string title_, text_;
    UiLook look_ = uiLook();
    BoxLayout layout_;
    int timer_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool touching_ = false;
};

class QuestionBox : public DialogUi {
public:
    QuestionBox(int icon, const char* title, const char* text, const char* b1, const char* b2,
                iv_dialoghandler handler)
        : icon_(icon), title_(title ? title : ""), text_(text ? text : ""), handler_(handler) {
        labels_[0] = b1 && *b1 ? b1 : "OK";
        buttons_ = b2 && *b2 ? 2 : 1;
        if (buttons_ == 2) labels_[1] = b2;
        layout_ = layoutBox(look_, icon_, text_, true);
        UiDrawingScope scope;
        useFont(look_.bold, BLACK);
        Rect b = layout_.buttons;
        int gap = 2 * look_.pad;
        int most = (b.w - (buttons_ + 1) * gap) / buttons_;
        int w = b.w / 4;
        for (int i = 0; i < buttons_; ++i)
            w = std::max(w, StringWidth(labels_[i].c_str()) + 4 * look_.pad);
        w = std::max(1, std::min(w, most));
        int total = buttons_ * w + (buttons_ - 1) * gap;
        int x = b.x + (b.w - total) / 2;
        for (int i = 0; i < buttons_; ++i)
            buttonRects_[i] = Rect{x + i * (w + gap), b.y + look_.pad, w, look_.row};
    }

    const char* kind() const override { return "dialog"; }
    Rect area() const override { return layout_.box; }

    void draw() override {
        drawBox(layout_, look_, icon_, title_, text_);
        for (int i = 0; i < buttons_; ++i) {
            const Rect& r = buttonRects_[i];
            bool current = i == current_;
            FillArea(r.x, r.y, r.w, r.h, current ? BLACK : WHITE);
            DrawRect(r.x, r.y, r.w, r.h, BLACK);
            DrawRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2, BLACK);
            drawLabel(Rect{r.x + look_.pad, r.y, r.w - 2 * look_.pad, r.h}, labels_[i], look_.bold,
                      current ? WHITE : BLACK, ALIGN_CENTER);
        }
    }

    void handle(int type, int par1, int par2) override {
        switch (type) {
            case EVT_KEYPRESS:
            case EVT_KEYREPEAT:
                if ((par1 == KEY_LEFT || par1 == KEY_RIGHT) && buttons_ == 2) {
                    current_ = par1 == KEY_LEFT ? 0 : 1;
                    refresh();
                }
                break;
            case EVT_KEYRELEASE:
                if (par1 == KEY_OK) reply(current_ + 1);
                if (par1 == KEY_BACK) reply(0);
                break;
            case EVT_POINTERDOWN: touched_ = buttonAt(par1, par2); break;
            case EVT_POINTERUP: {
                int b = buttonAt(par1, par2);
                if (b >= 0 && b == touched_) reply(b + 1);
                touched_ = -1;
                break;
            }
            default: break;
        }
    }

    void cancel() override { reply(0); }

    bool answer(int button, std::string* err) override {
        if (button < 1 || button > buttons_) {
            if (err) *err = "the dialog has no button " + std::to_string(button);
            return false;
        }
        reply(button);
        return true;
    }

private:
    int buttonAt(int x, int y) const {
        for (int i = 0; i < buttons_; ++i)
            if (buttonRects_[i].contains(x, y)) return i;
        return -1;
    }

    void reply(int button) { finishWith("dialog", handler_, button); }

    int icon_;
    std::string title_, text_;
    iv_dialoghandler handler_;
    std::string labels_[2];
    int buttons_ = 1;
    Rect buttonRects_[2];
    UiLook look_ = uiLook();
    BoxLayout layout_;
    int current_ = 0;
    int touched_ = -1;
};

}  // namespace

}  // namespace host

void Message(int icon, const char* title, const char* text, int timeout) {
    host::trace("Message " + std::to_string(icon) + " " + host::quoted(title) + " " +
                host::quoted(text) + " " + std::to_string(timeout));
    host::UiStack::get().open(std::make_unique<host::MessageBox>(icon, title, text, timeout));
}

void Dialog(int icon, const char* title, const char* text, const char* button1, const char* button2,
            iv_dialoghandler handler) {
    host::trace("Dialog " + std::to_string(icon) + " " + host::quoted(title) + " " +
                host::quoted(text) + " " + host::quoted(button1) + " " + host::quoted(button2));
    host::UiStack::get().open(
        std::make_unique<host::QuestionBox>(icon, title, text, button1, button2, handler));
}
