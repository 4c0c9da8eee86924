/*
 * Drives a list box through layout, painting, selection, keys, pointer events and edits, and
 * compares positions, scroll offsets and logged drawing calls with values worked out from the
 * geometry. The fixture points a global target at its list and gives the emulator a forwarding
 * function, so emulated keys and taps arrive as platform events; other tests call handle directly
 * to see its return value. Expected heights are measured in the list's font, not written down as
 * numbers. Adding, removing or changing a row does not move the others until an update, a layout
 * or a selecting call places them again.
 */
#include "toolkit/pblistbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "tests/support/headless.h"
#include "tests/toolkit/drawing_log.h"

namespace {

using drawlog::call;
using drawlog::drawingOf;
using drawlog::has;

// The widget the platform's events go to while a test runs.
PBWidget* gTarget = nullptr;
// Returns 0 when there is no target. The fixture's list is destroyed after TearDown, so an event
// that arrives by then must not reach it.
int forward(int type, int par1, int par2) {
    return gTarget ? gTarget->handle(type, par1, par2) : 0;
}

// A list at (20, 30), 400 x 300, with rows "row 0", "row 1", ... whose
// events come from the emulator as the device's would.
class ListBoxTest : public HeadlessTest {
protected:
    // The numbers behind many expectations below: rows start 4 pixels in from the left and are kW
    // - 16 = 384 wide, and without a caption or scrolling the first row's top is at kY + 8 = 38.
    static constexpr int kX = 20, kY = 30, kW = 400, kH = 300;

    // The fonts and the repeat latch are static members, so a value left by an earlier test in the
    // same process would carry over; they are reset before the list is used. The target is set
    // before forward is handed to the emulator, so that an event finds the list from the start.
    void SetUp() override {
        HeadlessTest::SetUp();
        PBWidget::defaultFont = PBWidget::defaultBoldFont = PBWidget::captionFont = nullptr;
        PBListBox::repeatLatch = false;
        list.setGeometry(kX, kY, kW, kH);
        gTarget = &list;
        emu::start(forward);
    }
    // The target is cleared before the base class's own teardown, so an event raised meanwhile
    // ends in forward.
    void TearDown() override {
        gTarget = nullptr;
        HeadlessTest::TearDown();
    }

    // Numbering starts at 0 on each call, so a second fill repeats texts: fill(3) followed by
    // fill(40) gives 43 rows, with "row 0" at index 0 and again at index 3. The last argument
    // holds the row's text flags.
    void fill(int n) {
        for (int i = 0; i < n; ++i) list.addItem("row " + std::to_string(i), "", 1);
    }
    // The height of a one-line row, in the list's font.
    int rowHeight() {
        // TextRectHeight measures in whatever font is selected, so the list's font is selected
        // first. It stays selected afterwards, which matters to a test that wants another font
        // current.
        SetFont(list.getFont(), 0);
        return TextRectHeight(kW - 16 - 6, "I", 1) + 6;
    }
    int captionHeight() {
        SetFont(list.getFont(), 0);
        return list.captionHeight();
    }
    // The first y below the row, which is also where the next row starts after a layout: a row at
    // 38 that is 26 high gives 64.
    int bottom(PBListBoxItem* r) { return r->y + r->getHeight(); }
    // Texts of the rows a paint drew.
    static std::vector<std::string> rowsDrawn(const std::vector<std::string>& lines) {
        std::vector<std::string> rows;
        for (const std::string& l : lines) {
            // A logged line ends in the quoted text. For one that ends in 0x1 "row 7", q is the
            // blank before the quote: q + 2 steps over blank and quote, and the length leaves out
            // those two and the closing quote, which gives row 7. A caption is skipped, as its
            // text does not begin with "row ".
            size_t q = l.find(" \"row ");
            if (l.rfind("DrawTextRect", 0) == 0 && q != std::string::npos)
                rows.push_back(l.substr(q + 2, l.size() - q - 3));
        }
        return rows;
    }
    // Plays one long hold: the press, two repeats counted 1 and 2, and the release. The second
    // repeat shows that one hold pages once, and the release that it is not taken for a short
    // press.
    void hold(int key) {
        emu::send(EVT_KEYPRESS, key, 0);
        emu::send(EVT_KEYREPEAT, key, 1);
        emu::send(EVT_KEYREPEAT, key, 2);
        emu::send(EVT_KEYRELEASE, key, 0);
    }

