// The window front end: the display buffer in an SDL2 window at an integer
// scale, PC keys as the device's keys, the mouse as the finger, on the real
// clock. Repeats and long presses are timed here, not by SDL, so that they
// follow the device's rhythm whatever the desktop's autorepeat settings are.
#include "window.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "fonts.h"
#include "png.h"
#include "screen.h"
#include "sdl.h"
#include "ui.h"
#include "uis.h"
#include "window_input.h"
#include "window_place.h"

namespace host {
namespace {

constexpr int kTickMs = 100;        // longest wait, so signals are noticed soon
constexpr int kTitleNoteMs = 3000;  // how long a note stays in the title
constexpr int kMaxScale = 16;
constexpr int kMaxFlashMs = 10000;
constexpr const char* kTitle = "Kesto \xE2\x80\x94 e-ink emulator";

// One PC key and the device key it gives.
struct KeyBinding {
    SDL_Keycode pc;
    int device;
};

// The keys, as F1 shows them (and the README repeats them): the PC keys,
// the device key they give, and what that does on the editor's main
// screen. The key mapping is read from here too, so the help cannot drift
// from it. A "\n" in what a key does starts a line of its own.
struct KeyRow {
    const char* pc;
    const char* device;
    const char* action;
    KeyBinding keys[3];  // unused ones are {0, 0}
};
// One key a row, as the help shows them.
// clang-format off
const KeyRow kKeys[] = {
    {"Enter", "OK (10)", "edit the row in the keyboard\nheld: open the menu",
     {{SDLK_RETURN, KEY_OK}, {SDLK_KP_ENTER, KEY_OK}}},
    {"Up, Down", "Up, Down (17, 18)", "the row above, below",
     {{SDLK_UP, KEY_UP}, {SDLK_DOWN, KEY_DOWN}}},
    {"Left, Right", "Left, Right (19, 20)", "held: the page before, after",
     {{SDLK_LEFT, KEY_LEFT}, {SDLK_RIGHT, KEY_RIGHT}}},
    {"Page Up", "Next (25), held", "the page before **", {}},
    {"Page Down", "Prev (24), held", "the page after **", {}},
    {"Esc, Backspace", "Back (27)", "quick key *; closes a dialog",
     {{SDLK_ESCAPE, KEY_BACK}, {SDLK_BACKSPACE, KEY_BACK}}},
    {"F2, M", "Menu (23)", "quick key *", {{SDLK_F2, KEY_MENU}, {SDLK_m, KEY_MENU}}},
    {"Delete", "Delete (8)", "quick key *", {{SDLK_DELETE, KEY_DELETE}}},
    {"+, =", "Plus (22)", "quick key *",
     {{SDLK_PLUS, KEY_PLUS}, {SDLK_EQUALS, KEY_PLUS}, {SDLK_KP_PLUS, KEY_PLUS}}},
    {"-", "Minus (21)", "quick key *", {{SDLK_MINUS, KEY_MINUS}, {SDLK_KP_MINUS, KEY_MINUS}}},
    {"[", "Prev2 (28)", "quick key *", {{SDLK_LEFTBRACKET, KEY_PREV2}}},
    {"]", "Next2 (29)", "quick key *", {{SDLK_RIGHTBRACKET, KEY_NEXT2}}},
    {"F5", "Music (30)", "quick key *", {{SDLK_F5, KEY_MUSIC}}},
    {"F4", "Power (1)", "quick key *", {{SDLK_F4, KEY_POWER}}},
    {"Left button", "the finger", "tap: edit the row\n"
                                  "tap at the right, top or bottom:\n"
                                  "  the page before, after\n"
                                  "held still 1 s: open the menu", {}},
    {"Right button", "long press", "open the menu", {}},
    {"Wheel", "as Page Up, Down", "a notch: the page before, after **", {}},
    {"F12", "", "screenshot kesto-*.png", {}},
    {"F1", "", "this help (F1 or Esc closes)", {}},
};
// clang-format on

// Below the table: the footnote and the keys of the on-screen keyboard.
const char* const kHelpTail[] = {
    "* does nothing until bound in Options > Key Bindings",
    "** one press is the key held; in the platform's menus and lists",
    "   Prev (24) and Next (25) instead, a step up and down",
    "",
    "In the on-screen keyboard:",
    "  typing               inserts text at the cursor",
    "  Backspace            deletes before the cursor",
    "  Left Right Home End  move the cursor",
    "  Enter / Esc          confirm / cancel",
};

int deviceKeyFor(SDL_Keycode k) {
    for (const KeyRow& row : kKeys)
        for (const KeyBinding& b : row.keys)
            if (b.device != 0 && b.pc == k) return b.device;
    return 0;
}

// The help as lines for a monospaced font: three columns, the last one
// continued on lines of its own where it holds a "\n".
std::vector<std::string> helpLines() {
    size_t pcWidth = 0, deviceWidth = 0;
    for (const KeyRow& r : kKeys) {
        pcWidth = std::max(pcWidth, std::strlen(r.pc));
        deviceWidth = std::max(deviceWidth, std::strlen(r.device));
    }
    auto pad = [](const std::string& s, size_t width) {
        return s + std::string(width + 2 - s.size(), ' ');
    };
    std::vector<std::string> lines = {
        "Kesto keys", "",
        pad("PC", pcWidth) + pad("device", deviceWidth) + "on the editor's main screen", ""};
    for (const KeyRow& r : kKeys) {
        std::string lead = pad(r.pc, pcWidth) + pad(r.device, deviceWidth);
        const std::string action = r.action;
        for (size_t at = 0;;) {
            size_t nl = action.find('\n', at);
            lines.push_back(lead + action.substr(at, nl == std::string::npos ? nl : nl - at));
            if (nl == std::string::npos) break;
            lead = std::string(lead.size(), ' ');
            at = nl + 1;
        }
    }
    lines.push_back("");
    for (const char* l : kHelpTail) lines.push_back(l);
    return lines;
}

// While the platform keyboard is open, printable keys type; only these
// keys still reach it as device keys.
bool passesToKeyboard(SDL_Keycode k) {
    switch (k) {
        case SDLK_UP:
        case SDLK_DOWN:
        case SDLK_PAGEUP:
        case SDLK_PAGEDOWN:
        case SDLK_F2:
        case SDLK_F4:
        case SDLK_F5: return true;
        default: return false;
    }
}

// A whole number in [lo, hi] from the environment; fallback when unset.
// A value that is set but unusable is reported, not silently taken.
int envInt(const char* name, int lo, int hi, int fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    if (*end != '\0' || n < lo || n > hi) {
        std::fprintf(stderr, "kesto: ignoring %s=%s (a whole number from %d to %d)\n", name, v, lo,
                     hi);
        return fallback;
    }
    return static_cast<int>(n);
}

// Loaded as the window opens.
const Sdl* sdl = nullptr;

volatile std::sig_atomic_t closeRequested = 0;
extern "C" void requestClose(int) { closeRequested = 1; }

[[noreturn]] void noDisplay(const char* why) {
    std::fprintf(stderr,
                 "kesto: no display for the emulator window%s%s (set KESTO_SCRIPT=FILE to run a "
                 "session script headless)\n",
                 why ? ": " : "", why ? why : "");
    std::exit(1);
}

uint32_t argbOf(uint8_t grey) {
    return 0xFF000000u | (uint32_t{grey} << 16) | (uint32_t{grey} << 8) | grey;
}

// FreeType and one face of it, for as long as the help is being drawn.
class HelpFace {
public:
    explicit HelpFace(const std::string& file) {
        if (FT_Init_FreeType(&lib_) != 0) {
            lib_ = nullptr;
            return;
        }
        if (FT_New_Face(lib_, file.c_str(), 0, &face_) != 0) face_ = nullptr;
    }
    ~HelpFace() {
        if (face_) FT_Done_Face(face_);
        if (lib_) FT_Done_FreeType(lib_);
    }
    HelpFace(const HelpFace&) = delete;
    HelpFace& operator=(const HelpFace&) = delete;

