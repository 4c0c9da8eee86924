#include "app/document/textfile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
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

// What the file holds, looked at on its own: its size and time, and the
// hash of all its bytes at once.
FileStamp stampOnDisk(const std::string& file, const std::string& bytes) {
    struct stat st;
    FileStamp s;
    if (stat(file.c_str(), &st) != 0) return s;
    s.known = true;
    s.size = static_cast<uint64_t>(st.st_size);
    s.mtimeNs = modifiedNs(st);
    s.hash = ByteHash::of(bytes.data(), bytes.size());
    return s;
}

TEST_F(TextFileTest, AReadAndASaveStampWhatTheFileHolds) {
    // Lines past the reader's and the writer's blocks, and a line longer
    // than a block, which goes out on its own.
    std::string many;
    for (int i = 0; i < 200000; ++i) many += std::to_string(i) + " of many\n";
    const std::string contents[] = {"", "one\n", "a\nb", many,
                                    std::string(3 << 20, 'w') + "\nend\n"};
    for (bool secondLink : {false, true}) {
        for (const std::string& content : contents) {
            SCOPED_TRACE(std::to_string(content.size()) + " bytes" +
                         (secondLink ? ", saved in place" : ""));
            std::string file = path("stamped.txt");
            writeFile("stamped.txt", "before\n");
            unlink(path("link").c_str());
            // A second hard link makes the save write a copy, then the file.
            if (secondLink) {
                ASSERT_EQ(link(file.c_str(), path("link").c_str()), 0);
            }
            Rows rows;
            FileStamp read;
            ASSERT_TRUE(readTextLines(
                file, [&](std::string_view l) { rows.emplace_back(l); }, false, &read));
            EXPECT_EQ(read, stampOnDisk(file, "before\n"));

            rows.clear();
            writeFile("in.txt", content);
            ASSERT_TRUE(readTextLines(path("in.txt"), &rows));
            FileStamp saved;
            ASSERT_TRUE(writeTextLines(
                file, rows.size(), [&](size_t i) -> const std::string& { return rows[i]; }, nullptr,
                nullptr, &saved));
            std::string written = readFile("stamped.txt");
            EXPECT_EQ(saved, stampOnDisk(file, written));
            EXPECT_EQ(saved.size, written.size());
        }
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
