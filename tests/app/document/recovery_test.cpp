/*
 * Edits documents, ends the keeper or the whole editor without a save, and checks that what is
 * left on disk gives the work back. The keeper tests work by hand: a test changes the text,
 * records the change for undo and calls commit, which brings the journal up to date; recover then
 * drops that keeper and lets a new one read the journal into a second document, to be compared
 * with the first. The editor tests take the same path through start-up, menus and the answer to a
 * dialog. Both runs of a test meet only on disk, in the text file, the journal and the journal's
 * copy, so what one pass leaves there can change the next.
 */
#include "app/document/recovery.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/recoveryoffer.h"
#include "app/document/textfile.h"
#include "tests/app/editor_harness.h"
#include "tests/support/faults.h"

namespace {

std::vector<std::string> textOf(const Document& d) {
    std::vector<std::string> out;
    for (size_t i = 0; i < d.size(); ++i) out.push_back(d.string(static_cast<int>(i)));
    return out;
}

// Lists a folder in sorted order, since readdir promises none and callers pick names by index.
// Names that begin with a dot are left out, which also drops the "." and ".." entries. A folder
// that can't be opened gives an empty list, the same as an empty folder.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // The copies beside their journals are not journals.
            bool copy = name.size() > 5 && name.compare(name.size() - 5, 5, ".copy") == 0;
            if (name[0] != '.' && !copy) out.push_back(name);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Histories are equal only when the same records stand in the same order, old texts included; a
// difference in any one of the four fields would make a later undo behave differently.
bool sameHistory(const std::vector<UndoRecord>& a, const std::vector<UndoRecord>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].row != b[i].row || a[i].count != b[i].count ||
            a[i].text != b[i].text)
            return false;
    return true;
}

}  // namespace

// The keeper beside a document of its own, as the editor has it, and a
// second document recovered from what it wrote.
class RecoveryKeeperTest : public HeadlessTest {
protected:
    // Puts the same rows on disk and in the document, then sets a new keeper beside it. A row is
    // added only at its line end, so bytes must end in one: "a\nb\n" gives the rows a and b, while
    // the b of "a\nb" would be in the file but not in the document.
    void open(const std::string& bytes) {
        writeFile("doc.txt", bytes);
        LineStore lines;
        std::string line;
        for (char c : bytes) {
            if (c != '\n') {
                line += c;
                continue;
            }
            lines.append(line);
            line.clear();
        }
        doc.replace(std::move(lines), path("doc.txt"));
        keeper = std::make_unique<RecoveryKeeper>(
            doc, [this] { return row; }, [this](const std::string& t) { told.push_back(t); });
    }
    // What a next start recovers; the keeper of this run is gone as a
    // killed editor's is.
    bool recover(Document& into, RecoveryKeeper::Result* result, std::string* why) {
        std::string left = Journal::pathFor(path("doc.txt"));
        // The old keeper has to go before the new one reads the journal, as a live keeper holds
        // its journal in use. Nothing is saved or discarded first, so the journal stays as the
        // last commit left it.
        keeper.reset();
        RecoveryKeeper next(
            into, [] { return 0; }, nullptr);
        // The receiving document takes the file's name but no rows, so any text found in it
        // afterwards came from the recovery.
        into.replace(LineStore(), path("doc.txt"));
        // The new keeper ends with this return, while the recovered document lives on in the
        // caller, which can still read it and undo in it.
        return next.recover(left, result, why);
    }

    // recover, failing with the reason it gives.
    ::testing::AssertionResult recoverInto(Document& into,
                                           RecoveryKeeper::Result* result = nullptr) {
        RecoveryKeeper::Result unused;
        std::string why;
        if (!recover(into, result ? result : &unused, &why))
            return ::testing::AssertionFailure() << why;
        return ::testing::AssertionSuccess();
    }

    // Declared before the keeper that works on it: members are destroyed in reverse order, so the
    // keeper is gone before its document is.
    Document doc;
    std::unique_ptr<RecoveryKeeper> keeper;
    // The keeper asks for this through its callback, so a test sets it before commit for the
    // journal to carry it.
    int row = 0;
    // Collects what the keeper tells the person; an empty list after a commit means that it had
    // nothing to report.
    std::vector<std::string> told;
};

