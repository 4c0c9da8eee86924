// The editor run in process: started from a command line through the
// platform's loop, worked with keys, taps and script commands, and read
// back through its rows, the trace and the files it wrote.
#ifndef KESTO_TESTS_APP_EDITOR_HARNESS_H
#define KESTO_TESTS_APP_EDITOR_HARNESS_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/commands/filecommands.h"
#include "app/config.h"
#include "app/dialogs/filemessage.h"
#include "app/dialogs/prefs.h"
#include "app/document/cmdline.h"
#include "app/kesto.h"
#include "app/menu.h"
#include "app/screen/mainmenu.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "platform/host/emulator.h"
#include "tests/support/headless.h"

class EditorTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        resetKesto();
    }
    void TearDown() override {
        resetKesto();
        HeadlessTest::TearDown();
    }

    // Starts the editor as `kesto ARGS...`: the initialisation event and
    // the first repaint, with what they queued.
    void start(const std::vector<std::string>& args = {}) {
        args_ = args;
        args_.insert(args_.begin(), "kesto");
        argv_.clear();
        for (std::string& a : args_) argv_.push_back(&a[0]);
        argv_.push_back(nullptr);
        editor().commandLine = parseCommandLine(static_cast<int>(args_.size()), argv_.data());
        emu::start(main_iv_handler);
    }

    // Starts on doc.txt in the private folder, holding bytes.
    void startOn(const std::string& bytes) {
        writeFile("doc.txt", bytes);
        start({path("doc.txt")});
    }
    // Starts on a document of n rows "line 1" to "line n".
    void startWithRows(int n) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\n";
        startOn(text);
    }

    // One session-script command; the test stops when it cannot be done.
    static void run(const std::string& line) {
        std::string err;
        ASSERT_TRUE(emu::command(line, &err)) << line << ": " << err;
    }

    static PBTextDisplay& view() { return editor().mainScreen->textDisplay; }

    static std::vector<std::string> rows() {
        std::vector<std::string> out;
        for (size_t i = 0; i < view().rowCount(); ++i)
            out.push_back(view().rowString(static_cast<int>(i)));
        return out;
    }

    static std::vector<std::string> labels() {
        std::vector<std::string> out;
        for (size_t i = 0; i < view().rowCount(); ++i) out.push_back(view().rowLabel(i));
        return out;
    }

    // Whether row i lies whole inside the view, by its place on the screen.
    static bool wholeInView(int i) {
        int top = view().rowTop(i);
        return top >= view().y && top + view().rowHeight(i) <= view().y + view().getHeight();
    }

    // How many trace lines since mark start with prefix.
    static int countSince(size_t mark, const std::string& prefix) {
        int n = 0;
        for (const std::string& l : traceSince(mark))
            if (l.compare(0, prefix.size(), prefix) == 0) ++n;
        return n;
    }

    // The screen updates since mark, in order.
    static std::vector<std::string> updatesSince(size_t mark) {
        std::vector<std::string> out;
        for (const std::string& l : traceSince(mark))
            if (l.rfind("PartialUpdate ", 0) == 0) out.push_back(l);
        return out;
    }

    static bool tracedSince(size_t mark, const std::string& line) {
        for (const std::string& l : traceSince(mark))
            if (l == line) return true;
        return false;
    }

    // Selects row i (0-based) as the person would see it: focus on it.
    static void focusRow(int i) { view().selectIndex(i, false); }

    // Holds OK on row i, as a person opens the menu there: the press makes
    // the row current, the repeat opens the menu.
    static void holdOkOn(int i) {
        focusRow(i);
        run("hold OK");
    }

    // Chooses a menu entry with row i current ("Edit > Copy Line").
    static void menuOn(int i, const std::string& path) {
        holdOkOn(i);
        run("menu " + path);
    }

    // Bytes in a file written by a line of text, for readable expectations.
    static std::string lines(const std::vector<std::string>& rows) {
        std::string s;
        for (const std::string& r : rows) s += r + "\n";
        return s;
    }

private:
    std::vector<std::string> args_;
    std::vector<char*> argv_;
};

// Open and Insert File After on path as the chooser's closing runs them,
// without the chooser: the first step, then "Can't open file:PATH" when it
// could not read the file, and the command's one repaint.
inline void runChosenStep(bool (*step)(Editor&, const std::string&), const std::string& path) {
    Editor& e = editor();
    if (!step(e, path)) showFileError("Can't open file:", path);
    e.mainScreen->textDisplay.showChanges();
}
inline void openChosenPath(Editor&, const std::string& path) {
    runChosenStep(openChosenQuietly, path);
}
inline void importChosenPath(Editor&, const std::string& path) {
    runChosenStep(importChosenQuietly, path);
}

#endif
