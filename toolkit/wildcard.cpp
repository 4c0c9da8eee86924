#include "toolkit/wildcard.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <unordered_set>
#include <vector>

// Patterns without braces or separators (nearly all) take the classic
// backtracking match below. For the others: whether the name from position n
// matches the pattern from position p depends on n and p alone. So instead
// of recursing at every star and every brace (which is exponential on
// patterns like "*a*a*a*b" and deep enough to overflow the stack on long
// ones), the matcher searches the pairs (n, p) reachable from (0, 0) with an
// explicit stack, visiting each pair once.
//
// A star at p is one branch: the rest of the pattern from n, or the star
// taking one more name byte. A brace is a chain of branches, one per
// alternative, kept as a second kind of state: "try the alternative starting
// at a, else the ones after it".

namespace {

using Byte = unsigned char;

constexpr std::ptrdiff_t kNone = -1;
constexpr std::ptrdiff_t kUnknown = -2;

struct State {
    std::size_t n;
    std::size_t p;
    bool alternative;
};

// The class at pat[p] == '[' against the name byte c (not the end of the
// name); on a match p moves past the class.
bool matchClass(const Byte* pat, Byte c, std::size_t& p) {
    std::size_t q = p + 1;
    bool negate = false;
    if (pat[q] == '!' || pat[q] == '^') {
        negate = true;
        ++q;
    }
    bool in = false;
    if (pat[q] != 0) {
        // The first member is literal, even ']' or '-'.
        Byte prev = pat[q++];
        in = c == prev;
        for (;;) {
            Byte m = pat[q];
            if (m == 0) break;
            if (m == ']') {
                ++q;
                break;
            }
            if (m == '-') {
                Byte hi = pat[q + 1];
                if (hi == 0) {
                    ++q;  // a trailing '-' adds nothing
                    break;
                }
                if (prev <= c && c <= hi) in = true;
                prev = hi;
                q += 2;
                continue;
            }
            if (c == m) in = true;
            prev = m;
            ++q;
        }
    }
    if (in == negate) return false;
    p = q;
    return true;
}

bool sameLetter(Byte a, Byte b) { return std::tolower(a) == std::tolower(b); }

// Without braces and separators every element but the star takes exactly one
// name byte, and then only the last star ever needs to take more: the
// classic match that backtracks to it alone is exact, and needs no memory.
bool matchSimple(const Byte* name, const Byte* pat) {
    std::size_t n = 0, p = 0;
    std::size_t starP = 0, starN = 0;
    bool star = false;
    for (;;) {
        if (pat[p] == '*') {
            while (pat[p] == '*') ++p;
            if (pat[p] == 0) return true;
            star = true;
            starP = p;
            starN = n;
            continue;
        }
        Byte c = name[n];
        if (pat[p] == 0) {
            if (c == 0) return true;
        } else if (c != 0) {
            std::size_t q = p;
            bool ok = false;
            switch (pat[q]) {
                case '?':
                    ok = true;
                    ++q;
                    break;
                case '[': ok = matchClass(pat, c, q); break;
                case '\\':
                    // A trailing backslash stands for itself.
                    if (pat[q + 1] != 0) ++q;
                    ok = sameLetter(c, pat[q]);
                    ++q;
                    break;
                default:
                    ok = sameLetter(c, pat[q]);
                    ++q;
                    break;
            }
            if (ok) {
                ++n;
                p = q;
                continue;
            }
        }
        if (!star || name[starN] == 0) return false;
        n = ++starN;
        p = starP;
    }
}

class Matcher {
public:
    Matcher(const Byte* name, const Byte* pattern)
        : name_(name),
          pat_(pattern),
          nameLen_(std::strlen(reinterpret_cast<const char*>(name))),
          patLen_(std::strlen(reinterpret_cast<const char*>(pattern))) {
        // A dense table for the names and patterns people use; a set for
        // freak sizes, which holds only what the search reaches.
        constexpr std::size_t kDenseStates = std::size_t{1} << 28;  // bits: 32 MB
        if (nameLen_ < kDenseStates && patLen_ < kDenseStates) {
            std::size_t states = (nameLen_ + 1) * (patLen_ + 1) * 2;
            if (states <= kDenseStates) dense_.assign((states + 63) / 64, 0);
        }
    }

