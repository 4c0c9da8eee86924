// The autosave timer on the virtual clock: it saves a named document
// through the safe save whether or not it changed, leaves the modified flag
// and the undo history alone, reports a file it cannot write at every
// interval, skips a document without a name, and re-arms itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/editor_harness.h"

namespace {

const char* const kTimerLine = "void aus_timer()\n";

class AutosaveTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        writeFile("config/kesto.cfg", "AutosaveInt=1 min\n");
    }
    // Advances the clock by ms, returning what went to standard error.
    static std::string waitFor(int ms) {
        testing::internal::CaptureStderr();
        run("wait " + std::to_string(ms));
        return testing::internal::GetCapturedStderr();
    }
    ino_t inode(const std::string& name) const {
        struct stat st {};
        EXPECT_EQ(stat(path(name).c_str(), &st), 0) << name;
        return st.st_ino;
    }
};

// The file holds the text as the autosave wrote it: undoing back to there
// makes the document its file's again, and undoing past it does not.
TEST_F(AutosaveTest, UndoMeasuresChangesFromTheLastAutosave) {
    writeFile("doc.txt", "a\nb\n");
    start({path("doc.txt")});
    menuOn(0, "Edit Line");
    run("type first");
    EXPECT_EQ(waitFor(60000), kTimerLine);
    ASSERT_EQ(readFile("doc.txt"), "first\nb\n");
    menuOn(1, "Edit Line");
    run("type second");
    menuOn(0, "Undo");
    EXPECT_FALSE(view().document.isModified());
    menuOn(0, "Undo");
    EXPECT_EQ(rows(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(view().document.isModified()) << "the file holds first, not a";
}

TEST_F(AutosaveTest, EachIntervalSavesTheNamedDocumentAndKeepsItsState) {
    writeFile("doc.txt", "a\nb\n");
    start({path("doc.txt")});
    // An edit through the line editor, so that there is undo history.
    menuOn(0, "Edit Line");
    run("type first");
    ASSERT_TRUE(view().document.isModified());
    size_t undo = view().document.undoStack().size();
    ino_t before = inode("doc.txt");
    EXPECT_EQ(waitFor(59999), "") << "early";
    size_t mark = traceMark();
    EXPECT_EQ(waitFor(1), kTimerLine);
    EXPECT_EQ(readFile("doc.txt"), "first\nb\n");
    // Staged and renamed over the old file, never rewritten in place.
    EXPECT_NE(inode("doc.txt"), before);
    EXPECT_TRUE(view().document.isModified()) << "Quit must still ask";
    EXPECT_EQ(view().document.undoStack().size(), undo);
    EXPECT_EQ(countSince(mark, "Message"), 0);
    EXPECT_TRUE(tracedSince(mark, "SetWeakTimer \"KESTOAUSTIMER\" 60000"));
    // An unchanged document is written again too: the file changed on disk
    // meanwhile goes back to the document's text.
    writeFile("doc.txt", "someone else\n");
    EXPECT_EQ(waitFor(60000), kTimerLine);
    EXPECT_EQ(readFile("doc.txt"), "first\nb\n");
    EXPECT_EQ(waitFor(120000), std::string(kTimerLine) + kTimerLine);
}

TEST_F(AutosaveTest, ADocumentWithoutANameIsNotSaved) {
    start();
    ASSERT_EQ(editor().mainScreen->fileName(), "");
    size_t mark = traceMark();
    EXPECT_EQ(waitFor(180000), std::string(kTimerLine) + kTimerLine + kTimerLine);
    EXPECT_EQ(countSince(mark, "Message"), 0);
    EXPECT_EQ(countSince(mark, "SetWeakTimer \"KESTOAUSTIMER\" 60000"), 3);
    // Nothing was written anywhere in the private folder but the settings.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"config"});
}

TEST_F(AutosaveTest, AFileThatCannotBeWrittenIsReportedAtEveryInterval) {
    writeFile("sub/doc.txt", "a\n");
    start({path("sub/doc.txt")});
    view().document.setText(0, "changed");
    // The document's folder becomes a plain file: nothing can be written
    // at its path any more.
    std::filesystem::rename(path("sub"), path("moved"));
    writeFile("sub", "not a folder\n");
    std::string error = "Message 4 \"Error\" \"Can't save file:" + path("sub/doc.txt") + "\" 50000";
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        size_t mark = traceMark();
        EXPECT_EQ(waitFor(60000), kTimerLine);
        EXPECT_TRUE(tracedSince(mark, error));
        EXPECT_TRUE(tracedSince(mark, "SetWeakTimer \"KESTOAUSTIMER\" 60000"));
        // The message times out before the next interval.
    }
    EXPECT_EQ(readFile("sub"), "not a folder\n");
    EXPECT_EQ(readFile("moved/doc.txt"), "a\n");
    EXPECT_EQ(editor().mainScreen->fileName(), path("sub/doc.txt"));
    EXPECT_EQ(rows(), std::vector<std::string>{"changed"});
}

TEST_F(AutosaveTest, AFailedSaveLeavesTheOldFileWhole) {
    writeFile("doc.txt", "old 1\nold 2\n");
    start({path("doc.txt")});
    // The path becomes a folder: staging beside it works, the rename over a
    // folder does not.
    std::filesystem::rename(path("doc.txt"), path("kept.txt"));
    std::filesystem::create_directory(path("doc.txt"));
    writeFile("doc.txt/inside.txt", "x\n");
    size_t mark = traceMark();
    EXPECT_EQ(waitFor(60000), kTimerLine);
    EXPECT_EQ(countSince(mark, "Message 4 \"Error\" \"Can't save file:"), 1);
    EXPECT_EQ(readFile("doc.txt/inside.txt"), "x\n");
    EXPECT_EQ(readFile("kept.txt"), "old 1\nold 2\n");
    // No staged copy is left behind.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"config", "doc.txt", "kept.txt"}));
}

TEST_F(AutosaveTest, ChangingTheIntervalTakesEffectWhenTheDialogCloses) {
    writeFile("doc.txt", "a\n");
    start({path("doc.txt")});
    holdOkOn(0);
    run("menu Options > Key Bindings");
    // The autosave box is the last control: past the four boxes and Close.
    for (int i = 0; i < 5; ++i) run("key DOWN");
    run("key OK");
    run("menu 10 min");
    // Still the old interval while the dialog is open.
    EXPECT_EQ(waitFor(60000), kTimerLine);
    run("key UP");
    run("key OK");
    EXPECT_EQ(editor().mainScreen->prefDialog->autosaveInterval, 600000);
    EXPECT_EQ(waitFor(599999), "");
    EXPECT_EQ(waitFor(1), kTimerLine);
}

}  // namespace