    PBListBox list{"", nullptr};
};

TEST_F(ListBoxTest, LayoutStacksRowsUnderTheCaption) {
    list.layout();
    EXPECT_EQ(list.contentHeight, 0) << "an empty list is not laid out";
    list.setCaption("Files");
    EXPECT_EQ(list.caption(), "Files");
    fill(3);
    // Written straight into the field, not through setText, so the layout has to notice the longer
    // text by itself and push row 2 down.
    list.items[1]->text = "a longer row that has to wrap onto a second line of the list, surely";
    list.update(false);
    int capH = captionHeight();
    ASSERT_GT(capH, 0);
    // Rows begin 8 pixels below the caption, and each starts where the one before ends. The
    // content height adds 18 to caption and rows: with a caption of 24 and rows of 26, 46 and 26
    // it is 24 + 18 + 98 = 140.
    int y = kY + capH + 8, sum = 0;
    for (PBListBoxItem* r : list.items) {
        EXPECT_EQ(r->x, kX + 4);
        EXPECT_EQ(r->y, y + sum);
        EXPECT_EQ(r->getWidth(), kW - 16);
        sum += r->getHeight();
    }
    EXPECT_GT(list.items[1]->getHeight(), rowHeight());
    EXPECT_EQ(list.contentHeight, capH + 18 + sum);
}

TEST_F(ListBoxTest, DrawsCaptionClipAndScrollBarOnlyWhenRowsDoNotFit) {
    list.setCaption("Files");
    fill(3);
    std::vector<std::string> lines = drawingOf([&] { list.update(false); });
    int capH = captionHeight();
    EXPECT_TRUE(has(lines, call("DrawTextRect", kX + 4, kY + 2, kW - 8, capH, "0x2 \"Files\"")));
    EXPECT_TRUE(has(
        lines, call("DrawLine", kX + 4, kY + capH + 2, kX + kW - 4, kY + capH + 4, "0x000000")));
    // The clip keeps rows off the caption and the list's edge: it runs from 3 pixels below the
    // caption to 3 above the list's bottom, hence the height kH - capH - 6. It has to be undone
    // after painting, or later drawing elsewhere on the screen would be cut off.
    std::string clip = "SetClip " + std::to_string(kX + 2) + " " + std::to_string(kY + capH + 3) +
                       " " + std::to_string(kW - 4) + " " + std::to_string(kH - capH - 6);
    ASSERT_TRUE(has(lines, clip));
    EXPECT_EQ(lines[lines.size() - 2], "SetClip 0 0 600 800") << "then the whole screen again";
    int barX = kX + kW - 10;
    // Three rows fit, so nothing may be filled at the bar's x, 20 + 400 - 10 = 410.
    for (const std::string& l : lines) {
        EXPECT_EQ(l.find("FillArea " + std::to_string(barX)), std::string::npos) << l;
    }

    fill(40);
    // The offset is set directly, and the update then lays out the 43 rows and renews
    // contentHeight. The expected thumb below reads that value, so it has to be worked out after
    // the update.
    list.scrollOffset = 100;
    lines = drawingOf([&] { list.update(true); });
    int barH = kH - 6 - capH;
    int barY = kY + capH + 4;
    // The thumb is the visible share of the content, scaled to the track. With a track of 270 and
    // a content of 1080, offset 100 moves it 270 * 100 / 1080 = 25 pixels down, and it is 270 *
    // 270 / 1080 = 67 long, rounded down.
    int thumbY = kY + barH * 100 / list.contentHeight + capH + 4;
    int thumbH = barH * barH / list.contentHeight;
    EXPECT_TRUE(has(lines, call("FillArea", barX, barY, 8, barH, "0xaaaaaa")));
    EXPECT_TRUE(has(lines, call("DrawRect", barX, barY, 8, barH, "0x000000")));
    EXPECT_TRUE(has(lines, call("FillArea", barX, thumbY, 8, thumbH, "0x000000")));
}

TEST_F(ListBoxTest, PaintsOnlyTheRowsThatShow) {
    fill(10000);
    // The whole rows that fit, plus one cut off at each end: with rows of 26 that is 300 / 26 + 2
    // = 13.
    int perScreen = kH / rowHeight() + 2;
    std::vector<std::string> rows = rowsDrawn(drawingOf([&] { list.update(false); }));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), "row 0");
    EXPECT_LE(static_cast<int>(rows.size()), perScreen);

    list.selectIndex(5000, false);
    rows = rowsDrawn(drawingOf([&] { list.update(false); }));
    EXPECT_LE(static_cast<int>(rows.size()), perScreen);
    EXPECT_EQ(rows.back(), "row 5000") << "scrolled so that the row ends at the bottom";
    // Every row that reaches into the list's area is drawn, none missing.
    for (int i = 0; i < 10000; ++i) {
        PBListBoxItem* r = list.items[i];
        // The bounds are those of the clip, 3 pixels inside the list at top and bottom: a row
        // shows when part of it lies between y 33 and 327. The texts are distinct, so finding one
        // among the drawn texts identifies its row.
        bool shows = r->y < kY + kH - 3 && bottom(r) > kY + 3;
        bool drawn = std::find(rows.begin(), rows.end(), r->text) != rows.end();
        ASSERT_EQ(drawn, shows) << r->text;
    }
}

TEST_F(ListBoxTest, SelectIndexScrollsTheRowIntoViewByTheNearestEdge) {
    list.setCaption("Files");
    fill(40);
    list.update(false);
    int capH = captionHeight();
    // The result tells whether the list scrolled. It is false for a row in view, for the indexes
    // just outside 0 to 39 and for a null row, so a caller need not check the range first.
    EXPECT_FALSE(list.scrollToIndex(1)) << "already in view";
    EXPECT_FALSE(list.scrollToIndex(-1));
    EXPECT_FALSE(list.scrollToIndex(40));
    EXPECT_FALSE(list.scrollToItem(nullptr));

    // The offset becomes the distance from the list's top to the row's bottom, less the list's
    // height. With a caption of 24 and rows of 26 that is 24 + 8 + 31 * 26 - 300 = 538.
    list.selectIndex(30, false);
    EXPECT_EQ(list.selectedIndex(), 30);
    EXPECT_EQ(bottom(list.items[30]), kY + kH) << "a row below: its bottom at the list's bottom";
    int offset = list.scrollOffset;
    list.selectIndex(28, false);
    EXPECT_EQ(list.selectedIndex(), 28);
    EXPECT_EQ(list.scrollOffset, offset) << "in view: no scrolling";
    list.selectIndex(2, false);
    EXPECT_EQ(list.items[2]->y, kY + capH) << "a row above: its top under the caption";
    EXPECT_LT(list.scrollOffset, offset);
    list.selectIndex(99, false);
    EXPECT_EQ(list.selectedIndex(), 2) << "out of range: nothing";
    list.selectItem(nullptr, false);
    EXPECT_EQ(list.selectedIndex(), 2);
}