    bool run() {
        stack_.push_back(State{0, 0, false});
        while (!stack_.empty()) {
            State s = stack_.back();
            stack_.pop_back();
            if (!visit(s)) continue;
            if (s.alternative) {
                stack_.push_back(State{s.n, s.p, false});
                std::ptrdiff_t next = nextAlternative(s.p);
                if (next != kNone) stack_.push_back(State{s.n, std::size_t(next), true});
                continue;
            }
            if (walk(s.n, s.p)) return true;
        }
        return false;
    }

private:
    // True the first time a state is seen.
    bool visit(const State& s) {
        std::size_t key = (s.n * (patLen_ + 1) + s.p) * 2 + (s.alternative ? 1 : 0);
        if (!dense_.empty()) {
            uint64_t bit = uint64_t{1} << (key % 64);
            uint64_t& word = dense_[key / 64];
            if (word & bit) return false;
            word |= bit;
            return true;
        }
        return sparse_.insert(key).second;
    }

    // Follows the pattern from (n, p) while each step has one outcome.
    // Returns true on a match; branches go onto the stack.
    bool walk(std::size_t n, std::size_t p) {
        for (;;) {
            Byte b = pat_[p];
            Byte c = name_[n];
            switch (b) {
                case 0: return c == 0;
                case '*':
                    if (pat_[p + 1] == 0) return true;
                    stack_.push_back(State{n, p + 1, false});
                    if (c != 0) stack_.push_back(State{n + 1, p, false});
                    return false;
                case '?':
                    if (c == 0) return false;
                    ++n;
                    ++p;
                    break;
                case '[':
                    if (c == 0 || !matchClass(pat_, c, p)) return false;
                    ++n;
                    break;
                case '{': stack_.push_back(State{n, p + 1, true}); return false;
                case ',':
                case '|': p = skipAlternatives(p); break;
                case '}': ++p; break;
                case '\\': {
                    // A trailing backslash stands for itself.
                    bool escapes = pat_[p + 1] != 0;
                    Byte lit = escapes ? pat_[p + 1] : Byte('\\');
                    if (c == 0 || !sameLetter(c, lit)) return false;
                    ++n;
                    p += escapes ? 2 : 1;
                    break;
                }
                default:
                    if (c == 0 || !sameLetter(c, b)) return false;
                    ++n;
                    ++p;
                    break;
            }
            if (!visit(State{n, p, false})) return false;
        }
    }

    // The start of the alternative after the one starting at a, or kNone
    // when the group has no further one at this level.
    std::ptrdiff_t nextAlternative(std::size_t a) {
        if (nextAlt_.empty()) nextAlt_.assign(patLen_ + 1, kUnknown);
        if (nextAlt_[a] != kUnknown) return nextAlt_[a];
        std::ptrdiff_t result = kNone;
        std::ptrdiff_t depth = 0;
        for (std::size_t q = a; pat_[q] != 0;) {
            Byte b = pat_[q];
            if (b == '{') {
                ++depth;
            } else if (b == '}') {
                if (depth == 0) break;
                --depth;
            } else if (b == ',' || b == '|') {
                // A separator inside a nested group ends the search.
                if (depth == 0) result = std::ptrdiff_t(q + 1);
                break;
            } else if (b == '\\') {
                if (pat_[q + 1] != 0) ++q;
            }
            ++q;
        }
        nextAlt_[a] = result;
        return result;
    }

    // From the separator at p past the '}' that closes its group, or to the
    // end of the pattern outside any group.
    std::size_t skipAlternatives(std::size_t p) {
        if (skipEnd_.empty()) skipEnd_.assign(patLen_ + 1, kUnknown);
        if (skipEnd_[p] != kUnknown) return std::size_t(skipEnd_[p]);
        std::size_t q = p + 1;
        std::ptrdiff_t depth = 0;
        while (pat_[q] != 0) {
            Byte b = pat_[q++];
            if (b == '{') {
                ++depth;
            } else if (b == '}') {
                if (--depth < 0) break;
            } else if (b == '\\') {
                if (pat_[q] != 0) ++q;
            }
        }
        skipEnd_[p] = std::ptrdiff_t(q);
        return q;
    }

    const Byte* name_;
    const Byte* pat_;
    std::size_t nameLen_, patLen_;
    std::vector<State> stack_;
    std::vector<uint64_t> dense_;
    std::unordered_set<std::size_t> sparse_;
    std::vector<std::ptrdiff_t> nextAlt_, skipEnd_;
};

}  // namespace

bool wildcardMatch(const char* name, const char* pattern) {
    static const char empty[] = "";
    const auto* n = reinterpret_cast<const Byte*>(name ? name : empty);
    const auto* p = reinterpret_cast<const Byte*>(pattern ? pattern : empty);
    if (!std::strpbrk(reinterpret_cast<const char*>(p), "{},|")) return matchSimple(n, p);
    return Matcher(n, p).run();
}
