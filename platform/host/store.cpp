// The configuration store: a text file of key=value lines.
//
// In keys and values a backslash, a line end and a carriage return are
// written as \\, \n and \r, so every byte survives a round trip; a key also
// writes '=' as \=. Lines that are not key=value (comments a person added,
// damage) are kept as they were and written back in place, and keys keep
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

std::string escape(const std::string& s, bool isKey) {
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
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
std::string unescape(const std::string& s) {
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
        } else {
            out += s[i];
        }
    }
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int saveFailed(const std::string& path, int err) {
    std::fprintf(stderr, "kesto: cannot save the settings to %s: %s\n", path.c_str(),
                 std::strerror(err));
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
        if (eq == std::string::npos) {
            entries.push_back(Entry{false, "", "", line});
            return;
        }
        // Blanks around a key are a person's typing, not part of it.
        size_t b = 0, e = eq;
        while (b < e && isBlank(line[b])) ++b;
        while (e > b && isBlank(line[e - 1])) --e;
        std::string key = unescape(line.substr(b, e - b));
        std::string value = unescape(line.substr(eq + 1));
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
            std::string line = text.substr(start, end - start);
            // A file edited on another system may end its lines with CR LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            parseLine(line);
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
    if (!host::makeParents(p)) return nullptr;
    int fd = open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    std::string text;
    char buf[65536];
    // One byte past the limit tells a file that goes on from one that ends there.
    while (text.size() <= kMaxFileBytes) {
        ssize_t n = read(fd, buf, std::min(sizeof buf, kMaxFileBytes + 1 - text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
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
    if (cfg->cut) return saveFailed(cfg->path, EFBIG);
    // Through a symbolic link the file it names is replaced, not the link.
    std::string target = cfg->path;
    if (char* real = realpath(cfg->path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    if (!host::makeParents(target)) return saveFailed(cfg->path, errno);
    size_t slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    std::string tmpl = target + ".XXXXXX";
    int fd = mkstemp(&tmpl[0]);
    if (fd < 0) return saveFailed(cfg->path, errno);

    mode_t mode = 0644;
    struct stat st;
    if (stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    std::string text = cfg->serialise();
    bool ok = fchmod(fd, mode) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            ok = false;
        else
            done += static_cast<size_t>(n);
    }
    // The data reaches the disk before the name does, so a crash leaves the
    // old file or the new one, never a torn one.
    ok = ok && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tmpl.c_str(), target.c_str()) == 0;
    if (!ok) {
        int saved = errno;
        unlink(tmpl.c_str());
        return saveFailed(cfg->path, saved);
    }
    int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return 1;
}

void CloseConfig(iconfig* cfg) { delete cfg; }

}  // extern "C"
