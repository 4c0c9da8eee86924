// The configuration store: the file format, round trips, keys a program
// does not know, atomic saving, and files that are damaged or unreachable.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/inkview.h"
#include "tests/support/faults.h"
#include "tests/support/headless.h"

namespace {

using namespace std::string_literals;

// Runs the configuration store through its public calls, each test on a settings file in the
// test's own folder. The usual path is to put bytes on disk, open them with OpenConfig, read or
// write keys, save, close, and then check either the raw file or a second opening of it. That
// second opening matters: values read back from the same handle would not prove that they reached
// the disk. A handle is closed before the file is opened again, and strings read from it are
// copied if they are needed after that.
class StoreTest : public HeadlessTest {
protected:
    std::string cfgPath() const { return path("kesto.cfg"); }
    // Opens the file given as text, or the current file when text is null.
    iconfig* openWith(const char* text) {
        // An empty string is not null, so openWith("") writes an empty file, while
        // openWith(nullptr) leaves whatever an earlier save put there.
        if (text) writeFile("kesto.cfg", text);
        return OpenConfig(cfgPath().c_str(), nullptr);
    }
};

// Each value goes under its own key, K0, K1 and so on, so one that spills over its line would also
// upset its neighbours. The list mixes real control characters with their written-out forms, since
// an escape that is not itself escaped would turn a backslash and an n into a line end.
TEST_F(StoreTest, ValuesSurviveARoundTripByteForByte) {
    const char* const values[] = {
        "",
        "plain",
        "LiberationMono,22",
        "a=b=c",
        "line one\nline two\n",
        "back\\slash and \\n written out",
        "trailing backslash\\",
        "carriage\rreturn",
        "ends in a carriage return\r",
        "\r\n",
        "  spaces around  ",
        "UTF-8: Привет, Straße",
        "bytes \x01\x7f\xff\xfe",
        "#not a comment",
    };
    iconfig* cfg = openWith(nullptr);
    ASSERT_NE(cfg, nullptr);
    for (size_t i = 0; i < sizeof values / sizeof *values; ++i)
        WriteString(cfg, ("K" + std::to_string(i)).c_str(), values[i]);
    ASSERT_EQ(SaveConfig(cfg), 1);
    CloseConfig(cfg);

    // Opened anew, so the values compared below come out of the saved file and not out of the
    // first handle's memory.
    cfg = openWith(nullptr);
    ASSERT_NE(cfg, nullptr);
    for (size_t i = 0; i < sizeof values / sizeof *values; ++i)
        EXPECT_STREQ(ReadString(cfg, ("K" + std::to_string(i)).c_str(), "missing"), values[i])
            << "value " << i;
    CloseConfig(cfg);
}

TEST_F(StoreTest, FileIsKeyValueLinesWithEscapes) {
    iconfig* cfg = openWith(nullptr);
    ASSERT_NE(cfg, nullptr);
    WriteString(cfg, "Font", "LiberationMono,22");
    WriteInt(cfg, "Orient", -1);
    WriteString(cfg, "Text", "a\nb\\c\rd");
    WriteString(cfg, "odd=key", "v");
    ASSERT_EQ(SaveConfig(cfg), 1);
    CloseConfig(cfg);
    // The literal is escaped once more for C++. In the file, the line end inside Text is a
    // backslash and an n, the backslash is doubled and the carriage return is a backslash and an
    // r. An equals sign is escaped in a key only, where it would otherwise end the key.
    EXPECT_EQ(readFile("kesto.cfg"),
              "Font=LiberationMono,22\n"
              "Orient=-1\n"
              "Text=a\\nb\\\\c\\rd\n"
              "odd\\=key=v\n");
    cfg = openWith(nullptr);
    EXPECT_STREQ(ReadString(cfg, "odd=key", ""), "v");
    CloseConfig(cfg);
}

// Changed keys stay on their own lines, the comment and the empty line between them included, and
// a new key goes to the end.
TEST_F(StoreTest, UnknownKeysAndOtherLinesKeepTheirPlaces) {
    iconfig* cfg = openWith("Zoom=1\n# a note\nRF0=/a.txt\n\nUnknown=kept\n");
    ASSERT_NE(cfg, nullptr);
    // The writes come in another order than the file's lines, so the expected text holds only if
    // places come from the file and not from the order of writing.
    WriteString(cfg, "RF0", "/b.txt");
    WriteInt(cfg, "AutosaveInt", 5);
    WriteInt(cfg, "Zoom", 2);
    ASSERT_EQ(SaveConfig(cfg), 1);
    CloseConfig(cfg);
    EXPECT_EQ(readFile("kesto.cfg"),
              "Zoom=2\n# a note\nRF0=/b.txt\n\nUnknown=kept\nAutosaveInt=5\n");
}

TEST_F(StoreTest, HandWrittenLinesReadAsAPersonMeantThem) {
    struct Case {
        const char* file;
        const char* key;
        const char* expected;  // null: the default comes back
    };
    const Case cases[] = {
        {"A=1\r\nB=2\r\n", "A", "1"},            // CR LF line ends
        {"A=1\nA=2\n", "A", "2"},                // the last of a repeated key
        {"  Font \t= Mono\n", "Font", " Mono"},  // blanks around a key only
        {"A=b=c\n", "A", "b=c"},
        {"A=C:\\dir\n", "A", "C:\\dir"},  // an unknown escape stays
        {"A=end\\", "A", "end\\"},        // and so does a last backslash
        {"A\\=B=c\n", "A=B", "c"},
        {"=nameless\n", "", "nameless"},
        {"no equals sign\n", "no equals sign", nullptr},
        {"A=no line end", "A", "no line end"},
        {"", "A", nullptr},
    };
    for (const Case& c : cases) {
        iconfig* cfg = openWith(c.file);
        ASSERT_NE(cfg, nullptr) << c.file;
        // Kept in a variable because the missing-key check compares addresses: ReadString must
        // hand back the very pointer it was given, not an equal string.
        const char* deflt = "default";
        const char* got = ReadString(cfg, c.key, deflt);
        if (c.expected) {
            EXPECT_STREQ(got, c.expected) << c.file;
        } else {
            EXPECT_EQ(got, deflt) << c.file;
        }
        CloseConfig(cfg);
    }
}

// The whole value must be a number, with blanks around it allowed, or the default comes back:
// "12abc" gives 77, not 12. A number that is whole but too large goes to the nearest int instead,
// so -99999999999 gives INT_MIN. The twenty-digit case does not fit in 64 bits either.
TEST_F(StoreTest, ReadIntTakesWholeDecimalNumbersClampedToInt) {
    struct Case {
        const char* value;
        int expected;
    };
    const int kDefault = 77;
    const Case cases[] = {
        {"12", 12},
        {"-7", -7},
        {"+3", 3},
        {" 42 ", 42},
        {"007", 7},
        {"12abc", kDefault},
        {"", kDefault},
        {"abc", kDefault},
        {"0x10", kDefault},
        {"1.5", kDefault},
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        // Blanks after the equals sign belong to the value, so for " 42 " it is ReadInt that has
        // to pass over them.
        iconfig* cfg = openWith((std::string("N=") + c.value + "\n").c_str());
        ASSERT_NE(cfg, nullptr);
        EXPECT_EQ(ReadInt(cfg, "N", kDefault), c.expected) << "\"" << c.value << "\"";
        CloseConfig(cfg);
    }
    iconfig* cfg = openWith("");
    EXPECT_EQ(ReadInt(cfg, "Missing", kDefault), kDefault);
    CloseConfig(cfg);
}

TEST_F(StoreTest, ReadStringPointerLastsUntilTheKeyIsWrittenAgain) {
    iconfig* cfg = openWith("Font=LiberationSans,24\n");
    ASSERT_NE(cfg, nullptr);
    const char* font = ReadString(cfg, "Font", "");
    // Many new keys must not move the value read earlier.
    for (int i = 0; i < 2000; ++i) WriteInt(cfg, ("Key" + std::to_string(i)).c_str(), i);
    EXPECT_STREQ(font, "LiberationSans,24");
    WriteString(cfg, "Font", "LiberationMono,20");
    // Read afresh, because the write to Font ends the life of the pointer held in font.
    EXPECT_STREQ(ReadString(cfg, "Font", ""), "LiberationMono,20");
    CloseConfig(cfg);
}

TEST_F(StoreTest, DamagedFilesReadAsFarAsTheyCan) {
    struct Case {
        const char* what;
        // A std::string and not a char pointer, so that the cases with NUL bytes keep their full
        // length; a pointer would end at the first NUL.
        std::string bytes;
    };
    const Case cases[] = {
        {"NUL bytes", "A=x\0y\n\0\0\0=\0\n"s},
        {"binary", "\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR\xff\xfe"s},
        {"invalid UTF-8", "Bad=\xc3\x28\xa0\xa1\xf0\x28\x8c\x28\n"},
        {"no equals sign", "just some words\nand more\n"},
        {"a huge line", "Huge=" + std::string(3 << 20, 'z') + "\n"},
        {"a huge line without =", std::string(3 << 20, '\x01') + "\n"},
        {"backslashes only", std::string(1000, '\\')},
        {"only line ends", std::string(10000, '\n')},
    };
    for (const Case& c : cases) {
        // Whatever comes before, a good line after it still reads.
        writeFile("kesto.cfg", c.bytes + "\nGood=yes\n");
        iconfig* cfg = OpenConfig(cfgPath().c_str(), nullptr);
        ASSERT_NE(cfg, nullptr) << c.what;
        EXPECT_STREQ(ReadString(cfg, "Good", "no"), "yes") << c.what;
        // The results do not matter, only that the calls return. Most cases lack these keys; where
        // they exist, the values are broken UTF-8 and three megabytes of one letter.
        ReadInt(cfg, "Bad", 0);
        ReadInt(cfg, "Huge", 0);
        WriteString(cfg, "New", "1");
        EXPECT_EQ(SaveConfig(cfg), 1) << c.what;
        CloseConfig(cfg);
        // The second opening shows that the damaged part was written back in a form that does not
        // swallow the good lines after it.
        cfg = OpenConfig(cfgPath().c_str(), nullptr);
        ASSERT_NE(cfg, nullptr) << c.what;
        EXPECT_STREQ(ReadString(cfg, "Good", "no"), "yes") << c.what << " after saving";
        EXPECT_STREQ(ReadString(cfg, "New", "no"), "1") << c.what << " after saving";
        CloseConfig(cfg);
    }
}

TEST_F(StoreTest, RandomBytesNeverBreakTheStoreAndSavingKeepsEveryValue) {
    // A fixed seed gives the same files on every run, so the round number in a failure message is
    // enough to find the bytes again.
    uint32_t seed = 12345;
    auto next = [&seed] {
        // Unsigned arithmetic wraps by definition, which this generator relies on. The byte is
        // taken from bit 16 upwards because the lowest bits of such a generator repeat after very
        // few steps.
        seed = seed * 1103515245u + 12345u;
        return static_cast<unsigned char>(seed >> 16);
    };
    // Bytes the format cares about, so that damage hits them often.
    const char special[] = {'=', '\\', '\n', '\r', 'n', '\0', 'A', ' '};
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        // Lengths run from 0 to 199, so an empty file can turn up too.
        size_t len = next() % 200;
        for (size_t i = 0; i < len; ++i) {
            unsigned char b = next();
            // About half the bytes come from the special list: 9 picks index 1, the backslash. A
            // first byte of 128 or more draws a second one, which may have any value.
            bytes += b < 128 ? special[b % sizeof special] : static_cast<char>(next());
        }
        writeFile("kesto.cfg", bytes);
        iconfig* cfg = OpenConfig(cfgPath().c_str(), nullptr);
        ASSERT_NE(cfg, nullptr);
        // Keys built from the special bytes, so that random files have a chance of holding them.
        // The empty key belongs to a line that starts with an equals sign.
        const char* keys[] = {"A", "", " ", "AA", "A A", "n"};
        std::vector<std::string> before;
        // Copied into strings, since the handle they were read from is closed before the
        // comparison.
        for (const char* k : keys) before.push_back(ReadString(cfg, k, "<none>"));
        ASSERT_EQ(SaveConfig(cfg), 1);
        CloseConfig(cfg);
        cfg = OpenConfig(cfgPath().c_str(), nullptr);
        ASSERT_NE(cfg, nullptr);
        for (size_t i = 0; i < sizeof keys / sizeof *keys; ++i)
            EXPECT_EQ(ReadString(cfg, keys[i], "<none>"), before[i])
                << "round " << round << ", key \"" << keys[i] << "\"";
        CloseConfig(cfg);
    }
}