// Rows just added have no place yet; selecting one still scrolls to it.
TEST_F(ListBoxTest, SelectIndexOnAFreshlyFilledListScrollsToTheRow) {
    fill(200);
    list.setFocus(true, false);
    // The call has to lay the rows out before it works out the scroll. With rows of 26 and no
    // caption the offset must end at 8 + 151 * 26 - 300 = 3634.
    list.selectIndex(150, true);
    EXPECT_EQ(list.selectedIndex(), 150);
    EXPECT_EQ(bottom(list.items[150]), kY + kH);
}

// The row that has the focus, scrolled out of sight: selecting it again
// with redraw scrolls back to it, and the list shows that in one update,
// though the focus did not move.
TEST_F(ListBoxTest, SelectIndexOnTheFocusedRowOutOfSightRepaintsOnce) {
    fill(200);
    list.setFocus(true, false);
    list.selectIndex(5, false);
    // Puts row 5 above the view by hand: its top is now 15 row heights above 38. The layout makes
    // the y values follow the new offset, and it runs before the trace mark so that it cannot add
    // to what is counted.
    list.scrollOffset = 20 * rowHeight();
    list.layout();
    size_t mark = traceMark();
    list.selectIndex(5, true);
    EXPECT_EQ(list.items[5]->y, kY + captionHeight()) << "its top at the top of the row area";
    EXPECT_EQ(traceSince(mark), std::vector<std::string>{"PartialUpdate 20 30 400 300"});
    // In sight already, nothing changes and nothing is updated.
    mark = traceMark();
    list.selectIndex(5, true);
    EXPECT_TRUE(traceSince(mark).empty());
}

TEST_F(ListBoxTest, UpAndDownMoveBetweenFocusableRowsAndScroll) {
    fill(30);
    list.items[1]->setFocusable(false);
    list.setFocus(true, false);
    ASSERT_EQ(list.selectedIndex(), 0);
    emu::key(KEY_DOWN);
    EXPECT_EQ(list.selectedIndex(), 2) << "over an unfocusable row";
    emu::key(KEY_UP);
    EXPECT_EQ(list.selectedIndex(), 0);
    EXPECT_EQ(list.scrollOffset, 0);

    // The last row that shows whole, then one more.
    int last = 0;
    while (bottom(list.items[last + 1]) <= kY + kH) ++last;
    // The loop stopped before the first row whose bottom passes the list's, which relies on thirty
    // rows being taller than the list. This row is in view, so selecting it does not scroll, and
    // the offset read next is a fair base for the Down press.
    list.selectIndex(last, true);
    int offset = list.scrollOffset;
    emu::key(KEY_DOWN);
    EXPECT_EQ(list.selectedIndex(), last + 1);
    EXPECT_GT(list.scrollOffset, offset);
    EXPECT_EQ(bottom(list.items[last + 1]), kY + kH) << "its bottom at the list's bottom";

    list.selectIndex(29, true);
    emu::key(KEY_UP);
    int top = list.selectedIndex();
    // From row 28 it takes 27 presses to reach row 0, because row 1 is skipped. The two left over
    // find no row above and change nothing.
    for (int i = 0; i < 29; ++i) emu::key(KEY_UP);
    EXPECT_EQ(list.selectedIndex(), 0);
    // The offset ends at 8, not at 0: scrolling up stops once the row's top meets the top of the
    // row area, which leaves the 8 pixels above the first row out of view.
    EXPECT_EQ(list.items[0]->y, kY) << "its top at the top of the row area";
    EXPECT_EQ(top, 28);
}

// No row is selected in either half. Each direction then starts from its own end and passes over
// unfocusable rows: Down skips 0 and takes 1, Up skips 4 and takes 3.
TEST_F(ListBoxTest, WithoutASelectionDownTakesTheFirstAndUpTheLastFocusableRow) {
    fill(5);
    list.items[0]->setFocusable(false);
    list.items[4]->setFocusable(false);
    list.update(false);
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_DOWN, 0), 1);
    EXPECT_EQ(list.selectedIndex(), 1);
    list.clear();
    fill(5);
    list.items[4]->setFocusable(false);
    list.update(false);
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_UP, 0), 1);
    EXPECT_EQ(list.selectedIndex(), 3);
}

TEST_F(ListBoxTest, DownOnTheLastFocusableRowStaysAndLeftRightLeaveTheList) {
    fill(5);
    list.items[3]->setFocusable(false);
    list.items[4]->setFocusable(false);
    std::vector<bool> left;
    list.focusLeave.connect([&left](PBWidget*, bool fwd) { left.push_back(fwd); });
    list.setFocus(true, false);
    list.selectIndex(2, false);
    // Rows 3 and 4 follow but cannot take the focus, so Down is used up without a focusLeave. That
    // differs from the next test, where the selection is on the real last row and Down moves on to
    // the next control.
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_DOWN, 0), 1);
    EXPECT_EQ(list.selectedIndex(), 2);
    EXPECT_TRUE(left.empty());

    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_RIGHT, 0), 1);
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_LEFT, 0), 1);
    // The flag carries the direction: true for Right, false for Left.
    EXPECT_EQ(left, (std::vector<bool>{true, false}));
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_OK, 0), 0) << "a short OK is left to the owner";
    EXPECT_EQ(list.handle(EVT_KEYRELEASE, KEY_PREV, 0), 0);
}

