// The "Quick Keys" dialog: bindings and the interval read from the
// settings, shown in the boxes, chosen from the boxes' menus, applied on
// every way of closing, acted on by the main screen and written back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/app/editor_harness.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class PrefsTest : public EditorTest {
protected:
    void startWithConfig(const std::string& cfg) {
        if (!cfg.empty()) writeFile("config/kesto.cfg", cfg);
        writeFile("doc.txt", "a\nb\n");
        start({path("doc.txt")});
    }
    static KestoPref& prefs() { return *editor().mainScreen->prefDialog; }
    static std::vector<std::string> boxTexts() {
        KestoPref& p = prefs();
        return {p.viewOutlineBox.getText(), p.quickSaveBox.getText(), p.insertAfterBox.getText(),
                p.openMenuBox.getText(), p.autosaveBox.getText()};
    }
    static int binding(const char* action) {
        auto it = prefs().bindings.find(action);
        return it == prefs().bindings.end() ? 0 : it->second;
    }
    // Key Bindings from the menu, as a person opens it.
    static void openPrefs() {
        holdOkOn(0);
        run("menu Options > Key Bindings");
        ASSERT_EQ(GetEventHandler(), PBDialog::dialog_iv_handler);
    }
    // Moves the focus from the first box's button down by steps, then
    // presses OK there (a box's ">" opens its menu, Close closes).
    static void okAt(int steps) {
        for (int i = 0; i < steps; ++i) run("key DOWN");
        run("key OK");
    }
};

TEST_F(PrefsTest, AnEmptyStoreBindsNoKeyAndLeavesAutosaveOff) {
    size_t mark = traceMark();
    startWithConfig("");
    for (const char* a : KestoPref::actions) EXPECT_EQ(binding(a), 0) << a;
    EXPECT_EQ(countSince(mark, "SetWeakTimer"), 0);
    openPrefs();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"None", "None", "None", "None", "-"}));
    // Every action box offers the keys in ascending code order.
    mark = traceMark();
    run("key OK");
    std::vector<std::string> menu = traceSince(mark);
    std::vector<std::string> expected = {"OpenMenu",        "  2 9 \"Music\"", "  2 8 \"Next2\"",
                                         "  2 7 \"Prev2\"", "  2 6 \"Back\"",  "  2 5 \"Menu\"",
                                         "  2 4 \"+\"",     "  2 3 \"-\"",     "  2 2 \"Delete\"",
                                         "  2 1 \"Power\"", "  2 0 \"None\""};
    ASSERT_GE(menu.size(), expected.size());
    menu[0] = menu[0].substr(0, 8);
    menu.resize(expected.size());
    // The choices are held in ascending code order; the menu lists them
    // newest first, each with its position among them.
    EXPECT_EQ(menu, expected);
}

TEST_F(PrefsTest, StoredSettingsAreReadShownAndKeptByClosing) {
    size_t mark = traceMark();
    startWithConfig("ViewOutline=23\nQuickSave=27\nInsertAfter=2\nOpenMenu=5\nAutosaveInt=7 min\n");
    EXPECT_EQ(binding("ViewOutline"), KEY_MENU);
    EXPECT_EQ(binding("QuickSave"), KEY_BACK);
    EXPECT_EQ(binding("InsertAfter"), 2);
    EXPECT_EQ(binding("OpenMenu"), 5);
    // A text not among the choices becomes one, and arms its interval.
    EXPECT_TRUE(tracedSince(mark, "SetWeakTimer \"KESTOAUSTIMER\" 420000"));
    EXPECT_EQ(prefs().autosaveBox.choices.back(), "7 min");
    openPrefs();
    // Codes that name no key show as an empty text.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Menu", "Back", "", "", "7 min"}));
    EXPECT_EQ(prefs().keyNames[2], "");
    // Closing without a change keeps every binding, the two unnamed codes
    // included.
    okAt(4);
    EXPECT_FALSE(prefs().visible);
    EXPECT_EQ(binding("ViewOutline"), KEY_MENU);
    EXPECT_EQ(binding("QuickSave"), KEY_BACK);
    EXPECT_EQ(binding("InsertAfter"), 2);
    EXPECT_EQ(binding("OpenMenu"), 5);
}

struct CloseCase {
    const char* what;
    bool byBack;
};

