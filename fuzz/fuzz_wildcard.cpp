// The matcher on any name and pattern. The input is split at its first NUL
// (name before, pattern after); each part goes into a heap block exactly as
// long as it is, so AddressSanitizer stops any read past either NUL. Short
// inputs are also matched by a plain recursive reading of the rules, and the
// two answers must agree.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "toolkit/wildcard.h"

namespace {

using Byte = unsigned char;

// Gives up (returns -1) once the budget of steps is spent: the recursive
// reading is exponential on some patterns.
class Reference {
public:
    explicit Reference(long budget) : budget_(budget) {}

    // Answers 1 for a match, 0 for none and -1 for giving up. The loop walks name and pattern
    // together and recurses only at a star or an opening brace, where there is more than one way
    // to go on.
    int match(const Byte* n, const Byte* p) {
        if (--budget_ < 0) return -1;
        for (;;) {
            Byte b = *p;
            switch (b) {
                case 0: return *n == 0;
                // Tries the rest of the pattern at each later position, the name's end included,
                // since the rest may match nothing: the NUL test comes after the try. Both 1 and
                // -1 stop the search, so giving up is passed on and not taken for a mismatch.
                case '*': {
                    if (p[1] == 0) return 1;
                    for (const Byte* at = n;; ++at) {
                        int r = match(at, p + 1);
                        if (r != 0) return r;
                        if (*at == 0) return 0;
                    }
                }
                case '?':
                    if (*n == 0) return 0;
                    ++n;
                    ++p;
                    break;
                case '[': {
                    if (*n == 0) return 0;
                    const Byte* q = p + 1;
                    bool negate = *q == '!' || *q == '^';
                    if (negate) ++q;
                    bool in = false;
                    if (*q) {
                        // The first member is taken as it stands, even a closing bracket: []a]
                        // accepts ] or a. Members compare by exact byte, while literals outside a
                        // set ignore case.
                        Byte prev = *q++;
                        in = *n == prev;
                        while (*q) {
                            if (*q == ']') {
                                ++q;
                                break;
                            }
                            if (*q == '-') {
                                // A dash right before the pattern's end makes no range; the
                                // unclosed set simply ends there.
                                if (q[1] == 0) {
                                    ++q;
                                    break;
                                }
                                if (prev <= *n && *n <= q[1]) in = true;
                                // The upper end can start another range, so a-c-e covers a to c
                                // and then c to e.
                                prev = q[1];
                                q += 2;
                                continue;
                            }
                            if (*q == *n) in = true;
                            prev = *q++;
                        }
                    }
                    if (in == negate) return 0;
                    ++n;
                    p = q;
                    break;
                }
                // Each alternative is matched together with all that follows the group. For {a,b}c
                // and the name bc, the try from "a,b}c" fails, then the one from "b}c" takes b,
                // passes the brace and takes c.
                case '{': {
                    const Byte* rest = p + 1;
                    for (;;) {
                        int r = match(n, rest);
                        if (r != 0) return r;
                        const Byte* q = rest;
                        int depth = 0;
                        const Byte* next = nullptr;
                        while (*q && !next) {
                            if (*q == '{') {
                                ++depth;
                            } else if (*q == '}') {
                                if (depth == 0) return 0;
                                --depth;
                            } else if (*q == ',' || *q == '|') {
                                if (depth > 0) return 0;
                                next = q + 1;
                                // An escaped character is stepped over, so \, does not separate
                                // alternatives.
                                break;
                            } else if (*q == '\\' && q[1]) {
                                ++q;
                            }
                            ++q;
                        }
                        if (!next) return 0;
                        rest = next;
                    }
                }
                // Reached when an alternative has matched up to its separator: skips the remaining
                // ones, nested groups included, to just past the closing brace. Without that brace
                // it stops at the pattern's end.
                case ',':
                case '|': {
                    int depth = 0;
                    ++p;
                    while (*p) {
                        Byte c = *p++;
                        if (c == '{') {
                            ++depth;
                        } else if (c == '}') {
                            if (--depth < 0) break;
                        } else if (c == '\\' && *p) {
                            ++p;
                        }
                    }
                    break;
                }
                case '}': ++p; break;
                default: {
                    Byte lit = b;
                    // A backslash that ends the pattern stands for itself.
                    if (b == '\\' && p[1]) lit = *++p;
                    if (*n == 0 || std::tolower(*n) != std::tolower(lit)) return 0;
                    ++n;
                    ++p;
                    break;
                }
            }
        }
    }

private:
    // Counts calls of match, not turns of its loop, and is shared by the whole recursion, so each
    // comparison needs a fresh object.
    long budget_;
};

std::unique_ptr<char[]> exactCopy(const uint8_t* data, size_t size) {
    std::unique_ptr<char[]> s(new char[size + 1]);
    // An empty part skips the copy, as data may be null then.
    if (size) std::memcpy(s.get(), data, size);
    s[size] = 0;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const void* nul = size ? std::memchr(data, 0, size) : nullptr;
    size_t nameLen = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    // Without a NUL the whole input is the name and the pattern is empty.
    size_t patStart = nul ? nameLen + 1 : size;
    size_t patLen = size - patStart;
    // A NUL inside the pattern would end it early: cut it there.
    if (const void* end = patLen ? std::memchr(data + patStart, 0, patLen) : nullptr)
        patLen = static_cast<size_t>(static_cast<const uint8_t*>(end) - (data + patStart));
    auto name = exactCopy(data, nameLen);
    auto pattern = exactCopy(data + patStart, patLen);

    bool got = wildcardMatch(name.get(), pattern.get());
    // Each recursive call starts further along the pattern, so this limit also bounds the depth of
    // the recursion.
    if (nameLen <= 64 && patLen <= 64) {
        int want = Reference(200000).match(reinterpret_cast<const Byte*>(name.get()),
                                           reinterpret_cast<const Byte*>(pattern.get()));
        if (want >= 0 && want != static_cast<int>(got)) std::abort();
    }
    return 0;
}