TEST_F(ListBoxTest, DownOnTheLastRowMovesToTheNextControl) {
    PBWidget dialog("dialog", nullptr);
    dialog.setGeometry(0, 0, 600, 800);
    PBListBox* inner = new PBListBox("", &dialog);  // deleted below, before the dialog
    PBListBox* second = new PBListBox("", &dialog);
    dialog.addChild(inner);
    dialog.addChild(second);
    for (PBListBox* l : {inner, second}) {
        l->addItem("x", "", 1);
        l->addItem("y", "", 1);
    }
    inner->setGeometry(0, 0, 600, 400);
    second->setGeometry(0, 400, 600, 400);
    gTarget = &dialog;
    // Focusing the dialog passes the focus down to the first list and on to its row x. The first
    // Down then moves to y; the second finds no row after it and goes to the other list, which
    // focuses its own first row.
    dialog.setFocus(true, false);
    ASSERT_TRUE(inner->items[0]->focused);
    emu::key(KEY_DOWN);
    emu::key(KEY_DOWN);
    EXPECT_TRUE(second->focused);
    EXPECT_TRUE(second->items[0]->focused);
    EXPECT_FALSE(inner->focused);
    emu::key(KEY_DOWN);
    emu::key(KEY_DOWN);
    EXPECT_TRUE(second->items[1]->focused) << "the dialog has no parent: the focus stays";
    // The dialog is destroyed at the end of this test body, before TearDown runs, so events are
    // turned back to the fixture's list while the dialog still exists.
    gTarget = &list;
    delete inner;
    delete second;
}

TEST_F(ListBoxTest, HeldKeysPageAndSelectTheFirstRowThatShows) {
    fill(100);
    list.setFocus(true, true);
    std::vector<bool> left;
    list.focusLeave.connect([&left](PBWidget*, bool fwd) { left.push_back(fwd); });
    int rh = rowHeight();

    hold(KEY_RIGHT);
    // Two repeats, yet one page: 300 * 0.9 = 270. A page for each repeat would give up to 540.
    EXPECT_EQ(list.scrollOffset, 270) << "0.9 of the height";
    int first = 0;
    while (list.items[first]->y <= kY) ++first;
    // The selection goes to the first row whose top is below the list's top edge, so a row cut off
    // there is passed over. With rows of 26, row 10 sits at 38 + 260 - 270 = 28, above the edge at
    // 30, and row 11, at 54, is selected.
    EXPECT_EQ(list.selectedIndex(), first);
    EXPECT_EQ(kY + 8 + first * rh - 270, list.items[first]->y);
    EXPECT_TRUE(left.empty()) << "the release that ends the hold does not leave the list";
    EXPECT_TRUE(PBListBox::repeatLatch);
    emu::key(KEY_DOWN);
    EXPECT_FALSE(PBListBox::repeatLatch) << "the next press clears the latch";
    EXPECT_EQ(list.selectedIndex(), first + 1);

    // Fifty pages would make 13500 pixels, so the offset has to be held at contentHeight - kH,
    // where the end of the content meets the list's bottom.
    for (int i = 0; i < 50; ++i) hold(KEY_RIGHT);
    EXPECT_EQ(list.scrollOffset, list.contentHeight - kH) << "stops at the end";
    for (int i = 0; i < 50; ++i) hold(KEY_LEFT);
    EXPECT_EQ(list.scrollOffset, 0) << "stops at the start";
    EXPECT_EQ(list.selectedIndex(), 0) << "the first row is below the list's top edge";

    PBListBox::repeatLatch = false;
    // Repeats of these two keys page without setting the latch, and in the directions expected
    // here: KEY_PREV forward, KEY_NEXT back. Do not swap them to suit the names.
    emu::send(EVT_KEYREPEAT, KEY_PREV, 1);
    EXPECT_EQ(list.scrollOffset, 270) << "key 24 pages forward";
    EXPECT_FALSE(PBListBox::repeatLatch) << "without the latch";
    emu::send(EVT_KEYREPEAT, KEY_NEXT, 1);
    EXPECT_EQ(list.scrollOffset, 0);
}

// Records the pointer events it is offered; may claim them.
class PointerProbe : public PBWidget {
public:
    using PBWidget::PBWidget;
    // Passes the event on to the base class but returns claim in place of its answer, so the test
    // decides whether the offer to later children goes on.
    int handle(int type, int par1, int par2) override {
        events.push_back(type);
        PBWidget::handle(type, par1, par2);
        return claim;
    }
    std::vector<int> events;
    int claim = 0;
};

