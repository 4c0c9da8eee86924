// Outline levels, indentation strings, the dispatcher and the outline view.
#include "app/document/outline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "app/callbacks.h"
#include "app/commands/outlineview.h"
#include "tests/app/editor_harness.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// One call of outlineLevelFor: spaces per level, the line's text and the level expected, which
// runs from 1 to 10 in these cases.
struct LevelCase {
    int unit;
    std::string text;
    int level;
};

// The level is one plus the leading spaces divided by the unit, rounded up, as long as they fit in
// nine units. With unit 2, three spaces give 1 + 2 = 3 and eighteen give 1 + 9 = 10; nineteen no
// longer fit and fall back to 1, as does any indentation under a zero or negative unit.
TEST(OutlineLevel, FollowsTheLeadingSpacesByTheUnit) {
    const LevelCase cases[] = {
        {2, "", 1},  // an empty line
        {2, "text", 1},
        {2, " a", 2},
        {2, "  a", 2},
        {2, "   a", 3},  // a partial unit counts whole
        {2, "    a", 3},
        {2, std::string(17, ' ') + "a", 10},
        {2, std::string(18, ' ') + "a", 10},
        {2, std::string(19, ' ') + "a", 1},  // beyond nine units
        {2, std::string(40, ' '), 1},
        {4, " a", 2},
        {4, "    a", 2},
        {4, "     a", 3},
        {4, std::string(36, ' ') + "a", 10},
        {4, std::string(37, ' ') + "a", 1},
        {2, "\t  a", 1},  // a tab ends the indentation
        {2, "  \ta", 2},
        {3, "   a", 2},  // any unit follows the same table
        {3, "    a", 3},
        {3, std::string(27, ' ') + "a", 10},
        {3, std::string(28, ' ') + "a", 1},
        {1, " a", 2},
        {1, std::string(9, ' ') + "a", 10},
        {1, std::string(10, ' ') + "a", 1},
        {0, "  a", 1},  // no unit: no level ranges
        {0, "a", 1},
        {-4, "    a", 1},
        {INT_MAX, " a", 2},  // no overflow in 9 units
        {INT_MAX, std::string(1000, ' ') + "a", 2},
        {INT_MIN, " a", 1},
    };
    for (const LevelCase& c : cases) {
        EXPECT_EQ(outlineLevelFor(c.text, c.unit), c.level)
            << "unit " << c.unit << ", text '" << c.text << "'";
    }
}

// The width is (level - 1) times the step, where the step is 2 for unit 2 and 4 for the other
// units tried, even 0 and -1. Level 3 at unit 4 gives 2 * 4 = 8 spaces; levels below 1 give an
// empty string rather than a negative count.
TEST(OutlineLevel, IndentStringIsOneUnitPerLevelAfterTheFirst) {
    struct Case {
        int level, unit;
        size_t spaces;
    } const cases[] = {
        {1, 2, 0}, {2, 2, 2},  {3, 2, 4}, {10, 2, 18},
        {1, 4, 0}, {3, 4, 8},  {2, 3, 4},  // any unit other than 2 indents by four
        {2, 0, 4}, {2, -1, 4}, {0, 2, 0}, {-5, 4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(indentStringFor(c.level, c.unit), std::string(c.spaces, ' '))
            << "level " << c.level << ", unit " << c.unit;
    }
}

// The builder's entries as "LEVEL:TEXT@LINE".
std::vector<std::string> entriesOf(const std::vector<std::string>& lines, size_t current = 0,
                                   long long* position = nullptr) {
    // The builder gets a line count and an accessor instead of the vector. The lambda's return
    // type is spelled out because a deduced one would drop the reference and copy the string on
    // each call.
    std::vector<OutlineEntry> built = buildOutline(
        lines.size(), [&lines](size_t i) -> const std::string& { return lines[i]; }, current,
        position);
    std::vector<std::string> out;
    for (const OutlineEntry& e : built)
        out.push_back(std::to_string(e.level) + ":" + e.text + "@" + std::to_string(e.line));
    return out;
}

// The entries are written in the "LEVEL:TEXT@LINE" form of entriesOf, with lines counted from 0,
// so "3:...@1" is a level 3 entry made from the second line.
struct ViewCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> entries;
};

