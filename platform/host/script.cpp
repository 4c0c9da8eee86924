// The session-script language. One command per line; a line whose first
// non-blank character is '#' is a comment, so that '#' can still be typed
// or named in a menu. Errors name what was expected, so that a person
// fixing a script needs nothing but the message.
#include "script.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "png.h"
#include "screen.h"
#include "trace.h"
#include "ui.h"
#include "uis.h"

namespace host {

namespace {

// More repeats than this in one `hold` is a typo, not a held key.
constexpr long long kMaxRepeats = 100000;
// A `wait` longer than a year is a typo too.
constexpr long long kMaxWaitMs = 365LL * 24 * 3600 * 1000;

struct KeyName {
    const char* name;
    int code;
};
const KeyName kKeys[] = {
    {"OK", KEY_OK},       {"UP", KEY_UP},       {"DOWN", KEY_DOWN},   {"LEFT", KEY_LEFT},
    {"RIGHT", KEY_RIGHT}, {"BACK", KEY_BACK},   {"MENU", KEY_MENU},   {"DELETE", KEY_DELETE},
    {"PLUS", KEY_PLUS},   {"MINUS", KEY_MINUS}, {"PREV", KEY_PREV},   {"NEXT", KEY_NEXT},
    {"PREV2", KEY_PREV2}, {"NEXT2", KEY_NEXT2}, {"MUSIC", KEY_MUSIC}, {"POWER", KEY_POWER},
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && isBlank(s[i])) ++i;
        size_t b = i;
        while (i < s.size() && !isBlank(s[i])) ++i;
        if (i > b) out.push_back(s.substr(b, i - b));
    }
    return out;
}

bool fail(std::string* err, const std::string& reason) {
    if (err) *err = reason;
    return false;
}

// A whole decimal number in [lo, hi].
bool parseNumber(const std::string& s, long long lo, long long hi, long long* out,
                 std::string* err) {
    errno = 0;
    char* end = nullptr;
    long long v = s.empty() ? 0 : std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || isBlank(s[0]))
        return fail(err, quoted(s) + " is not a number");
    if (errno == ERANGE || v < lo || v > hi)
        return fail(
            err, s + " is out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
    *out = v;
    return true;
}

bool parseInt(const std::string& s, int* out, std::string* err, int lo = INT32_MIN,
              int hi = INT32_MAX) {
    long long v;
    if (!parseNumber(s, lo, hi, &v, err)) return false;
    *out = static_cast<int>(v);
    return true;
}

bool parseKey(const std::string& s, int* code, std::string* err) {
    for (const KeyName& k : kKeys) {
        if (strcasecmp(s.c_str(), k.name) == 0) {
            *code = k.code;
            return true;
        }
    }
    if (!s.empty() && s[0] >= '0' && s[0] <= '9') {
        long long v;
        if (!parseNumber(s, 0, 0xFFFF, &v, err)) return false;
        *code = static_cast<int>(v);
        return true;
    }
    return fail(err, "unknown key " + quoted(s) +
                         " (OK UP DOWN LEFT RIGHT BACK MENU DELETE PLUS MINUS PREV NEXT PREV2 "
                         "NEXT2 MUSIC POWER or a decimal code)");
}

// A point on the screen as it is now turned.
bool parsePoint(const std::vector<std::string>& a, int* x, int* y, std::string* err) {
    if (!parseInt(a[1], x, err) || !parseInt(a[2], y, err)) return false;
    const Screen& s = Screen::get();
    if (!s.bounds().contains(*x, *y))
        return fail(err, "point " + a[1] + "," + a[2] + " is off the " + std::to_string(s.width()) +
                             "x" + std::to_string(s.height()) + " screen");
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// \n \t \\ \" (as the trace writes a quote) and \xHH; anything else
// after a backslash is a mistake worth reporting rather than guessing at.
bool unescape(const std::string& s, std::string* out, std::string* err) {
    out->clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            *out += s[i];
            continue;
        }
        if (++i == s.size()) return fail(err, "the text ends in a lone backslash (write \\\\)");
        switch (s[i]) {
            case 'n': *out += '\n'; break;
            case 't': *out += '\t'; break;
            case '\\': *out += '\\'; break;
            case '"': *out += '"'; break;
            case 'x': {
                int hi = i + 1 < s.size() ? hexDigit(s[i + 1]) : -1;
                int lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) return fail(err, "\\x needs two hex digits");
                if (hi == 0 && lo == 0) return fail(err, "\\x00 cannot be typed");
                *out += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return fail(err, std::string("unknown escape \\") + s[i] +
                                     " (use \\n \\t \\\\ \\\" or \\xHH)");
        }
    }
    return true;
}