// Rows far from the finger need not be asked, but everything that could use
// a pointer event still gets it, in the base order: a child of the list that
// is not a row, a row's own child, and the row under the finger.
TEST_F(ListBoxTest, PointerEventsReachEveryChildThatCanUseThem) {
    fill(50);
    list.update(false);
    PBListBoxItem* far = list.items[40];
    PointerProbe inRow("in row", far);
    far->addChild(&inRow);
    PointerProbe extra("extra", &list);
    // The two probes follow the fifty rows in child order, and extra comes before afterExtra. The
    // claim made further down depends on that: it ends the offer for the children that come later,
    // not for those already asked.
    list.addChild(&extra);
    PointerProbe afterExtra("after extra", &list);
    list.addChild(&afterExtra);
    list.items[3]->visible = false;

    const int pointerEvents[] = {EVT_POINTERDOWN, EVT_POINTERMOVE, EVT_POINTERUP, EVT_POINTERLONG,
                                 EVT_POINTERHOLD};
    PBListBoxItem* target = list.items[2];
    for (int type : pointerEvents) list.handle(type, target->x + 30, target->y + 5);
    std::vector<int> all(std::begin(pointerEvents), std::end(pointerEvents));
    EXPECT_EQ(inRow.events, all) << "a row's child, though its row is far off";
    EXPECT_EQ(extra.events, all) << "a child that is not a row";
    EXPECT_EQ(afterExtra.events, all);
    EXPECT_TRUE(target->focused) << "the row under the finger took the tap";
    EXPECT_TRUE(list.focused);

    extra.claim = 1;
    afterExtra.events.clear();
    // The point (5, 5) lies outside the list, which starts at (20, 30), so no row is involved and
    // the result rests on extra's claim.
    list.handle(EVT_POINTERMOVE, 5, 5);
    EXPECT_TRUE(afterExtra.events.empty()) << "a child that used the event ends the offer";

    PBListBoxItem* hidden = list.items[3];
    list.handle(EVT_POINTERDOWN, hidden->x + 30, hidden->y + 5);
    EXPECT_FALSE(hidden->focused) << "a hidden row takes no tap";
    EXPECT_TRUE(target->focused);
    // The probes live on the stack and the list outlives them, so they are taken out of their
    // parents while they still exist.
    far->removeChild(&inRow);
    list.removeChild(&extra);
    list.removeChild(&afterExtra);
}

TEST_F(ListBoxTest, HeldOkAndLongPressOnTheSelectionReportTheRow) {
    fill(10);
    std::vector<int> pressed;
    list.itemLongPressed.connect([&pressed](PBList*, int i) { pressed.push_back(i); });
    list.setFocus(true, true);
    list.selectIndex(3, true);
    // Four events make two reports. The first repeat of OK reports row 3 and the second adds
    // nothing; the long press on row 5 returns 0 and reports nothing, and the one on row 3 reports
    // it again.
    emu::send(EVT_KEYREPEAT, KEY_OK, 1);
    emu::send(EVT_KEYREPEAT, KEY_OK, 2);
    PBListBoxItem* r3 = list.items[3];
    PBListBoxItem* r5 = list.items[5];
    EXPECT_EQ(list.handle(EVT_POINTERLONG, r5->x + 20, r5->y + 5), 0) << "not the selection";
    EXPECT_EQ(list.handle(EVT_POINTERLONG, r3->x + 20, r3->y + 5), 1);
    EXPECT_EQ(pressed, (std::vector<int>{3, 3}));
}

TEST_F(ListBoxTest, TapInTheRightThirdPages) {
    fill(100);
    list.update(false);
    // kW * 2 / 3 is 266 in whole numbers, so the right third begins near x 286, and 288 lies just
    // inside it.
    int right = kX + kW * 2 / 3 + 2;
    // The taps run in order on one list, and each expected offset builds on the tap before: the
    // two that do nothing keep the 270 reached by the first, and the page back returns to 0.
    // Reordering the table changes what is to be expected.
    struct Tap {
        int x, y, offset;
        const char* why;
    } taps[] = {
        {right, kY + 250, 270, "lower third pages forward"},
        {right, kY + 150, 270, "middle third does nothing"},
        {kX + 200, kY + 250, 270, "left of the right third does nothing"},
        {right, kY + 50, 0, "upper third pages back"},
        {right, kY + 50, 0, "not before the start"},
    };
    for (const Tap& t : taps) {
        emu::tap(t.x, t.y);
        EXPECT_EQ(list.scrollOffset, t.offset) << t.why;
    }
    for (int i = 0; i < 50; ++i) emu::tap(right, kY + 250);
    EXPECT_EQ(list.scrollOffset, list.contentHeight - kH) << "stops at the end";
}

// With a caption, a list can overflow its row area and yet fit its height:
// the forward tap pages then, the back tap and held keys do not.
TEST_F(ListBoxTest, ForwardTapNeedsLessOverflowThanTheBackTapAndKeys) {
    list.setCaption("Files");
    fill(8);
    list.update(false);
    int capH = captionHeight();
    int content = list.contentHeight;
    // With the height at content + 5, contentHeight > height is false. The row area is lower by
    // the caption, content + 5 - capH, and the content overflows that by capH - 5: with a caption
    // of 24, the forward tap can scroll 19 pixels.
    list.setGeometry(kX, kY, kW, content + 5);
    list.update(true);
    ASSERT_EQ(list.contentHeight, content);
    int h = content + 5;
    emu::send(EVT_KEYREPEAT, KEY_RIGHT, 1);
    EXPECT_EQ(list.scrollOffset, 0) << "keys need contentHeight > height";
    emu::tap(kX + kW - 20, kY + h - 10);
    EXPECT_EQ(list.scrollOffset, content - (h - capH)) << "the forward tap's own limit";
    emu::tap(kX + kW - 20, kY + 10);
    EXPECT_EQ(list.scrollOffset, content - (h - capH))
        << "the back tap needs contentHeight > height";
}