    // None when the library or the font file could not be opened.
    FT_Face face() const { return face_; }

private:
    FT_Library lib_ = nullptr;
    FT_Face face_ = nullptr;
};

// How the help is laid out at one font size, in pixels.
struct HelpLayout {
    int advance = 0;  // of every character: the font is monospaced
    int lineH = 0;
    int ascent = 0;
    int margin = 0;
    int w = 0, h = 0;  // of the whole table
};

// The largest size up to maxPx at which chars x lines characters fit fitW
// x fitH, and never below 8 pixels, where nothing is readable: the table
// is cut by the window then. False when the face cannot be set to a size.
bool fitHelp(FT_Face face, size_t chars, size_t lines, int maxPx, int fitW, int fitH,
             HelpLayout* out) {
    for (int px = std::max(maxPx, 8);; --px) {
        if (FT_Set_Pixel_Sizes(face, 0, px) != 0 || FT_Load_Char(face, 'M', FT_LOAD_DEFAULT) != 0)
            return false;
        HelpLayout& l = *out;
        l.advance = static_cast<int>(face->glyph->advance.x >> 6);
        l.lineH = static_cast<int>(face->size->metrics.height >> 6);
        l.ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        l.margin = px;
        l.w = static_cast<int>(chars) * l.advance + 2 * l.margin;
        l.h = static_cast<int>(lines) * l.lineH + 2 * l.margin;
        if ((l.w <= fitW && l.h <= fitH) || px <= 8) return true;
    }
}

// ARGB pixels of a w x h picture.
struct HelpCanvas {
    std::vector<uint32_t>* px;
    int w, h;
    void set(int x, int y, uint32_t argb) {
        if (x >= 0 && y >= 0 && x < w && y < h) (*px)[static_cast<size_t>(y) * w + x] = argb;
    }
};

// A frame two pixels wide, so the table stands apart from the page.
void drawHelpFrame(HelpCanvas& c) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (x < 2 || y < 2 || x >= c.w - 2 || y >= c.h - 2) c.set(x, y, argbOf(0));
}

// One line of text, its first character's pen at penX on the baseline
// baseY, in the size fitHelp set.
void drawHelpLine(FT_Face face, const std::string& line, int penX, int baseY, HelpCanvas& c) {
    for (unsigned char ch : line) {
        if (FT_Load_Char(face, ch, FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        int gx = penX + face->glyph->bitmap_left, gy = baseY - face->glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row) {
            for (unsigned col = 0; col < bm.width; ++col) {
                uint8_t cover = bm.buffer[row * bm.pitch + col];
                c.set(gx + static_cast<int>(col), gy + static_cast<int>(row),
                      argbOf(static_cast<uint8_t>(255 - cover)));
            }
        }
        penX += static_cast<int>(face->glyph->advance.x >> 6);
    }
}

// The help table rendered with FreeType into ARGB pixels: drawn over the
// window only, never into the emulated screen. The font is maxPx high, or
// smaller so that the table fits a window of fitW x fitH.
bool renderHelp(int maxPx, int fitW, int fitH, std::vector<uint32_t>* out, int* w, int* h) {
    std::string file = fontFileFor("LiberationMono");
    if (file.empty()) return false;
    HelpFace font(file);
    if (!font.face()) return false;
    std::vector<std::string> lines = helpLines();
    size_t chars = 0;
    for (const std::string& l : lines) chars = std::max(chars, l.size());
    HelpLayout layout;
    if (!fitHelp(font.face(), chars, lines.size(), maxPx, fitW, fitH, &layout)) return false;

    out->assign(static_cast<size_t>(layout.w) * layout.h, argbOf(255));
    HelpCanvas canvas{out, layout.w, layout.h};
    drawHelpFrame(canvas);
    for (size_t i = 0; i < lines.size(); ++i) {
        int baseY = layout.margin + static_cast<int>(i) * layout.lineH + layout.ascent;
        drawHelpLine(font.face(), lines[i], layout.margin, baseY, canvas);
    }
    *w = layout.w;
    *h = layout.h;
    return true;
}

class WindowFrontEnd : public FrontEnd {
public:
    WindowFrontEnd();
    ~WindowFrontEnd() override;
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    bool step() override;

private:
    struct Flash {
        Rect r;
        int64_t until;
    };

    // Between events and loop: everything sent goes through here.
    void send(int type, int p1, int p2);
    bool handle(const SDL_Event& ev);
    void keyDown(const SDL_KeyboardEvent& k);
    void keyUp(const SDL_KeyboardEvent& k);
    bool keyboardUiKey(KeyboardUi* kb, SDL_Keycode k);
    void buttonDown(const SDL_MouseButtonEvent& b);
    void buttonUp(const SDL_MouseButtonEvent& b);
    void motion(const SDL_MouseMotionEvent& m);
    void runTimers(int64_t now);
    int64_t nextDeadline(int64_t now) const;
    void toScreen(int wx, int wy, int* x, int* y) const;

    void resized();
    // The part of the desktop the window's panel may cover; empty when the
    // desktop cannot be asked.
    Rect desktopArea() const;
    void shown(const Rect& r);
    void copyToMirror(const Rect& r, bool invert);
    void present();
    void setTitle(const std::string& note);
    void screenshot();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* help_ = nullptr;
    int helpW_ = 0, helpH_ = 0;
    bool helpShown_ = false;
    int texW_ = 0, texH_ = 0;
    std::vector<uint32_t> mirror_;  // the window's copy of the glass, ARGB
    int scale_ = 1;
    int fixedScale_ = 0;   // from KESTO_SCALE, 0 to fit the desktop
    bool placed_ = false;  // centred on the desktop once
    int flashMs_ = 0;
    std::vector<Flash> flashes_;
    bool dirty_ = true;
    int64_t titleNoteUntil_ = -1;

    DeviceInput input_{[this](int type, int p1, int p2) { send(type, p1, p2); }};
    bool sent_ = false;  // step() queued input: let the loop deliver it first
};

WindowFrontEnd::WindowFrontEnd() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x11 || !*x11) && (!wayland || !*wayland)) noDisplay(nullptr);
    std::string why;
    sdl = loadSdl(&why);
    if (!sdl) {
        std::fprintf(stderr, "kesto: cannot open the emulator window: %s\n", why.c_str());
        std::exit(1);
    }

    // Our own handlers close the window cleanly; SDL's would do the same
    // only while its event queue is pumped.
    sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest: pixel-exact
    // Only the desktops named in the environment: otherwise SDL falls back
    // to its invisible offscreen driver when DISPLAY cannot be reached.
    // SDL_VIDEODRIVER, when set, still decides.
    std::string drivers;
    if (x11 && *x11) drivers = "x11";
    if (wayland && *wayland) drivers += drivers.empty() ? "wayland" : ",wayland";
    sdl->SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    if (sdl->Init(SDL_INIT_VIDEO) != 0) noDisplay(sdl->GetError());
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = requestClose;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    fixedScale_ = envInt("KESTO_SCALE", 1, kMaxScale, 0);
    flashMs_ = envInt("KESTO_FLASH", 0, kMaxFlashMs, 0);

    window_ = sdl->CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 600, 800,
                                SDL_WINDOW_HIDDEN);
    if (window_) renderer_ = sdl->CreateRenderer(window_, -1, 0);
    if (!renderer_ && window_) renderer_ = sdl->CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!window_ || !renderer_) {
        std::fprintf(stderr, "kesto: cannot open the emulator window: %s\n", sdl->GetError());
        std::exit(1);
    }
    sdl->StartTextInput();

    Loop::get().setRealClock(true);
    Screen& screen = Screen::get();
    screen.onShow = [this](const Rect& r) { shown(r); };
    screen.onResize = [this] { resized(); };
    resized();
    sdl->ShowWindow(window_);
}

