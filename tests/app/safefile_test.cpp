/*
 * Runs writeFileSafely against a real file system and checks its result, the errno it leaves and
 * the state of the directory afterwards. SetUp gives each test a fresh temporary directory, put or
 * a system call prepares the target, and writing supplies the body callback that fills the file.
 * get, modeOf and entries then read the outcome back from disk. Where errno matters, it is read
 * right after the save, before another call can change it.
 */
#include "app/safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/filesizelimit.h"

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kesto-safefile-XXXXXX";
        // mkdtemp overwrites the X's in place, so it needs a writable buffer, and the terminator
        // must be added because the string's range leaves it out.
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
    // The temporary stream closes at the end of the statement, so the content is in the file
    // before the next call looks at it.
    void put(const std::string& name, const std::string& content) const {
        std::ofstream(path(name), std::ios::binary) << content;
    }
    // A missing file reads as an empty string, so a match with non-empty text also shows that the
    // file exists.
    std::string get(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Names starting with a dot are listed too, so a hidden staged file would show up. readdir
    // promises no order, which doesn't matter while the tests expect a single name.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        DIR* d = opendir(dir_.c_str());
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
        return names;
    }

    std::string dir_;
};

// The content is captured by value because the callback outlives the temporary string passed in.
std::function<bool(std::FILE*)> writing(const std::string& content) {
    return [content](std::FILE* f) {
        return std::fwrite(content.data(), 1, content.size(), f) == content.size();
    };
}