TEST_F(ListBoxTest, RemovingTheSelectionSelectsTheRowThatTookItsPlace) {
    fill(10);
    list.setFocus(true, false);
    list.selectIndex(5, false);
    // Told to delete the row, removeItem returns null; told to keep it, as below, it hands the row
    // over and the caller has to delete it.
    EXPECT_EQ(list.removeItem(list.items[5], true), nullptr);
    ASSERT_EQ(list.items.size(), 9u);
    EXPECT_EQ(list.children.size(), 9u);
    // The index stays 5 while the later rows move up, so the selection lands on row 6. Nine rows
    // are left, so index 8 holds row 9, and removing that one pulls the selection back to index 7,
    // which is row 8.
    EXPECT_EQ(list.selectedIndex(), 5);
    EXPECT_EQ(list.selectedItem()->text, "row 6");

    list.selectIndex(8, false);
    PBListBoxItem* kept = list.removeItem(list.items[8], false);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->text, "row 9");
    EXPECT_EQ(list.selectedItem()->text, "row 8") << "the new last row";
    delete kept;  // the caller's now

    PBListBox other("", nullptr);
    PBListBoxItem* foreign = other.addItem("foreign", "", 1);
    EXPECT_EQ(list.removeItem(foreign, true), nullptr);
    EXPECT_EQ(other.items.size(), 1u) << "a row of another list is left alone";
    EXPECT_EQ(foreign->text, "foreign");

    list.setFocus(false, false);
    list.selectIndex(0, false);
    list.removeItem(list.items[0], true);
    EXPECT_EQ(list.selectedIndex(), -1) << "an unfocused list selects nothing new";

    while (!list.items.empty()) list.removeItem(list.items.back(), true);
    EXPECT_TRUE(list.children.empty());
    EXPECT_EQ(list.selectedItem(), nullptr);
}

TEST_F(ListBoxTest, InsertedRowsGoNextToTheirAnchor) {
    fill(3);
    PBListBoxItem* a = list.insertItemAfter(list.items[1], "after 1");
    PBListBoxItem* b = list.insertItemBefore(list.items[0], "before 0");
    // A null anchor and, two lines down, an anchor from another list are treated alike: the new
    // row goes to the end.
    PBListBoxItem* c = list.insertItemAfter(nullptr, "appended");
    PBListBox other("", nullptr);
    PBListBoxItem* d = list.insertItemBefore(other.addItem("x", "", 1), "also appended");
    std::vector<std::string> texts;
    for (PBListBoxItem* r : list.items) texts.push_back(r->text);
    EXPECT_EQ(texts, (std::vector<std::string>{"before 0", "row 0", "row 1", "after 1", "row 2",
                                               "appended", "also appended"}));
    for (PBListBoxItem* r : {a, b, c, d}) {
        EXPECT_EQ(r->textFlags, 1);
        EXPECT_EQ(r->value, "");
        EXPECT_EQ(r->parent, &list);
    }
    EXPECT_EQ(list.children.size(), 7u);
    // items and children hold the same rows and must agree in order, so an insertion has to put
    // the new row at the matching place in both. The Down and Up presses below would show a
    // mismatch at the ends.
    EXPECT_TRUE(std::equal(list.items.begin(), list.items.end(), list.children.begin()))
        << "the children in the rows' order";

    // The focus leaves the last and the first row in the rows' order: it
    // stays there instead of going back into the middle.
    list.setFocus(true, false);
    list.selectIndex(6, false);
    emu::key(KEY_DOWN);
    EXPECT_EQ(list.selectedIndex(), 6);
    list.selectIndex(0, false);
    emu::key(KEY_UP);
    EXPECT_EQ(list.selectedIndex(), 0);
    list.setFocus(false, false);

    list.clear();
    list.setFocus(true, false);
    PBListBoxItem* first = list.addItem("first", "v", 0x21);
    EXPECT_TRUE(first->focused) << "a focused list selects its first row";
    EXPECT_EQ(first->value, "v");
    EXPECT_EQ(first->textFlags, 0x21);
    // Removing the one row empties the focused list, so the inserted row is its first again and
    // has to get the focus as one from addItem does.
    list.removeItem(first, true);
    PBListBoxItem* inserted = list.insertItemAfter(nullptr, "inserted");
    EXPECT_TRUE(inserted->focused);
}

TEST_F(ListBoxTest, ClearKeepsTheScrollPositionAndItsBar) {
    fill(100);
    list.selectIndex(80, false);
    list.update(false);
    int offset = list.scrollOffset, content = list.contentHeight;
    ASSERT_GT(offset, 0);
    list.clear();
    EXPECT_TRUE(list.items.empty());
    EXPECT_TRUE(list.children.empty());
    EXPECT_EQ(list.selectedIndex(), -1);
    EXPECT_EQ(list.scrollOffset, offset);
    // An empty list is not laid out, so this update leaves contentHeight at the value of the
    // hundred rows. That still exceeds the list's height, and the bar is drawn over a track of 300
    // - 6 = 294 pixels.
    std::vector<std::string> lines = drawingOf([&] { list.update(false); });
    EXPECT_EQ(list.contentHeight, content);
    EXPECT_TRUE(has(lines, call("FillArea", kX + kW - 10, kY + 4, 8, kH - 6, "0xaaaaaa")));
}

TEST_F(ListBoxTest, ChangingOneRowMovesOnlyTheRowsAfterIt) {
    fill(1000);
    list.update(false);
    int before499 = list.items[499]->y, before501 = list.items[501]->y;
    int content = list.contentHeight;
    int h = list.items[500]->getHeight();
    list.items[500]->setText(
        "a row that is now long enough to need several lines when it is "
        "wrapped to the width of the list box, which is four hundred pixels");
    list.update(true);
    int grown = list.items[500]->getHeight() - h;
    ASSERT_GT(grown, 0);
    EXPECT_EQ(list.items[499]->y, before499);
    EXPECT_EQ(list.items[501]->y, before501 + grown);
    // Without a caption, content - 18 is the sum of the row heights before the change, so the last
    // row must end at kY + 8 plus that sum plus the growth. Checking the far end catches a shift
    // that stops partway.
    EXPECT_EQ(list.items[999]->y + list.items[999]->getHeight(), kY + 8 + content - 18 + grown);
    EXPECT_EQ(list.contentHeight, content + grown);
}

