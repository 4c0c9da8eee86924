/*
 * Exercises the base widget on small trees built on the stack: hit testing, fonts, focus, event
 * dispatch, drawing and layout. A child is given its parent when constructed, but takes part in
 * focus, events and drawing only after the parent's addChild. Focus and events enter at a
 * container and go down through its current child, while focusLeave passes a move back up when a
 * container has nowhere further to go. Drawing is checked through the lines that drawingOf
 * collects while an update runs. The default fonts and their size are static and shared by all
 * widgets, so the fixture resets them before each test.
 */
#include "toolkit/pbwidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "tests/support/headless.h"
#include "tests/toolkit/drawing_log.h"
#include "toolkit/pblistbox.h"

namespace {

using drawlog::drawingOf;

// Every test starts before the toolkit opened any font, as a fresh program.
class WidgetTest : public HeadlessTest {
protected:
    // The fonts, their size and the list box latch are static and outlive a test. Null font
    // pointers make the next getFont open them afresh.
    void SetUp() override {
        HeadlessTest::SetUp();
        PBWidget::defaultFontSize = 20;
        PBWidget::defaultFont = PBWidget::defaultBoldFont = PBWidget::captionFont = nullptr;
        PBListBox::repeatLatch = false;
    }
    void TearDown() override {
        // One test sets the size to 1000 to make opening fail. If it stopped at a failed
        // assertion, that size would stay behind for whatever runs next.
        PBWidget::defaultFontSize = 20;
        HeadlessTest::TearDown();
    }
};

// Records the events it is offered and its layouts, and can claim events.
class Probe : public PBWidget {
public:
    using PBWidget::PBWidget;
    // The event is recorded before the base class sees it, and the base class still handles it. A
    // nonzero claim then replaces its result, so a probe can pretend to have used the event.
    int handle(int type, int par1, int par2) override {
        events.push_back(type);
        int r = PBWidget::handle(type, par1, par2);
        return claim ? claim : r;
    }
    // Counts the calls and notes how many lines had been drawn by then, which shows at what point
    // of an update the layout happens.
    void layout() override {
        ++layouts;
        drawnBeforeLayout = emu::drawing().size();
    }
    std::vector<int> events;
    int claim = 0;
    int layouts = 0;
    size_t drawnBeforeLayout = 0;
};

TEST_F(WidgetTest, HitTestIsStrictOnEveryEdge) {
    // All four edges are outside: with x 10 and width 30 the columns 11 to 39 hit, and 10 and 40
    // do not. In the last case x + width is beyond INT_MAX, so a sum kept in an int would overflow
    // and could not give the expected hit.
    struct Case {
        int x, y, w, h, px, py;
        bool inside;
        const char* why;
    } cases[] = {
        {10, 20, 30, 40, 11, 21, true, "first pixel inside both edges"},
        {10, 20, 30, 40, 39, 59, true, "last pixel before x + w and y + h"},
        {10, 20, 30, 40, 10, 30, false, "left edge"},
        {10, 20, 30, 40, 20, 20, false, "top edge"},
        {10, 20, 30, 40, 40, 30, false, "column x + width"},
        {10, 20, 30, 40, 20, 60, false, "row y + height"},
        {10, 20, 0, 40, 10, 30, false, "width 0 contains nothing"},
        {10, 20, 0, 40, 11, 30, false, "width 0, one to the right"},
        {10, 20, 30, -5, 20, 18, false, "negative height"},
        {INT_MAX - 5, 0, 100, 10, INT_MAX - 1, 5, true, "right edge past INT_MAX"},
    };
    for (const Case& c : cases) {
        PBWidget w("", nullptr);
        w.setGeometry(c.x, c.y, c.w, c.h);
        EXPECT_EQ(w.contains(c.px, c.py), c.inside) << c.why;
    }
}

TEST_F(WidgetTest, StartsAtItsParentsCornerAndInheritsItsFont) {
    PBWidget top("top", nullptr);
    EXPECT_EQ(top.x, 0);
    EXPECT_EQ(top.y, 0);
    EXPECT_EQ(top.getWidth(), 10);
    EXPECT_EQ(top.getHeight(), 10);
    EXPECT_TRUE(top.focusable && top.border && top.visible && top.needsLayout);
    EXPECT_FALSE(top.focused);
    EXPECT_FALSE(top.inheritFont);

    top.setGeometry(40, 50, 300, 200);
    // The child takes its parent's corner at construction, so the parent's geometry must be set
    // first for this to matter. Its own font stays null because no shared font has been opened
    // yet.
    PBWidget child("child", &top);
    EXPECT_EQ(child.x, 40);
    EXPECT_EQ(child.y, 50);
    EXPECT_TRUE(child.inheritFont);
    EXPECT_EQ(child.font, nullptr);
    EXPECT_TRUE(top.children.empty()) << "the owner adds the child itself";
}

TEST_F(WidgetTest, FirstGetFontOpensTheSharedFonts) {
    PBWidget early("", nullptr);
    EXPECT_EQ(early.font, nullptr) << "no font was open when it was made";
    // The first request opens all three shared fonts, not just the one returned, and also stores
    // the default font in the widget that asked.
    ifont* f = early.getFont();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f, PBWidget::defaultFont);
    EXPECT_EQ(early.font, f);
    EXPECT_STREQ(f->name, "LiberationSans");
    EXPECT_EQ(f->size, 20);
    ASSERT_NE(PBWidget::defaultBoldFont, nullptr);
    EXPECT_STREQ(PBWidget::defaultBoldFont->name, "LiberationSans-Bold");
    EXPECT_EQ(PBWidget::defaultBoldFont->size, 20);
    ASSERT_NE(PBWidget::captionFont, nullptr);
    EXPECT_STREQ(PBWidget::captionFont->name, "LiberationSans-Bold");
    EXPECT_EQ(PBWidget::captionFont->size, 13);