// "no keyboard is open", naming what is open instead, if anything.
bool noUi(const char* wanted, std::string* err) {
    std::string reason = std::string("no ") + wanted + " is open";
    if (PlatformUi* top = UiStack::get().top())
        reason += std::string(" (the open UI is ") + top->kind() + ")";
    return fail(err, reason);
}

template <class T>
T* openUi() {
    return dynamic_cast<T*>(UiStack::get().top());
}

void sendInput(int type, int p1, int p2) { Loop::get().input(type, p1, p2); }

bool usage(const std::vector<std::string>& a, size_t least, size_t most, const char* form,
           std::string* err) {
    size_t n = a.size() - 1;
    if (n < least || n > most) return fail(err, std::string("usage: ") + form);
    return true;
}

bool carryOut(const std::string& line, std::string* err) {
    std::string body = line;
    if (!body.empty() && body.back() == '\r') body.pop_back();
    std::vector<std::string> a = words(body);
    if (a.empty() || a[0][0] == '#') return true;
    const std::string cmd = a[0];
    // The text of `type`, `menu`, `font` and `shot` is the rest of the line.
    size_t at = body.find(cmd) + cmd.size();
    std::string rest = at < body.size() ? body.substr(at + 1) : "";
    // After the words of the other commands a word beginning with '#'
    // starts a comment ("key OK  # opens the keyboard").
    if (cmd != "type" && cmd != "menu" && cmd != "font" && cmd != "shot") {
        auto comment =
            std::find_if(a.begin() + 1, a.end(), [](const std::string& w) { return w[0] == '#'; });
        a.erase(comment, a.end());
    }

    int k, x, y;
    if (cmd == "key" || cmd == "press" || cmd == "release") {
        if (!usage(a, 1, 1, (cmd + " KEY").c_str(), err) || !parseKey(a[1], &k, err)) return false;
        if (cmd != "release") sendInput(EVT_KEYPRESS, k, 0);
        if (cmd != "press") sendInput(EVT_KEYRELEASE, k, 0);
        return true;
    }
    if (cmd == "repeat" || cmd == "hold") {
        bool hold = cmd == "hold";
        long long n = 1;
        if (!usage(a, 1, 2, hold ? "hold KEY [COUNT]" : "repeat KEY [COUNT]", err) ||
            !parseKey(a[1], &k, err))
            return false;
        if (a.size() > 2 && !parseNumber(a[2], hold ? 0 : 1, kMaxRepeats, &n, err)) return false;
        if (!hold) {
            sendInput(EVT_KEYREPEAT, k, static_cast<int>(n));
            return true;
        }
        sendInput(EVT_KEYPRESS, k, 0);
        for (int i = 1; i <= n; ++i) sendInput(EVT_KEYREPEAT, k, i);
        sendInput(EVT_KEYRELEASE, k, 0);
        return true;
    }
    if (cmd == "tap" || cmd == "longtap") {
        if (!usage(a, 2, 2, (cmd + " X Y").c_str(), err) || !parsePoint(a, &x, &y, err))
            return false;
        sendInput(EVT_POINTERDOWN, x, y);
        if (cmd == "longtap") sendInput(EVT_POINTERLONG, x, y);
        sendInput(EVT_POINTERUP, x, y);
        return true;
    }
    if (cmd == "event") {
        int p[3] = {0, 0, 0};
        if (!usage(a, 1, 3, "event TYPE [PAR1 [PAR2]]", err)) return false;
        for (size_t i = 1; i < a.size(); ++i)
            if (!parseInt(a[i], &p[i - 1], err)) return false;
        sendInput(p[0], p[1], p[2]);
        return true;
    }
    if (cmd == "type" || cmd == "enter") {
        KeyboardUi* kb = openUi<KeyboardUi>();
        if (cmd == "enter" && !usage(a, 0, 0, "enter", err)) return false;
        std::string text;
        if (cmd == "type" && !unescape(rest, &text, err)) return false;
        if (!kb) return noUi("keyboard", err);
        if (cmd == "type") {
            kb->typeAndConfirm(text);
        } else {
            kb->confirm();
        }
        return true;
    }
    if (cmd == "cancel") {
        if (!usage(a, 0, 0, "cancel", err)) return false;
        PlatformUi* top = UiStack::get().top();
        if (!top) return fail(err, "no platform UI is open");
        top->cancel();
        return true;
    }
    if (cmd == "menu") {
        if (trim(rest).empty()) return fail(err, "usage: menu ENTRY [> ENTRY ...]");
        std::vector<std::string> path;
        std::string part;
        std::istringstream in(rest);
        while (std::getline(in, part, '>')) path.push_back(trim(part));
        if (!rest.empty() && rest.back() == '>') path.push_back("");
        for (const std::string& p : path)
            if (p.empty()) return fail(err, "an empty entry name in the menu path");
        MenuUi* menu = openUi<MenuUi>();
        if (!menu) return noUi("menu", err);
        return menu->choose(path, err);
    }
    if (cmd == "answer") {
        if (!usage(a, 1, 1, "answer BUTTON", err) || !parseInt(a[1], &k, err)) return false;
        DialogUi* dialog = openUi<DialogUi>();
        if (!dialog) return noUi("dialog", err);
        return dialog->answer(k, err);
    }
    if (cmd == "dismiss") {
        if (!usage(a, 0, 0, "dismiss", err)) return false;
        MessageUi* message = openUi<MessageUi>();
        if (!message) return noUi("message", err);
        message->dismiss();
        return true;
    }
    if (cmd == "toc") {
        long long pos;
        if (!usage(a, 1, 1, "toc POSITION", err) ||
            !parseNumber(a[1], INT64_MIN, INT64_MAX, &pos, err))
            return false;
        ContentsUi* contents = openUi<ContentsUi>();
        if (!contents) return noUi("contents view", err);
        return contents->choose(pos, err);
    }
    if (cmd == "font") {
        std::string spec = trim(rest);
        if (spec.empty()) return fail(err, "usage: font NAME,SIZE");
        FontSelectorUi* fonts = openUi<FontSelectorUi>();
        if (!fonts) return noUi("font selector", err);
        return fonts->choose(spec, err);
    }
    if (cmd == "rotate") {
        if (!usage(a, 1, 1, "rotate ORIENTATION", err) || !parseInt(a[1], &k, err)) return false;
        RotateUi* rotate = openUi<RotateUi>();
        if (!rotate) return noUi("rotate box", err);
        return rotate->choose(k, err);
    }
    if (cmd == "wait") {
        long long ms;
        if (!usage(a, 1, 1, "wait MS", err) || !parseNumber(a[1], 0, kMaxWaitMs, &ms, err))
            return false;
        Loop::get().advance(ms);
        return true;
    }
    if (cmd == "shot") {
        std::string file = trim(rest);
        if (file.empty()) return fail(err, "usage: shot FILE");
        const Screen& s = Screen::get();
        if (!writeGreyPng(file, s.display(), s.width(), s.height()))
            return fail(err, "cannot write " + file);
        return true;
    }
    return fail(err, "unknown command " + quoted(cmd));
}

}  // namespace

bool runCommand(const std::string& line, std::string* err) {
    bool ok = carryOut(line, err);
    // What the command caused runs before the next one looks at the screen.
    if (ok) Loop::get().runPending();
    return ok;
}

ScriptFrontEnd::ScriptFrontEnd(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "script:0: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        std::exit(3);
    }
    std::string line;
    while (std::getline(in, line)) lines_.push_back(line);
    // Some editors start a UTF-8 file with a byte-order mark.
    if (!lines_.empty() && lines_[0].compare(0, 3, "\xEF\xBB\xBF") == 0) lines_[0].erase(0, 3);
    if (in.bad()) {
        std::fprintf(stderr, "script:0: cannot read %s\n", path.c_str());
        std::exit(3);
    }
}

bool ScriptFrontEnd::step() {
    if (next_ >= lines_.size()) return false;
    const std::string& line = lines_[next_++];
    std::string err;
    if (!runCommand(line, &err)) {
        std::fprintf(stderr, "script:%zu: %s\n", next_, err.c_str());
        std::exit(3);
    }
    return true;
}

}  // namespace host