// A tap focuses the row under the finger and no other, however the rows
// got where they are: laid out, or added, removed and changed since.
TEST_F(ListBoxTest, ATapFocusesTheRowUnderTheFinger) {
    struct Case {
        const char* what;
        std::function<void(PBListBox&)> change;  // what happens before the tap
        int row;                                 // the row tapped
        int dy;                                  // from that row's top, -1: its bottom - 1
        int focused;                             // the row focused after, -1: none
    };
    // Three hundred letters without a space are wider than the 378 pixels a row gives its text, so
    // they break over several lines. The lambda that uses the string holds a reference to it, so
    // it is declared before the table and outlives it.
    const std::string wraps(300, 'w');
    const Case cases[] = {
        {"first row, just inside its top", [](PBListBox&) {}, 0, 1, 0},
        {"first row, just inside its bottom", [](PBListBox&) {}, 0, -1, 0},
        {"a row's top edge belongs to no row", [](PBListBox&) {}, 5, 0, -1},
        {"the last row", [](PBListBox&) {}, 59, 1, 59},
        {"a hidden row takes no tap", [](PBListBox& l) { l.items[7]->visible = false; }, 7, 1, -1},
        {"rows scrolled up", [](PBListBox& l) { l.selectIndex(40, false); }, 38, 1, 38},
        {"a row added since the layout sits at the list's corner",
         [](PBListBox& l) { l.addItem("new", "", 1); }, 60, 1, 60},
        {"a row removed since the layout leaves a gap",
         [](PBListBox& l) { l.removeItem(l.items[2], true); }, 1, -1, 1},
        // The grown row takes the tap too, and the row after it, asked
        // later, keeps it.
        {"a row grown through setText since the layout reaches over the next",
         [&wraps](PBListBox& l) { l.items[3]->setText(wraps); }, 4, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to an unscrolled, unfocused list for each case: clear keeps the scroll offset, and
        // a focused list would select row 0 as soon as fill adds it.
        list.clear();
        list.scrollOffset = 0;
        list.setFocus(false, false);
        fill(60);
        list.update(false);
        c.change(list);
        PBListBoxItem* target = list.items[c.row];
        // Read after the change and without a layout, because the tap has to work on positions as
        // the change left them. For dy -1, a row at 38 that is 26 high gives 38 + 26 - 1 = 63, the
        // last line of pixels inside it.
        int ty = c.dy >= 0 ? target->y + c.dy : target->y + target->getHeight() - 1;
        // The event goes straight to handle, and the point may lie outside the list: row 59 is
        // below its bottom edge and still takes the focus.
        list.handle(EVT_POINTERDOWN, target->x + 5, ty);
        std::vector<int> focused;
        for (size_t i = 0; i < list.items.size(); ++i)
            if (list.items[i]->focused) focused.push_back(static_cast<int>(i));
        // No row under the finger: the list takes the focus itself and
        // gives it to its first row.
        EXPECT_EQ(focused, std::vector<int>{c.focused < 0 ? 0 : c.focused});
    }
}

// Heights come from the list's own font even when a height is needed while
// another font is selected, as after a dialog drew its caption; and the
// other font is selected again afterwards.
TEST_F(ListBoxTest, RowsAreMeasuredInTheListsFontWhateverIsSelected) {
    ifont* big = OpenFont("LiberationSans", 40, 1);
    ASSERT_NE(big, nullptr);
    list.setCaption("Files");
    fill(40);
    list.update(false);
    int capH = captionHeight();
    int rh = rowHeight();

    // Selected after captionHeight and rowHeight have run, because both leave the list's font
    // selected. Heights taken in this larger font would make the scroll miss the expected
    // position.
    SetFont(big, 0xFFFFFF);
    list.selectIndex(30, false);
    EXPECT_EQ(bottom(list.items[30]), kY + kH) << "scrolled by the rows' own heights";
    EXPECT_EQ(list.items[31]->y, list.items[30]->y + rh);

    SetFont(big, 0xFFFFFF);
    // The write does not go through setText, so the row finds out in getHeight that it has to
    // measure again, just while the wrong font is selected.
    list.items[20]->text = "changed by a direct write";
    EXPECT_EQ(list.items[20]->getHeight(), rh);
    EXPECT_EQ(GetFont(), big) << "the font of whoever asked is put back";

    SetFont(big, 0xFFFFFF);
    // Coming from row 30, row 10 is brought in with its top under the caption. Row 9 is then just
    // out of view, so the Up press has to scroll by its height.
    list.selectIndex(10, false);
    list.setFocus(true, false);
    SetFont(big, 0xFFFFFF);
    emu::key(KEY_UP);
    EXPECT_EQ(list.selectedIndex(), 9);
    EXPECT_EQ(list.items[9]->y, kY + capH) << "its top under the caption, in the list's font";
}

// A row taken out of its list and kept is the caller's: changing it later,
// even after the list is gone, touches no list.
TEST_F(ListBoxTest, ARowTakenOutOfItsListIsNoLongerTiedToIt) {
    PBListBoxItem* kept = nullptr;
    {
        // The inner block destroys the list before the row is changed. A row that still pointed to
        // its old list could reach a deleted object from setText or setLabel.
        PBListBox other("", nullptr);
        other.setGeometry(0, 0, 200, 200);
        other.addItem("a", "", 1);
        other.addItem("b", "", 1);
        other.update(false);
        kept = other.removeItem(other.items[0], false);
        ASSERT_NE(kept, nullptr);
    }
    kept->setText("changed");
    kept->setLabel("1");
    EXPECT_EQ(kept->getText(), "changed");
    delete kept;
}

}  // namespace