TEST_F(StoreTest, OpeningCreatesTheFileAndMissingFolders) {
    std::string p = path("a/b/c/kesto.cfg");
    iconfig* cfg = OpenConfig(p.c_str(), nullptr);
    ASSERT_NE(cfg, nullptr);
    struct stat st;
    ASSERT_EQ(stat(path("a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // Only the owner's bits are checked, because the process's umask may take away those of group
    // and others.
    EXPECT_EQ(st.st_mode & 0700, 0700u);
    // Checked before any save: opening alone must already have made the file.
    EXPECT_TRUE(fileExists("a/b/c/kesto.cfg"));
    WriteInt(cfg, "Orient", 2);
    ASSERT_EQ(SaveConfig(cfg), 1);
    CloseConfig(cfg);
    EXPECT_EQ(readFile("a/b/c/kesto.cfg"), "Orient=2\n");
}

TEST_F(StoreTest, UnopenablePathsGiveNoStore) {
    writeFile("plain-file", "x");
    mkdir(path("folder").c_str(), 0755);
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"a folder", path("folder")},
        {"below a file", path("plain-file/kesto.cfg")},
        {"empty path", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenConfig(c.path.c_str(), nullptr), nullptr) << c.what;
    EXPECT_EQ(OpenConfig(nullptr, nullptr), nullptr);
}

TEST_F(StoreTest, UnreadableFileGivesNoStore) {
    // Permission bits do not stop root from reading, so the chmod below would have no effect and
    // the store would open.
    if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
    writeFile("kesto.cfg", "A=1\n");
    chmod(cfgPath().c_str(), 0);
    EXPECT_EQ(OpenConfig(cfgPath().c_str(), nullptr), nullptr);
}

TEST_F(StoreTest, SaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    iconfig* cfg = openWith("Old=1\n");
    ASSERT_NE(cfg, nullptr);
    // A mode narrower than the usual default, so a replacement file made with default permissions
    // would show up in the check below.
    chmod(cfgPath().c_str(), 0600);
    WriteString(cfg, "New", "2");
    ASSERT_EQ(SaveConfig(cfg), 1);
    // A second save with nothing changed must succeed as well and leave the same content.
    ASSERT_EQ(SaveConfig(cfg), 1);
    CloseConfig(cfg);
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"kesto.cfg"}));
    struct stat st;
    ASSERT_EQ(stat(cfgPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the file's permissions are kept";
    EXPECT_EQ(readFile("kesto.cfg"), "Old=1\nNew=2\n");
}

// As an ordinary user (root writes into any folder): where no file can be
// made beside the settings, they are written whole to a copy in the state
// folder and then over the file itself, never cut.
TEST_F(StoreTest, SaveInAFolderWithoutCreatePermissionRewritesTheFileWhole) {
    const uid_t nobody = 65534;
    // The child process gives up root and still has to pass through this folder to reach the files
    // in it.
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
    mkdir(path("locked").c_str(), 0755);
    mkdir(path("state").c_str(), 0755);
    writeFile("locked/kesto.cfg", "Keep=me\n");
    for (const char* p : {"locked", "locked/kesto.cfg", "state"})
        ASSERT_EQ(chown(path(p).c_str(), nobody, nobody), 0) << p;
    // Without write permission no file can be created, renamed or removed in the folder, but its
    // owner can still write into the existing kesto.cfg.
    chmod(path("locked").c_str(), 0555);
    std::string cfgFile = path("locked/kesto.cfg");
    // The block runs in a child process, so the change of user does not touch the test itself. The
    // group is changed first, because after setuid the process may no longer do so. The exit code
    // tells what failed: 2 the change of user, 3 the opening, 1 the save.
    EXPECT_EXIT(
        {
            if (setgid(nobody) != 0 || setuid(nobody) != 0) std::exit(2);
            iconfig* cfg = OpenConfig(cfgFile.c_str(), nullptr);
            if (!cfg) std::exit(3);
            WriteString(cfg, "Keep", "changed");
            int saved = SaveConfig(cfg);
            CloseConfig(cfg);
            std::exit(saved == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile("locked/kesto.cfg"), "Keep=changed\n");
    EXPECT_EQ(folderEntries("locked"), (std::vector<std::string>{"kesto.cfg"}));
    EXPECT_TRUE(folderEntries("state/saves").empty()) << "the copy went once the file was whole";
}

// Settings read in part would be saved in part at Quit.
TEST_F(StoreTest, AReadThatFailsPartWayOpensNoStore) {
    writeFile("kesto.cfg", "Font=Mono,20\nRF0=/a.txt\nRF1=/b.txt\n");
    faults::failReadsAt(cfgPath(), 12);
    iconfig* cfg = OpenConfig(cfgPath().c_str(), nullptr);
    // Cleared before the checks, so that the fault cannot affect the readFile of the same path
    // below.
    faults::clear();
    EXPECT_EQ(cfg, nullptr);
    CloseConfig(cfg);
    EXPECT_EQ(readFile("kesto.cfg"), "Font=Mono,20\nRF0=/a.txt\nRF1=/b.txt\n");
}

// Saved again and again, a line that is no pair keeps its carriage
// returns, and a key with blanks at its edges reads back as written.
TEST_F(StoreTest, SavesKeepCarriageReturnsOfOtherLinesAndBlanksOfKeys) {
    // Four kinds of line: a comment with an extra carriage return, a pair ending in CR LF, a blank
    // line with a carriage return, and a pair with blanks before its equals sign. Saving tidies
    // the two pairs and leaves the other two byte for byte.
    const std::string file = "# note\r\r\nA=1\r\n\r\nB \t= typed\n";
    iconfig* cfg = openWith(file.c_str());
    ASSERT_NE(cfg, nullptr);
    const char* const keys[] = {" lead", "trail ", "\tboth\t", "  ", "in side"};
    for (const char* k : keys) WriteString(cfg, k, k);
    // Three saves in a row, so that a change made a little at a time by each one would show.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(SaveConfig(cfg), 1);
    CloseConfig(cfg);
    std::string saved = readFile("kesto.cfg");
    const std::string kept = "# note\r\r\nA=1\n\r\nB= typed\n";
    // Only the start is compared. The keys with blanks follow it, and they are checked by reading
    // them back, which leaves their written form open.
    EXPECT_EQ(saved.substr(0, kept.size()), kept);
    cfg = openWith(nullptr);
    ASSERT_NE(cfg, nullptr);
    for (const char* k : keys) EXPECT_STREQ(ReadString(cfg, k, "absent"), k) << "[" << k << "]";
    EXPECT_STREQ(ReadString(cfg, "A", ""), "1");
    EXPECT_STREQ(ReadString(cfg, "B", ""), " typed") << "blanks a person typed are no part of it";
    CloseConfig(cfg);
}

TEST_F(StoreTest, FileBeyondTheReadLimitReadsItsStartAndIsNeverCut) {
    // The store reads the first 16 MiB; saving what it read would drop the rest.
    constexpr size_t kLimit = 16u << 20;
    struct Case {
        const char* what;
        size_t fillerBytes;  // a comment line of this many bytes before Last=end
        bool saves;
    };
    // The text around the filler is 14 bytes: 4 for A=1 and its line end, 1 to end the comment, 9
    // for Last=end. The first file is therefore exactly 16777216 bytes long and is read whole; the
    // second is 14 bytes longer, so Last lies beyond what is read.
    const Case cases[] = {
        {"ends at the limit", kLimit - std::string("A=1\n\nLast=end\n").size(), true},
        {"goes on past the limit", kLimit, false},
    };
    for (const Case& c : cases) {
        std::string bytes = "A=1\n" + std::string(c.fillerBytes, '#') + "\nLast=end\n";
        iconfig* cfg = openWith(bytes.c_str());
        ASSERT_NE(cfg, nullptr) << c.what;
        EXPECT_STREQ(ReadString(cfg, "A", "none"), "1") << c.what;
        EXPECT_STREQ(ReadString(cfg, "Last", "none"), c.saves ? "end" : "none") << c.what;
        WriteString(cfg, "A", "2");
        testing::internal::CaptureStderr();
        EXPECT_EQ(SaveConfig(cfg), c.saves ? 1 : 0) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        CloseConfig(cfg);
        if (c.saves) {
            // substr(3) drops the old "A=1" and keeps its line end, so everything after the
            // changed value must match the original bytes.
            EXPECT_EQ(readFile("kesto.cfg"), "A=2" + bytes.substr(3)) << c.what;
        } else {
            EXPECT_EQ(readFile("kesto.cfg"), bytes) << c.what;
            EXPECT_NE(err.find("cannot save the settings to " + cfgPath()), std::string::npos)
                << err;
        }
    }
}

TEST_F(StoreTest, SaveOverAFolderFailsAndLeavesNoTemporaryFile) {
    // Fails for every user, root included: a file cannot replace a folder.
    iconfig* cfg = openWith("A=1\n");
    ASSERT_NE(cfg, nullptr);
    // The file gives way to a folder of the same name while the store is open, so opening succeeds
    // and only the save can fail.
    ASSERT_EQ(unlink(cfgPath().c_str()), 0);
    ASSERT_EQ(mkdir(cfgPath().c_str(), 0755), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SaveConfig(cfg), 0);
    std::string err = testing::internal::GetCapturedStderr();
    CloseConfig(cfg);
    // The one entry is the folder itself, so nothing the failed save made is left beside it.
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"kesto.cfg"}));
    EXPECT_NE(err.find("cannot save the settings to " + cfgPath()), std::string::npos) << err;
}

