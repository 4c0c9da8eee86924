/*
 * Tests the recovery journal on real files in a private state folder: what is written must read
 * back, and what a crash, a failed write or damage leaves must be refused or cut to whole
 * commands. A test starts or resumes a Journal, stages changes, and commits them as one command
 * with the current row; readJournal then returns the commands, a snapshot if there is one, and how
 * many bytes were good. An open journal refuses to be read, so the tests close theirs first, often
 * with an inner scope. Compaction replaces the commands so far with a snapshot of text and
 * history.
 */
#include "app/document/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/faults.h"
#include "tests/support/filesizelimit.h"

namespace {

// Any id other than root's would serve, as the test that uses it runs its cases as root.
constexpr uid_t kNobody = 65534;

JournalChange change(JournalKind kind, int row, int count, std::string text = "",
                     std::string newText = "") {
    JournalChange c;
    c.kind = kind;
    c.row = row;
    c.count = count;
    c.text = std::move(text);
    c.newText = std::move(newText);
    return c;
}

// Gives each test its own folder as KESTO_STATE, so the journals of one test cannot meet another's
// or the user's.
class JournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kesto-journal-XXXXXX";
        // mkdtemp writes the chosen name into its argument, so it needs a writable copy with its
        // own closing zero.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        ASSERT_NE(mkdtemp(buf.data()), nullptr);
        dir_ = buf.data();
        setenv("KESTO_STATE", (dir_ + "/state").c_str(), 1);
    }
    void TearDown() override {
        // Faults go first, so that none outlives its test.
        faults::clear();
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    static void put(const std::string& p, const std::string& content) {
        std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
    }
    static std::string get(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    static std::vector<std::string> entries(const std::string& folder) {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.push_back(n);
            }
            closedir(d);
        }
        // readdir gives no fixed order, and the callers compare whole lists. A folder that cannot
        // be opened gives an empty list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A journal of a new document with these commands; the sizes after the
    // header and after each command go to *ends.
    std::string writeCommands(const std::vector<JournalCommand>& commands,
                              std::vector<uint64_t>* ends = nullptr) {
        // The Journal ends with this function, which closes the file and lets read open it.
        Journal j;
        EXPECT_EQ(j.start("", JournalBase()), JournalStatus::written) << j.error();
        // ends[0] is the header's size and ends[n] the size after command n, so ends has one entry
        // more than commands.
        if (ends) ends->push_back(j.bytes());
        for (const JournalCommand& c : commands) {
            for (const JournalChange& ch : c.changes) j.stage(ch);
            EXPECT_EQ(j.commit(c.currentRow), JournalStatus::written) << j.error();
            if (ends) ends->push_back(j.bytes());
        }
        return j.path();
    }

    JournalContents read(const std::string& p, bool expectOk = true) {
        JournalContents c;
        std::string why;
        bool ok = readJournal(p, &c, &why);
        EXPECT_EQ(ok, expectOk) << why;
        why_ = why;
        return c;
    }

    std::string dir_;
    std::string why_;
};

void expectCommands(const std::vector<JournalCommand>& got, const std::vector<JournalCommand>& want,
                    size_t count) {
    // want may be longer than count: a test passes all it wrote and compares the part that should
    // survive.
    ASSERT_EQ(got.size(), count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(got[i].currentRow, want[i].currentRow) << "command " << i;
        EXPECT_EQ(got[i].changes, want[i].changes) << "command " << i;
    }
}

// Three commands: an edit; an inserted pair of rows with their group; an Undo.
std::vector<JournalCommand> sampleCommands() {
    // The three commands hold one, three and one changes, so cuts and flips also fall between the
    // changes of one command.
    return {
        {{change(JournalKind::edit, 0, 0, "old", "new")}, 0},
        {{change(JournalKind::insert, 1, 0, "a"), change(JournalKind::insert, 2, 0, "b"),
          change(JournalKind::insertGroup, 0, 2)},
         2},
        {{change(JournalKind::undo, 0, 0)}, -1},
    };
}

