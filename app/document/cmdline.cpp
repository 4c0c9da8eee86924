/*
 * Scans argv once, left to right, and sends the line number through leadingInt, so text without
 * digits becomes 0 instead of an error.
 */
#include "app/document/cmdline.h"

#include <climits>
#include <cstdlib>
#include <cstring>

int leadingInt(const char* s) {
    if (!s) return 0;
    // On overflow strtol stops at the limits of long, so even huge numbers end up clamped below.
    long v = std::strtol(s, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

namespace {

// Keeps a trailing -l or -f without its value from becoming the file name: "-s -l" leaves
// startFile null.
bool isOption(const char* a) {
    return std::strcmp(a, "-l") == 0 || std::strcmp(a, "-f") == 0 || std::strcmp(a, "-s") == 0;
}

}  // namespace

CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine cl;
    if (argc == 2) {
        cl.startFile = argv[1];
        return cl;
    }
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool hasValue = i + 1 < argc;
        if (std::strcmp(a, "-l") == 0 && hasValue) {
            cl.startLine = leadingInt(argv[++i]);
        } else if (std::strcmp(a, "-f") == 0 && hasValue) {
            cl.startFile = argv[++i];
        } else if (std::strcmp(a, "-s") == 0) {
            cl.startSelectMode = true;
        } else if (i == argc - 1 && !cl.startFile && !isOption(a)) {
            cl.startFile = a;
        }
    }
    return cl;
}
