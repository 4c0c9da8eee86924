// The directory list on a private folder tree: what it lists, how paths
// are taken apart, walking up, choosing rows, and the awkward entries a
// real file system holds.
#include "toolkit/pbdirlist.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"

namespace {

const std::string kLongName = std::string(251, 'x') + ".txt";  // 255 bytes, the most a name holds

// The folder tree every case lists:
//   Zeta/ docs/ "with space"/ linkdir -> docs
//   a.txt B.TXT Z.txt c.cfg noext "my notes.txt" "line\nend.txt"
//   "bad\xff\xfe.txt" kLongName dangling.txt -> nowhere dangling.cfg -> nowhere
//   loop.txt -> loop.txt
class DirListTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        root = dir();
        for (const char* d : {"Zeta", "docs", "with space"})
            ASSERT_EQ(mkdir(path(d).c_str(), 0755), 0) << d;
        for (const std::string& f :
             {std::string("a.txt"), std::string("B.TXT"), std::string("Z.txt"),
              std::string("c.cfg"), std::string("noext"), std::string("my notes.txt"),
              std::string("line\nend.txt"), std::string("bad\xff\xfe.txt"), kLongName,
              std::string("docs/inner.txt")})
            writeFile(f, "contents of " + f);
        ASSERT_EQ(symlink("docs", path("linkdir").c_str()), 0);
        ASSERT_EQ(symlink("nowhere", path("dangling.txt").c_str()), 0);
        ASSERT_EQ(symlink("nowhere", path("dangling.cfg").c_str()), 0);
        ASSERT_EQ(symlink("loop.txt", path("loop.txt").c_str()), 0);
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedCwd = cwd;
        list.setGeometry(10, 10, 580, 700);
        // Process-wide: a held key in an earlier test must not eat releases.
        PBListBox::repeatLatch = false;
    }
    void TearDown() override {
        ASSERT_EQ(chdir(savedCwd.c_str()), 0);
        HeadlessTest::TearDown();
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (PBListBoxItem* item : list.items) out.push_back(item->text);
        return out;
    }
    std::string selected() {
        PBListBoxItem* item = list.selectedItem();
        return item ? item->text : "(none)";
    }

    std::string root;
    std::string savedCwd;
    PBDirList list{"", nullptr};
};

// The list's own pattern is "*": it has no chooser around it.
TEST_F(DirListTest, ListsParentThenFoldersThenFilesEachInByteOrder) {
    list.setPath(root);
    EXPECT_EQ(rows(),
              (std::vector<std::string>{
                  "..", "Zeta", "docs", "linkdir", "with space",  // linkdir leads to a folder
                  "B.TXT", "Z.txt", "a.txt", "bad\xff\xfe.txt", "c.cfg", "dangling.cfg",
                  "dangling.txt",  // status unreadable: shown as files
                  "line\nend.txt", "loop.txt", "my notes.txt", "noext", kLongName}));
    EXPECT_EQ(list.dir, root);
    EXPECT_EQ(list.name, "");
    EXPECT_EQ(selected(), "..");
}

TEST_F(DirListTest, FolderRowsAreBoldAndFileRowsTakeTheListFont) {
    list.setPath(root);
    ASSERT_NE(PBWidget::defaultBoldFont, nullptr);
    for (PBListBoxItem* item : list.items) {
        bool folder = item->text == ".." || item->text == "Zeta" || item->text == "docs" ||
                      item->text == "linkdir" || item->text == "with space";
        EXPECT_EQ(item->getFont() == PBWidget::defaultBoldFont, folder) << item->text;
        EXPECT_EQ(item->getFont() == list.getFont(), !folder) << item->text;
        EXPECT_EQ(item->textFlags, 1);
        EXPECT_EQ(item->value, "");
    }
}

TEST_F(DirListTest, SetPathTakesFoldersFilesAndBarePathsApart) {
    ASSERT_EQ(chdir(path("docs").c_str()), 0);
    std::string cwd = path("docs");
    struct Case {
        std::string path, dir, name, selected;
    };
    const Case cases[] = {
        {root, root, "", ".."},
        {root + "/a.txt", root, "a.txt", "a.txt"},
        {root + "/my notes.txt", root, "my notes.txt", "my notes.txt"},
        {root + "/new file.txt", root, "new file.txt", "(none)"},  // to be created
        {root + "/linkdir", root + "/linkdir", "", ".."},
        {root + "/dangling.txt", root, "dangling.txt", "dangling.txt"},
        {root + "/docs/", root + "/docs/", "", ".."},  // as the user gave it
        {root + "//docs", root + "//docs", "", ".."},
        {root + "/Zeta/../docs", root + "/Zeta/../docs", "", ".."},
        {root + "/missing/", root + "/missing", "", ".."},  // a folder that is not there
        {root + "/missing/x.txt", root + "/missing", "x.txt", "(none)"},
        {"inner.txt", cwd, "inner.txt", "inner.txt"},  // no folder part
        {"/inner.txt", "/", "inner.txt", "(none)"},    // a name in the root, as typed
        {"", cwd, "", ".."},
    };
    for (const Case& c : cases) {
        PBDirList fresh("", nullptr);
        fresh.setGeometry(10, 10, 580, 700);
        fresh.setPath(c.path);
        EXPECT_EQ(fresh.dir, c.dir) << c.path;
        EXPECT_EQ(fresh.name, c.name) << c.path;
        PBListBoxItem* item = fresh.selectedItem();
        EXPECT_EQ(item ? item->text : "(none)", c.selected) << c.path;
    }
}