TEST_F(PrefsTest, ChoicesApplyOnCloseAndOnBackAlike) {
    const CloseCase cases[] = {{"the Close button", false}, {"the Back key", true}};
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        emu::reset();
        startWithConfig("");
        openPrefs();
        // Quick Save: the second box.
        okAt(1);
        run("menu Back");
        // Autosave: past Insert After, Open Menu and Close.
        okAt(4);
        run("menu 5 min");
        EXPECT_EQ(binding("QuickSave"), 0) << "applied before closing";
        size_t mark = traceMark();
        if (c.byBack) {
            emu::send(EVT_KEYPRESS, KEY_BACK, 0);
        } else {
            run("key UP");
            run("key OK");
        }
        EXPECT_FALSE(prefs().visible);
        EXPECT_EQ(GetEventHandler(), main_iv_handler);
        EXPECT_EQ(binding("QuickSave"), KEY_BACK);
        EXPECT_EQ(binding("ViewOutline"), 0);
        EXPECT_TRUE(tracedSince(mark, "SetWeakTimer \"KESTOAUSTIMER\" 300000"));
        if (c.byBack) emu::send(EVT_KEYRELEASE, KEY_BACK, 0);
        // Back released on the main screen now saves instead of reaching
        // the list.
        view().document.setText(0, "changed");
        run("key BACK");
        EXPECT_EQ(readFile("doc.txt"), "changed\nb\n");
    }
}

TEST_F(PrefsTest, ChoosingTheDashCancelsTheTimerAtTheNextClose) {
    startWithConfig("AutosaveInt=1 min\n");
    openPrefs();
    okAt(5);
    run("menu -");
    size_t mark = traceMark();
    run("key UP");
    run("key OK");
    EXPECT_TRUE(tracedSince(mark, "ClearTimer"));
    EXPECT_EQ(countSince(mark, "SetWeakTimer"), 0);
    testing::internal::CaptureStderr();
    run("wait 600000");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(PrefsTest, ShowingAgainResetsTheActionBoxesToTheBindings) {
    startWithConfig("OpenMenu=30\n");
    openPrefs();
    okAt(0);
    run("menu Power");
    EXPECT_EQ(prefs().viewOutlineBox.getText(), "Power");
    okAt(4);
    EXPECT_EQ(binding("ViewOutline"), KEY_POWER);
    // Bindings changed elsewhere show at the next showing.
    prefs().bindings["ViewOutline"] = KEY_DELETE;
    openPrefs();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Delete", "None", "None", "Music", "-"}));
}

TEST_F(PrefsTest, LayoutCentresFourHundredPixelsWithRowsThirtyApart) {
    struct Rect {
        int x, y, w, h;
    };
    auto rectOf = [](PBWidget& w) { return Rect{w.x, w.y, w.width, w.height}; };
    auto same = [](Rect a, Rect b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; };
    for (int screenW : {600, 800}) {
        SCOPED_TRACE(screenW);
        resetKesto();
        emu::reset(screenW, screenW == 600 ? 800 : 600);
        startWithConfig("");
        size_t mark = traceMark();
        openPrefs();
        KestoPref& p = prefs();
        int t = PBDialog::captionBarHeight();
        int left = (screenW - 400) / 2;
        auto row = [t](int k) { return 100 + t + 5 + 30 * k; };
        EXPECT_TRUE(same(rectOf(p), {left, 100, 400, 2 * t + 185}));
        PBLabel* labels[] = {&p.viewOutlineLabel, &p.quickSaveLabel, &p.insertAfterLabel,
                             &p.openMenuLabel, &p.autosaveLabel};
        PBComboBox* boxes[] = {&p.viewOutlineBox, &p.quickSaveBox, &p.insertAfterBox,
                               &p.openMenuBox, &p.autosaveBox};
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(same(rectOf(*labels[k]), {left + 5, row(k), 190, 25}));
            EXPECT_TRUE(same(rectOf(*boxes[k]), {left + 200, row(k), 190, 25}));
            // The field and the square button the box places inside.
            EXPECT_TRUE(same(rectOf(boxes[k]->input), {left + 200, row(k), 164, 25}));
            EXPECT_TRUE(same(rectOf(boxes[k]->button), {left + 365, row(k), 25, 25}));
        }
        EXPECT_TRUE(same(rectOf(p.closeButton), {left + 200, row(5), 190, 25}));
        // Painted and refreshed as laid out, on this first showing too: one
        // update of the dialog shows the action boxes set from the bindings,
        // and nothing was drawn at the corner where widgets sit before any
        // layout.
        EXPECT_EQ(updatesSince(mark),
                  std::vector<std::string>{"PartialUpdate " + std::to_string(left) + " 100 400 " +
                                           std::to_string(2 * t + 185)});
        EXPECT_EQ(unshownPixels(), 0);
    }
}

