// The command line: arguments are the input split at zero bytes (at most
// 16). Beyond memory safety, parseCommandLine must agree with the rules
// read plainly: one argument is the file whatever it is; else -l and -f
// take the next argument, -s sets select mode, and the last argument names
// the file when it is no option nor a value and no file was set; the line
// is the value's leading decimal integer, held within int.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/document/cmdline.h"
#include "fuzz/fuzz_support.h"

namespace {

// Leading blanks, a sign, digits; no digits is 0; held within int.
int plainInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
    }
    v = negative ? -v : v;
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::vector<std::string> args = {"kesto"};
    while (!in.empty() && args.size() < 17) args.push_back(in.until('\0'));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());
    CommandLine cl = parseCommandLine(argc, argv.data());

    const char* file = nullptr;
    int line = 0;
    bool select = false;
    if (argc == 2) {
        file = argv[1];
    } else {
        for (int i = 1; i < argc; ++i) {
            const std::string& a = args[static_cast<size_t>(i)];
            bool value = i + 1 < argc;
            if (a == "-l" && value) {
                line = plainInt(args[static_cast<size_t>(++i)]);
            } else if (a == "-f" && value) {
                file = argv[++i];
            } else if (a == "-s") {
                select = true;
            } else if (i == argc - 1 && !file && a != "-l" && a != "-f") {
                file = argv[i];
            }
        }
    }
    fuzz::check(cl.startFile == file, "the file");
    fuzz::check(cl.startLine == line, "the line");
    fuzz::check(cl.startSelectMode == select, "select mode");
    return 0;
}
