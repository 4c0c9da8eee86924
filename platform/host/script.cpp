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
#include <iterator>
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

// One command line taken apart: the words, the command's name first, and
// the rest of the line after the name, which is the text of the commands
// that take one.
struct Command {
    std::vector<std::string> words;
    std::string rest;
    const std::string& name() const { return words[0]; }
};

// False with "usage: FORM" unless the command has least to most words
// after its name.
bool usage(const Command& c, size_t least, size_t most, const std::string& form, std::string* err) {
    size_t n = c.words.size() - 1;
    if (n < least || n > most) return fail(err, "usage: " + form);
    return true;
}

// The open UI of kind T, given to act; else the reason it is missing.
template <class T, class Act>
bool withOpenUi(const char* wanted, std::string* err, Act act) {
    T* ui = openUi<T>();
    if (!ui) return noUi(wanted, err);
    return act(*ui);
}

// key, press and release: the press and release of a key, or one of them.
bool keyCommand(const Command& c, std::string* err) {
    int k;
    if (!usage(c, 1, 1, c.name() + " KEY", err) || !parseKey(c.words[1], &k, err)) return false;
    if (c.name() != "release") sendInput(EVT_KEYPRESS, k, 0);
    if (c.name() != "press") sendInput(EVT_KEYRELEASE, k, 0);
    return true;
}

// repeat: one repeat event with the count; hold: press, the repeats one by
// one, release.
bool repeatCommand(const Command& c, std::string* err) {
    bool hold = c.name() == "hold";
    int k;
    long long n = 1;
    if (!usage(c, 1, 2, c.name() + " KEY [COUNT]", err) || !parseKey(c.words[1], &k, err))
        return false;
    if (c.words.size() > 2 && !parseNumber(c.words[2], hold ? 0 : 1, kMaxRepeats, &n, err))
        return false;
    if (!hold) {
        sendInput(EVT_KEYREPEAT, k, static_cast<int>(n));
        return true;
    }
    sendInput(EVT_KEYPRESS, k, 0);
    for (int i = 1; i <= n; ++i) sendInput(EVT_KEYREPEAT, k, i);
    sendInput(EVT_KEYRELEASE, k, 0);
    return true;
}

// tap and longtap.
bool tapCommand(const Command& c, std::string* err) {
    int x, y;
    if (!usage(c, 2, 2, c.name() + " X Y", err) || !parsePoint(c.words, &x, &y, err)) return false;
    sendInput(EVT_POINTERDOWN, x, y);
    if (c.name() == "longtap") sendInput(EVT_POINTERLONG, x, y);
    sendInput(EVT_POINTERUP, x, y);
    return true;
}

bool eventCommand(const Command& c, std::string* err) {
    int p[3] = {0, 0, 0};
    if (!usage(c, 1, 3, "event TYPE [PAR1 [PAR2]]", err)) return false;
    for (size_t i = 1; i < c.words.size(); ++i)
        if (!parseInt(c.words[i], &p[i - 1], err)) return false;
    sendInput(p[0], p[1], p[2]);
    return true;
}

bool typeCommand(const Command& c, std::string* err) {
    std::string text;
    if (!unescape(c.rest, &text, err)) return false;
    return withOpenUi<KeyboardUi>("keyboard", err, [&](KeyboardUi& kb) {
        kb.typeAndConfirm(text);
        return true;
    });
}

bool enterCommand(const Command& c, std::string* err) {
    if (!usage(c, 0, 0, "enter", err)) return false;
    return withOpenUi<KeyboardUi>("keyboard", err, [](KeyboardUi& kb) {
        kb.confirm();
        return true;
    });
}

// cancel: closes the open platform UI, or else one of the program's own
// dialogs, the way Back does.
bool cancelCommand(const Command& c, std::string* err) {
    if (!usage(c, 0, 0, "cancel", err)) return false;
    if (PlatformUi* top = UiStack::get().top()) {
        top->cancel();
        return true;
    }
    if (!Loop::get().programDialogOpen()) return fail(err, "no platform UI or dialog is open");
    sendInput(EVT_KEYPRESS, KEY_BACK, 0);
    sendInput(EVT_KEYRELEASE, KEY_BACK, 0);
    return true;
}

bool menuCommand(const Command& c, std::string* err) {
    const std::string& rest = c.rest;
    if (trim(rest).empty()) return fail(err, "usage: menu ENTRY [> ENTRY ...]");
    std::vector<std::string> path;
    std::string part;
    std::istringstream in(rest);
    while (std::getline(in, part, '>')) path.push_back(trim(part));
    if (!rest.empty() && rest.back() == '>') path.push_back("");
    for (const std::string& p : path)
        if (p.empty()) return fail(err, "an empty entry name in the menu path");
    return withOpenUi<MenuUi>("menu", err, [&](MenuUi& menu) { return menu.choose(path, err); });
}

