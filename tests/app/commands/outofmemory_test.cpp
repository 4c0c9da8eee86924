// Commands that run out of memory part-way: each allocation of a command
// fails in turn, and after every failure the document (its rows, history,
// changed mark and current row) is as before, the person was told once,
// and the next try goes through whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/callbacks.h"
#include "app/document/recovery.h"
#include "app/screen/menuactions.h"
#include "tests/app/editor_harness.h"
#include "tests/support/faults.h"

namespace {

// What a failed command must leave as it found it.
struct State {
    std::vector<std::string> rows;
    std::vector<std::tuple<int, int, int, std::string>> history;
    bool modified;
    int current;
    int selected;
    bool operator==(const State& o) const {
        return rows == o.rows && history == o.history && modified == o.modified &&
               current == o.current && selected == o.selected;
    }
    bool operator!=(const State& o) const { return !(*this == o); }
};

// Where two texts part, for a readable failure: "" when they are alike.
std::string difference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a == b) return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    auto at = [i](const std::vector<std::string>& v) {
        return i < v.size() ? "\"" + v[i].substr(0, 40) + "\"" : std::string("none");
    };
    return std::to_string(a.size()) + " rows against " + std::to_string(b.size()) + ", row " +
           std::to_string(i) + ": " + at(a) + " against " + at(b);
}

class OutOfMemoryTest : public EditorTest {
protected:
    void TearDown() override {
        faults::clear();
        EditorTest::TearDown();
    }

    static State state() {
        State s{rows(),
                {},
                view().document.isModified(),
                view().currentItem.index(),
                view().selectedIndex()};
        for (const UndoRecord& r : view().document.undoStack())
            s.history.emplace_back(r.kind, r.row, r.count, r.text);
        return s;
    }

    // Row row current and focused, as holding OK on it leaves it.
    static void on(int row) {
        focusRow(row);
        view().currentItem = RowRef::at(row);
    }
    static void choose(int action, int row) {
        on(row);
        menu_handler(action);
    }

    // Three level-1 rows A, B, C; A and B with n children each that hold
    // a letter outside ASCII, for the conversions; C is long, for the line
    // editor's buffer.
    void startOnOutline(int n) {
        std::string text = "A\n";
        for (int i = 0; i < n; ++i) text += "  a " + std::to_string(i) + " \xd0\xb6\n";
        text += "B\n";
        for (int i = 0; i < n; ++i) text += "  b " + std::to_string(i) + " \xd0\xb6\n";
        text += "C" + std::string(kLongRow, 'c') + "\n";
        startOn(text);
        // The commands' own allocations; the recovery journal's, which never
        // fail a command, are the recovery tests'.
        editor().recovery.reset();
    }
    static int rowB(int n) { return n + 1; }
    static int rowC(int n) { return 2 * n + 2; }

    static std::vector<int> glass() {
        std::vector<int> out;
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 600; ++x) out.push_back(emu::pixel(x, y));
        return out;
    }

    static constexpr size_t kThreshold = size_t{1} << 14;
    static constexpr int kLongRow = 200000;
    static constexpr const char* kMessage =
        "Message 4 \"Error\" \"Not enough memory for this command\" 50000";
};

constexpr int kChildren = 3000;

struct Case {
    const char* what;
    // Once, without faults, before the first try.
    std::function<void()> setup;
    // The row made current and focused before each try (-1: as it is), and
    // the menu command then run with one allocation failing.
    int row;
    int action;
    // The smallest allocation that fails; 0: kThreshold.
    size_t threshold = 0;
    // How many of its allocations fail in turn; 0: until it goes through.
    int tries = 0;
};