WindowFrontEnd::~WindowFrontEnd() {
    Screen& screen = Screen::get();
    screen.onShow = nullptr;
    screen.onResize = nullptr;
    if (help_) sdl->DestroyTexture(help_);
    if (texture_) sdl->DestroyTexture(texture_);
    sdl->DestroyRenderer(renderer_);
    sdl->DestroyWindow(window_);
    sdl->Quit();
}

void WindowFrontEnd::send(int type, int p1, int p2) {
    Loop::get().input(type, p1, p2);
    sent_ = true;
}

bool WindowFrontEnd::step() {
    if (closeRequested) return false;
    if (dirty_) present();
    sent_ = false;
    SDL_Event ev;
    bool got = sdl->PollEvent(&ev) != 0;
    if (!got) {
        int64_t now = Loop::get().now();
        int64_t wait = nextDeadline(now) - now;
        if (wait > 0) got = sdl->WaitEventTimeout(&ev, static_cast<int>(wait)) != 0;
    }
    // One event at a time once input is queued: the next key may find a
    // platform UI that this one opens.
    while (got) {
        if (!handle(ev)) return false;
        if (sent_) break;
        got = sdl->PollEvent(&ev) != 0;
    }
    runTimers(Loop::get().now());
    if (dirty_ && !sent_) present();
    return !closeRequested;
}