    PBWidget late("", nullptr);
    EXPECT_EQ(late.font, PBWidget::defaultFont) << "made after the font was opened";
}

TEST_F(WidgetTest, FontsThatCannotBeOpenedAreTriedAgain) {
    PBWidget w("", nullptr);
    PBWidget::defaultFontSize = 1000;  // larger than the platform accepts
    // A failed opening leaves the shared pointers null, so nothing remembers the failure and the
    // next getFont tries again with the size set by then.
    EXPECT_EQ(w.getFont(), nullptr);
    EXPECT_EQ(PBWidget::defaultFont, nullptr);
    EXPECT_EQ(PBWidget::captionFont, nullptr);
    PBWidget::defaultFontSize = 20;
    ASSERT_NE(w.getFont(), nullptr);
    EXPECT_EQ(w.getFont()->size, 20);
    EXPECT_EQ(PBWidget::captionFont->size, 13);
}

TEST_F(WidgetTest, ChildDrawsInItsParentsFontUntilGivenItsOwn) {
    ifont* serif = OpenFont("LiberationSerif", 30, 1);
    ifont* mono = OpenFont("LiberationMono", 16, 1);
    ifont* sans = OpenFont("LiberationSans", 24, 1);
    ASSERT_TRUE(serif && mono && sans);
    PBWidget top("", nullptr);
    top.setGeometry(0, 0, 200, 100);
    PBWidget child("", &top);
    top.addChild(&child);

    // The child has no font of its own and finds its parent's when asked, so setting the parent's
    // font after the child was added is enough. The update then logs two SetFont lines, one for
    // each widget.
    top.setFont(serif);
    EXPECT_EQ(child.getFont(), serif);
    std::vector<std::string> fonts;
    for (const std::string& line : drawingOf([&] { top.update(false); })) {
        if (line.rfind("SetFont", 0) == 0) fonts.push_back(line);
    }
    EXPECT_EQ(fonts, (std::vector<std::string>{"SetFont LiberationSerif 30 0x000000",
                                               "SetFont LiberationSerif 30 0x000000"}));

    child.setFont(nullptr);  // equal to its own (none): it keeps inheriting
    EXPECT_TRUE(child.inheritFont);
    EXPECT_EQ(child.getFont(), serif);

    // A font that differs from the child's own ends the inheritance for good: the parent's later
    // change to the sans font no longer reaches it.
    child.setFont(mono);
    top.setFont(sans);
    EXPECT_FALSE(child.inheritFont);
    EXPECT_EQ(child.getFont(), mono);
    EXPECT_EQ(top.getFont(), sans);
}

// The tree of the traversal tests: hidden and unfocusable widgets among
// the children, and a nested container.
struct Tree {
    // The order of the members matters: a child's constructor reads its parent's position and
    // font, so top must come before its children and box before e1 and e2.
    PBWidget top{"top", nullptr};
    PBWidget a{"a", &top}, hidden{"hidden", &top}, fixed{"fixed", &top}, d{"d", &top};
    PBWidget box{"box", &top};
    PBWidget e1{"e1", &box}, e2{"e2", &box};
    PBWidget f{"f", &top};
    // Depth first, each container ahead of its children, so lists built from it start at the top.
    // The pointers refer to this object's own members, so a copied Tree would point into the
    // original.
    std::vector<PBWidget*> all{&top, &a, &hidden, &fixed, &d, &box, &e1, &e2, &f};