TEST_F(RecoveryKeeperTest, ReplayGivesBackTheTextTheHistoryAndTheRow) {
    // Each case: commands on "a b c d", each committed as the end of an
    // event commits it; the recovered document must equal the edited one.
    struct Case {
        const char* what;
        std::vector<std::function<void(Document&)>> commands;
    };
    // The old text is read before setText replaces it, because the undo record has to hold what an
    // undo puts back.
    auto edit = [](size_t r, const char* t) {
        return [r, t](Document& d) {
            std::string old = d.string(static_cast<int>(r));
            d.setText(r, t);
            d.record(undoEdit, static_cast<int>(r), 0, old);
        };
    };
    // Unlike an edit's record, which holds the text replaced, this one holds the text put in, and
    // it follows the change.
    auto insertThenRecord = [](size_t at, const char* t) {
        return [at, t](Document& d) {
            d.insert(at, t);
            d.record(undoInsert, static_cast<int>(at), 0, t);
        };
    };
    auto undo = [](Document& d) { d.undo(); };
    auto eraseRecorded = [](size_t a, size_t b) {
        return [a, b](Document& d) { d.eraseRecorded(a, b); };
    };
    auto upper = [](Document& d) {
        d.rewrite(0, d.size(), [](const std::string& s) {
            std::string u = s;
            for (char& c : u) c = static_cast<char>(toupper(c));
            return u;
        });
    };
    auto insertRecorded = [](Document& d) {
        LineStore l;
        l.append("x");
        l.append("y");
        d.insertRecorded(1, std::move(l));
    };
    // The pair record comes last, after the two it joins, so that one undo takes back both the
    // removal and the insertion.
    auto paired = [](Document& d) {
        // A move: rows out and in again, undone as one.
        d.eraseRecorded(0, 1);
        LineStore l;
        l.append("a");
        d.insertRecorded(2, std::move(l));
        d.record(undoPair, 0, 0, std::string());
    };
    auto unrecorded = [](Document& d) { d.setText(0, "no record"); };
    // The last case passes below the journal's starting point: row 0 becomes 1, the first undo
    // gives a back, the second uses up the older record and turns row 3 from d into "old d", and
    // the edit then makes it D. The journal must carry an undo of a record made before it was
    // begun.
    const Case cases[] = {
        {"one edit", {edit(1, "B")}},
        {"edits and an undo", {edit(1, "B"), edit(2, "C"), undo}},
        {"undo past the base", {undo}},
        {"an insert shown before its record", {insertThenRecord(4, "e")}},
        {"rows removed as a group", {eraseRecorded(1, 3), edit(0, "A")}},
        {"a conversion and its undo", {upper, undo, upper}},
        {"rows inserted as a group, undone", {insertRecorded, undo, insertRecorded}},
        {"a pair undone in one step", {paired, paired, undo}},
        {"a change without a record is written whole", {edit(1, "B"), unrecorded}},
        {"an undo of everything, then more", {edit(0, "1"), undo, undo, edit(3, "D")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open("a\nb\nc\nd\n");
        // Some history from before the journal began.
        doc.record(undoEdit, 3, 0, "old d");
        // Saving after the older record makes the present text the clean one while the history is
        // not empty, so the recovered history must include a record that no journaled command
        // made.
        doc.saved(path("doc.txt"), Document::Save::quiet);
        for (size_t k = 0; k < c.commands.size(); ++k) {
            c.commands[k](doc);
            // Gives the commits different rows, 0, 1, 2 and so on, and the remainder keeps them
            // inside a document that may have shrunk. The value of the last command stays in the
            // field and is what the recovery must report.
            row = static_cast<int>(k % doc.size());
            keeper->commit();
        }
        Document back;
        RecoveryKeeper::Result result;
        ASSERT_TRUE(recoverInto(back, &result));
        EXPECT_EQ(textOf(back), textOf(doc));
        EXPECT_TRUE(sameHistory(back.undoStack(), doc.undoStack()));
        // A mark above the history is reached no more than none is.
        auto reachable = [](const Document& d) {
            // Turns unreachable marks into one value so that they compare equal: a mark of 3 over
            // 2 records becomes -1, while a mark of 2 stays 2.
            return d.cleanDepth() > static_cast<int64_t>(d.undoStack().size()) ? -1
                                                                               : d.cleanDepth();
        };
        EXPECT_EQ(reachable(back), reachable(doc));
        EXPECT_EQ(result.row, row);
        EXPECT_FALSE(result.baseChanged);
        EXPECT_TRUE(back.isModified());
        // Undo goes on alike in both.
        while (doc.undo()) {
            ASSERT_TRUE(back.undo());
            EXPECT_EQ(textOf(back), textOf(doc));
        }
        EXPECT_FALSE(back.undo());
        EXPECT_TRUE(told.empty());
    }
}

TEST_F(RecoveryKeeperTest, TheJournalLivesOnlyWhileTheTextDiffersFromItsFile) {
    open("a\nb\n");
    std::string journal = Journal::pathFor(path("doc.txt"));
    keeper->commit();
    EXPECT_FALSE(keeper->journal().isOpen()) << "no change, no journal";
    doc.setText(0, "A");
    doc.record(undoEdit, 0, 0, "a");
    keeper->commit();
    EXPECT_TRUE(keeper->journal().isOpen());
    EXPECT_TRUE(access(journal.c_str(), F_OK) == 0);
    // No commit stands between this call and the check, so the save itself has to reach the keeper
    // and remove the journal. The replace further down is held to the same.
    doc.saved(path("doc.txt"), Document::Save::quiet);
    EXPECT_FALSE(access(journal.c_str(), F_OK) == 0) << "a save ends it";
    doc.setText(1, "B");
    doc.record(undoEdit, 1, 0, "b");
    keeper->commit();
    EXPECT_TRUE(access(journal.c_str(), F_OK) == 0) << "the next change starts another";
    doc.replace(LineStore(), std::string());
    EXPECT_FALSE(access(journal.c_str(), F_OK) == 0) << "New or Open ends it";
}

TEST_F(RecoveryKeeperTest, AJournalLeftIsSetAsideNotOverwritten) {
    open("a\n");
    doc.setText(0, "left");
    doc.record(undoEdit, 0, 0, "a");
    keeper->commit();
    // Ending the keeper leaves the journal on disk, since the changed text was not saved.
    keeper.reset();
    std::string journal = Journal::pathFor(path("doc.txt"));
    Document again;
    LineStore lines;
    lines.append("a");
    again.replace(std::move(lines), path("doc.txt"));
    RecoveryKeeper next(
        again, [] { return 0; }, nullptr);
    // The journal left behind is known before any change is made; it is moved only when the first
    // commit needs its place.
    EXPECT_EQ(next.leftJournal(), journal);
    again.setText(0, "new");
    again.record(undoEdit, 0, 0, "a");
    next.commit();
    std::vector<std::string> names = entries(Journal::folder());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[1].find(".declined-"), std::string::npos) << names[1];
    JournalContents kept;
    std::string why;
    ASSERT_TRUE(readJournal(Journal::folder() + "/" + names[1], &kept, &why)) << why;
    ASSERT_EQ(kept.commands.size(), 1u);
    // The text tells the two journals apart: the one set aside must hold "left" from the first
    // run, not "new" from the second.
    EXPECT_EQ(kept.commands[0].changes[0].newText, "left");
}

TEST_F(RecoveryKeeperTest, AFileChangedSinceGivesANewDocument) {
    open("a\nb\n");
    doc.setText(0, "A");
    doc.record(undoEdit, 0, 0, "a");
    keeper->commit();
    writeFile("doc.txt", "a\nb\nwritten elsewhere\n");
    Document back;
    RecoveryKeeper::Result result;
    ASSERT_TRUE(recoverInto(back, &result));
    EXPECT_TRUE(result.baseChanged);
    EXPECT_EQ(textOf(back), (std::vector<std::string>{"A", "b"}));
    // The recovered text has two rows and the file now has three, so the text comes back without
    // the file's name and the file is left as it was found.
    EXPECT_EQ(back.fileName(), "");
    ASSERT_TRUE(back.undo());
    EXPECT_EQ(textOf(back), (std::vector<std::string>{"a", "b"}));
    EXPECT_NE(result.aside.find(".declined-"), std::string::npos);
    EXPECT_EQ(readFile("doc.txt"), "a\nb\nwritten elsewhere\n");
}

TEST_F(RecoveryKeeperTest, AFileChangedBeforeTheFirstChangeIsNoBaseForIt) {
    // The file the text was read from or saved to changes on disk before
    // the text does: the journal's base is the file as it was then.
    for (bool bySave : {false, true}) {
        SCOPED_TRACE(bySave ? "saved" : "opened");
        std::string file = path("doc.txt");
        open("a\nb\n");
        FileStamp stamp;
        LineStore lines;
        if (bySave) {
            doc.setText(1, "B");
            doc.record(undoEdit, 1, 0, "b");
            keeper->commit();
            // The stamp describes the bytes this save wrote. Handing it to saved lets the document
            // remember that state, whatever happens to the file later.
            ASSERT_TRUE(writeTextLines(
                file, doc.size(), [this](size_t i) { return doc.text(i); }, nullptr, nullptr,
                &stamp));
            doc.saved(file, Document::Save::command, stamp);
        } else {
            ASSERT_TRUE(readTextLines(
                file, [&](std::string_view l) { lines.append(l); }, false, &stamp));
            doc.replace(std::move(lines), file, stamp);
        }
        ASSERT_TRUE(stamp.known);
        std::vector<std::string> before = textOf(doc);
        writeFile("doc.txt", "x\ny\n");
        doc.setText(0, "A");
        doc.record(undoEdit, 0, 0, "a");
        // This first commit begins the journal when the disk already holds x and y. Were the file
        // stamped only now, those rows would pass for the base and the recovery would not see that
        // it had changed.
        keeper->commit();
        Document back;
        RecoveryKeeper::Result result;
        ASSERT_TRUE(recoverInto(back, &result));
        EXPECT_TRUE(result.baseChanged);
        EXPECT_EQ(back.fileName(), "");
        // Expected are A and b after the open, but A and B after the save, whose own edit belongs
        // to the base.
        before[0] = "A";
        EXPECT_EQ(textOf(back), before);
        EXPECT_EQ(readFile("doc.txt"), "x\ny\n");
        // Journals of this pass are removed so that the next one doesn't begin with one left over.
        keeper.reset();
        for (const std::string& j : entries(Journal::folder()))
            unlink((Journal::folder() + "/" + j).c_str());
    }
}

TEST_F(RecoveryKeeperTest, ACopyStandsAsideForASaveAndIsWholeAfterIt) {
    // A text large enough that its copy is still being written when the
    // save begins; the save then ends, or the editor goes in the middle of
    // it (the keeper's end must not wait for a save that never ends).
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += "line " + std::to_string(i) + " of the text\n";
    for (bool saveEnds : {true, false}) {
        SCOPED_TRACE(saveEnds ? "the save ends" : "the editor goes during the save");
        open(bytes);
        doc.setText(0, "changed");
        doc.record(undoEdit, 0, 0, "line 0 of the text");
        keeper->commit();
        std::string journal = keeper->journal().path();
        doc.writingToFile(true);
        if (saveEnds) doc.writingToFile(false);
        // In the second pass the save is still marked as under way here. The keeper must end all
        // the same and leave a whole copy, which is read straight afterwards.
        keeper.reset();
        JournalContents copy;
        std::string why;
        // The copy has the journal's own format, with the full text as a snapshot, so the same
        // reader takes it and all 200000 rows can be counted without the text file.
        ASSERT_TRUE(readJournal(Journal::copyPathFor(journal), &copy, &why)) << why;
        EXPECT_TRUE(copy.hasSnapshot);
        EXPECT_EQ(copy.lines.size(), 200000u);
        Document back;
        ASSERT_TRUE(recoverInto(back));
        EXPECT_EQ(back.string(0), "changed");
        EXPECT_EQ(back.size(), 200000u);
        // The document outlives the pass, so the mark of the unfinished save is taken back once
        // the checks are done.
        if (!saveEnds) doc.writingToFile(false);
        for (const std::string& j : entries(Journal::folder()))
            unlink((Journal::folder() + "/" + j).c_str());
    }
}

TEST_F(RecoveryKeeperTest, ACopyUnderWayOutlivesAKillOfTheEditorsProcessGroup) {
    // The editor, in a group of its own, kills its whole group right after
    // its first change; then the file changes on disk, so that only the
    // copy can give the text back.
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += "line " + std::to_string(i) + " of the text\n";
    // The child has its own copy of the fixture's memory, so its keeper doesn't exist in the
    // parent; what the two share is the folder on disk, where the child leaves the journal and the
    // copy.
    pid_t editor = fork();
    if (editor == 0) {
        // Without a group of its own the child's kill would also hit the test runner, because a
        // process id of 0 addresses the caller's whole group.
        setpgid(0, 0);
        open(bytes);
        doc.setText(0, "changed");
        doc.record(undoEdit, 0, 0, "line 0 of the text");
        keeper->commit();
        kill(0, SIGKILL);
        // Reached only if the kill fails. The child then exits normally, which the WIFSIGNALED
        // check in the parent reports, and _exit keeps it from running the runner's own exit
        // handlers.
        _exit(1);
    }
    ASSERT_GT(editor, 0);
    int status = 0;
    ASSERT_EQ(waitpid(editor, &status, 0), editor);
    ASSERT_TRUE(WIFSIGNALED(status));
    writeFile("doc.txt", "changed on disk\n");
    Document back;
    RecoveryKeeper::Result result;
    ASSERT_TRUE(recoverInto(back, &result));
    EXPECT_TRUE(result.baseChanged);
    EXPECT_EQ(back.size(), 200000u);
    // The first row carries the change and the last is as it was generated, which together with
    // the count shows that the copy came through whole.
    EXPECT_EQ(back.string(0), "changed");
    EXPECT_EQ(back.string(199999), "line 199999 of the text");
}

TEST_F(RecoveryKeeperTest, AJournalThatCannotBeWrittenIsSaidOnceAndEditingGoesOn) {
    open("a\nb\n");
    ASSERT_EQ(mkdir(path("state").c_str(), 0700), 0);
    // The folder may be read but not written, so no journal can be created in it. Three commits
    // fail and one message is expected; the text must still show the last edit, "2".
    ASSERT_EQ(mkdir(Journal::folder().c_str(), 0500), 0);
    for (int k = 0; k < 3; ++k) {
        doc.setText(0, std::to_string(k));
        doc.record(undoEdit, 0, 0, "a");
        keeper->commit();
    }
    // Root writes anywhere: the folder's mode stops only other users.
    if (geteuid() != 0) {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_NE(told[0].find("Can't write the journal"), std::string::npos) << told[0];
    }
    EXPECT_EQ(doc.string(0), "2");
}

class RecoveryOfferTest : public EditorTest {};

TEST_F(RecoveryOfferTest, ASaveCutShortIsOfferedFromItsWholeCopyAtTheNextStart) {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
    writeFile("doc.txt", "old\n");
    std::string target = path("doc.txt");
    // A second hard link makes the save rewrite the file in place instead of putting a new one
    // there, which is how it can end up torn.
    ASSERT_EQ(link(target.c_str(), path("second.txt").c_str()), 0);
    start({target});
    LineStore store;
    for (int i = 0; i < 2000; ++i) store.append("line " + std::to_string(i));
    view().document.replace(std::move(store), target);
    // The rewrite in place is cut part-way: the file is torn.
    faults::failWritesAt(target, 4096);
    EXPECT_FALSE(editor().mainScreen->saveFile(target));
    // Lifted before the next start, which has to write to the same folder and later save to the
    // same file.
    faults::clear();
    ASSERT_NE(readFile("doc.txt"), text);
    resetKesto(true);
    emu::reset();
    // Taken before the second start, so that a dialog from the first run can't be mistaken for the
    // offer.
    size_t mark = traceMark();
    start({target});
    std::string dialog;
    for (const std::string& l : traceSince(mark))
        if (l.rfind("Dialog ", 0) == 0) dialog = l;
    EXPECT_NE(dialog.find("A save of " + target + " was cut short"), std::string::npos) << dialog;
    std::vector<std::string> kept = entries(path("state/kept"));
    ASSERT_EQ(kept.size(), 1u) << "the copy is out of the next save's way";
    run("answer 1");
    EXPECT_EQ(lines(rows()), text);
    EXPECT_TRUE(view().document.isModified());
    // Saving it makes the file whole; the kept copy stays for the person.
    ASSERT_TRUE(editor().mainScreen->saveFile(target));
    EXPECT_EQ(readFile("doc.txt"), text);
    EXPECT_EQ(entries(path("state/kept")).size(), 1u);
}

TEST_F(RecoveryOfferTest, YesAtStartUpShowsTheTextAsItWasAndNoKeepsItAside) {
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        resetKesto();
        emu::reset();
        // Without this the journal of the first answer would still be there in the second pass,
        // where exactly one is expected.
        std::system(("rm -rf '" + path("state") + "'").c_str());
        startOn("a\nb\nc\n");
        menuOn(1, "Edit Line");
        run("type B");
        focusRow(2);
        run("key DOWN");
        // Noted before the reset, because the view it is read from belongs to the run that ends
        // there.
        int selected = view().selectedIndex();
        resetKesto(true);
        emu::reset();
        start({path("doc.txt")});
        ASSERT_EQ(emu::openUi(), "dialog");
        run("answer " + std::to_string(answer));
        if (answer == 1) {
            EXPECT_EQ(rows(), (std::vector<std::string>{"a", "B", "c"}));
            EXPECT_TRUE(view().document.isModified());
            EXPECT_EQ(view().selectedIndex(), selected);
            menuOn(0, "Undo");
            EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "c"}));
        } else {
            EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b", "c"}));
            std::vector<std::string> names = entries(path("state/journals"));
            // After a No the text equals its file again, so no new journal is begun and the
            // declined one is alone in the folder.
            ASSERT_EQ(names.size(), 1u);
            EXPECT_NE(names[0].find(".declined-"), std::string::npos) << names[0];
        }
    }
}