bool answerCommand(const Command& c, std::string* err) {
    int button;
    if (!usage(c, 1, 1, "answer BUTTON", err) || !parseInt(c.words[1], &button, err)) return false;
    return withOpenUi<DialogUi>("dialog", err,
                                [&](DialogUi& dialog) { return dialog.answer(button, err); });
}

bool dismissCommand(const Command& c, std::string* err) {
    if (!usage(c, 0, 0, "dismiss", err)) return false;
    return withOpenUi<MessageUi>("message", err, [](MessageUi& message) {
        message.dismiss();
        return true;
    });
}

bool tocCommand(const Command& c, std::string* err) {
    long long pos;
    if (!usage(c, 1, 1, "toc POSITION", err) ||
        !parseNumber(c.words[1], INT64_MIN, INT64_MAX, &pos, err))
        return false;
    return withOpenUi<ContentsUi>("contents view", err,
                                  [&](ContentsUi& contents) { return contents.choose(pos, err); });
}

bool fontCommand(const Command& c, std::string* err) {
    std::string spec = trim(c.rest);
    if (spec.empty()) return fail(err, "usage: font NAME,SIZE");
    return withOpenUi<FontSelectorUi>(
        "font selector", err, [&](FontSelectorUi& fonts) { return fonts.choose(spec, err); });
}

bool rotateCommand(const Command& c, std::string* err) {
    int orientation;
    if (!usage(c, 1, 1, "rotate ORIENTATION", err) || !parseInt(c.words[1], &orientation, err))
        return false;
    return withOpenUi<RotateUi>("rotate box", err,
                                [&](RotateUi& rotate) { return rotate.choose(orientation, err); });
}

bool waitCommand(const Command& c, std::string* err) {
    long long ms;
    if (!usage(c, 1, 1, "wait MS", err) || !parseNumber(c.words[1], 0, kMaxWaitMs, &ms, err))
        return false;
    Loop::get().advance(ms);
    return true;
}

bool shotCommand(const Command& c, std::string* err) {
    std::string file = trim(c.rest);
    if (file.empty()) return fail(err, "usage: shot FILE");
    const Screen& s = Screen::get();
    if (!writeGreyPng(file, s.display(), s.width(), s.height()))
        return fail(err, "cannot write " + file);
    return true;
}

struct CommandEntry {
    const char* name;
    // The text is the rest of the line, '#' and all; after the words of the
    // other commands a word beginning with '#' starts a comment
    // ("key OK  # opens the keyboard").
    bool takesText;
    bool (*run)(const Command&, std::string*);
};
// One command a row, in the order the README lists them.
// clang-format off
const CommandEntry kCommands[] = {
    {"key",     false, keyCommand},
    {"press",   false, keyCommand},
    {"release", false, keyCommand},
    {"repeat",  false, repeatCommand},
    {"hold",    false, repeatCommand},
    {"tap",     false, tapCommand},
    {"longtap", false, tapCommand},
    {"event",   false, eventCommand},
    {"type",    true,  typeCommand},
    {"enter",   false, enterCommand},
    {"cancel",  false, cancelCommand},
    {"menu",    true,  menuCommand},
    {"answer",  false, answerCommand},
    {"dismiss", false, dismissCommand},
    {"toc",     false, tocCommand},
    {"font",    true,  fontCommand},
    {"rotate",  false, rotateCommand},
    {"wait",    false, waitCommand},
    {"shot",    true,  shotCommand},
};
// clang-format on

bool carryOut(const std::string& line, std::string* err) {
    std::string body = line;
    if (!body.empty() && body.back() == '\r') body.pop_back();
    Command c{words(body), ""};
    if (c.words.empty() || c.words[0][0] == '#') return true;
    const CommandEntry* entry =
        std::find_if(std::begin(kCommands), std::end(kCommands),
                     [&](const CommandEntry& e) { return c.name() == e.name; });
    if (entry == std::end(kCommands)) return fail(err, "unknown command " + quoted(c.name()));
    size_t at = body.find(c.name()) + c.name().size();
    c.rest = at < body.size() ? body.substr(at + 1) : "";
    if (!entry->takesText) {
        auto comment = std::find_if(c.words.begin() + 1, c.words.end(),
                                    [](const std::string& w) { return w[0] == '#'; });
        c.words.erase(comment, c.words.end());
    }
    return entry->run(c, err);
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
