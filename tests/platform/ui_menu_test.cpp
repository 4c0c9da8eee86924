// OpenMenu: its trace, keys, taps, submenus, unavailable entries, where it
// opens, and the script's choice by entry texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/ui.h"
#include "platform/host/uis.h"
#include "platform/inkview.h"
#include "tests/platform/ui_test_util.h"
#include "tests/support/headless.h"

namespace {

// imenu takes its text as a writable char*, so the literals are cast here. Writing through such a
// pointer is undefined behaviour; these records suit code that just reads the text.
char* t(const char* s) { return const_cast<char*>(s); }

// The last entry sets both state bits, INACTIVE and ACTIVE, and counts as unavailable: INACTIVE
// wins. It also sits last on purpose for the key tests, where Down from "Insert Before" has to
// pass over it and wrap to "Copy Line".
imenu editMenu[] = {
    {ITEM_ACTIVE, 7, t("Copy Line"), nullptr},
    {ITEM_ACTIVE, 8, t("Insert Before"), nullptr},
    {ITEM_INACTIVE | ITEM_ACTIVE, 9, t("Insert After"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
imenu convertMenu[] = {
    {ITEM_ACTIVE, 33, t("cp1251"), nullptr},
    {ITEM_BULLET, 34, t("cp866"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
// Hangs below "Last Opened", which is unavailable, so its record must stay out of reach: the trace
// does not list it, Right skips past its parent, and the script is refused before it gets to the
// file name.
imenu recentFiles[] = {
    {ITEM_ACTIVE, 22, t("/tmp/a.txt"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
// Each list is defined ahead of the one that points to it. "Convert from" has an id of its own,
// 32, yet it still acts as a submenu: the answers come from the entries inside it, 33 and 34.
imenu fileMenu[] = {
    {ITEM_ACTIVE, 3, t("New"), nullptr},
    {ITEM_INACTIVE, 21, t("Last Opened"), recentFiles},
    {ITEM_SUBMENU, 32, t("Convert from"), convertMenu},
    {ITEM_ACTIVE, 5, t("Quit"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
// A list holding nothing but its end record. An entry that opens it is skipped by the keys, just
// as one whose submenu pointer is null cannot be chosen.
imenu emptyMenu[] = {{ITEM_END, 0, nullptr, nullptr}};
// Rows, in order: header, Edit Line, New Line (unavailable), Edit >,
// separator, Show line # (checked), File >, Nothing > (empty), Undo
// (unavailable), About.
imenu mainMenu[] = {
    {ITEM_HEADER, 0, t("Kesto"), nullptr},
    {ITEM_ACTIVE, 6, t("Edit Line"), nullptr},
    {ITEM_INACTIVE, 3, t("New Line"), nullptr},
    {ITEM_SUBMENU, 0, t("Edit"), editMenu},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_BULLET, 15, t("Show line #"), nullptr},
    {ITEM_SUBMENU, 0, t("File"), fileMenu},
    {ITEM_SUBMENU, 0, t("Nothing"), emptyMenu},
    {ITEM_INACTIVE | ITEM_ACTIVE, 11, t("Undo"), nullptr},
    {ITEM_ACTIVE, 4, t("About"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

class MenuTest : public HeadlessTest {
protected:
    // The base class sets up the emulator first, then the recorded answers are cleared. Tests
    // compare the whole list of answers, so one left from before would fail them; those that loop
    // over cases clear it again each round.
    void SetUp() override {
        HeadlessTest::SetUp();
        uitest::reset();
    }
    // pos comes last here so that it can be left out, but it is the second argument of OpenMenu.
    // Answers arrive through uitest::on_menu as strings such as "menu 6", and "menu -1" when the
    // menu closes without a choice.
    void open(int x = 10, int y = 10, int pos = 0) {
        uitest::openedBy([&] { OpenMenu(mainMenu, pos, x, y, uitest::on_menu); });
    }
    void keys(const std::vector<int>& ks) {
        for (int k : ks) emu::key(k);
    }
};

TEST_F(MenuTest, TraceListsEveryRecordWithItsSubmenusIndented) {
    // Taken before opening, so that the comparison holds just the lines OpenMenu adds.
    size_t mark = traceMark();
    open(10, 10);
    // Each record is written as its type, id and quoted text, two more spaces in for each level.
    // The type is the raw number with its flags: 130 is 128 (INACTIVE) plus 2 (ACTIVE). A null
    // text is written as "". End records are left out, which is why "Nothing" has no lines below
    // it.
    EXPECT_EQ(traceSince(mark), (std::vector<std::string>{
                                    "OpenMenu 10 10",
                                    "  1 0 \"Kesto\"",
                                    "  2 6 \"Edit Line\"",
                                    "  128 3 \"New Line\"",
                                    "  5 0 \"Edit\"",
                                    "    2 7 \"Copy Line\"",
                                    "    2 8 \"Insert Before\"",
                                    "    130 9 \"Insert After\"",
                                    "  6 0 \"\"",
                                    "  7 15 \"Show line #\"",
                                    "  5 0 \"File\"",
                                    "    2 3 \"New\"",
                                    "    128 21 \"Last Opened\"",
                                    "    5 32 \"Convert from\"",
                                    "      2 33 \"cp1251\"",
                                    "      7 34 \"cp866\"",
                                    "    2 5 \"Quit\"",
                                    "  5 0 \"Nothing\"",
                                    "  130 11 \"Undo\"",
                                    "  2 4 \"About\"",
                                }));
}

// At the top level the highlight can rest on five entries: Edit Line (6), Edit, Show line # (15),
// File and About (4). The key lists count steps among those, not rows. For example Up, Up goes
// from Edit Line to About to File; Right opens it on New, Down passes Last Opened to Convert from,
// Right opens that on cp1251, and Down, OK gives 34.
TEST_F(MenuTest, KeysMoveOverSelectableEntriesAndThroughSubmenus) {
    struct Case {
        const char* name;
        std::vector<int> keys;
        const char* answer;
    };
    const Case cases[] = {
        {"OK chooses the first selectable entry", {KEY_OK}, "menu 6"},
        {"Down skips the unavailable entry; OK opens the submenu, OK chooses in it",
         {KEY_DOWN, KEY_OK, KEY_OK},
         "menu 7"},
        {"Right opens a submenu too", {KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_OK}, "menu 8"},
        {"in a submenu Down wraps past its unavailable last entry",
         {KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_DOWN, KEY_OK},
         "menu 7"},
        {"Down skips the separator", {KEY_DOWN, KEY_DOWN, KEY_OK}, "menu 15"},
        {"Down skips an empty submenu and the unavailable Undo",
         {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_OK},
         "menu 4"},
        {"Up from the first wraps to the last", {KEY_UP, KEY_OK}, "menu 4"},
        {"Down from the last wraps to the first", {KEY_UP, KEY_DOWN, KEY_OK}, "menu 6"},
        {"the page keys move as Up and Down do",
         {KEY_NEXT, KEY_NEXT, KEY_PREV2, KEY_NEXT2, KEY_PREV, KEY_NEXT, KEY_OK},
         "menu 15"},
        {"Left goes back to the entry that opened the submenu",
         {KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_LEFT, KEY_DOWN, KEY_OK},
         "menu 15"},
        {"two levels down, past an unavailable entry that has records",
         {KEY_UP, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_RIGHT, KEY_DOWN, KEY_OK},
         "menu 34"},
        {"Back goes up one level at a time and closes at the top",
         {KEY_UP, KEY_UP, KEY_RIGHT, KEY_DOWN, KEY_RIGHT, KEY_BACK, KEY_BACK, KEY_BACK},
         "menu -1"},
        {"Left at the top closes", {KEY_LEFT}, "menu -1"},
        {"Right on a plain entry does nothing", {KEY_RIGHT, KEY_OK}, "menu 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both resets are needed in each round: the checks below compare the full list of answers
        // and the last line of the trace, and a menu left by a failed case must not take the next
        // one's keys.
        emu::reset();
        uitest::reset();
        open();
        keys(c.keys);
        // Comparing with a list of one also proves that the handler ran exactly once.
        EXPECT_EQ(uitest::answers, std::vector<std::string>{c.answer});
        EXPECT_FALSE(uitest::answeredInsideCall);
        EXPECT_EQ(emu::openUi(), "");
        // back() on an empty vector is undefined, so an empty trace has to end the test here.
        ASSERT_FALSE(emu::trace().empty());
        EXPECT_EQ(emu::trace().back(), std::string("-> ") + c.answer);
    }
}

// The rows of the selectable top-level entries, found by walking the
// highlight down through them once.
std::vector<uitest::Box> selectableRows(int count) {
    // The menu must be open with its first selectable entry highlighted. Each Down reports the row
    // it leaves, so the boxes come out in menu order starting with the first. With five entries
    // and a count of 5, the last press wraps the highlight to the top again; a larger count would
    // repeat rows.
    std::vector<uitest::Box> rows;
    for (int i = 0; i < count; ++i) {
        uitest::Moved m = uitest::highlightMove(KEY_DOWN);
        rows.push_back(m.from);
    }
    return rows;
}

TEST_F(MenuTest, TapsChooseOpenOrClose) {
    open(10, 10);
    // Edit Line, Edit, Show line #, File, About.
    std::vector<uitest::Box> rows = selectableRows(5);
    for (const uitest::Box& b : rows) ASSERT_FALSE(b.empty());
    // The menu was opened just to measure its rows. The cases open it again at the same point,
    // which keeps these boxes valid, and the "menu -1" recorded by this key is cleared at the
    // start of each case.
    emu::key(KEY_BACK);
    const uitest::Box& editLine = rows[0];
    const uitest::Box& edit = rows[1];
    // Halfway between the centres of the rows above and below: centres at 60 and 120 would give
    // 90, which lies in the row of "New Line".
    int newLineY = (editLine.cy() + edit.cy()) / 2;  // the unavailable row between them

    struct Case {
        const char* name;
        std::vector<std::vector<int>> touches;  // x, y of down, then up
        std::vector<std::string> answers;
        const char* stillOpen;
    };
    const Case cases[] = {
        {"a tap on an entry chooses it",
         {{rows[2].cx(), rows[2].cy(), rows[2].cx(), rows[2].cy()}},
         {"menu 15"},
         ""},
        {"a tap on an unavailable entry does nothing",
         {{editLine.cx(), newLineY, editLine.cx(), newLineY}},
         {},
         "menu"},
        {"down on one entry and up on another does nothing",
         {{editLine.cx(), editLine.cy(), rows[4].cx(), rows[4].cy()}},
         {},
         "menu"},
        {"a tap outside closes", {{590, 790, 590, 790}}, {"menu -1"}, ""},
        {"a tap on a submenu opens it; OK then chooses in it",
         {{edit.cx(), edit.cy(), edit.cx(), edit.cy()}},
         {},
         "menu"},
    };
    // The emulator is not reset between these cases, so each must leave no menu open for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::reset();
        open(10, 10);
        for (const auto& tch : c.touches) {
            emu::send(EVT_POINTERDOWN, tch[0], tch[1]);
            emu::send(EVT_POINTERUP, tch[2], tch[3]);
        }
        EXPECT_EQ(uitest::answers, c.answers);
        EXPECT_EQ(emu::openUi(), c.stillOpen);
        // Closes a menu the touches left open by choosing its highlighted entry. This comes after
        // the checks, so the answer it adds does not disturb them.
        if (emu::openUi() == "menu") emu::key(KEY_OK);
    }
    // Reads the answer that the final OK of the last case added, so the submenu case must stay
    // last in the table. With the submenu open, OK takes its first entry, "Copy Line" (7); an
    // answer from the top-level list would be a different id.
    EXPECT_EQ(uitest::answers, std::vector<std::string>{"menu 7"}) << "the submenu did not open";
}

// One record for each way of being unselectable: a header, an unavailable entry, a separator, an
// unavailable entry with another type bit set, a submenu without entries and a submenu pointer
// that is null. The ids differ, so a wrong answer would tell which record gave it.
imenu nothingToChoose[] = {
    {ITEM_HEADER, 1, t("Header"), nullptr},
    {ITEM_INACTIVE, 2, t("Gone"), nullptr},
    {ITEM_SEPARATOR, 3, nullptr, nullptr},
    {ITEM_INACTIVE | ITEM_BULLET, 4, t("Gone too"), nullptr},
    {ITEM_SUBMENU, 5, t("Empty"), emptyMenu},
    {ITEM_SUBMENU, 6, t("No records"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};

TEST_F(MenuTest, AMenuWithNothingSelectableChoosesNothing) {
    uitest::Pixels before = uitest::glass();
    OpenMenu(nothingToChoose, 0, 10, 10, uitest::on_menu);
    uitest::Box box = uitest::changed(before, uitest::glass());
    ASSERT_FALSE(box.empty());
    // OK follows each move, so an entry that wrongly took the highlight would show up as an
    // answer.
    for (int k : {KEY_OK, KEY_DOWN, KEY_OK, KEY_UP, KEY_OK, KEY_RIGHT, KEY_OK}) emu::key(k);
    // Steps of 3 pixels reach each row that is at least that high. The range keeps clear of the
    // 2-pixel border at both ends, because a tap outside the menu would close it and record "menu
    // -1".
    for (int y = box.y0 + 3; y < box.y1 - 2; y += 3) emu::tap(box.cx(), y);  // every row
    EXPECT_TRUE(uitest::answers.empty());
    EXPECT_EQ(emu::openUi(), "menu");
    emu::key(KEY_BACK);
    EXPECT_EQ(uitest::answers, std::vector<std::string>{"menu -1"});
}

// The path is matched from the top level down, so "Copy Line" alone is not found although "Edit"
// contains it. Each step must also be one a person could take: "Last Opened" is refused as
// unavailable before the file name after it matters.
TEST_F(MenuTest, ScriptChoosesByEntryTextsAndRefusesWhatAPersonCannotChoose) {
    struct Case {
        const char* command;
        const char* answer;  // or the error
        bool ok;
    };
    const Case cases[] = {
        {"menu Edit Line", "menu 6", true},
        {"menu Edit > Insert Before", "menu 8", true},
        {"menu File > Convert from > cp866", "menu 34", true},
        {"menu New Line", "\"New Line\" is unavailable", false},
        {"menu Edit > Insert After", "\"Insert After\" is unavailable", false},
        {"menu File > Last Opened > /tmp/a.txt", "\"Last Opened\" is unavailable", false},
        {"menu Kesto", "\"Kesto\" is a header", false},
        {"menu Edit", "\"Edit\" opens a submenu", false},
        {"menu Nothing", "\"Nothing\" has an empty submenu", false},
        {"menu About > More", "\"About\" has no submenu", false},
        {"menu Copy Line", "no entry \"Copy Line\"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        emu::reset();
        uitest::reset();
        open();
        std::string err;
        bool ok = emu::command(c.command, &err);
        EXPECT_EQ(ok, c.ok) << err;
        if (c.ok) {
            EXPECT_EQ(uitest::answers, std::vector<std::string>{c.answer});
        } else {
            // The expected text may be just part of the error. A refused command must leave the
            // menu open with no answer given, as if it had not been sent.
            EXPECT_NE(err.find(c.answer), std::string::npos) << err;
            EXPECT_TRUE(uitest::answers.empty());
            EXPECT_EQ(emu::openUi(), "menu");
        }
    }
}

// The search starts at record pos and moves forward. Position 2 is the unavailable New Line, so
// the highlight lands on Edit; position 8 is Undo, so it lands on About. A position before the
// list or past its end, such as -3 or 40, gives the first selectable entry.
TEST_F(MenuTest, PosPreselectsTheFirstSelectableEntryFromThatRecord) {
    struct Case {
        int pos;
        const char* answer;
    };
    // Records: 0 header, 1 Edit Line, 2 New Line (unavailable), 3 Edit >, ...
    const Case cases[] = {{0, "menu 6"}, {1, "menu 6"},  {2, "menu 7"}, {5, "menu 15"},
                          {8, "menu 4"}, {40, "menu 6"}, {-3, "menu 6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        emu::reset();
        uitest::reset();
        open(10, 10, c.pos);
        emu::key(KEY_OK);
        if (emu::openUi() == "menu") emu::key(KEY_OK);  // "Edit" opened: "Copy Line"
        EXPECT_EQ(uitest::answers, std::vector<std::string>{c.answer});
    }
}

TEST_F(MenuTest, OpensWhereAskedButAlwaysWhollyOnScreen) {
    struct Case {
        int w, h, x, y;
    };
    const Case cases[] = {
        {600, 800, 10, 10},   {600, 800, 590, 790},  {600, 800, -50, -50},
        {300, 400, 280, 390}, {1200, 1600, 1190, 5}, {800, 600, 700, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " +
                     std::to_string(c.x) + "," + std::to_string(c.y));
        emu::reset(c.w, c.h);
        // A grey backdrop makes the menu's black border count as changed pixels, so the box found
        // below reaches the menu's outer edge. The full update has to come before the snapshot, or
        // the grey itself would count as a change.
        FillArea(0, 0, c.w, c.h, 0x808080);
        FullUpdate();
        uitest::Pixels before = uitest::glass();
        OpenMenu(mainMenu, 0, c.x, c.y, uitest::on_menu);
        uitest::Box box = uitest::changed(before, uitest::glass());
        ASSERT_FALSE(box.empty());
        // The whole 2-px border shows: nothing of the menu is cut off.
        for (int d = 0; d < 2; ++d) {
            // The box's x1 and y1 are its last column and row, not one past them, so subtracting d
            // walks inwards from each edge. Each side is sampled at its middle.
            EXPECT_EQ(emu::pixel(box.cx(), box.y0 + d), 0);
            EXPECT_EQ(emu::pixel(box.cx(), box.y1 - d), 0);
            EXPECT_EQ(emu::pixel(box.x0 + d, box.cy()), 0);
            EXPECT_EQ(emu::pixel(box.x1 - d, box.cy()), 0);
        }
        // Where there was room it starts at the point asked for.
        if (c.x >= 0 && c.x + box.w() <= c.w) {
            EXPECT_EQ(box.x0, c.x);
        }
        if (c.y >= 0 && c.y + box.h() <= c.h) {
            EXPECT_EQ(box.y0, c.y);
        }
    }
}

TEST_F(MenuTest, ASubmenuOpensBesideItsEntry) {
    open(10, 10);
    uitest::Pixels before = uitest::glass();
    emu::key(KEY_DOWN);  // "Edit"
    uitest::Box editRow = uitest::highlightMove(KEY_RIGHT).from;
    uitest::Box sub = uitest::changed(before, uitest::glass());
    ASSERT_FALSE(editRow.empty());
    // The first snapshot was taken before the highlight moved, so the changed box covers the two
    // highlighted rows as well as the submenu. Its left edge therefore says nothing about the
    // submenu, and the right edge is compared instead.
    EXPECT_GE(sub.x1, editRow.x1 + 20) << "the submenu is not to the right of its entry";
    EXPECT_LE(sub.y0, editRow.y1);
}

// The records of a list of entries numbered from first; "" is a separator.
// texts must outlive the records.
std::vector<imenu> listOf(std::vector<std::string>& texts, int first) {
    // Separators use up no number: with first = 39, "View Outline" gets 39, the separator 0 and
    // the next text 40. The records point into the strings themselves, so adding to or changing
    // texts afterwards can leave them dangling. The end record is added here.
    std::vector<imenu> records;
    for (std::string& text : texts) {
        if (text.empty())
            records.push_back(imenu{ITEM_SEPARATOR, 0, nullptr, nullptr});
        else
            records.push_back(imenu{ITEM_ACTIVE, static_cast<short>(first++), &text[0], nullptr});
    }
    records.push_back(imenu{ITEM_END, 0, nullptr, nullptr});
    return records;
}

// Submenus shaped as the editor's: wide ("Outline"), tall with separators
// ("Options") and taller than a landscape screen ("Recent").
std::vector<std::string> outlineTexts = {"View Outline",
                                         "",
                                         "Insert/Paste Sibling Line After",
                                         "Insert/Paste Sibling Subtree Before",
                                         "Import from File as Sibling Subtree",
                                         "Import from File as Child Subtree",
                                         "",
                                         "Promote Subtree",
                                         "Demote Subtree",
                                         "Move Up Subtree",
                                         "Move Down Subtree"};
std::vector<std::string> optionsTexts = {
    "Show line #", "", "Open Last File On Run", "",         "Select Font", "",
    "Orientation", "", "Enable Outline Mode",   "Indent 2", "Indent 4",    "",
    "Key Bindings"};
std::vector<std::string> recentTexts;
// These live at file scope because editorLike keeps raw pointers into them after the test that
// sets them has finished.
std::vector<imenu> outlineLike, optionsLike, recentLike;
// The submenus are set by the test.
// clang-format off
imenu editorLike[] = {
    {ITEM_HEADER, 0, t("Kesto"), nullptr},
    {ITEM_ACTIVE, 6, t("Edit Line"), nullptr},
    {ITEM_SUBMENU, 0, t("Outline"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 0, t("Recent"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 0, t("Options"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
// clang-format on

bool framedAt(int x, int y) { return emu::pixel(x, y) == 0; }

// In every orientation, wherever the menu is opened, the menu and each of
// its submenus lie wholly on the screen: each shows its whole border,
// except the side a submenu shares with its parent's border. A submenu
// opens beside its entry, on the right or else the left, level with the
// entry unless it has to move up; one taller than the screen fills its
// height and scrolls.
TEST_F(MenuTest, EveryListStaysOnTheScreenInEveryOrientation) {
    // Cleared first so that running the test again in one process does not add to the old list.
    // All 40 names must be in place before listOf takes their addresses, since a growing vector
    // may move its strings. They get the ids 200 to 239.
    recentTexts.clear();
    for (int i = 0; i < 40; ++i) recentTexts.push_back("/mnt/ext1/notes/file" + std::to_string(i));
    outlineLike = listOf(outlineTexts, 39);
    recentLike = listOf(recentTexts, 200);
    optionsLike = listOf(optionsTexts, 15);
    // The indexes are the records of Outline, Recent and Options in editorLike; moving a record
    // there means changing them here.
    editorLike[2].submenu = outlineLike.data();
    editorLike[4].submenu = recentLike.data();
    editorLike[6].submenu = optionsLike.data();

    constexpr int kGrey = 0x80;
    for (int orientation = 0; orientation < 4; ++orientation) {
        emu::reset(600, 800);
        SetOrientation(orientation);
        // Read after SetOrientation, because turning the screen can swap width and height. The
        // points and the grey fill below depend on them.
        const int w = ScreenWidth(), h = ScreenHeight();
        const int points[][2] = {{0, 0},         {w - 1, 0},     {0, h - 1},       {w - 1, h - 1},
                                 {w / 2, h / 2}, {w / 3, h / 4}, {w - 150, h / 2}, {100, h - 200}};
        for (const auto& p : points) {
            // Down from "Edit Line" reaches Outline, Recent, Options.
            for (int submenu = 1; submenu <= 3; ++submenu) {
                SCOPED_TRACE(testing::Message() << "orientation " << orientation << " at " << p[0]
                                                << "," << p[1] << ", submenu " << submenu);
                emu::reset(600, 800);
                uitest::reset();
                SetOrientation(orientation);
                FillArea(0, 0, w, h, kGrey * 0x010101);
                FullUpdate();
                uitest::Pixels backdrop = uitest::glass();
                OpenMenu(editorLike, 0, p[0], p[1], uitest::on_menu);
                uitest::Pixels top = uitest::glass();
                uitest::Box root = uitest::changed(backdrop, top);
                ASSERT_FALSE(root.empty());
                for (int d = 0; d < 2; ++d) {
                    EXPECT_TRUE(
                        framedAt(root.cx(), root.y0 + d) && framedAt(root.cx(), root.y1 - d) &&
                        framedAt(root.x0 + d, root.cy()) && framedAt(root.x1 - d, root.cy()))
                        << "the menu is cut off";
                }
                uitest::Box entry;  // the highlighted row of the submenu's entry
                // One Down reaches Outline, two Recent and three Options, as separators are passed
                // over. The box kept is the row the last press moved to.
                for (int i = 0; i < submenu; ++i) entry = uitest::highlightMove(KEY_DOWN).to;
                ASSERT_FALSE(entry.empty());
                emu::key(KEY_RIGHT);
                ASSERT_EQ(emu::openUi(), "menu");
                uitest::Pixels after = uitest::glass();
                // What the submenu covers of the backdrop. The root menu's
                // pixels are left out: an antialiased edge of its text may be
                // the backdrop's grey, and its highlight has moved.
                uitest::Pixels backdropShown = top;
                // Blanks the root menu's area in the copy. Zero is not the backdrop's grey, so the
                // comparison below ignores those pixels. The pixels are stored row by row, w to a
                // row, and the limits keep the index inside the screen.
                for (int y = std::max(root.y0, 0); y <= root.y1 && y < h; ++y)
                    for (int x = std::max(root.x0, 0); x <= root.x1 && x < w; ++x)
                        backdropShown[static_cast<size_t>(y) * w + x] = 0;
                uitest::Box sub = uitest::boxWhere(
                    backdropShown, after, [](int a, int b) { return a == kGrey && b != kGrey; });
                ASSERT_FALSE(sub.empty());
                bool right = sub.x0 > root.x1 - 2, left = sub.x1 < root.x0 + 2;
                // The blanked area hides the 2-pixel border that both lists share, so the box is
                // widened to take it back in. With root.x1 = 199 the border is columns 198 and
                // 199, the visible part starts at 200, and x0 becomes 198. On the left, root.x0 =
                // 300 makes x1 301.
                if (right) sub.x0 = root.x1 - 1;  // the border it shares
                if (left) sub.x1 = root.x0 + 1;
                for (int d = 0; d < 2; ++d) {
                    EXPECT_TRUE(framedAt(sub.cx(), sub.y0 + d)) << "cut at the top";
                    EXPECT_TRUE(framedAt(sub.cx(), sub.y1 - d)) << "cut at the bottom";
                    EXPECT_TRUE(framedAt(sub.x0 + d, sub.cy())) << "cut at the left";
                    EXPECT_TRUE(framedAt(sub.x1 - d, sub.cy())) << "cut at the right";
                }
                // Beside its parent whenever one side has room.
                int width = sub.w();
                // Both sums allow for the shared border. With root.x1 = 199 a submenu 200 wide
                // would end before column 398, which fits in 600; with root.x0 = 300 one 250 wide
                // would start at column 52. If neither side has room, no side is demanded.
                bool roomRight = root.x1 - 1 + width <= w, roomLeft = root.x0 + 2 - width >= 0;
                if (roomRight) {
                    EXPECT_TRUE(right) << "not on the right although there is room";
                } else if (roomLeft) {
                    EXPECT_TRUE(left) << "not on the left although there is room";
                }
                // Level with its entry, moved up only as far as it must.
                if (sub.h() >= h) {
                    EXPECT_EQ(sub.y0, 0);
                    EXPECT_EQ(sub.y1, h - 1);
                    // It scrolls: Up wraps to its last entry, which comes into sight.
                    uitest::Box last = uitest::highlightMove(KEY_UP).to;
                    ASSERT_FALSE(last.empty());
                    EXPECT_GE(last.y0, sub.y0);
                    EXPECT_LE(last.y1, sub.y1);
                    emu::key(KEY_OK);
                    // 239 is the last id of Recent, so this branch counts on Recent being the one
                    // submenu as tall as the screen.
                    EXPECT_EQ(uitest::answers, std::vector<std::string>{"menu 239"});
                } else if (entry.y0 - 4 + sub.h() <= h) {
                    EXPECT_NEAR(sub.y0, entry.y0 - 4, 2) << "not level with its entry";
                } else {
                    // With a height of 800, an entry at 700 and a submenu 300 high, 696 + 300
                    // passes the bottom, so the submenu must end on row 799 and start at 500.
                    EXPECT_EQ(sub.y1, h - 1) << "moved up further than needed";
                }
                EXPECT_LE(sub.y0, entry.y0);
            }
        }
    }
}

// More entries than a 300x400 screen shows.
std::vector<std::string> longTexts;
// The records point into longTexts, so both are kept at file scope and filled in that order.
std::vector<imenu> longMenu;

TEST_F(MenuTest, AMenuTallerThanTheScreenScrollsToItsCurrentEntry) {
    emu::reset(300, 400);
    longTexts.clear();
    // All the strings are made before the second loop takes their addresses; taking them while the
    // vector still grew could leave earlier ones dangling.
    for (int i = 0; i < 60; ++i) longTexts.push_back("Entry " + std::to_string(i));
    longMenu.clear();
    for (int i = 0; i < 60; ++i)
        longMenu.push_back(
            imenu{ITEM_ACTIVE, static_cast<short>(100 + i), &longTexts[i][0], nullptr});
    longMenu.push_back(imenu{ITEM_END, 0, nullptr, nullptr});

    OpenMenu(longMenu.data(), 0, 0, 0, uitest::on_menu);
    uitest::Box last = uitest::highlightMove(KEY_UP).to;  // wraps to entry 59
    ASSERT_FALSE(last.empty());
    EXPECT_GE(last.y0, 0);
    EXPECT_LT(last.y1, 400);
    // Entry 59 has the id 159. The tap goes to where that row is shown after scrolling, so the
    // menu must count the scroll when it turns a point into an entry; otherwise a much earlier
    // entry would answer.
    emu::tap(last.cx(), last.cy());
    EXPECT_EQ(uitest::answers, std::vector<std::string>{"menu 159"});
}

}  // namespace
