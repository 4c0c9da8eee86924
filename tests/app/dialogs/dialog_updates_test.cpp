// What the glass shows while the dialogs open and are worked: every visible
// change ends in one update of the rectangle that changed, and afterwards
// the glass is exactly what a full repaint would draw, with nothing drawn
// and left unshown.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/search.h"
#include "tests/app/editor_harness.h"
#include "toolkit/pbfilechooser.h"

namespace {

std::string updateOf(int x, int y, int w, int h) {
    return "PartialUpdate " + std::to_string(x) + " " + std::to_string(y) + " " +
           std::to_string(w) + " " + std::to_string(h);
}

std::string updateOf(PBWidget& w) { return updateOf(w.x, w.y, w.getWidth(), w.getHeight()); }

std::string wholeScreen() { return updateOf(0, 0, ScreenWidth(), ScreenHeight()); }

PBFileChooser& chooser() { return *PBFileChooser::chooserInstance; }
SearchDialog& find() { return *editor().mainScreen->searchDialog; }
KestoPref& prefs() { return *editor().mainScreen->prefDialog; }

// Pointer events one at a time, so that each shows on its own.
void down(PBWidget& w) {
    emu::send(EVT_POINTERDOWN, w.x + w.getWidth() / 2, w.y + w.getHeight() / 2);
}
void up(PBWidget& w) { emu::send(EVT_POINTERUP, w.x + w.getWidth() / 2, w.y + w.getHeight() / 2); }

PBListBoxItem& rowNamed(const std::string& text) {
    for (PBListBoxItem* item : chooser().dirList.items)
        if (item->text == text) return *item;
    ADD_FAILURE() << "no row " << text;
    return *chooser().dirList.items.front();
}

class DialogUpdatesTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        PBListBox::repeatLatch = false;
        writeFile("docs/x.txt", "x\n");
        writeFile("b.txt", "b0\n");
        writeFile("c.cfg", "c\n");
    }

    // Nothing drawn waits for an update, and a repaint of the main screen
    // and the dialog over it would change nothing on the glass.
    static void expectGlassUpToDate() {
        ASSERT_EQ(emu::openUi(), "");
        EXPECT_EQ(unshownPixels(), 0) << "drawn, never shown";
        EXPECT_EQ(stalePixels([] {
                      editor().mainScreen->paint();
                      if (PBDialog::dlg && PBDialog::dlg->visible) PBDialog::dlg->paint();
                  }),
                  0)
            << "stale on the glass";
    }
};

struct OpenCase {
    const char* what;
    const char* earlier;  // a dialog opened and left with Back before, or none
    int times;            // how often
    const char* menu;     // the entry that opens the dialog
};

