#include "app/document/cmdline.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

struct Case {
    std::vector<std::string> args;  // after the program name
    const char* file;               // nullptr: none
    int line;
    bool select;
};

const Case kCases[] = {
    {{"notes.txt"}, "notes.txt", 0, false},
    {{"-l", "12", "notes.txt"}, "notes.txt", 12, false},
    {{"-s", "-l", "3", "-f", "a.txt"}, "a.txt", 3, true},
    {{"-l", "5"}, nullptr, 5, false},
    {{"-f", "a.txt", "b.txt"}, "a.txt", 0, false},  // the last names the file only when none was
    {{"a.txt", "-s"}, nullptr, 0, true},
    {{"-s"}, "-s", 0, false},  // a single argument is always the file
    {{"-l"}, "-l", 0, false},
    {{}, nullptr, 0, false},
    {{"-l", "x", "a.txt"}, "a.txt", 0, false},  // not a number: line 0
    {{"-l", "  -7z", "a.txt"}, "a.txt", -7, false},
    {{"-l", "99999999999", "a"}, "a", INT_MAX, false},  // clamped, never overflows
    {{"a.txt", "-l"}, nullptr, 0, false},               // -l without a value is ignored
    {{"a.txt", "-f"}, nullptr, 0, false},
    {{"-f", "a", "-f", "b"}, "b", 0, false},  // a later -f replaces an earlier one
    {{"x", "y", "z"}, "z", 0, false},
};

TEST(CommandLine, ParsesAsTheTableSays) {
    for (const Case& c : kCases) {
        std::vector<std::string> storage = c.args;
        storage.insert(storage.begin(), "kesto");
        std::vector<char*> argv;
        for (std::string& s : storage) argv.push_back(&s[0]);
        argv.push_back(nullptr);
        CommandLine cl = parseCommandLine(static_cast<int>(storage.size()), argv.data());
        std::string shown;
        for (const std::string& a : c.args) shown += "[" + a + "]";
        if (c.file) {
            ASSERT_NE(cl.startFile, nullptr) << shown;
            EXPECT_STREQ(cl.startFile, c.file) << shown;
        } else {
            EXPECT_EQ(cl.startFile, nullptr) << shown << " gave " << cl.startFile;
        }
        EXPECT_EQ(cl.startLine, c.line) << shown;
        EXPECT_EQ(cl.startSelectMode, c.select) << shown;
    }
}

}  // namespace
