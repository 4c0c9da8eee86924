// Files under faults and in hostile folders: reads that fail part-way or
// run out of memory, saves that cannot stage a file, lose a call or are
// killed, files with links, owners and attributes, and links and files
// another user planted in a shared folder. After each: the old file byte
// for byte or the new one whole, the message, and an editor that goes on.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/commands/filecommands.h"
#include "app/commands/links.h"
#include "app/commands/subtree.h"
#include "app/config.h"
#include "app/document/recovery.h"
#include "app/document/textfile.h"
#include "app/menu.h"
#include "app/safefile.h"
#include "tests/app/editor_harness.h"
#include "tests/support/document_probe.h"
#include "tests/support/faults.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr uid_t kNobody = 65534;

class FileFaultTest : public EditorTest {
protected:
    void TearDown() override {
        faults::clear();
        EditorTest::TearDown();
    }
    static std::string message(const std::string& text) {
        return "Message 4 \"Error\" \"" + text + "\" 50000";
    }
    // The last message since mark, or "".
    static std::string lastMessage(size_t mark) {
        std::string found;
        for (const std::string& l : traceSince(mark))
            if (l.rfind("Message ", 0) == 0) found = l;
        return found;
    }
    // Runs a shell command as the other user, nobody.
    void asNobody(const std::string& command) const {
        std::string line = "setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c '" +
                           command + "' 2>/dev/null";
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
    }
    // A folder every user may write in, sticky as /tmp is, owned by owner.
    void makeSharedFolder(const std::string& name, uid_t owner) const {
        ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
        ASSERT_EQ(mkdir(path(name).c_str(), 0777), 0);
        ASSERT_EQ(chown(path(name).c_str(), owner, owner), 0);
        ASSERT_EQ(chmod(path(name).c_str(), 01777), 0);
    }
    static std::string numbered(int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "line " + std::to_string(i) + "\n";
        return text;
    }
};

struct stat statOf(const std::string& p) {
    struct stat st = {};
    EXPECT_EQ(lstat(p.c_str(), &st), 0) << p;
    return st;
}

// --- Reading -----------------------------------------------------------

struct ReadCase {
    const char* what;
    const char* error;  // the message's start
    std::function<void(const std::string&)> run;
};

TEST_F(FileFaultTest, AReadThatFailsPartWayLoadsNothing) {
    std::string big = numbered(70000);  // about 780 KB
    ASSERT_GT(big.size(), 700000u);
    writeFile("big.txt", big);
    writeFile("kestobuffer.txt", big);
    const ReadCase cases[] = {
        {"Open", "Can't open file:", [](const std::string& p) { openChosenPath(editor(), p); }},
        {"Insert File After",
         "Can't open file:", [](const std::string& p) { importChosenPath(editor(), p); }},
        {"Import as Sibling", "Can't import file:",
         [](const std::string& p) { importSubtreeFile(editor(), p, importAsSibling, false); }},
        {"Paste", "Can't import file:", [](const std::string&) { pasteSubtree(editor()); }},
    };
    // The first read, the third, and the last bytes of the file.
    const off_t offsets[] = {0, 2 * 65536 + 100, static_cast<off_t>(big.size()) - 1};
    startOn("a\nb\n");
    focusRow(1);
    for (const ReadCase& c : cases) {
        for (off_t at : offsets) {
            SCOPED_TRACE(std::string(c.what) + " failing at byte " + std::to_string(at));
            std::string file = c.what == std::string("Paste") ? "kestobuffer.txt" : "big.txt";
            faults::failReadsAt(path(file), at);
            size_t mark = traceMark();
            c.run(path(file));
            faults::clear();
            EXPECT_EQ(lastMessage(mark), message(c.error + path(file)));
            run("dismiss");
            EXPECT_THAT(rows(), ElementsAre("a", "b"));
            EXPECT_EQ(editor().mainScreen->fileName(), path("doc.txt"));
            EXPECT_TRUE(view().document.undoStack().empty());
            // A later save (the autosave a minute on) writes the old text.
            ASSERT_TRUE(editor().mainScreen->saveFile(editor().mainScreen->fileName()));
            EXPECT_EQ(readFile("doc.txt"), "a\nb\n");
            EXPECT_EQ(readFile(file), big);
        }
    }
    // Without the fault the same file loads whole.
    ASSERT_TRUE(editor().mainScreen->loadFile(path("big.txt"), false));
    EXPECT_EQ(view().rowCount(), 70000u);
}

