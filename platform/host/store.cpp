// The configuration store: a text file of key=value lines.
//
// In keys and values a backslash, a line end and a carriage return are
// written as \\, \n and \r, so every byte survives a round trip; a key also
// writes '=' as \=, and blanks at its edges (which a person's typing puts
// there and reading trims) as \s and \t. A pair's line may end in CR LF.
// Lines that are not key=value (comments a person added, damage) are kept
// as they were, carriage returns too, and written back in place; keys keep
// their order: a program that knows only some keys loses none of the
// others. A key that appears twice reads as its last value and is written
// once, where it first appeared.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "../inkview.h"
#include "app/safefile.h"
#include "folders.h"

namespace {

// A settings file larger than this is not a settings file; what lies
// beyond is left unread rather than filling the memory, and such a store is
// never saved, as that would cut the file at the limit.
constexpr size_t kMaxFileBytes = 16u << 20;

struct Entry {
    bool pair;          // key=value; otherwise a line kept verbatim
    std::string key;    // unescaped
    std::string value;  // unescaped; ReadString hands out value.c_str()
    std::string raw;    // the line as read, for lines that are not pairs
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string escape(const std::string& s, bool isKey) {
    // Blanks at the edges of a key are trimmed as a person's typing when
    // read, so a key's own are written as \s (space) and \t (tab).
    size_t first = 0, last = s.size();
    if (isKey) {
        while (first < last && isBlank(s[first])) ++first;
        while (last > first && isBlank(s[last - 1])) --last;
    }
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (isKey && (i < first || i >= last)) {
            out += c == ' ' ? "\\s" : "\\t";
            continue;
        }
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '=':
                if (isKey) {
                    out += "\\=";
                    break;
                }
                out += c;
                break;
            default: out += c;
        }
    }
    return out;
}

// The inverse of escape. An unknown escape stays as it was written, so
// a hand-edited value such as C:\dir keeps its backslash.
std::string unescape(const std::string& s, bool isKey) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char n = s[i + 1];
        if (n == '\\' || n == 'n' || n == 'r' || n == '=') {
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
            ++i;
        } else if (isKey && (n == 's' || n == 't')) {
            out += n == 's' ? ' ' : '\t';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

// kept: where a whole copy of the settings stayed when the file itself
// was cut part-way, or empty.
int saveFailed(const std::string& path, int err, const std::string& kept) {
    std::fprintf(stderr, "kesto: cannot save the settings to %s: %s\n", path.c_str(),
                 std::strerror(err));
    if (!kept.empty()) std::fprintf(stderr, "kesto: the settings are whole in %s\n", kept.c_str());
    return 0;
}

}  // namespace

struct iconfig_s {
    std::string path;
    bool cut = false;           // the file went on beyond kMaxFileBytes
    std::deque<Entry> entries;  // a deque: values never move when keys are added
    std::unordered_map<std::string, size_t> index;

    Entry* find(const std::string& key) {
        auto it = index.find(key);
        return it == index.end() ? nullptr : &entries[it->second];
    }

    void parseLine(const std::string& line) {
        // The first '=' that is not escaped ends the key.
        size_t eq = std::string::npos;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\') {
                ++i;
            } else if (line[i] == '=') {
                eq = i;
                break;
            }
        }
        // A line that is no pair is kept as it was, carriage returns too.
        if (eq == std::string::npos) {
            entries.push_back(Entry{false, "", "", line});
            return;
        }
        // A pair's line may end in CR LF, from another system's editor.
        size_t valueEnd = line.size();
        if (valueEnd > eq + 1 && line[valueEnd - 1] == '\r') --valueEnd;
        // Blanks around a key are a person's typing, not part of it.
        size_t b = 0, e = eq;
        while (b < e && isBlank(line[b])) ++b;
        while (e > b && isBlank(line[e - 1])) --e;
        std::string key = unescape(line.substr(b, e - b), true);
        std::string value = unescape(line.substr(eq + 1, valueEnd - eq - 1), false);
        if (Entry* old = find(key)) {
            old->value = std::move(value);
            return;
        }
        index.emplace(key, entries.size());
        entries.push_back(Entry{true, std::move(key), std::move(value), ""});
    }

    void parse(const std::string& text) {
        size_t start = 0;
        while (start < text.size()) {
            size_t nl = text.find('\n', start);
            size_t end = nl == std::string::npos ? text.size() : nl;
            parseLine(text.substr(start, end - start));
            start = end + 1;
        }
    }

    std::string serialise() const {
        std::string out;
        for (const Entry& e : entries) {
            if (e.pair) {
                out += escape(e.key, true);
                out += '=';
                out += escape(e.value, false);
            } else {
                out += e.raw;
            }
            out += '\n';
        }
        return out;
    }

    void write(const std::string& key, const std::string& value) {
        if (Entry* e = find(key)) {
            e->value = value;
            return;
        }
        index.emplace(key, entries.size());
        entries.push_back(Entry{true, key, value, ""});
    }
};