// stat follows links, so a link yields its target's mode; 0 also stands for a path that can't be
// examined.
mode_t modeOf(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(SafeFileTest, CreatesANewFileWithTheUsualPermissions) {
    // With the mask fixed at 022, the usual 0666 becomes 0644 whatever mask the test run
    // inherited. The mask belongs to the whole process, so it is put back right after the save.
    mode_t mask = umask(022);
    ASSERT_TRUE(writeFileSafely(path("new.txt"), writing("a\nb\n")));
    umask(mask);
    EXPECT_EQ(get("new.txt"), "a\nb\n");
    EXPECT_EQ(modeOf(path("new.txt")), 0644u);
    EXPECT_EQ(entries(), std::vector<std::string>{"new.txt"}) << "no staged file left behind";
}

TEST_F(SafeFileTest, ReplacingKeepsThePermissionBits) {
    put("doc.txt", "old\n");
    ASSERT_EQ(chmod(path("doc.txt").c_str(), 0640), 0);
    ASSERT_TRUE(writeFileSafely(path("doc.txt"), writing("new\n")));
    EXPECT_EQ(get("doc.txt"), "new\n");
    EXPECT_EQ(modeOf(path("doc.txt")), 0640u);
}

TEST_F(SafeFileTest, AFailedBodyLeavesTheOldFileAndNoLeftovers) {
    // The explicit length 8 keeps the bytes after the NUL; without it the string would end after
    // "keep".
    put("doc.txt", std::string("keep\0me\n", 8));
    bool ok = writeFileSafely(path("doc.txt"), [](std::FILE* f) {
        std::fputs("partial", f);
        // Set last, so that the check below shows the body's error surviving the cleanup.
        errno = ENOSPC;
        return false;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(get("doc.txt"), std::string("keep\0me\n", 8));
    EXPECT_EQ(entries(), std::vector<std::string>{"doc.txt"});
}

TEST_F(SafeFileTest, SavesThroughASymbolicLinkToItsTarget) {
    put("real.txt", "old\n");
    // The target is relative to the link's directory, not to the working directory, so the save
    // must resolve it there.
    ASSERT_EQ(symlink("real.txt", path("link.txt").c_str()), 0);
    ASSERT_TRUE(writeFileSafely(path("link.txt"), writing("new\n")));
    struct stat st;
    // lstat looks at the link itself; stat would report the regular file behind it.
    ASSERT_EQ(lstat(path("link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(get("real.txt"), "new\n");
}

TEST_F(SafeFileTest, ADanglingLinkIsSavedToWhereItPoints) {
    ASSERT_EQ(symlink("later.txt", path("link.txt").c_str()), 0);
    ASSERT_TRUE(writeFileSafely(path("link.txt"), writing("x\n")));
    EXPECT_EQ(get("later.txt"), "x\n");
}

TEST_F(SafeFileTest, ALinkLoopFails) {
    ASSERT_EQ(symlink("b", path("a").c_str()), 0);
    ASSERT_EQ(symlink("a", path("b").c_str()), 0);
    EXPECT_FALSE(writeFileSafely(path("a"), writing("x\n")));
    EXPECT_EQ(errno, ELOOP);
}

TEST_F(SafeFileTest, ReplacePolicyNeverWritesThroughALink) {
    put("victim.txt", "secret\n");
    ASSERT_EQ(symlink("victim.txt", path("clip.txt").c_str()), 0);
    ASSERT_TRUE(writeFileSafely(path("clip.txt"), writing("clip\n"), LinkPolicy::Replace));
    EXPECT_EQ(get("victim.txt"), "secret\n");
    struct stat st;
    ASSERT_EQ(lstat(path("clip.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(get("clip.txt"), "clip\n");
}

TEST_F(SafeFileTest, PathsThatCannotBeWrittenFail) {
    ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {path("missing/doc.txt"), ENOENT},
        {path("folder"), EISDIR},
        {"", ENOENT},
    };
    for (const Case& c : cases) {
        // Cleared so that an error left by the previous case can't satisfy the check.
        errno = 0;
        EXPECT_FALSE(writeFileSafely(c.path, writing("x\n"))) << c.path;
        EXPECT_EQ(errno, c.error) << c.path;
    }
}

// A pipe is written as it is, never replaced; without a reader the save
// fails at once instead of waiting for one. In a child, so that a wait ends
// in the alarm rather than in a test that never returns.
TEST_F(SafeFileTest, APipeIsWrittenWhenReadAndRefusedWhenNot) {
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0644), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // An unhandled SIGALRM kills the child, which makes WIFEXITED false in the parent.
        alarm(10);
        bool ok = writeFileSafely(path("pipe"), writing("lost\n"));
        if (ok || errno != ENXIO) _exit(1);
        // O_NONBLOCK lets the read end open with no writer present. It stays open through the next
        // save, so the five bytes wait in the pipe for the read below.
        int reader = open(path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
        if (reader < 0) _exit(2);
        if (!writeFileSafely(path("pipe"), writing("read\n"))) _exit(3);
        char buf[16] = {};
        ssize_t n = ::read(reader, buf, sizeof buf);
        _exit(n == 5 && std::string(buf, 5) == "read\n" ? 0 : 4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the save waited for a reader";
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1: no reader not refused, 2: no reader end, 3: save failed, 4: wrong bytes";
    struct stat st;
    ASSERT_EQ(lstat(path("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe stays a pipe";
}

TEST_F(SafeFileTest, AReadOnlyFileIsNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "permission bits do not bind root";
    put("ro.txt", "old\n");
    // Replacing a file by rename needs write permission only on its directory, which is writable
    // here, so the refusal has to come from the file's own mode.
    ASSERT_EQ(chmod(path("ro.txt").c_str(), 0444), 0);
    EXPECT_FALSE(writeFileSafely(path("ro.txt"), writing("new\n")));
    EXPECT_EQ(get("ro.txt"), "old\n");
}

// A file size limit makes the write fail part-way, as a full disk would.
TEST_F(SafeFileTest, AWriteThatFailsPartWayLeavesTheOldFile) {
    put("doc.txt", "the old content\n");
    int status = exitStatusUnderFileSizeLimit(4096, [&] {
        // 100000 bytes go far beyond the 4096 limit, so the write breaks off with EFBIG after some
        // data may already be out.
        bool ok = writeFileSafely(path("doc.txt"), writing(std::string(100000, 'x')));
        return ok ? 1 : (errno == EFBIG ? 0 : 2);
    });
    EXPECT_EQ(status, 0) << "1: reported success, 2: wrong error";
    EXPECT_EQ(get("doc.txt"), "the old content\n");
    EXPECT_EQ(entries(), std::vector<std::string>{"doc.txt"});
}

}  // namespace