TEST(OutlineBuilder, MarkupMakesTheEntries) {
    // Levels here come from comparing widths with earlier lines, not from a fixed unit: after
    // widths 0, 4 and 8, a width of 6 goes back to the level of 4. Hiding goes by width too: a
    // hidden line takes the wider lines after it along, until a line at its own width or less. A
    // hidden line met inside such a stretch does not move that limit.
    const ViewCase cases[] = {
        {"the worked example",
         {"Plan", "  * Goals_short_long", "  # private", "    hidden child", "  Risks"},
         {"1:Plan@0", "2:* Goals@1", "3:...@1", "4:short@1", "4:long@1", "2:Risks@4"}},
        {"plain lines: one entry each, levels by widths",
         {"a", "  b", "      c", "  d", "e"},
         {"1:a@0", "2:b@1", "3:c@2", "2:d@3", "1:e@4"}},
        {"bullets and their spaces are skipped in the shown text",
         {"* a", "- b", "  $&c", "*-  d"},
         {"1:a@0", "1:b@1", "2:c@2", "1:d@3"}},
        {"blank and bullet-only lines vanish",
         {"a", "", "   ", "* ", "--", "b"},
         {"1:a@0", "1:b@5"}},
        {"a smaller width takes the last width not above it",
         {"a", "    b", "        c", "      d", "  e"},
         {"1:a@0", "2:b@1", "3:c@2", "2:d@3", "1:e@4"}},
        {"a width below every width keeps the level",
         {"  a", "    b", "c"},
         {"1:a@0", "2:b@1", "2:c@2"}},
        {"'_' continues one deeper than the line before",
         {"a", "  b", "_Note"},
         {"1:a@0", "2:b@1", "3:@2", "4:...@2", "5:Note@2"}},
        {"'_' as the very first shown line is level 0", {"_x"}, {"0:@0", "1:...@0", "2:x@0"}},
        {"'__' keeps the second '_' and makes one entry", {"a", "__b_c"}, {"1:a@0", "2:_b_c@1"}},
        {"after a line shown with its '_' the next '_' line stays at its level",
         {"a", "__b", "_c"},
         {"1:a@0", "2:_b@1", "2:@2", "3:...@2", "4:c@2"}},
        {"a '!' piece makes no entry", {"A_!x_B"}, {"1:A@0", "2:...@0", "3:B@0"}},
        {"split pieces may be empty; bullets stay in the first",
         {"  * x__y_"},
         {"1:* x@0", "2:...@0", "3:@0", "3:y@0", "3:@0"}},
        {"an underscore inside the indentation-free text splits",
         {"a", "  b_c"},
         {"1:a@0", "2:b@1", "3:...@1", "4:c@1"}},
        {"a hidden line hides its deeper lines only",
         {"a", "  #x", "    y", "      z", "  w", "v"},
         {"1:a@0", "2:w@4", "1:v@5"}},
        {"'!' hides like '#', bullets before it are skipped",
         {"a", "  * !x", "    y", "  w"},
         {"1:a@0", "2:w@3"}},
        {"a '_' line right after a hidden line keeps its '_'",
         {"a", "  #x", "  _y"},
         {"1:a@0", "2:_y@2"}},
        {"a hidden top-level line hides down to the next top-level line",
         {"#a", "  b", "c"},
         {"1:c@2"}},
        {"blank lines inside a hidden subtree change nothing", {"#a", "", "  b", "c"}, {"1:c@3"}},
        {"a hidden line inside a hidden subtree keeps the outer one hidden",
         {"# private", "  secret1", "  # more", "  secret2", "public"},
         {"1:public@4"}},
        {"a hidden line deeper inside keeps it hidden too",
         {"a", "  !x", "    #y", "      z", "    w", "  v"},
         {"1:a@0", "2:v@5"}},
        {"a hidden line next to a hidden one starts its own subtree",
         {"#a", "  b", "#c", "  d", "e"},
         {"1:e@4"}},
        {"a page break as the first shown line fills a page",
         {"@"},
         std::vector<std::string>(25, "1:@0")},
    };
    for (const ViewCase& c : cases) EXPECT_EQ(entriesOf(c.lines), c.entries) << c.what;
}

// A page holds 25 top-level entries, and a break adds empty level 1 entries until the page is
// full. Each filler carries the line number of the break, and the text after '@' is not shown.
TEST(OutlineBuilder, PageBreaksFillUpToTwentyFiveTopLevelEntries) {
    // Three top-level lines, then a break: 22 fillers.
    std::vector<std::string> entries = entriesOf({"a", "  sub", "b", "c", "@page", "d"});
    // "  sub" is at level 2 and does not count towards the page, so the fillers are 25 - 3 = 22.
    // Entries 0 to 3 are the lines, 4 to 25 the fillers and 26 is "d". The assertion must stop the
    // test on a wrong size, as the indexing below would run past the end.
    ASSERT_EQ(entries.size(), 4u + 22u + 1u);
    EXPECT_EQ(entries[4], "1:@4");
    EXPECT_EQ(entries[25], "1:@4");
    EXPECT_EQ(entries[26], "1:d@5");

    // After exactly 25 top-level lines the count has wrapped: 25 fillers.
    std::vector<std::string> lines(25, "x");
    lines.push_back("@");
    // 25 lines plus 25 fillers: a page that is exactly full counts as a new, empty one, so the
    // break still adds a whole page.
    EXPECT_EQ(entriesOf(lines).size(), 50u);

    // A break right after a break: the first one set the count to the page.
    std::vector<std::string> twice = entriesOf({"@", "@"});
    EXPECT_EQ(twice.size(), 50u);
}