extern "C" {

iconfig* OpenConfig(const char* path, iconfigedit* /*ce*/) {
    if (!path || !*path) return nullptr;
    std::string p = path;
    // No folder is made, and no file read, through a link another user
    // planted in a shared folder on the way.
    if (!followsNoPlantedLink(p) || !host::makeParents(p)) return nullptr;
    // Not blocking: a pipe or a device at the path is refused below, never
    // waited on.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd < 0 && errno == ENOENT && lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        // A link to where no file is: nothing is made through it now; a
        // save follows it by the save's own rules.
        auto* cfg = new iconfig_s;
        cfg->path = p;
        return cfg;
    }
    if (fd < 0 && errno == ENOENT)
        fd = open(path, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::string text;
    char buf[65536];
    ssize_t n = 0;
    // One byte past the limit tells a file that goes on from one that ends there.
    while (text.size() <= kMaxFileBytes) {
        n = read(fd, buf, std::min(sizeof buf, kMaxFileBytes + 1 - text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    // Settings read in part would be saved in part: a failed read opens no store.
    if (n < 0) return nullptr;
    auto* cfg = new iconfig_s;
    cfg->path = p;
    cfg->cut = text.size() > kMaxFileBytes;
    if (cfg->cut) text.resize(kMaxFileBytes);
    cfg->parse(text);
    return cfg;
}

const char* ReadString(iconfig* cfg, const char* name, const char* deflt) {
    Entry* e = cfg && name ? cfg->find(name) : nullptr;
    return e ? e->value.c_str() : deflt;
}

int ReadInt(iconfig* cfg, const char* name, int deflt) {
    Entry* e = cfg && name ? cfg->find(name) : nullptr;
    if (!e) return deflt;
    const char* s = e->value.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s) return deflt;
    while (*end == ' ' || *end == '\t') ++end;
    // "12abc" is not a number, and neither is "12" followed by a NUL byte.
    if (*end != '\0' || end != s + e->value.size()) return deflt;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void WriteString(iconfig* cfg, const char* name, const char* value) {
    if (cfg && name) cfg->write(name, value ? value : "");
}

void WriteInt(iconfig* cfg, const char* name, int value) {
    if (cfg && name) cfg->write(name, std::to_string(value));
}

int SaveConfig(iconfig* cfg) {
    if (!cfg) return 0;
    if (cfg->cut) return saveFailed(cfg->path, EFBIG, "");
    if (!followsNoPlantedLink(cfg->path) || !host::makeParents(cfg->path))
        return saveFailed(cfg->path, errno, "");
    std::string text = cfg->serialise();
    std::string kept;
    // Through a symbolic link the file it names is replaced, not the link;
    // a crash leaves the old file or the new one, never a torn one.
    bool ok = writeFileSafely(
        cfg->path,
        [&text](std::FILE* f) {
            return std::fwrite(text.data(), 1, text.size(), f) == text.size();
        },
        LinkPolicy::Follow, &kept);
    return ok ? 1 : saveFailed(cfg->path, errno, kept);
}

void CloseConfig(iconfig* cfg) { delete cfg; }

}  // extern "C"