TEST_F(FileFaultTest, MemoryThatRunsOutWhileLoadingLoadsNothing) {
    // Many lines (the list of lines grows) and one long line (its text is
    // copied into its row): every large allocation of a load, in turn.
    std::string text = numbered(40000) + std::string(3u << 20, 'q') + "\n";
    writeFile("big.txt", text);
    for (bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "Insert File After" : "Open");
        resetKesto();
        emu::reset();
        startOn("a\nb\n");
        focusRow(0);
        // The load's own allocations; the journal's, which never fail a
        // command, are the recovery tests'.
        editor().recovery.reset();
        int failures = 0;
        for (int skip = 0; skip < 64; ++skip) {
            faults::failAllocation(1u << 20, skip);
            size_t mark = traceMark();
            bool loaded = editor().mainScreen->loadFile(path("big.txt"), insert);
            bool failed = faults::allocationFailed();
            faults::clear();
            if (!failed) {
                ASSERT_TRUE(loaded);
                EXPECT_EQ(view().rowCount(), 40001u + (insert ? 2u : 0u));
                break;
            }
            ++failures;
            SCOPED_TRACE("allocation " + std::to_string(skip + 1) + " failed");
            EXPECT_FALSE(loaded);
            EXPECT_EQ(lastMessage(mark), message("Can't open file:" + path("big.txt")));
            run("dismiss");
            EXPECT_THAT(rows(), ElementsAre("a", "b"));
            EXPECT_EQ(editor().mainScreen->fileName(), path("doc.txt"));
        }
        EXPECT_GE(failures, 2) << "the fault reached no allocation of the load";
    }
}

// Insert File After as a command: the lines and their undo records go in
// together or not at all, whichever allocation fails.
TEST_F(FileFaultTest, InsertFileAfterThatRunsOutOfMemoryFailsWhole) {
    writeFile("big.txt", numbered(40000));
    startOn("a\nb\n");
    focusRow(0);
    // The command's own allocations, as above.
    editor().recovery.reset();
    size_t records = view().document.undoStack().size();
    int failures = 0;
    for (int skip = 0; skip < 64; ++skip) {
        faults::failAllocation(1u << 20, skip);
        size_t mark = traceMark();
        importChosenPath(editor(), path("big.txt"));
        bool failed = faults::allocationFailed();
        faults::clear();
        if (!failed) {
            EXPECT_EQ(view().rowCount(), 40002u);
            EXPECT_TRUE(view().document.isModified());
            view().undo();
            EXPECT_THAT(rows(), ElementsAre("a", "b")) << "one Undo takes them out";
            break;
        }
        ++failures;
        SCOPED_TRACE("allocation " + std::to_string(skip + 1) + " failed");
        EXPECT_EQ(lastMessage(mark), message("Can't open file:" + path("big.txt")));
        run("dismiss");
        EXPECT_THAT(rows(), ElementsAre("a", "b"));
        EXPECT_EQ(view().document.undoStack().size(), records);
        EXPECT_FALSE(view().document.isModified());
        EXPECT_EQ(view().selectedIndex(), 0);
    }
    // Reading and inserting the lines alone, without their records, has
    // fewer large allocations to fail.
    int insertFailures = 0;
    for (int skip = 0; skip < 64; ++skip) {
        faults::failAllocation(1u << 20, skip);
        bool inserted = editor().mainScreen->insertFile(path("big.txt"));
        bool failed = faults::allocationFailed();
        faults::clear();
        if (!failed) {
            ASSERT_TRUE(inserted);
            break;
        }
        ++insertFailures;
    }
    EXPECT_GT(failures, insertFailures) << "the fault reached no allocation of the records";
}

// A line longer than a row can hold is a failed read, not an abort.
TEST_F(FileFaultTest, ALineTooLongForARowIsAFailedRead) {
    writeFile("long.txt", "a\nb\n");
    int calls = 0;
    errno = 0;
    EXPECT_FALSE(readTextLines(path("long.txt"), [&](std::string_view) {
        if (++calls == 2) throw std::length_error("line too long");
    }));
    EXPECT_EQ(errno, EFBIG);
}