TEST_F(OutOfMemoryTest, EveryAllocationOfACommandFailsItWhole) {
    const int n = kChildren;
    auto none = [] {};
    const Case cases[] = {
        {"conversion", none, -1, actionConvertToCp1251},
        {"demote", none, 0, actionDemoteSubtree},
        {"promote", [] { choose(actionDemoteSubtree, 0); }, 0, actionPromoteSubtree},
        {"delete subtree", none, 0, actionDeleteSubtree},
        {"cut subtree", none, 0, actionCutSubtree},
        {"move subtree down", none, 0, actionMoveSubtreeDown},
        {"move subtree up", none, rowB(n), actionMoveSubtreeUp},
        {"delete a long line", none, rowC(n), actionDelete},
        // Only the line editor's buffer is that large: the row comes, and
        // goes again when the editor cannot open. The keyboard then lays
        // the long text out with copies of it past counting: the first
        // few failures only.
        {"insert after with a long copied line", [n] { choose(actionCopyLine, rowC(n)); }, 1,
         actionInsertAfter, kLongRow + 1 + 512, 4},
        {"undo of a conversion", [] { menu_handler(actionConvertToCp1251); }, -1, actionUndo},
        {"undo of a subtree delete", [] { choose(actionDeleteSubtree, 0); }, -1, actionUndo},
        {"undo of a move", [] { choose(actionMoveSubtreeDown, 0); }, -1, actionUndo, 4096},
        // The one large allocation: room for a block of line records,
        // which are pointers.
        {"undo of a line delete", [] { choose(actionDelete, 1); }, -1, actionUndo,
         1024 * sizeof(const char*)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startOnOutline(n);
        std::vector<std::string> start = rows();
        c.setup();
        if (emu::openUi() == "keyboard") run("cancel");
        int failures = 0;
        for (int skip = 0; skip < (c.tries ? c.tries : 300); ++skip) {
            if (c.row >= 0) on(c.row);
            State before = state();
            size_t mark = traceMark();
            faults::failAllocation(c.threshold ? c.threshold : kThreshold, skip);
            menu_handler(c.action);
            bool failed = faults::allocationFailed();
            faults::clear();
            if (!failed) {
                EXPECT_TRUE(state() != before) << "the command did nothing";
                EXPECT_EQ(countSince(mark, "Message "), 0);
                if (c.action == actionUndo) {
                    EXPECT_EQ(difference(rows(), start), "") << "Undo brings the text back";
                }
                break;
            }
            ++failures;
            SCOPED_TRACE("allocation " + std::to_string(skip + 1) + " failed");
            EXPECT_EQ(countSince(mark, "Message "), 1);
            EXPECT_TRUE(tracedSince(mark, kMessage));
            EXPECT_EQ(emu::openUi(), "message");
            run("dismiss");
            State after = state();
            EXPECT_EQ(difference(after.rows, before.rows), "");
            EXPECT_TRUE(after.history == before.history)
                << after.history.size() << " records against " << before.history.size();
            EXPECT_EQ(after.modified, before.modified);
            EXPECT_EQ(after.current, before.current);
            EXPECT_EQ(after.selected, before.selected);
            if (after.rows != before.rows || after.history != before.history) break;
        }
        EXPECT_GT(failures, 0) << "no allocation of the command reached the fault";
        if (emu::openUi() == "keyboard") run("cancel");
        resetKesto();
        emu::reset();
    }
}

// The line editor's answer: the edit does not happen, the keyboard's
// buffer goes, and the row keeps its text.
TEST_F(OutOfMemoryTest, AnEditThatRunsOutOfMemoryLeavesTheRowAsItWas) {
    const int n = 100;
    startOnOutline(n);
    int failures = 0;
    for (int skip = 0; skip < 100; ++skip) {
        on(rowC(n));
        view().editLine(false);
        ASSERT_EQ(emu::openUi(), "keyboard");
        State before = state();
        size_t mark = traceMark();
        faults::failAllocation(kThreshold, skip);
        run("type x");
        bool failed = faults::allocationFailed();
        faults::clear();
        EXPECT_EQ(view().editBuffer, nullptr);
        if (!failed) {
            EXPECT_EQ(view().rowString(rowC(n)).back(), 'x');
            EXPECT_EQ(view().document.undoStack().size(), before.history.size() + 1);
            break;
        }
        ++failures;
        SCOPED_TRACE("allocation " + std::to_string(skip + 1) + " failed");
        EXPECT_TRUE(tracedSince(mark, kMessage));
        run("dismiss");
        EXPECT_TRUE(state() == before);
    }
    EXPECT_GT(failures, 0);
}

// What the person sees after a failed command and the message: the screen
// they had before it.
TEST_F(OutOfMemoryTest, AFailedCommandLeavesTheScreenAsItWas) {
    const int n = kChildren;
    for (int action : {int(actionMoveSubtreeDown), int(actionDeleteSubtree)}) {
        SCOPED_TRACE(action);
        startOnOutline(n);
        on(0);
        view().showChanges();
        std::vector<int> before = glass();
        int failures = 0;
        for (int skip = 0; skip < 300; ++skip) {
            faults::failAllocation(kThreshold, skip);
            choose(action, 0);
            bool failed = faults::allocationFailed();
            faults::clear();
            if (!failed) break;
            ++failures;
            run("dismiss");
            EXPECT_EQ(glass(), before) << "allocation " << skip + 1;
        }
        EXPECT_GT(failures, 0);
        resetKesto();
        emu::reset();
    }
}

// Every allocation of a command fails in turn, whatever its size (the
// telling of a change to its observers allocates too). After each: the
// text as before with its history; or the whole change; or the part of
// one a command of many rows made, with a message that says the text was
// changed and one Undo that takes it back. "Not enough memory for this
// command" only when nothing changed.
TEST_F(OutOfMemoryTest, TheMessageSaysWhetherTheTextChanged) {
    static const std::string changedMessage =
        "Message 4 \"Error\" \"Not enough memory to finish this command.\\nThe text was "
        "changed.\" 50000";
    struct Command {
        const char* what;
        int row;
        // Before each try, with nothing failing, on the row.
        std::function<void()> setup;
        std::function<void()> run;
    };
    auto none = [] {};
    const Command commands[] = {
        {"insert after", 1, none, [] { menu_handler(actionInsertAfter); }},
        {"delete", 1, none, [] { menu_handler(actionDelete); }},
        {"copy line", 1, none, [] { menu_handler(actionCopyLine); }},
        {"demote", 0, none, [] { menu_handler(actionDemoteSubtree); }},
        {"move down", 0, none, [] { menu_handler(actionMoveSubtreeDown); }},
        {"delete subtree", 0, none, [] { menu_handler(actionDeleteSubtree); }},
        {"conversion", 0, none, [] { menu_handler(actionConvertToCp1251); }},
        {"undo of a move", 0, [] { choose(actionMoveSubtreeDown, 0); },
         [] { menu_handler(actionUndo); }},
        {"undo of a delete", 1, [] { choose(actionDelete, 1); }, [] { menu_handler(actionUndo); }},
        {"undo of a subtree delete", 0, [] { choose(actionDeleteSubtree, 0); },
         [] { menu_handler(actionUndo); }},
        {"undo of a conversion", 0, [] { menu_handler(actionConvertToCp1251); },
         [] { menu_handler(actionUndo); }},
        {"the line editor's answer", 1, [] { view().editLine(false); },
         [] {
             char text[] = "typed";
             edit_kbd_hndl(text);
         }},
    };
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        // What the command leaves when nothing fails.
        startOnOutline(3);
        on(c.row);
        c.setup();
        on(c.row);
        c.run();
        if (emu::openUi() == "keyboard") run("cancel");
        State done = state();
        resetKesto();
        emu::reset();
        int failures = 0;
        for (int skip = 0; skip < 5000; ++skip) {
            startOnOutline(3);
            on(c.row);
            c.setup();
            on(c.row);
            State before = state();
            size_t mark = traceMark();
            faults::failAllocation(1, skip);
            c.run();
            bool failed = faults::allocationFailed();
            faults::clear();
            if (!failed) break;
            ++failures;
            SCOPED_TRACE("allocation " + std::to_string(skip + 1) + " failed");
            State after = state();
            bool same = after.rows == before.rows && after.history == before.history;
            // As before with its history; or what stands (the whole change,
            // or the part a command of many rows made) is said, and one Undo
            // takes it back.
            if (after.rows == before.rows) {
                EXPECT_TRUE(after.history == before.history) << "a record without its change";
            } else if (after.rows == done.rows) {
                EXPECT_FALSE(tracedSince(mark, kMessage)) << "a change that stands called undone";
            } else {
                EXPECT_TRUE(tracedSince(mark, changedMessage));
                while (emu::openUi() == "message") run("dismiss");
                if (emu::openUi() == "keyboard") run("cancel");
                menu_handler(actionUndo);
                EXPECT_EQ(difference(rows(), before.rows), "") << "Undo takes back what stands";
            }
            if (tracedSince(mark, changedMessage)) {
                EXPECT_FALSE(same) << "told of a change that did not stand";
            } else if (tracedSince(mark, kMessage)) {
                EXPECT_TRUE(same) << difference(after.rows, before.rows);
            }
            while (emu::openUi() == "message") run("dismiss");
            if (emu::openUi() == "keyboard") run("cancel");
            resetKesto();
            emu::reset();
        }
        EXPECT_GT(failures, 0);
        resetKesto();
        emu::reset();
    }
}