TEST_F(JournalTest, EveryChangeKindReadsBackAsItWasWritten) {
    // A line may hold a zero, a line feed or a carriage return, so none of these can by itself
    // mark the end of a text in the file.
    std::string zeros("a\0b\nc\r", 6);
    std::string longLine(100000, 'x');
    struct Case {
        const char* what;
        JournalCommand command;
    } cases[] = {
        {"edit with both texts", {{change(JournalKind::edit, 3, 0, "before", "after")}, 3}},
        {"edit to and from empty", {{change(JournalKind::edit, 0, 0, "", "")}, 0}},
        {"bytes a line may hold", {{change(JournalKind::edit, 1, 0, zeros, zeros + zeros)}, 1}},
        {"a long line", {{change(JournalKind::insert, 0, 0, longLine)}, 0}},
        {"insert", {{change(JournalKind::insert, 7, 0, "new row")}, 7}},
        {"remove", {{change(JournalKind::remove, 2, 0, "gone")}, -1}},
        {"edit group",
         {{change(JournalKind::edit, 0, 0, "a", "A"), change(JournalKind::edit, 1, 0, "b", "B"),
           change(JournalKind::editGroup, 0, 2)},
          1}},
        {"remove group",
         {{change(JournalKind::remove, 4, 0, "x"), change(JournalKind::remove, 4, 0, "y"),
           change(JournalKind::removeGroup, 0, 2)},
          4}},
        {"pair",
         {{change(JournalKind::remove, 0, 0, "r"), change(JournalKind::insert, 1, 0, "r"),
           change(JournalKind::pair, 0, 0)},
          1}},
        {"undo", {{change(JournalKind::undo, 0, 0)}, 5}},
        {"only the current row moved", {{}, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts the new document's journal again at the same path; finding exactly one
        // command shows that the last case's is gone.
        std::string p = writeCommands({c.command});
        JournalContents got = read(p);
        expectCommands(got.commands, {c.command}, 1);
        EXPECT_EQ(got.droppedBytes, 0u);
        EXPECT_FALSE(got.hasSnapshot);
    }
}

TEST_F(JournalTest, ChangesMapOneToOneOntoUndoRecords) {
    struct Case {
        UndoKind kind;
        JournalKind journal;
        const char* text;
        const char* newText;  // kept for an edit only
    } cases[] = {
        {undoEdit, JournalKind::edit, "old", "new"},
        {undoInsert, JournalKind::insert, "row", ""},
        {undoDelete, JournalKind::remove, "row", ""},
        {undoEditGroup, JournalKind::editGroup, "", ""},
        {undoInsertGroup, JournalKind::insertGroup, "", ""},
        {undoDeleteGroup, JournalKind::removeGroup, "", ""},
        {undoPair, JournalKind::pair, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        UndoRecord r;
        r.kind = c.kind;
        r.row = 4;
        r.count = 3;
        r.text = c.text;
        JournalChange ch;
        // "new" is offered for all seven kinds, and just the edit may take it: a record keeps the
        // old text alone.
        ASSERT_TRUE(fromUndoRecord(r, "new", &ch));
        EXPECT_EQ(ch.kind, c.journal);
        EXPECT_EQ(ch.newText, c.newText);
        UndoRecord back = toUndoRecord(ch);
        EXPECT_EQ(back.kind, r.kind);
        EXPECT_EQ(back.row, r.row);
        EXPECT_EQ(back.count, r.count);
        EXPECT_EQ(back.text, r.text);
    }
    UndoRecord unknown;
    unknown.kind = 9;
    JournalChange ch;
    EXPECT_FALSE(fromUndoRecord(unknown, "", &ch)) << "no change pushes kind 9";
    EXPECT_EQ(toUndoRecord(change(JournalKind::undo, 0, 0)).kind, -1) << "Undo pushes nothing";
}

TEST_F(JournalTest, ATornTailOfEveryLengthDropsOnlyTheLastCommand) {
    std::vector<JournalCommand> commands = sampleCommands();
    std::vector<uint64_t> ends;
    std::string p = writeCommands(commands, &ends);
    std::string whole = get(p);
    // bytes() must equal the size on disk, or the cuts below would fall in the wrong places.
    ASSERT_EQ(whole.size(), ends.back());
    // Every cut inside the second and third commands: each keeps the
    // commands that ended before it and nothing of the cut one.
    for (uint64_t cut = ends[1]; cut <= ends.back(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        put(p, whole.substr(0, cut));
        JournalContents got = read(p);
        // kept is the number of commands that end at or before the cut. A cut at ends[1] keeps one
        // and drops nothing; at ends[1] + 1 it still keeps one and drops one byte.
        size_t kept = 0;
        while (kept + 1 < ends.size() && ends[kept + 1] <= cut) ++kept;
        expectCommands(got.commands, commands, kept);
        EXPECT_EQ(got.validBytes, ends[kept]);
        EXPECT_EQ(got.droppedBytes, cut - ends[kept]);
    }
}

TEST_F(JournalTest, AFlippedByteRefusesTheHeaderOrDropsFromItsRecordOn) {
    std::vector<JournalCommand> commands = sampleCommands();
    std::vector<uint64_t> ends;
    std::string p = writeCommands(commands, &ends);
    std::string whole = get(p);
    for (size_t at = 0; at < whole.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at));
        std::string damaged = whole;
        // XOR with 0x20 flips one bit, so the byte is different whatever it held.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        put(p, damaged);
        // Without a sound header there is no telling which document the commands belong to, so the
        // whole file is refused.
        if (at < ends[0]) {
            read(p, false);
            EXPECT_NE(why_.find("is refused"), std::string::npos) << why_;
            continue;
        }
        // Byte ends[n] is the first of command n + 1, so damage there keeps n commands. Later ones
        // go too, even if whole, because each builds on the text the ones before it left.
        size_t kept = 0;
        while (kept + 1 < ends.size() && ends[kept + 1] <= at) ++kept;
        JournalContents got = read(p);
        expectCommands(got.commands, commands, kept);
    }
}

TEST_F(JournalTest, TheBaseIsReadBackAndTellsWhetherTheFileChanged) {
    std::string file = path("notes.txt");
    put(file, "one\ntwo\n");
    JournalBase base;
    ASSERT_TRUE(JournalBase::ofFile(file, &base));
    EXPECT_FALSE(base.newDocument);
    EXPECT_EQ(base.path, file);
    EXPECT_EQ(base.size, 8u);
    {
        Journal j;
        ASSERT_EQ(j.start(file, base), JournalStatus::written) << j.error();
    }
    JournalContents got = read(Journal::pathFor(file));
    EXPECT_EQ(got.base, base);
    EXPECT_TRUE(got.base.stillOnDisk());

    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // Kept so that a rewritten file can be given its old modification time back.
    timespec times[2] = {st.st_atim, st.st_mtim};
    struct Case {
        const char* what;
        std::string content;
        bool keepTime;
    } cases[] = {
        {"same bytes, time kept", "one\ntwo\n", true},
        {"same size and time, other bytes", "one\nTWO\n", true},
        {"other size", "one\n", true},
        {"same bytes, newer time", "one\ntwo\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(file, c.content);
        if (c.keepTime)
            ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        else {
            timespec later[2] = {st.st_atim, {st.st_mtim.tv_sec + 5, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
        }
        // Unchanged means the same bytes and the same time. The second case has equal size and
        // time, so the content has to be compared as well.
        EXPECT_EQ(got.base.stillOnDisk(), c.content == "one\ntwo\n" && c.keepTime);
    }
    unlink(file.c_str());
    EXPECT_FALSE(got.base.stillOnDisk()) << "a removed file";
    EXPECT_TRUE(JournalBase().stillOnDisk()) << "a new document has no file to change";
}

TEST_F(JournalTest, JournalsAreNamedPerDocumentAndRefuseAnotherDocument) {
    std::string a = path("a.txt"), b = path("sub/a.txt");
    EXPECT_NE(Journal::pathFor(a), Journal::pathFor(b)) << "same name, other folder";
    // The path is brought to one form first, so "/./" does not give a second journal for the same
    // file.
    EXPECT_EQ(Journal::pathFor(a), Journal::pathFor(dir_ + "/./a.txt"));
    // rfind from position 0 finding 0 means "starts with". The document's own name leads, and what
    // follows the dash keeps same names in other folders apart.
    EXPECT_EQ(Journal::pathFor(a).rfind(Journal::folder() + "/a.txt-", 0), 0u)
        << Journal::pathFor(a);
    {
        Journal j;
        ASSERT_EQ(j.start(a, JournalBase()), JournalStatus::written);
    }
    JournalContents c;
    std::string why;
    // The fourth argument names the document the caller wants. The journal itself says whose it
    // is, so b is refused even though the path given is right for a.
    EXPECT_TRUE(readJournal(Journal::pathFor(a), &c, &why, &a)) << why;
    EXPECT_FALSE(readJournal(Journal::pathFor(a), &c, &why, &b));
    EXPECT_NE(why.find("belongs to another file"), std::string::npos) << why;
}

TEST_F(JournalTest, FolderAndFilesArePrivate) {
    // With no mask, the modes checked are those the journal asks for itself. The mask is put back
    // before the first assertion, which could leave the test early.
    mode_t mask = umask(0);
    Journal j;
    JournalStatus s = j.start("", JournalBase());
    umask(mask);
    ASSERT_EQ(s, JournalStatus::written);
    struct stat st;
    ASSERT_EQ(stat(Journal::folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(j.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(JournalTest, UnsafeFoldersAndFilesAreRefused) {
    std::string p = writeCommands(sampleCommands());
    std::string state = dir_ + "/state";
    std::string journals = Journal::folder();
    std::string other = path("elsewhere");
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    // Each spoil is undone by its mend, because all cases share one journal; the read after mend
    // proves that it came through unharmed.
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* reason;
    } cases[] = {
        {"the journal is a link",
         [&] {
             rename(p.c_str(), (other + "/j").c_str());
             symlink((other + "/j").c_str(), p.c_str());
         },
         [&] {
             unlink(p.c_str());
             rename((other + "/j").c_str(), p.c_str());
         },
         "is a symbolic link"},
        {"the journal is another user's", [&] { ASSERT_EQ(chown(p.c_str(), kNobody, kNobody), 0); },
         [&] { ASSERT_EQ(chown(p.c_str(), 0, 0), 0); }, "belongs to another user"},
        {"the journals' folder is a link",
         [&] {
             rename(journals.c_str(), (other + "/journals").c_str());
             symlink((other + "/journals").c_str(), journals.c_str());
         },
         [&] {
             unlink(journals.c_str());
             rename((other + "/journals").c_str(), journals.c_str());
         },
         "is a symbolic link"},
        {"the journals' folder is another user's",
         [&] { ASSERT_EQ(chown(journals.c_str(), kNobody, kNobody), 0); },
         [&] { ASSERT_EQ(chown(journals.c_str(), 0, 0), 0); }, "belongs to another user"},
        {"the state folder is another user's",
         [&] { ASSERT_EQ(chown(state.c_str(), kNobody, kNobody), 0); },
         [&] { ASSERT_EQ(chown(state.c_str(), 0, 0), 0); }, "belongs to another user"},
        {"the file is no journal", [&] { put(p + ".keep", get(p)), put(p, "hello\n"); },
         [&] { rename((p + ".keep").c_str(), p.c_str()); }, "not a recovery journal"},
    };
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        read(p, false);
        EXPECT_NE(why_.find(c.reason), std::string::npos) << why_;
        // The word "folder" in what selects the cases where starting a journal must fail too, so a
        // new case's wording matters.
        if (std::string(c.what).find("folder") != std::string::npos) {
            Journal j;
            EXPECT_EQ(j.start("", JournalBase()), JournalStatus::failed);
            EXPECT_NE(j.error().find(c.reason), std::string::npos) << j.error();
            EXPECT_EQ(j.commit(0), JournalStatus::off);
        }
        c.mend();
        read(p, true);
    }
}

TEST_F(JournalTest, AJournalInUseIsNeitherReadNorTakenOver) {
    Journal live;
    ASSERT_EQ(live.start("", JournalBase()), JournalStatus::written);
    read(live.path(), false);
    EXPECT_NE(why_.find("in use by another running editor"), std::string::npos) << why_;
    Journal second;
    EXPECT_EQ(second.start("", JournalBase()), JournalStatus::failed);
    EXPECT_EQ(live.commit(0), JournalStatus::written) << "the first goes on";
}

TEST_F(JournalTest, AFailedWriteIsSaidOnceAndLeavesTheJournalWhole) {
    Journal j;
    ASSERT_EQ(j.start("", JournalBase()), JournalStatus::written);
    j.stage(change(JournalKind::insert, 0, 0, "kept"));
    ASSERT_EQ(j.commit(0), JournalStatus::written);
    std::string before = get(j.path());
    // The next command's write fails 10 bytes in, so a torn piece reaches the file before the
    // error.
    faults::failWritesAt(j.path(), static_cast<off_t>(j.bytes()) + 10);
    j.stage(change(JournalKind::insert, 1, 0, "lost"));
    EXPECT_EQ(j.commit(1), JournalStatus::failed);
    EXPECT_NE(j.error().find("Can't write the journal"), std::string::npos) << j.error();
    j.stage(change(JournalKind::insert, 2, 0, "lost too"));
    // A failure is returned once; later commits answer off, so the caller can report it without
    // repeating itself.
    EXPECT_EQ(j.commit(2), JournalStatus::off) << "said once";
    faults::clear();
    EXPECT_EQ(get(j.path()), before) << "the torn command was cut";
    // reset begins the journal anew and ends the off state.
    EXPECT_EQ(j.reset("", JournalBase()), JournalStatus::written) << "a save starts afresh";
    EXPECT_EQ(j.commit(0), JournalStatus::written);
}

TEST_F(JournalTest, AStateFolderThatCannotBeMadeFailsOnce) {
    put(path("file"), "x");
    // A folder under a plain file cannot be made even by root, unlike one that is merely
    // write-protected.
    setenv("KESTO_STATE", path("file/state").c_str(), 1);
    Journal j;
    EXPECT_EQ(j.start("", JournalBase()), JournalStatus::failed);
    EXPECT_NE(j.error().find("state folder"), std::string::npos) << j.error();
    j.stage(change(JournalKind::insert, 0, 0, "x"));
    EXPECT_EQ(j.commit(0), JournalStatus::off);
}

// A document as the integration keeps one: lines, undo records, clean mark.
struct Model {
    std::vector<std::string> lines;
    std::vector<UndoRecord> history;
    // The snapshot holds views into this Model, not copies, so the Model must stay unchanged until
    // compact returns.
    JournalSnapshot snapshot(int row) const {
        JournalSnapshot s;
        s.lineCount = lines.size();
        s.line = [this](size_t i) { return std::string_view(lines[i]); };
        s.history = &history;
        s.cleanDepth = 1;
        s.currentRow = row;
        return s;
    }
    // Counts a line end per line, as the text file's size does.
    uint64_t bytes() const {
        uint64_t n = 0;
        for (const std::string& l : lines) n += l.size() + 1;
        return n;
    }
};

TEST_F(JournalTest, CompactionStartsPastTwiceTheDocumentAndKeepsTextAndHistory) {
    Model doc;
    for (int i = 0; i < 2000; ++i) doc.lines.push_back("line " + std::to_string(i) + " of text");
    auto j = std::make_unique<Journal>();
    ASSERT_EQ(j->start("", JournalBase(), nullptr), JournalStatus::written);
    int commits = 0;
    // Every edit lengthens its row by one byte, so the limit rises by two while the journal grows
    // by a whole record.
    while (!j->wantsCompaction(doc.bytes())) {
        ASSERT_LT(commits, 100000);
        int row = commits % 2000;
        JournalChange c = change(JournalKind::edit, row, 0, doc.lines[row], doc.lines[row] + "!");
        doc.lines[row] = c.newText;
        doc.history.push_back(toUndoRecord(c));
        j->stage(c);
        ASSERT_EQ(j->commit(row), JournalStatus::written);
        ++commits;
    }
    EXPECT_GT(j->bytes(), 2 * doc.bytes());
    // The overshoot is at most the last command, far less than 1024 bytes for such short rows.
    EXPECT_LT(j->bytes(), 2 * doc.bytes() + 1024) << "it asked as soon as it passed";
    ASSERT_EQ(j->compact(doc.snapshot(7)), JournalStatus::written) << j->error();
    EXPECT_FALSE(j->wantsCompaction(doc.bytes())) << "not again at once";
    // Committed after the snapshot and not applied to doc, so the lines read back are the
    // snapshot's and this command comes apart from them.
    JournalCommand after{{change(JournalKind::remove, 0, 0, doc.lines[0])}, 0};
    j->stage(after.changes[0]);
    ASSERT_EQ(j->commit(0), JournalStatus::written);
    std::string p = j->path();
    // This is unique_ptr's reset, not Journal's: it closes the file and leaves it in place.
    j.reset();  // as a kill closes it

    JournalContents got = read(p);
    ASSERT_TRUE(got.hasSnapshot);
    ASSERT_EQ(got.lines.size(), doc.lines.size());
    for (size_t i = 0; i < doc.lines.size(); ++i) ASSERT_EQ(got.lines.text(i), doc.lines[i]) << i;
    ASSERT_EQ(got.history.size(), doc.history.size());
    for (size_t i = 0; i < doc.history.size(); ++i) {
        EXPECT_EQ(got.history[i].kind, doc.history[i].kind);
        EXPECT_EQ(got.history[i].row, doc.history[i].row);
        EXPECT_EQ(got.history[i].text, doc.history[i].text);
    }
    EXPECT_EQ(got.cleanDepth, 1);
    EXPECT_EQ(got.snapshotRow, 7);
    expectCommands(got.commands, {after}, 1);
    EXPECT_EQ(entries(Journal::folder()), std::vector<std::string>{"new-document.journal"});
}

TEST_F(JournalTest, ACompactionThatFailsMidwayLeavesTheOldJournal) {
    Model doc;
    // 20,000 rows of 22 bytes and a line end make 460,000 bytes, against a limit of 65,536.
    for (int i = 0; i < 20000; ++i) doc.lines.push_back("a line of the document");
    std::vector<JournalCommand> commands = sampleCommands();
    std::string p = writeCommands(commands);
    std::string before = get(p);
    // The snapshot is far larger than the limit: its write stops part-way.
    int status = exitStatusUnderFileSizeLimit(64 * 1024, [&] {
        // The exit code tells how far it got: 1 for reading, 2 for resuming, 3 for a compaction
        // that did not fail, 4 for a journal that went off.
        Journal j;
        JournalContents c;
        std::string why;
        if (!readJournal(p, &c, &why)) return 1;
        if (j.resume("", c) != JournalStatus::written) return 2;
        if (j.compact(doc.snapshot(0)) != JournalStatus::failed) return 3;
        // A failed compaction must not turn the journal off: the old file is whole and can take
        // further commands.
        return j.isOff() ? 4 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(get(p), before);
    EXPECT_EQ(entries(Journal::folder()), std::vector<std::string>{"new-document.journal"})
        << "no staged file left";
}

TEST_F(JournalTest, ResumingCutsATornTailAndAppendsAfterTheRecoveredCommands) {
    std::vector<JournalCommand> commands = sampleCommands();
    std::vector<uint64_t> ends;
    std::string p = writeCommands(commands, &ends);
    // Leaves the second command whole and 5 bytes of the third behind it.
    put(p, get(p).substr(0, ends[2] + 5));
    JournalContents c = read(p);
    ASSERT_EQ(c.commands.size(), 2u);
    {
        Journal j;
        // resume has to cut those 5 bytes. A command appended behind them would be lost, as
        // reading stops at the first damaged record.
        ASSERT_EQ(j.resume("", c), JournalStatus::written) << j.error();
        j.stage(commands[2].changes[0]);
        ASSERT_EQ(j.commit(commands[2].currentRow), JournalStatus::written);
    }
    expectCommands(read(p).commands, commands, 3);
}

TEST_F(JournalTest, ResetRemoveAndKeepAsideEndTheOldChanges) {
    std::string file = path("doc.txt");
    put(file, "x\n");
    JournalBase base;
    ASSERT_TRUE(JournalBase::ofFile(file, &base));
    Journal j;
    ASSERT_EQ(j.start("", JournalBase()), JournalStatus::written);
    j.stage(change(JournalKind::insert, 0, 0, "x"));
    ASSERT_EQ(j.commit(0), JournalStatus::written);

    // Saved as doc.txt: the new document's journal gives way to the file's.
    ASSERT_EQ(j.reset(file, base), JournalStatus::written);
    EXPECT_EQ(j.path(), Journal::pathFor(file));
    // The old new-document.journal must be gone, or it would go on offering changes that are
    // already saved.
    EXPECT_EQ(leftJournals(), std::vector<std::string>{j.path()});
    j.stage(change(JournalKind::edit, 0, 0, "x", "y"));
    ASSERT_EQ(j.commit(0), JournalStatus::written);

    std::string aside;
    ASSERT_TRUE(j.keepAside(&aside));
    EXPECT_EQ(aside.rfind(Journal::pathFor(file) + ".declined-", 0), 0u) << aside;
    EXPECT_TRUE(leftJournals().empty()) << "a declined journal is not offered again";
    JournalContents kept;
    std::string why;
    ASSERT_TRUE(readJournal(aside, &kept, &why)) << why;
    EXPECT_EQ(kept.commands.size(), 1u);

    ASSERT_EQ(j.start(file, base), JournalStatus::written);
    ASSERT_TRUE(j.remove());
    EXPECT_EQ(entries(Journal::folder()),
              std::vector<std::string>{aside.substr(aside.rfind('/') + 1)});
    EXPECT_EQ(j.commit(0), JournalStatus::off) << "nothing to write to";
}

TEST_F(JournalTest, ADamagedSnapshotIsRefusedAndADamagedTailDropped) {
    Model doc;
    for (int i = 0; i < 50; ++i) doc.lines.push_back("row " + std::to_string(i));
    UndoRecord r;
    r.kind = undoDelete;
    r.row = 3;
    r.text = "gone";
    doc.history.push_back(r);
    uint64_t snapshotEnd = 0, end = 0;
    std::string p;
    {
        Journal j;
        ASSERT_EQ(j.start("", JournalBase(), nullptr), JournalStatus::written);
        uint64_t header = j.bytes();
        ASSERT_EQ(j.compact(doc.snapshot(2)), JournalStatus::written);
        snapshotEnd = j.bytes();
        j.stage(change(JournalKind::insert, 0, 0, "tail"));
        ASSERT_EQ(j.commit(0), JournalStatus::written);
        end = j.bytes();
        p = j.path();
        ASSERT_GT(snapshotEnd, header);
    }
    std::string whole = get(p);
    ASSERT_EQ(whole.size(), end);
    // The offsets sit on both sides of snapshotEnd: the snapshot's last byte is at snapshotEnd -
    // 1, and the first command starts at snapshotEnd.
    struct Case {
        const char* what;
        uint64_t at;
        bool refused;
    } cases[] = {
        {"a byte early in the snapshot", 60, true},
        {"inside the lines", snapshotEnd / 2, true},
        {"the snapshot's last byte", snapshotEnd - 1, true},
        {"the tail's first byte", snapshotEnd, false},
        {"the tail's last byte", end - 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = whole;
        damaged[c.at] = static_cast<char>(damaged[c.at] ^ 1);
        put(p, damaged);
        JournalContents got = read(p, !c.refused);
        // After a compaction the snapshot is the text the commands build on, so without it nothing
        // can be recovered and the file is refused. A damaged command costs itself and what
        // follows.
        if (c.refused) {
            EXPECT_NE(why_.find("copy of the text is damaged"), std::string::npos) << why_;
        } else {
            EXPECT_EQ(got.lines.size(), doc.lines.size());
            EXPECT_TRUE(got.commands.empty()) << "the damaged command is dropped";
            EXPECT_EQ(got.validBytes, snapshotEnd);
        }
    }
}

// A kill at any moment keeps every command that commit acknowledged, in
// order, and nothing but whole commands.
TEST_F(JournalTest, AKilledWriterKeepsEveryAcknowledgedCommand) {
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            Journal j;
            // _exit leaves the child without running the test program's own exit work or this
            // fixture's TearDown.
            if (j.start("", JournalBase()) != JournalStatus::written) _exit(1);
            for (int i = 0;; ++i) {
                // The length goes from 0 to 299 and round again, so a mixed-up or cut text shows
                // by its length.
                j.stage(change(JournalKind::insert, i, 0, std::string(i % 300, 'a')));
                // Commands 0, 3, 6 and so on hold two changes, so half a command would show in the
                // count.
                if (i % 3 == 0) j.stage(change(JournalKind::insertGroup, 0, 1));
                if (j.commit(i) != JournalStatus::written) _exit(1);
                // Sent after commit has returned, so a number in the pipe means that its command
                // must survive.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
        // With the parent's own write end open, read would never report the end after the child is
        // dead.
        close(fds[1]);
        // The number to wait for goes from 5 in run 0 to 5 + 11 * 17 = 192 in run 11.
        int acknowledged = -1, got = 0;
        // Let it run for a run-dependent number of commands, then kill it
        // while it is writing the next ones.
        while (acknowledged < 5 + run * 17 && ::read(fds[0], &got, sizeof got) == sizeof got)
            acknowledged = got;
        kill(child, SIGKILL);
        int status = 0;
        // Once the child is reaped, the pipe holds its last acknowledgements, which the next loop
        // reads out; missing them would weaken the check below.
        waitpid(child, &status, 0);
        while (::read(fds[0], &got, sizeof got) == sizeof got) acknowledged = got;
        close(fds[0]);
        // Shows that the signal ended it, and not an _exit(1) after a failed journal call.
        ASSERT_TRUE(WIFSIGNALED(status));
        JournalContents c = read(Journal::pathFor(""));
        // Commands count from 0, so acknowledged n means n + 1 commands. There may be one more,
        // committed but killed before it was acknowledged.
        ASSERT_GE(static_cast<int>(c.commands.size()), acknowledged + 1);
        for (size_t i = 0; i < c.commands.size(); ++i) {
            const JournalCommand& cmd = c.commands[i];
            ASSERT_EQ(cmd.currentRow, static_cast<int>(i));
            ASSERT_EQ(cmd.changes.size(), i % 3 == 0 ? 2u : 1u) << i;
            EXPECT_EQ(cmd.changes[0].text, std::string(i % 300, 'a')) << i;
        }
    }
}

}  // namespace
