// Links and outline levels, as lines of any document carry them. The first
// byte picks the indentation unit (any int, as the settings may hold), the
// rest is the line.
//
// Beyond memory safety and overflow: parseLink's parts put back together
// end the line, the title holds no '|' and the path no ':'; a book's page
// index is the argument's leading number less one, within int; a level is
// 1 to 10, and the indentation of each level reads back as that level.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/commands/links.h"
#include "app/document/cmdline.h"
#include "app/document/outline.h"
#include "fuzz/fuzz_support.h"

namespace {

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    uint8_t b = in.byte();
    const int units[] = {2, 4, 0, -1, 1, 3, INT_MAX, INT_MIN};
    int unit = b < 200 ? units[b % 8] : static_cast<int>(b) * 1000003;
    std::string text = in.rest();

    for (const std::string& line : {text, "LNK:" + text, "BOOK:" + text}) {
        LinkTarget link = parseLink(line);
        std::string tail = link.hasArgument ? link.path + ":" + link.argument : link.path;
        fuzz::check(endsWith(line, tail), "the link's parts end the line");
        fuzz::check(link.title.find('|') == std::string::npos, "no '|' in a title");
        fuzz::check(link.path.find(':') == std::string::npos, "no ':' in a path");
        int page = bookPageIndex(link);
        if (!link.hasArgument) {
            fuzz::check(page == 0, "no page is index 0");
        } else {
            long long n = leadingInt(link.argument.c_str());
            if (n < -INT_MAX) n = -INT_MAX;
            fuzz::check(page == n - 1, "the page index");
        }
    }

    int level = outlineLevelFor(text, unit);
    fuzz::check(level >= 1 && level <= 10, "a level is 1 to 10");
    size_t spaces = leadingSpaces(text);
    fuzz::check(spaces <= text.size() && text.find_first_not_of(' ') ==
                                             (spaces == text.size() ? std::string::npos : spaces),
                "leading spaces");
    if (unit == 2 || unit == 4) {
        int l = 1 + b % 10;
        fuzz::check(outlineLevelFor(indentStringFor(l, unit) + "x", unit) == l,
                    "an indentation reads back as its level");
    }
    return 0;
}