TEST_F(DirListTest, ParentRowWalksUpByThePathText) {
    ASSERT_EQ(chdir(root.c_str()), 0);
    ASSERT_EQ(mkdir(path("Zeta/sub").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path("Zeta/sub/deep").c_str(), 0755), 0);
    struct Case {
        std::string from, to;
    };
    const Case cases[] = {
        {root + "/docs", root},
        {root + "/docs/", root},  // a trailing "/" is not a level
        {root + "//docs//", root},
        {root + "/Zeta/../docs", root},  // ".." typed into the path counts
        {root + "/docs/./", root},
        {"/tmp", "/"},
        {"/", "/"},  // the root is its own parent
        // A relative folder walks up its own text, and above its first
        // part is the working folder.
        {"docs", root},
        {"docs/", root},
        {"Zeta/sub", "Zeta"},
        {"Zeta/sub/deep/../", "Zeta"},  // ".." typed in is a level down and up
        {"Zeta//sub/./deep", "Zeta/sub"},
        {"Zeta/..", root},
        {".", root},  // "." becomes the working folder
        {"./docs", root},
        {"..", "../.."},  // above the working folder, by the text too
    };
    for (const Case& c : cases) {
        list.setPath(c.from);
        ASSERT_EQ(list.dir, c.from);
        list.openEntry("..");
        EXPECT_EQ(list.dir, c.to) << c.from;
        EXPECT_EQ(list.name, "") << c.from;
    }
}

TEST_F(DirListTest, OkReleaseOnARowOpensItAndOkPressIsOnlyTaken) {
    list.setPath(root);
    list.setFocus(true, false);
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_DOWN, 0), 0);  // used by the list box
    EXPECT_EQ(selected(), "Zeta");
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_DOWN, 0), 0);
    EXPECT_EQ(selected(), "docs");
    EXPECT_EQ(list.handle(EVT_KEYPRESS, KEY_OK, 0), 1);
    EXPECT_EQ(list.dir, root);
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_OK, 0), 1);
    EXPECT_EQ(list.dir, root + "/docs");
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", "inner.txt"}));
    EXPECT_EQ(selected(), "..");

    list.handle(EVT_KEYRELEASE, KEY_DOWN, 0);
    list.handle(EVT_KEYRELEASE, KEY_OK, 0);
    EXPECT_EQ(list.dir, root + "/docs");
    EXPECT_EQ(list.name, "inner.txt");
    EXPECT_EQ(selected(), "inner.txt");

    list.handle(EVT_KEYRELEASE, KEY_UP, 0);
    list.handle(EVT_KEYRELEASE, KEY_OK, 0);
    EXPECT_EQ(list.dir, root);
    EXPECT_EQ(list.name, "");
}

TEST_F(DirListTest, TapOnARowSelectsAndOpensIt) {
    list.setPath(root);
    PBListBoxItem* docs = list.items[2];
    ASSERT_EQ(docs->text, "docs");
    int tx = docs->x + 20;
    int ty = docs->y + docs->getHeight() / 2;
    list.handle(EVT_POINTERDOWN, tx, ty);
    EXPECT_EQ(list.handle(EVT_POINTERUP, tx, ty), 1);
    EXPECT_EQ(list.dir, root + "/docs");
    // A tap outside every row is not taken.
    EXPECT_EQ(list.handle(EVT_POINTERUP, 300, 690), 0);
    EXPECT_EQ(list.dir, root + "/docs");
}

TEST_F(DirListTest, OkOnARowOutsideTheVisibleAreaIsIgnored) {
    for (int i = 0; i < 60; ++i) writeFile("many/file " + std::to_string(100 + i) + ".txt", "");
    list.setGeometry(10, 10, 580, 300);
    list.setPath(path("many"));
    // Select a row below the bottom without scrolling to it.
    PBListBoxItem* far = list.items[40];
    ASSERT_GT(far->y, list.y + list.getHeight());
    far->setFocus(true, false);
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_OK, 0), 0);
    EXPECT_EQ(list.name, "");
}