TEST_F(RecoveryKeeperTest, AChangeOfTheWholeTextIsWrittenAsTheTextAndRecovers) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
    open(text);
    doc.setText(0, "first");
    doc.record(undoEdit, 0, 0, "line 0");
    keeper->commit();
    // Every row changes: the changes are not kept in memory, old and new
    // texts, but the text and its history are written instead.
    doc.rewrite(0, doc.size(), [](const std::string& s) { return s + "!"; });
    keeper->commit();
    Document back;
    ASSERT_TRUE(recoverInto(back));
    EXPECT_EQ(textOf(back), textOf(doc));
    ASSERT_TRUE(back.undo());
    EXPECT_EQ(back.string(1), "line 1");
    EXPECT_EQ(back.string(0), "first");
}

TEST_F(RecoveryOfferTest, AFileOpenedLaterIsAskedAboutToo) {
    writeFile("a.txt", "a1\na2\n");
    writeFile("b.txt", "b1\n");
    start({path("a.txt")});
    menuOn(0, "Edit Line");
    run("type A1");
    resetKesto(true);
    emu::reset();
    // Written between the runs so that the second start lists a.txt under Last Opened, from where
    // it can be opened without being the file the editor starts on.
    writeFile("config/kesto.cfg", "RF0=" + path("a.txt") + "\n");
    start({path("b.txt")});
    EXPECT_EQ(emu::openUi(), "") << "b.txt has no journal";
    menuOn(0, "File > Last Opened > " + path("a.txt"));
    ASSERT_EQ(emu::openUi(), "dialog");
    size_t mark = traceMark();
    run("answer 1");
    EXPECT_EQ(rows(), (std::vector<std::string>{"A1", "a2"}));
    EXPECT_TRUE(view().document.isModified());
    // After the answer the recovered text should simply appear; a further message to the person
    // fails the test.
    for (const std::string& l : traceSince(mark))
        if (l.rfind("Message", 0) == 0) ADD_FAILURE() << l;
}