namespace {

// Rows of any bytes, including none, zero bytes and broken UTF-8.
std::string randomText(std::mt19937& rng) {
    // The length 3 given for the piece with a zero byte keeps its three characters; a plain
    // literal would end at the zero.
    static const std::string pieces[] = {"",     "word ",    "\xff\xfe", std::string("a\0b", 3),
                                         "\xd0", "\xe2\x82", "\n",       "longwordwithoutanyspace"};
    std::string s;
    // Zero to five pieces, so the text may be empty. About one text in fifty also gets 3000
    // letters in a row, which have to wrap over many lines.
    int n = static_cast<int>(rng() % 6);
    for (int i = 0; i < n; ++i) s += pieces[rng() % 8];
    if (rng() % 50 == 0) s += std::string(3000, 'x');
    return s;
}

}  // namespace

// A long run of every list operation and every event the device sends, in a
// random order with a fixed seed. Whatever the order, the rows stay the
// list's children, the selection stays one of them, and after a layout the
// rows lie one under the other; under AddressSanitizer nothing is read
// after it was deleted.
TEST_F(ListBoxTest, AnyOrderOfOperationsAndEventsKeepsTheListWhole) {
    std::mt19937 rng(12345);
    list.setFocus(true, false);
    list.itemLongPressed.connect([this](PBList* l, int i) {
        EXPECT_EQ(l, &list);
        // The index -1 is let through; it is what selectedIndex gives when no row is selected.
        EXPECT_GE(i, -1);
        EXPECT_LT(i, static_cast<int>(list.items.size())) << "a long press names a row that exists";
    });
    const int keys[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_OK, KEY_PREV, KEY_NEXT};
    const int events[] = {EVT_KEYPRESS, EVT_KEYRELEASE, EVT_KEYREPEAT};
    const int pointers[] = {EVT_POINTERDOWN, EVT_POINTERUP, EVT_POINTERMOVE, EVT_POINTERLONG,
                            EVT_POINTERHOLD};
    auto anyRow = [&]() -> PBListBoxItem* {
        // Null comes up for an empty list and otherwise one time in eight, so inserting and
        // removing also meet a missing row.
        if (list.items.empty() || rng() % 8 == 0) return nullptr;
        return list.items[rng() % list.items.size()];
    };
    for (int step = 0; step < 4000; ++step) {
        int n = static_cast<int>(list.items.size());
        switch (rng() % 14) {
            case 0:
            case 1: list.addItem(randomText(rng), "", static_cast<int>(rng() % 8)); break;
            case 2: list.insertItemAfter(anyRow(), randomText(rng)); break;
            case 3: list.insertItemBefore(anyRow(), randomText(rng)); break;
            case 4:
                // When told to keep the row, removeItem passes it to this caller, who has to
                // delete it or it would leak.
                if (PBListBoxItem* kept = list.removeItem(anyRow(), rng() % 2 == 0)) delete kept;
                break;
            case 5:
                // A clear comes about once in 14 * 20 = 280 steps, so the list has time to grow
                // long in between.
                if (rng() % 20 == 0) list.clear();
                break;
            // Covers -1 to n, one index past each end: with three rows, rng() % 5 - 1 gives -1 to
            // 3.
            case 6: list.selectIndex(static_cast<int>(rng() % (n + 2)) - 1, rng() % 2 == 0); break;
            case 7:
                if (PBListBoxItem* r = anyRow()) r->setText(randomText(rng));
                break;
            case 8:
                if (PBListBoxItem* r = anyRow()) r->setLabel(std::to_string(rng() % 100000));
                break;
            case 9:
                if (PBListBoxItem* r = anyRow()) r->setFocusable(rng() % 3 != 0);
                break;
            case 10:
                list.handle(events[rng() % 3], keys[rng() % 7], static_cast<int>(rng() % 3));
                break;
            case 11:
                // Points reach 5 pixels past the list on each side: x from 15 to 424 and y from 25
                // to 334, for a list that covers 20 to 419 and 30 to 329.
                list.handle(pointers[rng() % 5], kX - 5 + static_cast<int>(rng() % (kW + 10)),
                            kY - 5 + static_cast<int>(rng() % (kH + 10)));
                break;
            case 12: list.setCaption(rng() % 3 == 0 ? "" : randomText(rng)); break;
            case 13: list.update(rng() % 2 == 0); break;
        }
        // Checked after each step, so a mismatch is reported at the step that caused it. ASSERT
        // ends the test there, since later steps would index into a list that no longer holds
        // together.
        ASSERT_EQ(list.items.size(), list.children.size()) << "step " << step;
        int sel = list.selectedIndex();
        ASSERT_GE(sel, -1);
        ASSERT_LT(sel, static_cast<int>(list.items.size()));
        if (sel >= 0) {
            ASSERT_EQ(list.selectedItem(), list.items[sel]);
        }
    }
    // The edits above leave rows where they were, so positions can be compared after this layout.
    // The first row's y depends on caption and scroll offset; what must hold is that each next row
    // starts where the one before ends.
    list.update(true);
    for (size_t i = 0; i < list.items.size(); ++i) {
        PBListBoxItem* r = list.items[i];
        EXPECT_EQ(r->parent, &list);
        if (i + 1 < list.items.size()) {
            EXPECT_EQ(list.items[i + 1]->y, r->y + r->getHeight());
        }
    }
}