    Tree() {
        // The order of addChild is the order in which the focus moves: a, hidden, fixed, d, box,
        // f.
        for (PBWidget* w : {&a, &hidden, &fixed, &d, &box, &f}) top.addChild(w);
        box.addChild(&e1);
        box.addChild(&e2);
        hidden.visible = false;
        fixed.setFocusable(false);
    }
    std::vector<std::string> focusedNames() const {
        std::vector<std::string> names;
        for (PBWidget* w : all) {
            if (w->focused) names.push_back(w->text);
        }
        return names;
    }
    // Returns null for an unknown name, and the callers use the result unchecked, so the names in
    // a step table must match the texts above.
    PBWidget* byName(const std::string& name) const {
        for (PBWidget* w : all) {
            if (w->text == name) return w;
        }
        return nullptr;
    }
};

TEST_F(WidgetTest, SetFocusMarksTheInnermostFirstAndSkipsHiddenAndUnfocusable) {
    Tree t;
    std::vector<std::string> order;
    for (PBWidget* w : t.all) {
        w->focusChanged.connect([&order](PBWidget* who, bool on, bool) {
            order.push_back(who->text + (on ? "+" : "-"));
        });
    }
    int changes = 0;
    t.top.currentChildChanged.connect([&changes](PBWidget*) { ++changes; });

    t.top.setFocus(true, false);
    // The child reports before its container, so a slot on top can already rely on the inner
    // widget being focused. Only one child is chosen, the first that is visible and focusable.
    EXPECT_EQ(order, (std::vector<std::string>{"a+", "top+"}));
    EXPECT_EQ(t.focusedNames(), (std::vector<std::string>{"top", "a"}));
    EXPECT_EQ(t.top.currentChild(), &t.a);
    EXPECT_EQ(changes, 1);

    order.clear();
    t.top.setFocus(true, false);
    EXPECT_TRUE(order.empty()) << "focusing a focused widget changes nothing";
}

TEST_F(WidgetTest, ContainerWithoutFocusableChildTakesTheFocusAlone) {
    PBWidget top("top", nullptr);
    PBWidget hidden("hidden", &top), fixed("fixed", &top);
    top.addChild(&hidden);
    top.addChild(&fixed);
    hidden.visible = false;
    fixed.focusable = false;
    // Neither child can take the focus, one being hidden and the other unfocusable, so it stops at
    // the container, which is left without a current child.
    top.setFocus(true, false);
    EXPECT_TRUE(top.focused);
    EXPECT_FALSE(hidden.focused || fixed.focused);
    EXPECT_EQ(top.currentChild(), nullptr);

    PBWidget lone("lone", nullptr);
    lone.setFocusable(false);
    int emitted = 0;
    lone.focusChanged.connect([&emitted](PBWidget*, bool, bool) { ++emitted; });
    lone.setFocus(true, false);
    EXPECT_FALSE(lone.focused) << "an unfocusable widget ignores setFocus";
    EXPECT_EQ(emitted, 0);
}

TEST_F(WidgetTest, TraversalSkipsHiddenAndUnfocusableAndNeverWraps) {
    Tree t;
    int leftTop = 0;
    // Counts how often top itself emits focusLeave, which happens when a move finds no further
    // widget in the whole tree.
    t.top.focusLeave.connect([&leftTop](PBWidget*, bool) { ++leftTop; });
    t.top.setFocus(true, false);
    // The steps build on each other: each starts where the one before ended, so they cannot be
    // reordered or dropped one by one.
    struct Step {
        const char* from;
        bool forward;
        const char* to;
        const char* why;
    } steps[] = {
        {"a", true, "d", "over a hidden and an unfocusable sibling"},
        {"d", true, "e1", "into a nested container, its first child"},
        {"e1", true, "e2", "inside the nested container"},
        {"e2", true, "f", "out of the nested container to the next outer child"},
        {"f", true, "f", "the top has no parent: the focus stays"},
        {"f", false, "e2", "back into the container, at its current child"},
        {"e2", false, "e1", "backward inside the container"},
        {"e1", false, "d", "out of the container at its start"},
        {"d", false, "a", "backward over hidden and unfocusable"},
        {"a", false, "a", "no wrap at the start either"},
    };
    int expectedLeaves = 0;
    for (const Step& s : steps) {
        PBWidget* from = t.byName(s.from);
        // Emitting focusLeave by hand stands for a widget that wants to pass the focus on. True
        // asks for the next widget, false for the previous one.
        from->focusLeave.emit(from, s.forward);
        PBWidget* to = t.byName(s.to);
        EXPECT_TRUE(to->focused) << s.why;
        // The whole path has to be focused and nothing else: for e2 that is top, box and e2, for d
        // only top and d. Both lists are sorted since only the set of names counts.
        std::vector<std::string> expected{"top"};
        if (to->parent == &t.box) expected.push_back("box");
        expected.push_back(s.to);
        std::vector<std::string> got = t.focusedNames();
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << s.why;
        // A step that ends where it began is one that top could not carry out. There are two:
        // forward from f and backward from a.
        if (std::string(s.from) == s.to) ++expectedLeaves;
    }
    EXPECT_EQ(leftTop, expectedLeaves) << "the top passes the move on where it cannot go on";
}