int64_t WindowFrontEnd::nextDeadline(int64_t now) const {
    int64_t d = now + kTickMs;
    int64_t due = Loop::get().nextDue();
    if (due >= 0) d = std::min(d, due);
    int64_t input = input_.nextDue();
    if (input >= 0) d = std::min(d, input);
    for (const Flash& f : flashes_) d = std::min(d, f.until);
    if (titleNoteUntil_ >= 0) d = std::min(d, titleNoteUntil_);
    return d;
}

void WindowFrontEnd::runTimers(int64_t now) {
    input_.tick(now);
    if (!flashes_.empty()) {
        std::vector<Flash> expired;
        auto live = std::partition(flashes_.begin(), flashes_.end(),
                                   [now](const Flash& f) { return f.until > now; });
        expired.assign(live, flashes_.end());
        flashes_.erase(live, flashes_.end());
        for (const Flash& f : expired) {
            copyToMirror(f.r, false);
            // Flashes still running keep their inverted look where they overlap.
            for (const Flash& g : flashes_) copyToMirror(f.r.intersect(g.r), true);
        }
    }
    if (titleNoteUntil_ >= 0 && now >= titleNoteUntil_) {
        titleNoteUntil_ = -1;
        setTitle("");
    }
}

bool WindowFrontEnd::handle(const SDL_Event& ev) {
    switch (ev.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            // Keys released while another window has the focus never reach
            // us: release them now rather than leave them repeating.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.releaseAll();
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                dirty_ = true;
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            break;
        case SDL_KEYDOWN: keyDown(ev.key); break;
        case SDL_KEYUP: keyUp(ev.key); break;
        case SDL_TEXTINPUT:
            if (auto* kb = dynamic_cast<KeyboardUi*>(UiStack::get().top())) {
                kb->insertText(ev.text.text);
                sent_ = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN: buttonDown(ev.button); break;
        case SDL_MOUSEBUTTONUP: buttonUp(ev.button); break;
        case SDL_MOUSEMOTION: motion(ev.motion); break;
        case SDL_MOUSEWHEEL: {
            int dy = ev.wheel.y;
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
            if (dy == 0) break;
            // Turned up (away from the person): back.
            PageKey page = pageKey(dy < 0, UiStack::get().top() != nullptr);
            input_.keyNotch(page.key, page.held);
            break;
        }
        default: break;
    }
    return true;
}

void WindowFrontEnd::keyDown(const SDL_KeyboardEvent& k) {
    if (k.repeat) return;  // repeats are timed here
    SDL_Keycode code = k.keysym.sym;
    if (code == SDLK_F1) {
        helpShown_ = !helpShown_;
        dirty_ = true;
        return;
    }
    if (code == SDLK_F12) {
        screenshot();
        return;
    }
    if (helpShown_ && code == SDLK_ESCAPE) {
        helpShown_ = false;
        dirty_ = true;
        return;
    }
    if (auto* kb = dynamic_cast<KeyboardUi*>(UiStack::get().top())) {
        if (keyboardUiKey(kb, code)) return;
        if (!passesToKeyboard(code)) return;  // typed text arrives as SDL_TEXTINPUT
    }
    if (code == SDLK_PAGEUP || code == SDLK_PAGEDOWN) {
        PageKey page = pageKey(code == SDLK_PAGEDOWN, UiStack::get().top() != nullptr);
        input_.keyDown(k.keysym.scancode, page.key, Loop::get().now(), page.held);
        return;
    }
    int device = deviceKeyFor(code);
    if (device != 0) input_.keyDown(k.keysym.scancode, device, Loop::get().now());
}

bool WindowFrontEnd::keyboardUiKey(KeyboardUi* kb, SDL_Keycode k) {
    // A large delta moves to the start or the end.
    constexpr int kFar = 1 << 30;
    switch (k) {
        case SDLK_BACKSPACE: kb->deleteBack(); break;
        case SDLK_LEFT: kb->moveCursor(-1); break;
        case SDLK_RIGHT: kb->moveCursor(1); break;
        case SDLK_HOME: kb->moveCursor(-kFar); break;
        case SDLK_END: kb->moveCursor(kFar); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: kb->confirm(); break;
        case SDLK_ESCAPE: kb->cancel(); break;
        default: return false;
    }
    sent_ = true;
    return true;
}

void WindowFrontEnd::keyUp(const SDL_KeyboardEvent& k) { input_.keyUp(k.keysym.scancode); }

void WindowFrontEnd::toScreen(int wx, int wy, int* x, int* y) const {
    const Screen& s = Screen::get();
    *x = std::clamp(wx / scale_, 0, std::max(0, s.width() - 1));
    *y = std::clamp(wy / scale_, 0, std::max(0, s.height() - 1));
}

void WindowFrontEnd::buttonDown(const SDL_MouseButtonEvent& b) {
    if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
    int x, y;
    toScreen(b.x, b.y, &x, &y);
    input_.fingerDown(x, y, b.button == SDL_BUTTON_RIGHT, Loop::get().now());
}

void WindowFrontEnd::buttonUp(const SDL_MouseButtonEvent& b) {
    if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
    int x, y;
    toScreen(b.x, b.y, &x, &y);
    input_.fingerUp(x, y, b.button == SDL_BUTTON_RIGHT);
}

void WindowFrontEnd::motion(const SDL_MouseMotionEvent& m) {
    if (!input_.fingerIsDown()) return;
    int x, y;
    toScreen(m.x, m.y, &x, &y);
    input_.fingerMove(x, y);
}

void WindowFrontEnd::resized() {
    const Screen& s = Screen::get();
    int w = s.width(), h = s.height();
    if (w <= 0 || h <= 0) return;
    Rect desk = desktopArea();
    scale_ = fixedScale_ != 0 ? fixedScale_ : fittingScale(w, h, desk, kMaxScale);
    if (texture_) sdl->DestroyTexture(texture_);
    texture_ =
        sdl->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    texW_ = texture_ ? w : 0;
    texH_ = texture_ ? h : 0;
    if (!texture_) std::fprintf(stderr, "kesto: cannot show the screen: %s\n", sdl->GetError());
    mirror_.assign(static_cast<size_t>(w) * h, argbOf(255));
    flashes_.clear();
    // The help table is drawn at the window's scale.
    if (help_) sdl->DestroyTexture(help_);
    help_ = nullptr;
    sdl->SetWindowSize(window_, w * scale_, h * scale_);
    // Turned, the window stays where it was as far as the desktop allows;
    // at the start it is centred.
    Rect at{0, 0, w * scale_, h * scale_};
    sdl->GetWindowPosition(window_, &at.x, &at.y);
    if (!placed_) {
        at.x = desk.x + (desk.w - at.w) / 2;
        at.y = desk.y + (desk.h - at.h) / 2;
    }
    if (!desk.empty()) at = keptOnDesk(at, desk);
    sdl->SetWindowPosition(window_, at.x, at.y);
    placed_ = true;
    copyToMirror(s.bounds(), false);
    setTitle("");
}

Rect WindowFrontEnd::desktopArea() const {
    int display = std::max(0, sdl->GetWindowDisplayIndex(window_));
    SDL_Rect usable;
    if (sdl->GetDisplayUsableBounds(display, &usable) != 0) return Rect{};
    // The frame the window manager adds must fit too; unknown before the
    // window is first shown, so then none.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (sdl->GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    return Rect{usable.x + left, usable.y + top, usable.w - left - right, usable.h - top - bottom};
}

void WindowFrontEnd::shown(const Rect& r) {
    copyToMirror(r, flashMs_ > 0);
    if (flashMs_ > 0) flashes_.push_back(Flash{r, Loop::get().now() + flashMs_});
}

void WindowFrontEnd::copyToMirror(const Rect& area, bool invert) {
    if (!texture_) return;
    Rect r = area.intersect(Rect{0, 0, texW_, texH_});
    if (r.empty()) return;
    const uint8_t* glass = Screen::get().display();
    for (int y = r.y; y < r.y + r.h; ++y) {
        size_t row = static_cast<size_t>(y) * texW_;
        for (int x = r.x; x < r.x + r.w; ++x) {
            uint8_t g = glass[row + x];
            mirror_[row + x] = argbOf(invert ? static_cast<uint8_t>(255 - g) : g);
        }
    }
    SDL_Rect dst{r.x, r.y, r.w, r.h};
    sdl->UpdateTexture(texture_, &dst, &mirror_[static_cast<size_t>(r.y) * texW_ + r.x],
                       texW_ * static_cast<int>(sizeof(uint32_t)));
    dirty_ = true;
}

void WindowFrontEnd::present() {
    dirty_ = false;
    sdl->SetRenderDrawColor(renderer_, 64, 64, 64, 255);
    sdl->RenderClear(renderer_);
    if (texture_) {
        SDL_Rect dst{0, 0, texW_ * scale_, texH_ * scale_};
        sdl->RenderCopy(renderer_, texture_, nullptr, &dst);
    }
    if (helpShown_) {
        int ww = 0, wh = 0;
        sdl->GetWindowSize(window_, &ww, &wh);
        if (!help_) {
            std::vector<uint32_t> px;
            if (renderHelp(15 * scale_, ww, wh, &px, &helpW_, &helpH_)) {
                help_ = sdl->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, helpW_, helpH_);
                if (help_) sdl->UpdateTexture(help_, nullptr, px.data(), helpW_ * 4);
            }
            if (!help_) {
                helpShown_ = false;
                setTitle("no font for the help; the keys are in the README");
            }
        }
        if (help_) {
            SDL_Rect dst{std::max(0, (ww - helpW_) / 2), std::max(0, (wh - helpH_) / 2), helpW_,
                         helpH_};
            sdl->RenderCopy(renderer_, help_, nullptr, &dst);
        }
    }
    sdl->RenderPresent(renderer_);
}