TEST_F(DialogUpdatesTest, OpeningADialogUpdatesItsRectangleOnce) {
    const OpenCase cases[] = {
        {"the file chooser, created", nullptr, 0, "File > Open"},
        {"the file chooser, again", "File > Open", 1, "File > Open"},
        {"the file chooser to save, after Open", "File > Open", 1, "File > Save"},
        {"the file chooser to insert a file", nullptr, 0, "Edit > Insert File After"},
        {"Quick Keys, the first time", nullptr, 0, "Options > Key Bindings"},
        {"Quick Keys, again", "Options > Key Bindings", 2, "Options > Key Bindings"},
        {"Find, created", nullptr, 0, "Search > Find"},
        {"Find, again", "Search > Find", 1, "Search > Find"},
        {"Find, after Go to line", "Search > Go to line", 1, "Search > Find"},
        {"the Go to line keypad, created", nullptr, 0, "Search > Go to line"},
        {"the Go to line keypad, again", "Search > Go to line", 1, "Search > Go to line"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        emu::reset();
        startWithRows(40);
        for (int i = 0; i < c.times; ++i) {
            menuOn(0, c.earlier);
            run("key BACK");
        }
        holdOkOn(0);
        size_t mark = traceMark();
        run(std::string("menu ") + c.menu);
        ASSERT_NE(PBDialog::dlg, nullptr);
        ASSERT_TRUE(PBDialog::dlg->visible);
        EXPECT_EQ(updatesSince(mark), std::vector<std::string>{updateOf(*PBDialog::dlg)});
        expectGlassUpToDate();
    }
}

struct StepCase {
    const char* what;
    const char* menu;                                   // opens the dialog
    std::function<void()> prepare;                      // before the mark
    std::function<void()> step;                         // one visible change
    std::function<std::vector<std::string>()> updates;  // read after the step
};

TEST_F(DialogUpdatesTest, EachStepInADialogEndsInOneUpdateOfWhatChanged) {
    auto none = [] {};
    auto dialog = [] { return std::vector<std::string>{updateOf(*PBDialog::dlg)}; };
    auto screen = [] { return std::vector<std::string>{wholeScreen()}; };
    const StepCase cases[] = {
        // The file chooser: the focus moves, a folder or file is opened, a
        // pattern is picked, a path typed; each repaints the chooser once.
        {"chooser: Up moves to the row above", "File > Open", none, [] { run("key UP"); }, dialog},
        {"chooser: OK opens a folder", "File > Open",
         [] { chooser().dirList.selectName("docs", true); }, [] { run("key OK"); }, dialog},
        {"chooser: OK chooses a file", "File > Open", [] { run("key UP"); }, [] { run("key OK"); },
         dialog},
        {"chooser: a finger lifted on a row opens it", "File > Open",
         [] { down(rowNamed("b.txt")); }, [] { up(rowNamed("b.txt")); }, dialog},
        {"chooser: a finger put down on a row of the list without the focus", "File > Open",
         [] { chooser().okButton.setFocus(true, true); }, [] { down(rowNamed("b.txt")); }, dialog},
        {"chooser: a pattern picked from the menu", "File > Open", [] { run("tap 575 497"); },
         [] { run("menu *"); }, dialog},
        {"chooser: a path typed", "File > Save", [] { run("tap 300 527"); },
         [] { run("type docs/new.txt"); }, dialog},
        {"chooser: Cancel tapped hands the screen back", "File > Open",
         [] { down(chooser().cancelButton); }, [] { up(chooser().cancelButton); }, screen},
        // Open reads the file as the chooser closes: the one repaint of
        // the screen it hands back shows the new text.
        {"chooser: OK tapped on a file opens it", "File > Open",
         [] {
             chooser().dirList.selectName("b.txt", true);
             run("key OK");
             down(chooser().okButton);
         },
         [] { up(chooser().okButton); },
         [] {
             EXPECT_EQ(editor().mainScreen->textDisplay.rowString(0), "b0");
             return std::vector<std::string>{wholeScreen()};
         }},
        {"chooser: OK tapped on a file inserts it", "Edit > Insert File After",
         [] {
             chooser().dirList.selectName("b.txt", true);
             run("key OK");
             down(chooser().okButton);
         },
         [] { up(chooser().okButton); },
         [] {
             EXPECT_EQ(editor().mainScreen->textDisplay.rowCount(), 41u);
             return std::vector<std::string>{wholeScreen()};
         }},
        // Quick Keys.
        {"Quick Keys: Down into the next box", "Options > Key Bindings", none,
         [] { run("key DOWN"); }, dialog},
        {"Quick Keys: a key picked shows in its box", "Options > Key Bindings",
         [] { run("key OK"); }, [] { run("menu Back"); },
         [] { return std::vector<std::string>{updateOf(prefs().viewOutlineBox)}; }},
        {"Quick Keys: Close tapped hands the screen back", "Options > Key Bindings",
         [] { down(prefs().closeButton); }, [] { up(prefs().closeButton); }, screen},
        // Find.
        {"Find: Down moves on from the field", "Search > Find", none, [] { run("key DOWN"); },
         dialog},
        {"Find: OK on Backward ticks it", "Search > Find",
         [] {
             run("key DOWN");
             run("key DOWN");
         },
         [] { run("key OK"); },
         [] { return std::vector<std::string>{updateOf(find().backwardCheck)}; }},
        {"Find: a tap on Ignore Case focuses and ticks it", "Search > Find",
         [] { down(find().ignoreCaseCheck); }, [] { up(find().ignoreCaseCheck); }, dialog},
        {"Find: a typed text shows in the field", "Search > Find", [] { run("key OK"); },
         [] { run("type line 3"); },
         [] { return std::vector<std::string>{updateOf(find().searchBox.input)}; }},
        // A match changes the document view and moves the dialog: one
        // update each.
        {"Find: a tap on Find selects the match and moves the dialog", "Search > Find",
         [] {
             find().searchBox.setText("line 30");
             down(find().findButton);
         },
         [] { up(find().findButton); },
         [] {
             return std::vector<std::string>{wholeScreen(), updateOf(find())};
         }},
        // A miss changes nothing the dialog shows, except the focus a tap
        // moved.
        {"Find: OK on Find with no match", "Search > Find",
         [] {
             find().searchBox.setText("nowhere");
             find().findButton.setFocus(true, true);
         },
         [] {
             run("key OK");
             run("dismiss");
         },
         [] { return std::vector<std::string>{}; }},
        {"Find: a tap on Find with no match", "Search > Find",
         [] {
             find().searchBox.setText("nowhere");
             down(find().findButton);
         },
         [] {
             up(find().findButton);
             run("dismiss");
         },
         dialog},
        {"Find: Close tapped hands the screen back", "Search > Find",
         [] { down(find().closeButton); }, [] { up(find().closeButton); }, screen},
        // The keypad.
        {"keypad: Up moves the highlight", "Search > Go to line", none, [] { run("key UP"); },
         dialog},
        {"keypad: OK on a digit", "Search > Go to line", none, [] { run("key OK"); }, dialog},
        {"keypad: a tap on a digit", "Search > Go to line", none, [] { run("tap 250 120"); },
         dialog},
        {"keypad: x closes it", "Search > Go to line",
         [] {
             run("key UP");
             run("key UP");
         },
         [] { run("key OK"); }, screen},
        // The row the keypad names is selected as it closes, and the one
        // repaint of the screen it hands back shows it there.
        {"keypad: >> goes to the last line", "Search > Go to line",
         [] {
             for (const char* k : {"key UP", "key UP", "key RIGHT"}) run(k);
         },
         [] { run("key OK"); },
         [] {
             EXPECT_EQ(editor().mainScreen->textDisplay.selectedIndex(), 39);
             return std::vector<std::string>{wholeScreen()};
         }},
        {"keypad: ok goes to the line typed", "Search > Go to line",
         [] {
             for (const char* k : {"key UP", "key RIGHT", "key OK", "key DOWN", "key LEFT",
                                   "key OK", "key DOWN", "key DOWN", "key RIGHT"})
                 run(k);
         },
         [] { run("key OK"); },
         [] {
             EXPECT_EQ(editor().mainScreen->textDisplay.selectedIndex(), 34);
             return std::vector<std::string>{wholeScreen()};
         }},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        emu::reset();
        startWithRows(40);
        menuOn(0, c.menu);
        c.prepare();
        size_t mark = traceMark();
        c.step();
        EXPECT_EQ(updatesSince(mark), c.updates());
        expectGlassUpToDate();
    }
}

}  // namespace