TEST_F(WidgetTest, LosingFocusClearsTheSubtreeButKeepsTheCurrentChild) {
    Tree t;
    t.top.setFocus(true, false);
    t.box.setFocus(true, false);
    t.e2.setFocus(true, false);
    EXPECT_EQ(t.focusedNames(), (std::vector<std::string>{"top", "box", "e2"}));
    t.top.setFocus(false, false);
    EXPECT_TRUE(t.focusedNames().empty());
    // Only the focused flags are cleared. Each container still knows its current child, so
    // focusing top again leads through box to e2 and not to the first focusable widget a.
    EXPECT_EQ(t.box.currentChild(), &t.e2);
    t.top.setFocus(true, false);
    EXPECT_TRUE(t.e2.focused) << "the focus path comes back the way it was";

    t.e2.setFocusable(false);
    EXPECT_FALSE(t.e2.focused);
}

TEST_F(WidgetTest, FocusRedrawRepaintsTheLevelAboveTheContainer) {
    Tree t;
    t.top.setGeometry(0, 0, 600, 800);
    t.box.setGeometry(10, 300, 200, 100);
    auto updates = [](const std::vector<std::string>& lines) {
        std::vector<std::string> u;
        for (const std::string& l : lines) {
            if (l.rfind("PartialUpdate", 0) == 0) u.push_back(l);
        }
        return u;
    };
    // The second argument asks for a redraw. With false the focus moves but nothing is refreshed.
    EXPECT_TRUE(updates(drawingOf([&] { t.e1.setFocus(true, false); })).empty());
    // Both widgets are in box, but the first refresh covers top's 600 by 800 area and not box's
    // 200 by 100. Only the first line is checked, as more may follow.
    std::vector<std::string> u = updates(drawingOf([&] { t.e2.setFocus(true, true); }));
    ASSERT_FALSE(u.empty());
    EXPECT_EQ(u.front(), "PartialUpdate 0 0 600 800") << "the box's parent, not the box";
    // The container of d is top, which has no parent to repaint in its place.
    u = updates(drawingOf([&] { t.d.setFocus(true, true); }));
    ASSERT_FALSE(u.empty());
    EXPECT_EQ(u.front(), "PartialUpdate 0 0 600 800") << "the top repaints itself";
}

TEST_F(WidgetTest, KeysTravelTheFocusPathAndPointerEventsReachEveryChild) {
    PBWidget top("top", nullptr);
    Probe p1("p1", &top), p2("p2", &top), p3("p3", &top);
    for (Probe* p : {&p1, &p2, &p3}) top.addChild(p);
    p2.visible = false;
    p1.setFocus(true, false);

    // With p1 as the current child a key goes to it alone. Its result of 0 does not make top offer
    // the key to the other children.
    EXPECT_EQ(top.handle(EVT_KEYPRESS, KEY_OK, 0), 0);
    EXPECT_EQ(p1.events, std::vector<int>{EVT_KEYPRESS});
    EXPECT_TRUE(p2.events.empty());

    p2.claim = 7;
    // The point is far outside top's own 10 by 10 area, yet the probes are offered the event:
    // dispatch does not look at positions, so a widget has to check the coordinates itself.
    EXPECT_EQ(top.handle(EVT_POINTERUP, 500, 500), 7);
    EXPECT_EQ(p1.events.back(), EVT_POINTERUP) << "the current child first";
    EXPECT_EQ(p2.events, std::vector<int>{EVT_POINTERUP}) << "a hidden child gets pointer events";
    EXPECT_TRUE(p3.events.empty()) << "the first nonzero result ends the dispatch";

    top.removeChild(&p1);
    // Removing the current child must also clear top's pointer to it, or later keys would still go
    // to a widget that may no longer exist. No sibling takes over, so the key reaches nobody.
    EXPECT_EQ(top.currentChild(), nullptr);
    size_t before = p1.events.size();
    EXPECT_EQ(top.handle(EVT_KEYRELEASE, KEY_DOWN, 0), 0);
    EXPECT_EQ(p1.events.size(), before) << "a removed current child gets no keys";
    EXPECT_TRUE(p3.events.empty());
}

