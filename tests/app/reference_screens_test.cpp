// Reference screenshots of the editor's screens whose look matters, in
// portrait and in landscape: the submenus that open near the screen's edge,
// the Find dialog and the Go to line keypad with the longest number (the
// mechanism is in tests/support/reference_screen.h).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/commands/filecommands.h"
#include "tests/app/editor_harness.h"
#include "tests/support/reference_screen.h"
#include "toolkit/pbdialog.h"
#include "toolkit/pbnumericselector.h"

namespace {

using EditorScreens = EditorTest;

// A document that fills the screen in either orientation.
std::string document() {
    std::string text = "Kesto reference screens\n";
    for (int i = 1; i <= 40; ++i) {
        text += std::string(i % 3 == 0 ? "  " : "") + "Line " + std::to_string(i) +
                " of a text that is long enough to reach the right edge\n";
    }
    return text;
}

// Types a number on the open keypad by tapping its keys.
void tapNumber(const std::string& digits) {
    const PBNumericSelector& k = *editor().gotoSelector;
    for (char ch : digits) {
        int d = ch - '0';
        int row = d == 0 ? 4 : (d - 1) / 3 + 1, column = d == 0 ? 1 : (d - 1) % 3;
        emu::tap(k.x + k.cellSize * column + k.cellSize / 2,
                 k.y + PBDialog::captionBarHeight() + k.cellSize * row + k.cellSize / 2);
    }
}

TEST_F(EditorScreens, ScreensLookAsRecorded) {
    struct Screen {
        const char* name;
        std::function<void()> show;
    };
    // The menu opened by a long press near the lower right corner: its
    // submenus go to the left of it and move up to stay on the screen.
    auto nearCorner = [] {
        EditorTest::run("longtap " + std::to_string(ScreenWidth() - 40) + " " +
                        std::to_string(ScreenHeight() - 40));
    };
    // Each starts with the menu open on a row that OK made current, so
    // that the menu offers that row's entries.
    const Screen screens[] = {
        {"options",
         [&] {
             run("cancel");
             nearCorner();
             run("key UP");  // from the first entry round to Options, the last
             run("key RIGHT");
         }},
        {"edit-outline",
         [&] {
             run("cancel");
             nearCorner();
             run("key DOWN");  // Edit
             run("key DOWN");  // Edit Outline
             run("key RIGHT");
         }},
        {"find",
         [] {
             run("menu Search > Find");
             run("key OK");  // the text field's keyboard
             run("type outline");
         }},
        {"goto-line",
         [] {
             run("menu Search > Go to line");
             tapNumber("2147483647");
         }},
    };
    for (int orientation : {0, 1}) {
        for (const Screen& s : screens) {
            std::string name =
                std::string(s.name) + (orientation == 0 ? "-portrait" : "-landscape");
            SCOPED_TRACE(name);
            resetKesto();
            emu::reset();
            writeFile("config/kesto.cfg",
                      "EnableOutline=1\nOrient=" + std::to_string(orientation) + "\n");
            startOn(document());
            holdOkOn(1);
            s.show();
            EXPECT_EQ(compareWithReference("tests/app/reference", name), "");
        }
    }
}

}  // namespace