TEST_F(RecoveryOfferTest, ANewDocumentsJournalIsOfferedWhenNoFileIsGiven) {
    start();
    menuOn(0, "Edit Line");
    run("type typed before the kill");
    resetKesto(true);
    emu::reset();
    // Started on a file, the editor leaves it alone.
    writeFile("other.txt", "other\n");
    start({path("other.txt")});
    EXPECT_EQ(emu::openUi(), "");
    resetKesto(true);
    emu::reset();
    start();
    ASSERT_EQ(emu::openUi(), "dialog");
    run("answer 1");
    EXPECT_EQ(rows(), (std::vector<std::string>{"typed before the kill"}));
    EXPECT_EQ(editor().mainScreen->fileName(), "");
}

// Memory that runs out while a command runs: whether the fault lands in the
// command (which then fails whole) or in the keeper (which then writes the
// whole text), the document is never half changed and the journal recovers
// exactly what the person sees.
TEST_F(RecoveryKeeperTest, MemoryThatRunsOutNeverLeavesTheJournalBehindTheText) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += "row " + std::to_string(i) + "\n";
    int keeperFaults = 0;
    // Each pass lets one more allocation through before the fault: pass 0 fails the first, pass 1
    // the second. This moves the fault from the insert on into the keeper, and the loop ends with
    // the first pass that meets no fault; 64 is only an upper limit.
    for (int skip = 0; skip < 64; ++skip) {
        SCOPED_TRACE("allocation " + std::to_string(skip + 1) + " fails");
        open(text);
        doc.setText(0, "first");
        doc.record(undoEdit, 0, 0, "row 0");
        keeper->commit();
        LineStore lines;
        for (int i = 0; i < 40000; ++i) lines.append("new " + std::to_string(i));
        // Set after the new rows are built, so their own allocations are not counted and the fault
        // can land only in the insert or the commit.
        faults::failAllocation(1u << 20, skip);
        bool inserted = doc.insertRecorded(2, std::move(lines));
        keeper->commit();
        bool failed = faults::allocationFailed();
        // Lifted before the checks, the repeated commit and the recovery, which need memory
        // themselves.
        faults::clear();
        // The insert is whole or absent: 4 rows and 40000 new ones, or the 4 alone.
        EXPECT_EQ(doc.size(), inserted ? 40004u : 4u);
        // The insert succeeded although an allocation failed, so the fault struck in the keeper's
        // commit.
        if (failed && inserted) ++keeperFaults;
        if (!told.empty()) {
            // The write itself ran short: said, and made good at the next
            // commit.
            EXPECT_NE(told.back().find("Not enough memory"), std::string::npos) << told.back();
            told.clear();
            keeper->commit();
        }
        EXPECT_TRUE(told.empty());
        Document back;
        ASSERT_TRUE(recoverInto(back));
        EXPECT_EQ(textOf(back), textOf(doc));
        EXPECT_TRUE(sameHistory(back.undoStack(), doc.undoStack()));
        if (!failed) break;
    }
    // Guards against passing without a test of the keeper, as would happen if each fault had
    // landed in the insert.
    EXPECT_GT(keeperFaults, 0) << "no fault reached the keeper";
}

