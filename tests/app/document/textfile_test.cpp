#include "app/document/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/headless.h"

namespace {

// Only the private folder of the headless fixture is used.
class TextFileTest : public HeadlessTest {
protected:
    std::vector<std::string> read(const std::string& name, bool* ok = nullptr) const {
        std::vector<std::string> rows;
        bool r = readTextLines(path(name), &rows);
        if (ok) *ok = r;
        return rows;
    }
    bool write(const std::string& name, const std::vector<std::string>& rows) const {
        return writeTextLines(path(name), rows.size(),
                              [&](size_t i) -> const std::string& { return rows[i]; });
    }
};

using Rows = std::vector<std::string>;

struct FormatCase {
    const char* what;
    std::string bytes;
    Rows rows;
    std::string written;  // what saving the rows gives
};

TEST_F(TextFileTest, ReadsAndWritesTheFormat) {
    const FormatCase cases[] = {
        {"two ended lines", "a\nb\n", {"a", "b"}, "a\nb\n"},
        {"last line unended", "a\nb", {"a", "b"}, "a\nb\n"},
        {"empty file", "", {}, ""},
        {"two line ends", "\n\n", {"", ""}, "\n\n"},
        {"carriage returns kept", "a\r\nb\r\n", {"a\r", "b\r"}, "a\r\nb\r\n"},
        {"zero bytes",
         std::string("x\0y\n\0\n", 6),
         {std::string("x\0y", 3), std::string(1, '\0')},
         std::string("x\0y\n\0\n", 6)},
        {"invalid UTF-8", "\xff\xfe\xc3\n\x80", {"\xff\xfe\xc3", "\x80"}, "\xff\xfe\xc3\n\x80\n"},
    };
    for (const FormatCase& c : cases) {
        writeFile("in.txt", c.bytes);
        bool ok = false;
        EXPECT_EQ(read("in.txt", &ok), c.rows) << c.what;
        EXPECT_TRUE(ok) << c.what;
        ASSERT_TRUE(write("out.txt", c.rows)) << c.what;
        EXPECT_EQ(readFile("out.txt"), c.written) << c.what;
    }
}

TEST_F(TextFileTest, LargeFilesRoundTripByteForByte) {
    std::string bigLine(10 * 1024 * 1024, 'q');
    bigLine[12345] = '\r';
    std::string many;
    for (int i = 0; i < 1000000; ++i) many += std::to_string(i) + "\n";
    for (const std::string& content : {bigLine + "\n", many}) {
        writeFile("in.txt", content);
        Rows rows = read("in.txt");
        ASSERT_TRUE(write("out.txt", rows));
        EXPECT_TRUE(readFile("out.txt") == content) << "size " << content.size();
    }
}

TEST_F(TextFileTest, WhatIsNoReadableFileIsRefused) {
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"folder", EISDIR},
        {"missing.txt", ENOENT},
        // Opens at once (no writer needed) but could block every read.
        {"pipe", EINVAL},
    };
    for (const auto& c : cases) {
        // A leftover from an earlier call must not stand in for the reason.
        errno = c.error == ENOENT ? EACCES : ENOENT;
        bool ok = true;
        Rows rows = read(c.name, &ok);
        int error = errno;
        EXPECT_TRUE(rows.empty()) << c.name;
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST_F(TextFileTest, AFailedWriteKeepsThePreviousFile) {
    writeFile("doc.txt", "old\n");
    EXPECT_FALSE(write("missing/doc.txt", {"x"}));
    EXPECT_FALSE(write("doc.txt/child", {"x"}));  // a file is no folder
    EXPECT_EQ(readFile("doc.txt"), "old\n");
}

}  // namespace