// The issue as a person met it: a file too large for the memory the editor
// may use. In a child, so that the limit stays there; sanitizers reserve
// far more address space than any limit that shows this.
TEST_F(FileFaultTest, AFileLargerThanTheMemoryIsAFailedLoadNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer cannot run under an address space limit";
#elif defined(KESTO_TESTS_EMULATED)
    GTEST_SKIP() << "qemu-user keeps an address space limit from itself and the program";
#else
    std::string text;
    text.reserve(65u << 20);
    while (text.size() < (65u << 20)) text += "x\n";
    writeFile("big.txt", text);
    std::string target = path("big.txt");
    EXPECT_EXIT(
        {
            startOn("a\nb\n");
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 256u << 20;
            setrlimit(RLIMIT_AS, &limit);
            bool loaded = editor().mainScreen->loadFile(target, false);
            bool told = lastMessage(0) == message("Can't open file:" + target);
            std::exit(!loaded && told && rows() == std::vector<std::string>{"a", "b"} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

// --- Saving ------------------------------------------------------------

struct SaveCase {
    const char* what;
    std::string name;  // the target, in a folder of its own
    bool linked;       // the target has a second hard link
    bool attribute;    // the target has an extended attribute
    // The fault, armed on the target right before the save.
    std::function<void(const std::string&)> arm;
    bool saved;     // the save succeeds
    bool renamed;   // the new file is in place, whole
    bool unsynced;  // saved, with the warning that a power cut may undo it
};

TEST_F(FileFaultTest, SaveFaultsLeaveTheOldFileOrTheNewOneWhole) {
    const std::string old = "the old text\n";
    const std::string text = numbered(2000);
    std::string longName(255, 'n');
    auto none = [](const std::string&) {};
    const SaveCase cases[] = {
        {"fchmod of the staged file fails", "doc.txt", false, false,
         [](const std::string&) { faults::failNextFchmod(EIO); }, false, false, false},
        {"syncing the folder after the rename fails", "doc.txt", false, false,
         [](const std::string&) { faults::failNextFolderSync(EIO); }, true, true, true},
        {"a name as long as a folder allows", longName, false, false, none, true, true, false},
        {"a file with a second hard link", "doc.txt", true, false, none, true, true, false},
        {"a hard link whose rewrite cannot sync its copy's folder", "doc.txt", true, false,
         [](const std::string&) { faults::failNextFolderSync(EIO); }, false, false, false},
        {"a hard link whose rewrite fails once part-way", "doc.txt", true, false,
         [](const std::string& t) { faults::failWritesOnceAt(t, 4096); }, true, true, false},
        {"the target cannot be looked at before its links are followed", "doc.txt", false, false,
         [](const std::string& t) { faults::failLstat(t, EIO, 0); }, false, false, false},
        {"the target cannot be looked at after its links are followed", "doc.txt", false, false,
         [](const std::string& t) { faults::failLstat(t, EACCES, 1); }, false, false, false},
        {"the staged file cannot be locked", "doc.txt", false, false,
         [](const std::string&) { faults::failNextFlock(ENOLCK); }, false, false, false},
        {"the old file's attributes cannot be listed", "doc.txt", false, false,
         [](const std::string&) { faults::failNextAttributeList(EIO); }, false, false, false},
        {"an attribute of the old file cannot be read", "doc.txt", false, true,
         [](const std::string&) { faults::failNextAttributeRead(EIO); }, false, false, false},
    };
    startOn(text);
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("work/" + c.name, old);
        std::string target = path("work/" + c.name);
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        if (c.attribute && setxattr(target.c_str(), "user.kesto.note", "kept", 4, 0) != 0) {
            ASSERT_EQ(system(("rm -rf '" + path("work") + "'").c_str()), 0);
            continue;  // no user attributes on this file system
        }
        bool linked = c.linked;
        if (linked) {
            ASSERT_EQ(link(target.c_str(), path("work/other-name.txt").c_str()), 0);
        }
        ino_t inode = statOf(target).st_ino;
        DocumentProbe::setFileName(view().document, "before.txt");
        c.arm(target);
        size_t mark = traceMark();
        bool saved = editor().mainScreen->saveFile(target);
        faults::clear();
        EXPECT_EQ(saved, c.saved);
        if (!saved) {
            EXPECT_EQ(lastMessage(mark), message("Can't save file:" + target));
            run("dismiss");
        } else if (c.unsynced) {
            EXPECT_EQ(lastMessage(mark), "Message 3 \"Saved\" \"The text is saved in " + target +
                                             "\\nbut may not survive a power cut: its folder "
                                             "could not be synced.\" 50000");
            run("dismiss");
        } else {
            EXPECT_EQ(lastMessage(mark), "");
        }
        EXPECT_EQ(editor().mainScreen->fileName(), saved ? target : "before.txt");
        std::string now = readFile("work/" + c.name);
        EXPECT_TRUE(now == old || now == text) << "neither old nor new: " << now.size() << " bytes";
        EXPECT_EQ(now, c.renamed ? text : old);
        EXPECT_EQ(statOf(target).st_mode & 07777, 0640u) << "the mode stays";
        if (linked) {
            EXPECT_EQ(statOf(target).st_ino, inode) << "the file keeps its inode";
            EXPECT_EQ(readFile("work/other-name.txt"), now) << "and its other name";
        }
        if (!c.renamed) {
            EXPECT_EQ(statOf(target).st_ino, inode) << "the old file stays";
        }
        std::vector<std::string> expected = {c.name};
        if (linked) expected.push_back("other-name.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folderEntries("work"), expected) << "no staged file stays";
        EXPECT_TRUE(folderEntries("state/saves").empty()) << "no copy stays";
        // The editor goes on: the document is as it was.
        EXPECT_EQ(view().rowCount(), 2000u);
        ASSERT_EQ(system(("rm -rf '" + path("work") + "'").c_str()), 0);
    }
}

TEST_F(FileFaultTest, ARewriteInPlaceCutPartWayKeepsAWholeCopyAndSaysWhere) {
    const std::string text = numbered(2000);
    writeFile("work/doc.txt", "old\n");
    std::string target = path("work/doc.txt");
    ASSERT_EQ(link(target.c_str(), path("work/second.txt").c_str()), 0);
    startOn(text);
    faults::failWritesAt(target, 4096);
    size_t mark = traceMark();
    EXPECT_FALSE(editor().mainScreen->saveFile(target));
    faults::clear();
    std::vector<std::string> copies = folderEntries("state/saves");
    ASSERT_EQ(copies.size(), 1u);
    std::string copy = path("state/saves/" + copies[0]);
    EXPECT_THAT(copies[0], ::testing::StartsWith("doc.txt-"));
    EXPECT_EQ(lastMessage(mark),
              message("Can't save file:" + target + "\\nThe text is whole in " + copy));
    run("dismiss");
    EXPECT_EQ(readFile("state/saves/" + copies[0]), text);
    EXPECT_EQ(statOf(copy).st_mode & 07777, 0600u) << "the copy is the user's alone";
    EXPECT_EQ(editor().mainScreen->fileName(), path("doc.txt"));
    // The next save that succeeds leaves no copy behind.
    ASSERT_TRUE(editor().mainScreen->saveFile(target));
    EXPECT_EQ(readFile("work/second.txt"), text);
    EXPECT_TRUE(folderEntries("state/saves").empty());
}

// A save killed part-way leaves its staged file; the next save of the same
// target removes it, and leaves those of other targets and of saves still
// running.
TEST_F(FileFaultTest, KilledSavesDoNotPileUp) {
    writeFile("work/doc.txt", "old\n");
    writeFile("work/other.txt", "other\n");
    // Starts a save that stops inside its write until it is killed.
    auto startStuckSave = [&](const std::string& name) {
        int ready[2];
        EXPECT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        if (pid == 0) {
            writeFileSafely(path("work/" + name), [&](std::FILE* f) {
                std::fputs("half", f);
                std::fflush(f);
                ssize_t n = write(ready[1], "x", 1);
                (void)n;
                pause();
                return true;
            });
            _exit(0);
        }
        char c;
        EXPECT_EQ(read(ready[0], &c, 1), 1);
        close(ready[0]);
        close(ready[1]);
        return pid;
    };
    auto kill9 = [](pid_t pid) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    };
    // A save still running holds its file: the killed save after it, and
    // the editor's own save, leave that one alone.
    struct Running {
        pid_t pid;
        ~Running() {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } running{startStuckSave("doc.txt")};
    kill9(startStuckSave("doc.txt"));
    kill9(startStuckSave("other.txt"));
    ASSERT_EQ(folderEntries("work").size(), 5u) << "three staged files beside the two";
    std::vector<std::string> before = folderEntries("work");

    startOn("new\n");
    ASSERT_TRUE(editor().mainScreen->saveFile(path("work/doc.txt")));
    EXPECT_EQ(readFile("work/doc.txt"), "new\n");
    EXPECT_EQ(folderEntries("work").size(), 4u) << "the killed save's file went";
    kill9(running.pid);
    running.pid = 0;
    ASSERT_TRUE(editor().mainScreen->saveFile(path("work/doc.txt")));
    EXPECT_EQ(folderEntries("work").size(), 3u) << "and the other once its save had ended";
    ASSERT_TRUE(editor().mainScreen->saveFile(path("work/other.txt")));
    EXPECT_EQ(folderEntries("work"), (std::vector<std::string>{"doc.txt", "other.txt"}));
    // Every staged name is short, whatever the target's.
    for (const std::string& n : before) EXPECT_LE(n.size(), 32u) << n;
}

TEST_F(FileFaultTest, OwnerGroupAndAttributesAreKeptOrTheIdBitsDropped) {
    startOn("new\n");
    // Root saves another user's set-user-ID file: it stays that user's.
    writeFile("theirs.txt", "old\n");
    ASSERT_EQ(chown(path("theirs.txt").c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chmod(path("theirs.txt").c_str(), 04755), 0);
    bool attributes = setxattr(path("theirs.txt").c_str(), "user.kesto.note", "kept", 4, 0) == 0;
    ASSERT_TRUE(editor().mainScreen->saveFile(path("theirs.txt")));
    struct stat st = statOf(path("theirs.txt"));
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNobody);
    EXPECT_EQ(st.st_mode & 07777, 04755u);
    EXPECT_EQ(readFile("theirs.txt"), "new\n");
    if (attributes) {
        char value[16] = {};
        EXPECT_EQ(getxattr(path("theirs.txt").c_str(), "user.kesto.note", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }

    // A user who cannot give a file away drops the ID bits instead.
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path("mine").c_str(), 0755), 0);
    ASSERT_EQ(chown(path("mine").c_str(), kNobody, kNobody), 0);
    writeFile("mine/roots.txt", "old\n");
    ASSERT_EQ(chmod(path("mine/roots.txt").c_str(), 06666), 0);
    std::string target = path("mine/roots.txt");
    EXPECT_EXIT(
        {
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                std::exit(2);
            std::exit(editor().mainScreen->saveFile(target) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    st = statOf(target);
    EXPECT_EQ(readFile("mine/roots.txt"), "new\n");
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_mode & 07777, 0666u) << "no set-ID bits for an owner they were not set for";
}

// The owner's own set-ID file keeps its bits: a write without the right to
// keep them clears them, so they are set after the last one.
TEST_F(FileFaultTest, TheOwnerSavingASetIdFileKeepsItsBits) {
    startOn("new\n");
    ASSERT_EQ(chmod(dir().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(path("mine").c_str(), 0755), 0);
    ASSERT_EQ(chown(path("mine").c_str(), kNobody, kNobody), 0);
    struct Case {
        const char* name;
        mode_t mode;
        bool linked;  // rewritten in place
    };
    const Case cases[] = {
        {"setuid.txt", 04755, false},
        {"setgid.txt", 02755, false},
        {"linked.txt", 06750, true},
    };
    for (const Case& c : cases) {
        std::string target = path(std::string("mine/") + c.name);
        writeFile(std::string("mine/") + c.name, "old\n");
        ASSERT_EQ(chown(target.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chmod(target.c_str(), c.mode), 0);
        if (c.linked) {
            ASSERT_EQ(link(target.c_str(), (target + ".other").c_str()), 0);
        }
    }
    EXPECT_EXIT(
        {
            if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
                std::exit(2);
            setenv("KESTO_STATE", path("mine/state").c_str(), 1);
            for (const Case& c : cases)
                if (!editor().mainScreen->saveFile(path(std::string("mine/") + c.name)))
                    std::exit(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string target = path(std::string("mine/") + c.name);
        EXPECT_EQ(readFile(std::string("mine/") + c.name), "new\n");
        EXPECT_EQ(statOf(target).st_mode & 07777, c.mode);
        EXPECT_EQ(statOf(target).st_uid, kNobody);
    }
}

// --- Hostile folders -----------------------------------------------------

struct PlantedLinkCase {
    const char* what;
    uid_t folderOwner;
    bool planted;   // the link is nobody's; else root's own
    bool dangling;  // it points where no file is
    bool followed;
};

TEST_F(FileFaultTest, LinksAnotherUserPlantedInASharedFolderAreNotFollowed) {
    const PlantedLinkCase cases[] = {
        {"another user's link to a root-only file", 0, true, false, false},
        {"another user's link to where no file is", 0, true, true, false},
        {"the user's own link", 0, false, false, true},
        {"a link of the folder's owner", kNobody, true, false, true},
    };
    startOn("a\n");
    focusRow(0);
    int n = 0;
    for (const PlantedLinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string shared = "shared" + std::to_string(n++);
        makeSharedFolder(shared, c.folderOwner);
        std::string secret = path(shared + "-secret");
        if (!c.dangling) {
            writeFile(shared + "-secret", "secret\n");
            ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
        }
        std::string link = path(shared + "/link.txt");
        if (c.planted)
            asNobody("ln -s " + secret + " " + link);
        else
            ASSERT_EQ(symlink(secret.c_str(), link.c_str()), 0);
        // Reads as writes: Open and Insert File After refuse the link with
        // the same message, and the document stays.
        for (bool insert : {false, true}) {
            size_t mark = traceMark();
            bool ok = editor().mainScreen->loadFile(link, insert);
            EXPECT_EQ(ok, c.followed && !c.dangling) << (insert ? "Insert" : "Open");
            if (!ok) {
                EXPECT_EQ(lastMessage(mark), message("Can't open file:" + link));
                run("dismiss");
                EXPECT_THAT(rows(), ElementsAre("a"));
            }
            resetKesto();
            emu::reset();
            startOn("a\n");
            focusRow(0);
        }
        for (bool exporting : {false, true}) {
            size_t mark = traceMark();
            bool ok =
                exporting ? exportSubtree(editor(), link) : editor().mainScreen->saveFile(link);
            EXPECT_EQ(ok, c.followed) << (exporting ? "Export" : "Save");
            if (!ok) {
                EXPECT_EQ(lastMessage(mark),
                          message((exporting ? "Can't export file:" : "Can't save file:") + link));
                run("dismiss");
            }
        }
        EXPECT_TRUE(S_ISLNK(statOf(link).st_mode)) << "the link stays";
        if (c.followed)
            EXPECT_EQ(readFile(shared + "-secret"), "a\n");
        else
            EXPECT_EQ(readFile(shared + "-secret"), c.dangling ? "" : "secret\n");
        if (c.dangling && !c.followed) {
            EXPECT_FALSE(fileExists(shared + "-secret"));
        }
    }
}

// A planted link as a folder on the way is refused as one at the end:
// for documents read and saved, and for the settings, which are neither
// made nor written where another user chose.
TEST_F(FileFaultTest, APlantedLinkAsAFolderOnThePathIsNotFollowed) {
    makeSharedFolder("shared", 0);
    ASSERT_EQ(mkdir(path("elsewhere").c_str(), 0777), 0);
    writeFile("elsewhere/doc.txt", "theirs\n");
    asNobody("ln -s " + path("elsewhere") + " " + path("shared/dir"));
    std::string doc = path("shared/dir/doc.txt");
    startOn("a\n");
    size_t mark = traceMark();
    EXPECT_FALSE(editor().mainScreen->loadFile(doc, false));
    EXPECT_EQ(lastMessage(mark), message("Can't open file:" + doc));
    run("dismiss");
    mark = traceMark();
    EXPECT_FALSE(editor().mainScreen->saveFile(doc));
    EXPECT_EQ(lastMessage(mark), message("Can't save file:" + doc));
    run("dismiss");
    EXPECT_EQ(readFile("elsewhere/doc.txt"), "theirs\n");

    // The settings: a folder part and a dangling link at the end.
    asNobody("ln -s " + path("elsewhere/planted.cfg") + " " + path("shared/kesto.cfg"));
    for (const std::string& cfg : {path("shared/dir/kesto/kesto.cfg"), path("shared/kesto.cfg")}) {
        SCOPED_TRACE(cfg);
        resetKesto();
        emu::reset();
        setenv("KESTO_CONFIG", cfg.c_str(), 1);
        start({});
        ASSERT_NE(editor().mainScreen, nullptr);
        EXPECT_EQ(lastMessage(0),
                  message("Can't open settings file:" + cfg + "\\nSettings will not be kept."));
        run("dismiss");
        saveSettings(editor());
    }
    EXPECT_EQ(folderEntries("elsewhere"), std::vector<std::string>{"doc.txt"})
        << "nothing made through the links";
}

// A book's data file that is a pipe, a link or another user's file is not
// the reader's: following a BOOK: link neither waits on it nor writes
// through it.
TEST_F(FileFaultTest, BookDataFilesThatAreNotTheUsersOwnAreLeftAlone) {
    writeFile("book.pdf", "%PDF\n");
    writeFile("victim", "12345678");
    std::string book = path("book.pdf");
    startOn("a\n");
    std::string data = GetAssociatedFile(book.c_str(), 0);
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a pipe", [&] { ASSERT_EQ(mkfifo(data.c_str(), 0600), 0); }},
        {"a link", [&] { ASSERT_EQ(symlink(path("victim").c_str(), data.c_str()), 0); }},
        {"another user's file",
         [&] {
             writeFile("theirs.dat", "12345678");
             ASSERT_EQ(rename(path("theirs.dat").c_str(), data.c_str()), 0);
             ASSERT_EQ(chown(data.c_str(), kNobody, kNobody), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unlink(data.c_str());
        c.make();
        // In a child: a wait on the pipe ends in the alarm, not in a hang.
        EXPECT_EXIT(
            {
                alarm(10);
                openBookLink((book + ":7").c_str());
                std::exit(lastMessage(0) ==
                                  "Message 1 \"Book\" \"Opening " + book + "\\npage 0\" 5000"
                              ? 0
                              : 1);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(readFile("victim"), "12345678");
    }
    struct stat st = statOf(data);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(readFile(data.substr(dir().size() + 1)), "12345678") << "not written";
}

TEST_F(FileFaultTest, TheClipboardIsTheUsersAloneOverAPlantedFile) {
    makeSharedFolder("tmp", 0);
    std::string clip = path("tmp/kestobuffer.txt");
    setenv("KESTO_CLIPBOARD", clip.c_str(), 1);
    asNobody("umask 0; echo planted > " + clip);
    ASSERT_EQ(statOf(clip).st_mode & 0777, 0666u);
    startOn("root's line\n");
    focusRow(0);
    copySubtree(editor());
    struct stat st = statOf(clip);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(readFile("tmp/kestobuffer.txt"), "root's line\n");
    // The other user can no longer rewrite what root pastes.
    std::string line = "setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c 'echo evil > " +
                       clip + "' 2>/dev/null";
    EXPECT_NE(std::system(line.c_str()), 0);
    pasteSubtree(editor());
    EXPECT_THAT(rows(), ElementsAre("root's line", "root's line"));
}

TEST_F(FileFaultTest, ASettingsPathThatIsAPipeOrADeviceIsRefusedNotWaitedOn) {
    ASSERT_EQ(mkfifo(path("fifo.cfg").c_str(), 0644), 0);
    for (const std::string& cfg : {path("fifo.cfg"), std::string("/dev/zero")}) {
        SCOPED_TRACE(cfg);
        // In a child: a wait for a writer ends in the alarm, not in a hang.
        EXPECT_EXIT(
            {
                alarm(10);
                setenv("KESTO_CONFIG", cfg.c_str(), 1);
                start({});
                bool told = lastMessage(0) == message("Can't open settings file:" + cfg +
                                                      "\\nSettings will not be kept.");
                std::exit(editor().mainScreen != nullptr && told ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