TEST_F(DirListTest, AwkwardNamesAreChosenExactlyAndOpenTheirFile) {
    const std::string names[] = {"my notes.txt", "line\nend.txt", "bad\xff\xfe.txt", kLongName};
    for (const std::string& n : names) {
        list.setPath(root);
        list.selectName(n);
        ASSERT_EQ(selected(), n);
        list.handle(EVT_KEYRELEASE, KEY_OK, 0);
        EXPECT_EQ(list.name, n);
        EXPECT_EQ(list.dir, root);
        EXPECT_EQ(selected(), n);
        // The path the callers build from dir and name reaches the file.
        EXPECT_EQ(readFile(list.name), "contents of " + n);
    }
}

TEST_F(DirListTest, FolderOfTenThousandFilesListsEveryOneInByteOrder) {
    ASSERT_EQ(mkdir(path("big").c_str(), 0755), 0);
    for (int i = 0; i < 10000; ++i) writeFile("big/n" + std::to_string(i) + ".txt", "");
    ASSERT_EQ(mkdir(path("big/sub").c_str(), 0755), 0);
    list.setPath(path("big/n9999.txt"));
    std::vector<std::string> r = rows();
    ASSERT_EQ(r.size(), 10002u);
    EXPECT_EQ(r[0], "..");
    EXPECT_EQ(r[1], "sub");
    EXPECT_EQ(r[2], "n0.txt");
    EXPECT_EQ(r[3], "n1.txt");
    EXPECT_EQ(r[4], "n10.txt");  // bytes, not numbers
    EXPECT_TRUE(std::is_sorted(r.begin() + 2, r.end()));
    EXPECT_EQ(r.back(), "n9999.txt");
    // The chosen name is selected and scrolled into sight.
    EXPECT_EQ(selected(), "n9999.txt");
    PBListBoxItem* item = list.selectedItem();
    EXPECT_GE(item->y, list.y);
    EXPECT_LE(item->y + item->getHeight(), list.y + list.getHeight());
}

TEST_F(DirListTest, FolderThatCannotBeOpenedShowsOnlyTheParentRow) {
    struct Case {
        std::string dir, upDir, upName;
    };
    const Case cases[] = {
        {root + "/missing", root, ""},
        {root + "/a.txt/below", root, "a.txt"},  // the way up leads to a file
    };
    for (const Case& c : cases) {
        list.setPath(c.dir + "/x.txt");
        EXPECT_EQ(rows(), std::vector<std::string>{".."}) << c.dir;
        EXPECT_EQ(list.dir, c.dir);
        EXPECT_EQ(list.name, "x.txt");
        list.openEntry("..");
        EXPECT_EQ(list.dir, c.upDir) << c.dir;
        EXPECT_EQ(list.name, c.upName) << c.dir;
    }
}

// Runs body as an unprivileged user in a child process (root reads every
// folder whatever its permissions) and returns what it produced. Sets
// *skip when no unprivileged user can be had here.
std::string unprivileged(const std::function<std::string()>& body, bool* skip) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        std::string out = body();
        ssize_t done = 0;
        while (done < static_cast<ssize_t>(out.size())) {
            ssize_t n = write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) _exit(3);
            done += n;
        }
        _exit(0);
    }
    close(fds[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    *skip = WIFEXITED(status) && WEXITSTATUS(status) == 2;
    return out;
}

std::string joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += s + "|";
    return out;
}

TEST_F(DirListTest, UnreadableFoldersListWhatTheirPermissionsAllow) {
    writeFile("locked/secret.txt", "x");
    writeFile("blind/seen.txt", "x");
    writeFile("blind/sub/deep.txt", "x");
    writeFile("blind/seen.cfg", "x");
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
    ASSERT_EQ(chmod(path("locked").c_str(), 0), 0);
    // Readable but not searchable: names can be read, their status cannot.
    ASSERT_EQ(chmod(path("blind").c_str(), 0444), 0);

    bool skip = false;
    std::string out = unprivileged(
        [&] {
            if (access(root.c_str(), R_OK | X_OK) != 0)
                _exit(2);  // the private folder itself is out of reach
            std::string result;
            list.setPath(path("locked"));
            result += joined(rows()) + "\n";
            list.setPath(path("blind"));
            result += joined(rows()) + "\n";
            PBListBoxItem* item = list.selectedItem();
            result += item ? item->text : "(none)";
            return result;
        },
        &skip);
    chmod(path("locked").c_str(), 0755);
    chmod(path("blind").c_str(), 0755);
    if (skip) GTEST_SKIP() << "no unprivileged user to read the folders as";
    // "sub" cannot be told from a file there, so it is one, and the pattern
    // "*" shows it.
    EXPECT_EQ(out, "..|\n..|seen.cfg|seen.txt|sub|\n..");
}

}  // namespace