TEST_F(WidgetTest, TapFocusesTheVisibleFocusableWidgetUnderIt) {
    PBWidget top("top", nullptr);
    top.setGeometry(0, 0, 600, 800);
    PBWidget a("a", &top), b("b", &top), hidden("hidden", &top);
    for (PBWidget* w : {&a, &b, &hidden}) top.addChild(w);
    a.setGeometry(10, 10, 100, 50);
    b.setGeometry(10, 100, 100, 50);
    hidden.setGeometry(300, 100, 100, 50);
    hidden.visible = false;

    // The point is inside b, which covers x 10 to 110 and y 100 to 150. Focusing b focuses its
    // container as well.
    top.handle(EVT_POINTERDOWN, 50, 120);
    EXPECT_TRUE(b.focused && top.focused);
    // The focus is moved away from b first, so that a wrong hit on its top edge would show.
    a.setFocus(true, false);
    top.handle(EVT_POINTERDOWN, 50, 100);
    EXPECT_TRUE(a.focused) << "b's top edge is outside b";
    top.handle(EVT_POINTERDOWN, 350, 120);
    EXPECT_FALSE(hidden.focused);
    EXPECT_TRUE(a.focused);
}

TEST_F(WidgetTest, DrawsBackgroundFrameChildrenThenFocusFrame) {
    PBWidget top("", nullptr);
    top.setGeometry(10, 20, 100, 50);
    PBWidget child("", &top);
    top.addChild(&child);
    child.setGeometry(30, 40, 20, 10);
    child.border = false;
    child.setFocusable(false);
    top.setFocus(true, false);
    // The child is drawn between top's frame and its focus frame, so the focus frame lies over the
    // children. That frame is 2 pixels inside the widget on each side: 10 + 2, 20 + 2, 100 - 4 and
    // 50 - 4. The child has no border and no focus, so it adds only its font and background, and
    // one refresh covers the whole tree.
    std::vector<std::string> expected{
        "SetFont LiberationSans 20 0x000000", "FillArea 10 20 100 50 0xffffff",
        "DrawRect 10 20 100 50 0x000000",     "SetFont LiberationSans 20 0x000000",
        "FillArea 30 40 20 10 0xffffff",      "DrawRect 12 22 96 46 0x000000",
        "PartialUpdate 10 20 100 50",
    };
    EXPECT_EQ(drawingOf([&] { top.update(false); }), expected);
}

TEST_F(WidgetTest, LayoutWaitsForTheNextDrawAndRunsOnce) {
    Probe w("", nullptr);
    w.setGeometry(0, 0, 50, 50);
    // Two changes of geometry before a draw lead to a single layout, which sees the last one.
    w.setGeometry(5, 5, 60, 60);
    EXPECT_EQ(w.layouts, 0) << "setGeometry only marks";
    std::vector<std::string> lines = drawingOf([&] { w.update(false); });
    EXPECT_EQ(w.layouts, 1);
    EXPECT_FALSE(w.needsLayout);
    ASSERT_EQ(w.drawnBeforeLayout, 2u) << "after the font and the background";
    EXPECT_EQ(lines[1], "FillArea 5 5 60 60 0xffffff");
    // Nothing changed since the last draw, so there is no new layout. Passing true to update, as
    // below, forces one.
    w.update(false);
    EXPECT_EQ(w.layouts, 1);
    w.update(true);
    EXPECT_EQ(w.layouts, 2);
}

TEST_F(WidgetTest, HiddenWidgetDrawsNothingButStillRefreshes) {
    PBWidget top("", nullptr);
    top.setGeometry(0, 0, 300, 300);
    PBWidget child("", &top);
    top.addChild(&child);
    child.setGeometry(10, 10, 50, 50);
    top.visible = false;
    // With false a hidden parent makes the child count as hidden too. With true the answer is yes
    // although the parent is hidden.
    EXPECT_FALSE(child.isVisible(false));
    EXPECT_TRUE(child.isVisible(true));
    // A hidden parent suppresses the child's drawing but not the refresh of its rectangle, so
    // whatever is already drawn there still gets shown.
    EXPECT_EQ(drawingOf([&] { child.update(false); }),
              std::vector<std::string>{"PartialUpdate 10 10 50 50"});
    EXPECT_EQ(drawingOf([&] { top.update(false); }),
              std::vector<std::string>{"PartialUpdate 0 0 300 300"});
}

}  // namespace
