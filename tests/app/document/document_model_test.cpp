// The Document on its own, with no view: what its signals tell observers,
// the references it keeps on their lines, and how the saves move the
// changed mark.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "app/document/document.h"

namespace {

// Every signal as one line, in the order they came.
struct Log {
    std::vector<std::string> lines;
    // The slots capture this Log by address, so it must stay where it is while the document can
    // still emit.
    explicit Log(Document& d) {
        auto two = [this](const char* name) {
            return [this, name](size_t first, size_t count) {
                lines.push_back(std::string(name) + " " + std::to_string(first) + " " +
                                std::to_string(count));
            };
        };
        d.changing.connect(two("changing"));
        d.changed.connect(two("changed"));
        d.inserted.connect(two("inserted"));
        d.removed.connect(two("removed"));
        d.reset.connect([this] { lines.push_back("reset"); });
        d.recorded.connect(
            [this](const UndoRecord& r) { lines.push_back("recorded " + std::to_string(r.kind)); });
        d.undone.connect(
            [this](const UndoRecord& r) { lines.push_back("undone " + std::to_string(r.kind)); });
        d.nothingToUndo.connect([this] { lines.push_back("nothing"); });
    }
};

std::vector<std::string> textOf(const Document& d) {
    std::vector<std::string> out;
    for (size_t i = 0; i < d.size(); ++i) out.emplace_back(d.text(i));
    return out;
}

LineStore store(const std::vector<std::string>& lines) {
    LineStore s;
    for (const std::string& l : lines) s.append(l);
    return s;
}

void startWith(Document& d, const std::vector<std::string>& lines) {
    d.replace(store(lines), "doc.txt");
}

// changing comes first, with the rows as they were, then changed, inserted or removed with the
// rows as they are: an insert at 1 gives "changing 1 0", then "inserted 1 1".
TEST(DocumentModelTest, EachChangeTellsItsRowsBeforeAndAfter) {
    struct Case {
        const char* what;
        std::function<void(Document&)> change;
        std::vector<std::string> signals;
        std::vector<std::string> text;
    };
    // erase(1, 9) on three rows is held to 3 - 1 = 2 rows. eraseRecorded(0, 2) leaves a record per
    // removed row, kind 2 twice, then kind 5 for the group.
    const Case cases[] = {
        {"an edit",
         [](Document& d) { d.setText(1, "B"); },
         {"changing 1 1", "changed 1 1"},
         {"a", "B", "c"}},
        {"an edit past the end changes nothing",
         [](Document& d) { d.setText(9, "x"); },
         {},
         {"a", "b", "c"}},
        {"an insert",
         [](Document& d) { d.insert(1, "new"); },
         {"changing 1 0", "inserted 1 1"},
         {"a", "new", "b", "c"}},
        {"an insert past the end appends",
         [](Document& d) { d.insert(9, "z"); },
         {"changing 3 0", "inserted 3 1"},
         {"a", "b", "c", "z"}},
        {"a removal held to the end",
         [](Document& d) { d.erase(1, 9); },
         {"changing 1 2", "removed 1 2"},
         {"a"}},
        {"recorded rows",
         [](Document& d) { d.eraseRecorded(0, 2); },
         {"changing 0 2", "removed 0 2", "recorded 2", "recorded 2", "recorded 5"},
         {"c"}},
        {"an undo of an edit",
         [](Document& d) {
             // The old text goes into the history before setText replaces it; undo puts it back
             // through the same changing and changed pair and then reports undone.
             d.record(undoEdit, 0, 0, "a");
             d.setText(0, "A");
             d.undo();
         },
         {"recorded 0", "changing 0 1", "changed 0 1", "changing 0 1", "changed 0 1", "undone 0"},
         {"a", "b", "c"}},
        {"an undo with no history", [](Document& d) { d.undo(); }, {"nothing"}, {"a", "b", "c"}},
        // The rows come in before the old ones go, so that nothing has
        // changed when memory runs out; the records are Move's as ever.
        {"a move",
         [](Document& d) { d.moveRecorded(0, 1, 1, store({"a"})); },
         {"changing 2 0", "inserted 2 1", "changing 0 1", "removed 0 1", "recorded 2", "recorded 5",
          "recorded 1", "recorded 4", "recorded 6"},
         {"b", "a", "c"}},
        {"a move undone",
         [](Document& d) {
             // The row is inserted at 2 while its old copy still stands at 0, and removing that
             // copy leaves it at 1. Of the five records, undone names the groups and the pair, 4,
             // 5 and 6, not the single rows 2 and 1.
             d.moveRecorded(0, 1, 1, store({"a"}));
             d.undo();
         },
         {"changing 2 0", "inserted 2 1", "changing 0 1", "removed 0 1", "recorded 2", "recorded 5",
          "recorded 1", "recorded 4", "recorded 6", "changing 0 0", "inserted 0 1", "changing 2 1",
          "removed 2 1", "undone 4", "undone 5", "undone 6"},
         {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        startWith(d, {"a", "b", "c"});
        // Connected after startWith, so the signals of the first replace stay out of the expected
        // lists.
        Log log(d);
        c.change(d);
        EXPECT_EQ(log.lines, c.signals);
        EXPECT_EQ(textOf(d), c.text);
    }
}

TEST(DocumentModelTest, KeptReferencesStayOnTheirLinesAndGoWithThem) {
    Document d;
    startWith(d, {"a", "b", "c", "d"});
    RowRef other = RowRef::at(3);
    d.keep(other);
    d.currentItem = RowRef::at(2);
    // A row put in at 0 moves both references down by one, 2 to 3 and 3 to 4.
    d.insert(0, "top");
    EXPECT_EQ(d.currentItem.index(), 3);
    EXPECT_EQ(other.index(), 4);
    d.erase(1, 1);  // "a", before both
    EXPECT_EQ(d.currentItem.index(), 2);
    EXPECT_EQ(other.index(), 3);
    d.erase(2, 1);  // the current row's own line
    // A reference whose row goes becomes empty instead of sliding to the next line.
    EXPECT_FALSE(d.currentItem);
    EXPECT_EQ(other.index(), 2);
    EXPECT_EQ(d.text(2), "d");
    d.release(other);
    d.erase(0, 1);
    EXPECT_EQ(other.index(), 2);  // no longer kept
    startWith(d, {"x"});
    EXPECT_FALSE(d.currentItem);
}

TEST(DocumentModelTest, OnlyTheSaveCommandClearsTheChangedMark) {
    for (Document::Save how : {Document::Save::command, Document::Save::quiet}) {
        bool command = how == Document::Save::command;
        SCOPED_TRACE(command ? "Save" : "quick save or autosave");
        Document d;
        startWith(d, {"a"});
        EXPECT_FALSE(d.isModified());
        d.record(undoEdit, 0, 0, "a");
        d.setText(0, "b");
        EXPECT_TRUE(d.isModified());
        d.saved("out.txt", how);
        EXPECT_EQ(d.fileName(), "out.txt");
        // Both kinds of save take over the file name, but after a quiet one the document still
        // counts as changed.
        EXPECT_EQ(d.isModified(), !command);
        // Undo past the save differs from the file; a new change made
        // below the save leaves no way back to it.
        d.undo();
        // This holds after a quiet save too: the text is back to the loaded "a", yet that state no
        // longer counts as unchanged.
        EXPECT_TRUE(d.isModified());
        // The new record makes the history as long as it was at the save, though the text becomes
        // "c" and not "b", so length alone cannot tell the saved state.
        d.record(undoEdit, 0, 0, "a");
        d.setText(0, "c");
        d.undo();
        EXPECT_TRUE(d.isModified());
    }
}

TEST(DocumentModelTest, AnObserverOutOfMemoryLeavesTheTextAsItWas) {
    Document d;
    startWith(d, {"a", "b"});
    d.currentItem = RowRef::at(1);
    // inserted fires when the row is already in, so throwing from it forces insert to take the row
    // out again.
    sigc::connection c = d.inserted.connect([](size_t, size_t) { throw std::bad_alloc(); });
    EXPECT_THROW(d.insert(0, "x"), std::bad_alloc);
    EXPECT_EQ(textOf(d), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.currentItem.index(), 1);
    EXPECT_FALSE(d.isModified());
    // A move, and the undo of one, whose rows cannot come back.
    EXPECT_THROW(d.moveRecorded(0, 1, 1, store({"a"})), std::bad_alloc);
    EXPECT_EQ(textOf(d), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(d.undoStack().empty());
    EXPECT_FALSE(d.isModified());
    c.disconnect();
    d.moveRecorded(0, 1, 1, store({"a"}));
    // Now the move stands and the observer fails its undo, which also inserts before it removes.
    c = d.inserted.connect([](size_t, size_t) { throw std::bad_alloc(); });
    EXPECT_THROW(d.undo(), std::bad_alloc);
    EXPECT_EQ(textOf(d), (std::vector<std::string>{"b", "a"}));
    // The failed undo takes no record off: the move's five remain, so the same undo can run again
    // below.
    EXPECT_EQ(d.undoStack().size(), 5u);
    EXPECT_TRUE(d.isModified());
    c.disconnect();
    d.undo();
    EXPECT_EQ(textOf(d), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(d.undoStack().empty());
}

}  // namespace
