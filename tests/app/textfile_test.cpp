/*
 * Checks readTextLines and writeTextLines against real files: raw bytes are put on disk, read as
 * rows, and the rows written back and compared byte for byte. Each test works in a temporary
 * directory of its own, made in SetUp and removed in TearDown, so file names can repeat between
 * tests. The put and get helpers bypass the code under test; read and write wrap it.
 */
#include "app/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kesto-textfile-XXXXXX";
        // mkdtemp overwrites the six X's in place, so it needs a writable, terminated copy.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir_ = buf.data();
    }
    void TearDown() override {
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void put(const std::string& name, const std::string& content) const {
        // The temporary stream closes at the end of this statement, so a following read sees the
        // bytes.
        std::ofstream(path(name), std::ios::binary) << content;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        // An empty or missing file inserts nothing, and get returns "".
        ss << in.rdbuf();
        return ss.str();
    }
    std::vector<std::string> read(const std::string& name, bool* ok = nullptr) const {
        std::vector<std::string> rows;
        bool r = readTextLines(path(name), [&](std::string& l) { rows.push_back(l); });
        if (ok) *ok = r;
        return rows;
    }
    bool write(const std::string& name, const std::vector<std::string>& rows) const {
        // Without the explicit return type the lambda would return a copy of each row.
        return writeTextLines(path(name), rows.size(),
                              [&](size_t i) -> const std::string& { return rows[i]; });
    }

    std::string dir_;
};

using Rows = std::vector<std::string>;

struct FormatCase {
    const char* what;
    std::string bytes;
    Rows rows;
    std::string written;  // what saving the rows gives
};

TEST_F(TextFileTest, ReadsAndWritesTheFormat) {
    // A line feed ends a row rather than separating two, so "a\nb\n" is two rows, not three.
    // Explicit lengths keep the zero bytes, where a plain literal would be cut.
    const FormatCase cases[] = {
        {"two ended lines", "a\nb\n", {"a", "b"}, "a\nb\n"},
        {"last line unended", "a\nb", {"a", "b"}, "a\nb\n"},
        {"empty file", "", {}, ""},
        {"two line ends", "\n\n", {"", ""}, "\n\n"},
        {"carriage returns kept", "a\r\nb\r\n", {"a\r", "b\r"}, "a\r\nb\r\n"},
        {"zero bytes", std::string("x\0y\n\0\n", 6), {std::string("x\0y", 3), std::string(1, '\0')},
         std::string("x\0y\n\0\n", 6)},
        {"invalid UTF-8", "\xff\xfe\xc3\n\x80", {"\xff\xfe\xc3", "\x80"}, "\xff\xfe\xc3\n\x80\n"},
    };
    for (const FormatCase& c : cases) {
        put("in.txt", c.bytes);
        bool ok = false;
        EXPECT_EQ(read("in.txt", &ok), c.rows) << c.what;
        EXPECT_TRUE(ok) << c.what;
        // Stops on failure, as out.txt may still hold the previous case's bytes.
        ASSERT_TRUE(write("out.txt", c.rows)) << c.what;
        EXPECT_EQ(get("out.txt"), c.written) << c.what;
    }
}

TEST_F(TextFileTest, LargeFilesRoundTripByteForByte) {
    std::string bigLine(10 * 1024 * 1024, 'q');
    bigLine[12345] = '\r';
    std::string many;
    for (int i = 0; i < 1000000; ++i) many += std::to_string(i) + "\n";
    for (const std::string& content : {bigLine + "\n", many}) {
        put("in.txt", content);
        Rows rows = read("in.txt");
        ASSERT_TRUE(write("out.txt", rows));
        // Comparing inside EXPECT_TRUE keeps megabytes of content out of a failure message.
        EXPECT_TRUE(get("out.txt") == content) << "size " << content.size();
    }
}

TEST_F(TextFileTest, WhatIsNoReadableFileIsRefused) {
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    // POSIX lets a folder be opened read-only and fails at the read, so a successful open proves
    // too little.
    for (const char* name : {"folder", "missing.txt"}) {
        bool ok = true;
        EXPECT_TRUE(read(name, &ok).empty()) << name;
        EXPECT_FALSE(ok) << name;
    }
}

TEST_F(TextFileTest, AFailedWriteKeepsThePreviousFile) {
    put("doc.txt", "old\n");
    EXPECT_FALSE(write("missing/doc.txt", {"x"}));
    EXPECT_FALSE(write("doc.txt/child", {"x"}));  // a file is no folder
    EXPECT_EQ(get("doc.txt"), "old\n");
}

}  // namespace