TEST_F(StoreTest, SaveThroughASymbolicLinkUpdatesItsTarget) {
    mkdir(path("real").c_str(), 0755);
    writeFile("real/kesto.cfg", "A=1\n");
    ASSERT_EQ(symlink(path("real/kesto.cfg").c_str(), cfgPath().c_str()), 0);
    iconfig* cfg = OpenConfig(cfgPath().c_str(), nullptr);
    ASSERT_NE(cfg, nullptr);
    WriteInt(cfg, "A", 2);
    ASSERT_EQ(SaveConfig(cfg), 1);
    CloseConfig(cfg);
    struct stat st;
    // lstat looks at the link itself, where stat would follow it. Renaming a new file over the
    // link's name would leave a plain file here and the target unchanged.
    ASSERT_EQ(lstat(cfgPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(readFile("real/kesto.cfg"), "A=2\n");
}

TEST_F(StoreTest, NoStoreIsHarmless) {
    const char* deflt = "d";
    EXPECT_EQ(ReadString(nullptr, "A", deflt), deflt);
    EXPECT_EQ(ReadInt(nullptr, "A", 5), 5);
    WriteString(nullptr, "A", "x");
    WriteInt(nullptr, "A", 1);
    EXPECT_EQ(SaveConfig(nullptr), 0);
    CloseConfig(nullptr);
    iconfig* cfg = openWith("");
    WriteString(cfg, nullptr, "x");
    // A null value is stored as an empty string, so the key exists and reading it gives "" and not
    // the default. A null key stores nothing that can be read back.
    WriteString(cfg, "Null", nullptr);
    EXPECT_STREQ(ReadString(cfg, "Null", deflt), "");
    EXPECT_EQ(ReadString(cfg, nullptr, deflt), deflt);
    CloseConfig(cfg);
}

}  // namespace