// The position is the index of the first entry that comes from the current line or a later one. In
// the split case "a" gives one entry and "  b_c" three, so "d" is at 4. Past the end it equals the
// number of entries, one more than the last valid index.
TEST(OutlineBuilder, PositionCountsTheEntriesAboveTheCurrentLine) {
    struct Case {
        std::vector<std::string> lines;
        size_t current;
        long long position;
    } const cases[] = {
        {{"a", "b", "c"}, 2, 2},
        {{"a", "* ", "b"}, 2, 1},               // a bullet-only line above
        {{"a", "  b_c", "d"}, 2, 4},            // a split line above
        {{"a", "  #x", "    y", "  z"}, 2, 1},  // on a hidden line: the next shown
        {{"a", "b"}, 0, 0},
        {{"a", "b"}, 7, 2},  // past the end
    };
    for (const Case& c : cases) {
        // No case expects a negative position, so a builder that leaves the variable unwritten
        // fails each of them.
        long long position = -5;
        entriesOf(c.lines, c.current, &position);
        EXPECT_EQ(position, c.position) << "current " << c.current;
    }
}

// These tests open the contents through outlineAction, then choose an entry with "toc N" or leave
// with "cancel". What was opened is read back from the trace, and what the choice did from the
// view's selection and standard error.
class OutlineViewTest : public EditorTest {
protected:
    // The contents view opened since mark: its header and entry lines.
    static std::vector<std::string> contentsSince(size_t mark) {
        // A header starts a block, the lines indented by two spaces after it belong to it, and any
        // other line ends it. A later header clears what was gathered, so the result is the last
        // opening since the mark.
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& l : traceSince(mark)) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test.
            if (l.rfind("OpenContents", 0) == 0) {
                out.clear();
                in = true;
            } else if (l.rfind("  ", 0) != 0) {
                in = false;
            }
            if (in) out.push_back(l);
        }
        return out;
    }
    // Runs the body and returns what it wrote to standard error. Calls must not be nested, since
    // googletest allows one capture of the stream at a time. Some callers drop the result just to
    // keep the report out of the test output.
    std::string stderrOf(const std::function<void()>& body) {
        ::testing::internal::CaptureStderr();
        body();
        return ::testing::internal::GetCapturedStderr();
    }
};

TEST_F(OutlineViewTest, ViewShowsTheWorkedExampleOnTheCurrentLine) {
    startOn("Plan\n  * Goals_short_long\n  # private\n    hidden child\n  Risks\n");
    focusRow(3);  // the hidden child: the position is on "Risks"
    size_t mark = traceMark();
    outlineAction(editor(), 39);
    EXPECT_EQ(emu::openUi(), "contents");
    EXPECT_THAT(
        contentsSince(mark),
        ElementsAre("OpenContents 6 5", "  1 0 \"Plan\"", "  2 1 \"* Goals\"", "  3 2 \"...\"",
                    "  4 3 \"short\"", "  4 4 \"long\"", "  2 5 \"Risks\""));
    // The table outlives the opening call, because the choice made later is looked up in it.
    EXPECT_EQ(editor().outline.count, 6);
    EXPECT_EQ(editor().outline.lines[3], 1);
}

TEST_F(OutlineViewTest, ChoosingAPlainEntrySelectsItsLineAndReportsIt) {
    startOn("a\nb\n  c\nd\n");
    outlineAction(editor(), 39);
    std::string err = stderrOf([] { run("toc 2"); });
    EXPECT_EQ(err, path("doc.txt") + ": c\n");
    EXPECT_EQ(view().selectedIndex(), 2);
    EXPECT_EQ(editor().outline.count, 0);  // released
    EXPECT_EQ(emu::openUi(), "");
    // Every entry of a markup-free document selects its own line.
    for (int k = 0; k < 4; ++k) {
        // The contents must be opened again in each round, since a choice releases the table and
        // the next one would find no entries.
        outlineAction(editor(), 39);
        stderrOf([k] { run("toc " + std::to_string(k)); });
        EXPECT_EQ(view().selectedIndex(), k);
    }
}

