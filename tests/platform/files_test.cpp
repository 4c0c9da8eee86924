// Files: the iv_ wrappers, the rule that names a book's data file, and
// OpenBook, which a person sees as a message naming the book and its page.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/inkview.h"
#include "tests/support/headless.h"

namespace {

// The documented hash of the naming rule, written out again so the test
// does not trust the code it checks.
uint64_t fnv1a64(const std::string& s) {
    uint64_t h = 14695981039346656037ULL;
    // The unsigned char matters: a signed byte above 0x7f would be sign-extended and flip the
    // upper bits of h. The product wraps modulo 2^64, as the hash requires.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
    return h;
}

std::string hex(uint64_t v) {
    // Sixteen digits and the ending zero. Padding with zeros keeps the hash part of a file name at
    // one width.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, v);
    return buf;
}

class FilesTest : public HeadlessTest {
protected:
    std::string books() const { return path("state/books"); }
    // What OpenBook's reader would find: the page at byte offset 4.
    void writePage(const std::string& book, int32_t page) {
        // "rb+" neither creates nor empties the file, so the book's data file must exist before
        // this is called.
        FILE* f = iv_fopen(GetAssociatedFile(book.c_str(), 0), "rb+");
        ASSERT_NE(f, nullptr);
        // Low byte first, whatever the byte order of the machine: 70000 is 0x11170 and becomes 70
        // 11 01 00, and -1 becomes four ff bytes.
        unsigned char le[4] = {
            static_cast<unsigned char>(page), static_cast<unsigned char>(page >> 8),
            static_cast<unsigned char>(page >> 16), static_cast<unsigned char>(page >> 24)};
        ASSERT_EQ(iv_fseek(f, 4, SEEK_SET), 0);
        ASSERT_EQ(iv_fwrite(le, 4, 1, f), 1u);
        ASSERT_EQ(iv_fclose(f), 0);
    }
};

// Anchors the local hash to known values. The naming test only compares it with GetAssociatedFile,
// where the same mistake on both sides would pass.
TEST_F(FilesTest, HashOfTheTestMatchesFnv1aReferenceValues) {
    EXPECT_EQ(hex(fnv1a64("")), "cbf29ce484222325");
    EXPECT_EQ(hex(fnv1a64("a")), "af63dc4c8601ec8c");
    EXPECT_EQ(hex(fnv1a64("foobar")), "85944171f73967e8");
}

TEST_F(FilesTest, DataFileIsNamedByHashAndSafeBaseName) {
    struct Case {
        const char* book;
        const char* absolute;  // what the hash is taken of
        const char* name;
    };
    // The hash is taken of the cleaned path, with doubled slashes, "." and ".." and a trailing
    // slash gone. The readable part replaces unsuitable bytes one by one, so the five two-byte
    // letters of "Война" give ten underscores. A long name is cut, here losing its extension, and
    // the root, which has no base name, becomes "book".
    const Case cases[] = {
        {"/mnt/ext1/manual.pdf", "/mnt/ext1/manual.pdf", "manual.pdf"},
        {"/mnt/ext1/My Book (2).fb2", "/mnt/ext1/My Book (2).fb2", "My_Book__2_.fb2"},
        {"/mnt//ext1/./a/../manual.pdf", "/mnt/ext1/manual.pdf", "manual.pdf"},
        {"/книги/Война.epub", "/книги/Война.epub", "__________.epub"},
        {"/mnt/folder/", "/mnt/folder", "folder"},
        {"/", "/", "book"},
        {"/x/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.pdf",
         "/x/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.pdf",
         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
    };
    for (const Case& c : cases) {
        const char* got = GetAssociatedFile(c.book, 0);
        ASSERT_NE(got, nullptr) << c.book;
        EXPECT_EQ(got, books() + "/" + hex(fnv1a64(c.absolute)) + "-" + c.name + ".dat") << c.book;
    }
    struct stat st;
    ASSERT_EQ(stat(books().c_str(), &st), 0) << "the books folder is made";
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(FilesTest, RelativeBookIsTakenFromTheWorkingFolder) {
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir().c_str()), 0);
    // Copied into a string at once, so the comparison does not depend on how long the returned
    // pointer stays valid.
    std::string relative = GetAssociatedFile("sub/../a.pdf", 0);
    // Goes back before the comparison, so that later tests in this process do not run in the
    // fixture's folder.
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(relative, GetAssociatedFile((dir() + "/a.pdf").c_str(), 0));
}

TEST_F(FilesTest, BooksOfOneNameInTwoFoldersGetTwoFiles) {
    std::set<std::string> files = {GetAssociatedFile("/a/book.pdf", 0),
                                   GetAssociatedFile("/b/book.pdf", 0),
                                   GetAssociatedFile("/a/book.pdf", 1)};
    // A set drops duplicates, so three entries mean that both the folder and the second argument
    // change the name.
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(GetAssociatedFile(nullptr, 0), nullptr);
    EXPECT_EQ(GetAssociatedFile("", 0), nullptr);
}

TEST_F(FilesTest, StateFolderFallsBackToXdgThenHome) {
    struct Case {
        const char* state;  // null: unset
        const char* xdg;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"S", "X", "H", "S/books"},
        {nullptr, "X", "H", "X/kesto/books"},
        {"", "X", "H", "X/kesto/books"},
        {nullptr, nullptr, "H", "H/.local/state/kesto/books"},
        // A relative XDG_STATE_HOME is invalid and ignored.
        {nullptr, "relative", "H", "H/.local/state/kesto/books"},
    };
    const char* savedXdg = std::getenv("XDG_STATE_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copies are needed because setenv and unsetenv may invalidate what getenv returned. After the
    // loop the saved pointers are only tested for null, to tell an unset variable from an empty
    // one.
    std::string xdgCopy = savedXdg ? savedXdg : "", homeCopy = savedHome ? savedHome : "";
    for (const Case& c : cases) {
        // Null unsets the variable, while "" and "relative" are set as they stand because they
        // test exactly those values. Other values become absolute paths in the fixture's folder,
        // so "X" is set to path("X").
        auto set = [this](const char* name, const char* v) {
            if (!v) {
                unsetenv(name);
            } else if (std::string(v).empty() || std::string(v) == "relative") {
                setenv(name, v, 1);
            } else {
                setenv(name, path(v).c_str(), 1);
            }
        };
        set("KESTO_STATE", c.state);
        set("XDG_STATE_HOME", c.xdg);
        set("HOME", c.home);
        std::string got = GetAssociatedFile("/book.pdf", 0);
        // Cutting at the last slash leaves the folder, which is all this test looks at.
        EXPECT_EQ(got.substr(0, got.rfind('/')), path(c.expected)) << c.expected;
    }
    savedXdg ? setenv("XDG_STATE_HOME", xdgCopy.c_str(), 1) : unsetenv("XDG_STATE_HOME");
    savedHome ? setenv("HOME", homeCopy.c_str(), 1) : unsetenv("HOME");
}

TEST_F(FilesTest, OpenBookMakesTheDataFileAndShowsPageZero) {
    size_t mark = traceMark();
    OpenBook("/mnt/ext1/a.pdf", nullptr, 0);
    std::string data = GetAssociatedFile("/mnt/ext1/a.pdf", 0);
    FILE* f = std::fopen(data.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Twice the expected size, so that reading 8 bytes also proves that the file ends there.
    unsigned char bytes[16];
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 8u);
    std::fclose(f);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
    EXPECT_EQ(
        traceSince(mark),
        (std::vector<std::string>{"OpenBook \"/mnt/ext1/a.pdf\"",
                                  "Message 1 \"Book\" \"Opening /mnt/ext1/a.pdf\\npage 0\" 5000"}));
    EXPECT_EQ(emu::openUi(), "message");
}

TEST_F(FilesTest, OpenBookShowsThePageALinkWrote) {
    struct Case {
        int32_t page;
        const char* shown;
    };
    const Case cases[] = {{11, "page 11"}, {-1, "page -1"}, {70000, "page 70000"}};
    for (const Case& c : cases) {
        emu::reset();
        OpenBook("/books/manual.pdf", nullptr, 0);  // makes the data file
        // The first OpenBook leaves its message open. It is closed here so that the second call
        // starts with no message showing.
        emu::command("dismiss");
        writePage("/books/manual.pdf", c.page);
        // Marked after the setup, so the trace holds just the second call: the OpenBook line and
        // its message.
        size_t mark = traceMark();
        OpenBook("/books/manual.pdf", nullptr, 0);
        std::vector<std::string> t = traceSince(mark);
        ASSERT_EQ(t.size(), 2u);
        // The trace shows the line break as a backslash and an n. Matching from there to the
        // closing quote keeps "page 11" from being found in "page 110".
        EXPECT_NE(t[1].find(std::string("\\n") + c.shown + "\""), std::string::npos) << t[1];
    }
}

// Three bytes are too short to hold a page at offset 4, yet the file must be neither filled up nor
// replaced.
TEST_F(FilesTest, OpenBookNeverRewritesAnExistingDataFile) {
    std::string data = GetAssociatedFile("/short.pdf", 0);
    {
        FILE* f = std::fopen(data.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("abc", f);
        std::fclose(f);
    }
    OpenBook("/short.pdf", nullptr, 0);
    FILE* f = std::fopen(data.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // Zeroed and larger than the content, so the three bytes read are a terminated string for
    // EXPECT_STREQ.
    char buf[8] = {};
    EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 3u);
    std::fclose(f);
    EXPECT_STREQ(buf, "abc");
}

TEST_F(FilesTest, WrappersWorkOnFilesAndFoldersAndRefuseNothing) {
    writeFile("d/one.txt", "1");
    writeFile("d/two.txt", "2");
    DIR* d = iv_opendir(path("d").c_str());
    ASSERT_NE(d, nullptr);
    // A set, because folder entries come in no fixed order.
    std::set<std::string> names;
    while (dirent* e = iv_readdir(d)) names.insert(e->d_name);
    EXPECT_EQ(iv_closedir(d), 0);
    EXPECT_EQ(names, (std::set<std::string>{".", "..", "one.txt", "two.txt"}));

    EXPECT_EQ(iv_fopen(path("missing").c_str(), "rb+"), nullptr);
    // From here on, null arguments must give each call's failure value. The C library leaves calls
    // such as fclose(NULL) undefined, so the wrappers have to catch null themselves.
    EXPECT_EQ(iv_fopen(nullptr, "rb"), nullptr);
    EXPECT_EQ(iv_opendir(path("missing").c_str()), nullptr);
    EXPECT_EQ(iv_opendir(nullptr), nullptr);
    EXPECT_EQ(iv_readdir(nullptr), nullptr);
    EXPECT_NE(iv_closedir(nullptr), 0);
    EXPECT_NE(iv_fclose(nullptr), 0);
    EXPECT_NE(iv_fseek(nullptr, 0, SEEK_SET), 0);
    EXPECT_EQ(iv_fwrite("x", 1, 1, nullptr), 0u);
}

}  // namespace