// Two editors on one file: the second one's changes never take the first
// one's live journal away.
TEST_F(RecoveryKeeperTest, ASecondEditorOnTheSameFileLeavesTheFirstOnesJournal) {
    open("a\nb\n");
    doc.setText(0, "first editor");
    doc.record(undoEdit, 0, 0, "a");
    keeper->commit();
    Document other;
    LineStore lines;
    lines.append("a");
    lines.append("b");
    other.replace(std::move(lines), path("doc.txt"));
    // Declared outside the block because the second keeper reports into it and the list is read
    // after that keeper has gone.
    std::vector<std::string> toldOther;
    {
        RecoveryKeeper second(
            other, [] { return 1; }, [&](const std::string& t) { toldOther.push_back(t); });
        other.setText(1, "second editor");
        other.record(undoEdit, 1, 0, "b");
        second.commit();
    }
    ASSERT_EQ(toldOther.size(), 1u);
    EXPECT_NE(toldOther[0].find("in use"), std::string::npos) << toldOther[0];
    doc.setText(1, "still the first");
    doc.record(undoEdit, 1, 0, "b");
    keeper->commit();
    Document back;
    ASSERT_TRUE(recoverInto(back));
    // The journal must hold both edits of the first editor, "first editor" and "still the first",
    // and nothing of the second one's row.
    EXPECT_EQ(textOf(back), textOf(doc));
}