TEST_F(PrefsTest, SettingsAreWrittenWithTheOthersOnQuit) {
    startWithConfig("QuickSave=8\nAutosaveInt=junk\n");
    openPrefs();
    okAt(3);
    run("menu Next2");
    okAt(2);
    run("menu 30 min");
    run("key UP");
    run("key OK");
    saveSettings(editor());
    std::string cfg = readFile("config/kesto.cfg");
    EXPECT_THAT(cfg, HasSubstr("ViewOutline=0\n"));
    EXPECT_THAT(cfg, HasSubstr("QuickSave=8\n"));
    EXPECT_THAT(cfg, HasSubstr("InsertAfter=0\n"));
    EXPECT_THAT(cfg, HasSubstr("OpenMenu=29\n"));
    EXPECT_THAT(cfg, HasSubstr("AutosaveInt=30 min\n"));
    EXPECT_THAT(cfg, Not(HasSubstr("junk")));
}

struct IntervalCase {
    const char* text;
    int ms;
};

TEST_F(PrefsTest, IntervalTextsGiveMillisecondsOrOff) {
    const IntervalCase cases[] = {
        {"-", 0},
        {"1 min", 60000},
        {"5 min", 300000},
        {"10 min", 600000},
        {"30 min", 1800000},
        {"2", 120000},
        {"15minutes", 900000},
        // Not starting with a positive number: off.
        {"0 min", 0},
        {"", 0},
        {"min", 0},
        {"-5 min", 0},
        {" 5 min", 0},
        // More minutes than milliseconds fit in an int: the longest
        // interval that does, never a negative or wrapped one.
        {"99999999999999999999 min", 2147460000},
        {"35791 min", 2147460000},
    };
    for (const IntervalCase& c : cases) EXPECT_EQ(KestoPref::intervalMs(c.text), c.ms) << c.text;
}

TEST_F(PrefsTest, AnIntervalThatIsNotAPositiveNumberNeverSaves) {
    for (const char* text : {"0 min", "abc", "-1 min", "00"}) {
        SCOPED_TRACE(text);
        resetKesto();
        emu::reset();
        size_t mark = traceMark();
        startWithConfig(std::string("AutosaveInt=") + text + "\n");
        EXPECT_EQ(countSince(mark, "SetWeakTimer"), 0);
        view().document.setText(0, "changed");
        testing::internal::CaptureStderr();
        run("wait 3600000");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(readFile("doc.txt"), "a\nb\n");
        EXPECT_EQ(editor().mainScreen->prefDialog->autosaveInterval, 0);
    }
}

struct QuickKeyCase {
    const char* cfg;
    const char* key;
    const char* traced;  // a trace line the action starts with; none for a save
};

TEST_F(PrefsTest, QuickKeysFromTheSettingsFileAct) {
    const QuickKeyCase cases[] = {
        {"QuickSave=23\n", "MENU", nullptr},
        {"OpenMenu=30\n", "MUSIC", "OpenMenu 10 10"},
        {"InsertAfter=22\n", "PLUS", "OpenKeyboard"},
        {"QuickSave=10\n", "OK", nullptr},
    };
    for (const QuickKeyCase& c : cases) {
        SCOPED_TRACE(c.cfg);
        resetKesto();
        emu::reset();
        startWithConfig(c.cfg);
        // Insert After needs a current row.
        holdOkOn(0);
        run("cancel");
        view().document.setText(0, "changed");
        size_t mark = traceMark();
        run(std::string("key ") + c.key);
        if (c.traced) {
            EXPECT_EQ(countSince(mark, c.traced), 1);
            EXPECT_EQ(readFile("doc.txt"), "a\nb\n");
        } else {
            EXPECT_EQ(readFile("doc.txt"), "changed\nb\n");
            EXPECT_EQ(countSince(mark, "OpenKeyboard"), 0);
        }
    }
}

// The document file is replaced by a complete new one, never rewritten in
// place, so that a failure half-way leaves the old text whole.
TEST_F(PrefsTest, QuickSaveWritesThroughTheSafeSave) {
    startWithConfig("QuickSave=23\n");
    struct stat before {};
    ASSERT_EQ(stat(path("doc.txt").c_str(), &before), 0);
    view().document.setText(1, "new");
    run("key MENU");
    struct stat after {};
    ASSERT_EQ(stat(path("doc.txt").c_str(), &after), 0);
    EXPECT_EQ(readFile("doc.txt"), "a\nnew\n");
    EXPECT_NE(before.st_ino, after.st_ino);
}

}  // namespace