// The entry of the line already selected, after a tap beside the rows paged
// it out of sight (which leaves the selection alone): the view scrolls back
// to it, and the glass must show that, in one update.
TEST_F(OutlineViewTest, ChoosingTheSelectedLineOutOfSightShowsIt) {
    startWithRows(100);
    focusRow(2);
    run("tap 595 700");
    // Without this check the test could pass with the row still in view, proving nothing about
    // scrolling back.
    ASSERT_FALSE(wholeInView(2));
    outlineAction(editor(), 39);
    // Marked after the contents opened, so that only updates caused by the choice are counted.
    size_t mark = traceMark();
    stderrOf([] { run("toc 2"); });
    EXPECT_EQ(view().selectedIndex(), 2);
    EXPECT_TRUE(wholeInView(2));
    EXPECT_EQ(countSince(mark, "PartialUpdate"), 1);
    EXPECT_EQ(unshownPixels(), 0);
    EXPECT_EQ(stalePixels([] { editor().mainScreen->paint(); }), 0) << "stale on the glass";
}

TEST_F(OutlineViewTest, ClosingWithoutAChoiceChangesNothing) {
    startOn("a\n  b\nc\n");
    focusRow(1);
    int current = view().currentItem.index();
    outlineAction(editor(), 39);
    size_t mark = traceMark();
    std::string err = stderrOf([] { run("cancel"); });
    EXPECT_EQ(err, "");
    EXPECT_THAT(rows(), ElementsAre("a", "  b", "c"));
    EXPECT_EQ(view().selectedIndex(), 1);
    EXPECT_EQ(view().currentItem.index(), current);
    // The table is released: on a long document it is most of the memory.
    EXPECT_EQ(editor().outline.count, 0);
    EXPECT_TRUE(editor().outline.entries.empty());
    // Clearing a vector keeps its storage, so an empty table alone would not show that the memory
    // was given back.
    EXPECT_EQ(editor().outline.entries.capacity(), 0u);
    EXPECT_FALSE(tracedSince(mark, "-> contents 0"));
    // Positions outside the table do nothing.
    outline_toc_hndl(3);
    outline_toc_hndl(-1);
    EXPECT_EQ(view().selectedIndex(), 1);
}

// Each "line N_tail" makes three entries, 9000 in all. The last line is 2999, so its head is at 3
// * 2999 = 8997, the position in the header, followed by "..." at 8998 and "tail" at 8999.
TEST_F(OutlineViewTest, TableGrowsPastATousandEntries) {
    std::string doc;
    for (int i = 0; i < 3000; ++i) doc += "line " + std::to_string(i) + "_tail\n";
    startOn(doc);
    focusRow(2999);
    size_t mark = traceMark();
    outlineAction(editor(), 39);
    // Three entries a line: the head, "..." and the tail.
    ASSERT_EQ(editor().outline.count, 9000);
    EXPECT_TRUE(tracedSince(mark, "OpenContents 9000 8997"));
    EXPECT_STREQ(editor().outline.entries[8999].text, "tail");
    EXPECT_EQ(editor().outline.entries[8999].position, 8999);
    EXPECT_EQ(editor().outline.lines[8999], 2999);
    // Moves the selection away from the last line first, so that reaching it again must come from
    // the choice. Entry 8998 is the "..." in the middle, which leads to the line as its other
    // pieces do.
    focusRow(0);
    stderrOf([] { outline_toc_hndl(8998); });
    EXPECT_EQ(view().selectedIndex(), 2999);
}

// The same text is measured again by the new unit: four spaces are two units of 2, level 3, but
// one unit of 4, level 2. Two spaces stay at level 2, as a partial unit of 4 counts whole. The
// test relies on the unit being 2 at the start.
TEST_F(OutlineViewTest, IndentationChangesLevelsAtOnceWithoutTouchingText) {
    startOn("a\n  b\n    c\n");
    EXPECT_EQ(editor().mainScreen->outlineLevel("    c"), 3);
    outlineAction(editor(), 55);
    EXPECT_EQ(editor().mainScreen->indentation, 4);
    EXPECT_EQ(editor().mainScreen->outlineLevel("    c"), 2);
    EXPECT_EQ(editor().mainScreen->outlineLevel("  b"), 2);
    EXPECT_THAT(rows(), ElementsAre("a", "  b", "    c"));
    outlineAction(editor(), 54);
    EXPECT_EQ(editor().mainScreen->indentation, 2);
}

// An index without an action must only print its message and leave the rows as they were.
TEST_F(OutlineViewTest, UnknownIndicesAreReportedOnStandardOutput) {
    startOn("a\n");
    for (int index : {49, 56, 1000}) {
        ::testing::internal::CaptureStdout();
        outlineAction(editor(), index);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Index " + std::to_string(index) + " not handled\n");
    }
    EXPECT_THAT(rows(), ElementsAre("a"));
}

// With no entries the contents still opens, with a count and a position of 0, and can be cancelled
// like any other.
TEST_F(OutlineViewTest, ViewOfAnEmptyDocumentOpensWithNoEntries) {
    startOn("");
    size_t mark = traceMark();
    outlineAction(editor(), 39);
    EXPECT_TRUE(tracedSince(mark, "OpenContents 0 0"));
    run("cancel");
}

}  // namespace