void WindowFrontEnd::setTitle(const std::string& note) {
    const Screen& s = Screen::get();
    std::string t = kTitle;
    char buf[96];
    std::snprintf(buf, sizeof buf, " \xE2\x80\x94 %dx%d, orientation %d, scale %d", s.width(),
                  s.height(), s.orientation(), scale_);
    t += buf;
    if (!note.empty()) {
        t += " \xE2\x80\x94 " + note;
        titleNoteUntil_ = Loop::get().now() + kTitleNoteMs;
    }
    sdl->SetWindowTitle(window_, t.c_str());
}

void WindowFrontEnd::screenshot() {
    const Screen& s = Screen::get();
    std::time_t t = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
    std::string name = std::string("kesto-") + stamp + ".png";
    // Two shots in one second must not overwrite each other.
    for (int n = 2; SDL_RWops* f = sdl->RWFromFile(name.c_str(), "rb"); ++n) {
        sdl->RWclose(f);
        name = std::string("kesto-") + stamp + "-" + std::to_string(n) + ".png";
    }
    if (writeGreyPng(name, s.display(), s.width(), s.height())) {
        setTitle("saved " + name);
    } else {
        std::fprintf(stderr, "kesto: cannot write the screenshot %s\n", name.c_str());
        setTitle("cannot write " + name);
    }
}

}  // namespace

FrontEnd* openWindowFrontEnd() { return new WindowFrontEnd(); }

}  // namespace host