// Whatever a command that ran out of memory part way left, the recovery
// journal holds it: a kill right after, and the next start gives that text
// back. (A commit that itself runs out of memory says so and catches up at
// the next one; a kill before that is the journal's own case.)
TEST_F(OutOfMemoryTest, TheJournalHoldsWhatAFailedCommandLeft) {
    struct Command {
        const char* what;
        int row;
        int action;
    };
    const Command commands[] = {
        {"delete", 1, actionDelete},
        {"demote", 0, actionDemoteSubtree},
        {"move down", 0, actionMoveSubtreeDown},
        {"delete subtree", 0, actionDeleteSubtree},
        {"conversion", 0, actionConvertToCp1251},
    };
    const std::string text = "A\n  a 0 \xd0\xb6\n  a 1\nB\n  b 0\nC\n";
    for (const Command& c : commands) {
        SCOPED_TRACE(c.what);
        int failures = 0;
        for (int skip = 0; skip < 5000; ++skip) {
            startOn(text);
            // A change first, so that the journal is open and the failure
            // comes in the middle of its life.
            choose(actionCopyLine, 5);
            menu_handler(actionInsertAfter);
            run("type x");
            on(c.row);
            size_t mark = traceMark();
            faults::failAllocation(1, skip);
            menu_handler(c.action);
            bool failed = faults::allocationFailed();
            faults::clear();
            if (!failed) break;
            ++failures;
            SCOPED_TRACE("allocation " + std::to_string(skip + 1) + " failed");
            bool commitShort = false;
            for (const std::string& l : traceSince(mark))
                commitShort =
                    commitShort || l.find("keep the changes for recovery") != std::string::npos;
            std::vector<std::string> left = rows();
            resetKesto(true);
            emu::reset();
            start({path("doc.txt")});
            if (emu::openUi() == "dialog") run("answer 1");
            if (!commitShort) {
                EXPECT_EQ(difference(rows(), left), "");
            }
            resetKesto();
            emu::reset();
            std::system(("rm -rf '" + path("state") + "'").c_str());
        }
        EXPECT_GT(failures, 0);
        resetKesto();
        emu::reset();
        std::system(("rm -rf '" + path("state") + "'").c_str());
    }
}

// The platform's other callbacks: a command whose memory runs out ends
// with a message, nothing is thrown into the platform (which would end the
// editor), and what the person had is as before.
TEST_F(OutOfMemoryTest, NoCallbackThrowsIntoThePlatform) {
    const int n = kChildren;
    // The autosave of a changed text: the save fails whole, the file and
    // its folder as they were.
    {
        SCOPED_TRACE("autosave");
        startOnOutline(n);
        std::string file = readFile("doc.txt");
        choose(actionDelete, 1);
        State before = state();
        size_t mark = traceMark();
        faults::failAllocation(kThreshold, 0);
        EXPECT_NO_THROW(aus_timer());
        EXPECT_TRUE(faults::allocationFailed());
        faults::clear();
        EXPECT_EQ(countSince(mark, "Message "), 1);
        run("dismiss");
        EXPECT_TRUE(state() == before);
        EXPECT_EQ(readFile("doc.txt"), file);
        EXPECT_EQ(std::system(("ls -A '" + path("") + "' | grep -q '^\\.kesto-'").c_str()) == 0,
                  false)
            << "a staged file is left";
        resetKesto();
        emu::reset();
    }
    // Yes to a journal left by a killed editor: each failure says so and
    // keeps the journal, which the next start offers again.
    {
        SCOPED_TRACE("recovery");
        startOnOutline(n);
        editor().recovery.reset();
        resetKesto();
        emu::reset();
        // With its journal this time.
        start({path("doc.txt")});
        choose(actionDelete, 1);
        std::vector<std::string> wanted = rows();
        std::vector<std::string> onDisk;
        resetKesto(true);
        emu::reset();
        int failures = 0;
        for (int skip = 0; skip < 300; ++skip) {
            start({path("doc.txt")});
            ASSERT_EQ(emu::openUi(), "dialog");
            if (onDisk.empty()) onDisk = rows();
            size_t mark = traceMark();
            faults::failAllocation(kThreshold, skip);
            EXPECT_NO_THROW(run("answer 1"));
            bool failed = faults::allocationFailed();
            faults::clear();
            if (!failed) {
                EXPECT_EQ(difference(rows(), wanted), "");
                break;
            }
            ++failures;
            SCOPED_TRACE("allocation " + std::to_string(skip + 1) + " failed");
            EXPECT_EQ(countSince(mark, "Message "), 1);
            EXPECT_EQ(difference(rows(), onDisk), "");
            resetKesto(true);
            emu::reset();
        }
        EXPECT_GT(failures, 0);
        resetKesto();
        emu::reset();
    }
}

}  // namespace
