// The modal dialog driven through dialog_iv_handler with keys and taps.
#include "toolkit/pbdialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"
#include "toolkit/pbbutton.h"
#include "toolkit/pbcheckbutton.h"
#include "toolkit/pbinput.h"

namespace {

// The application's handler while no dialog is modal.
std::vector<int> appEvents;
int appHandler(int type, int, int) {
    // Only the type is kept, which is enough for cases that ask whether an event reached the
    // application at all.
    appEvents.push_back(type);
    return 0;
}

// A control that consumes the Back key press and records the events it sees.
class BackEater : public PBWidget {
public:
    explicit BackEater(PBWidget* parent) : PBWidget("", parent) {}
    int handle(int type, int par1, int par2) override {
        seen.push_back(type);
        // The log is sampled as the event arrives, so the flag means something only if the case
        // turned logging on and emptied the log beforehand.
        if (type == EVT_SHOW) drawnBeforeShow = !emu::drawing().empty();
        // Returning 1 marks the press as consumed; the dialog closes on Back only when the control
        // returns 0.
        if (type == EVT_KEYPRESS && par1 == KEY_BACK) return 1;
        return PBWidget::handle(type, par1, par2);
    }
    std::vector<int> seen;
    bool drawnBeforeShow = false;
};

class FindDialog : public PBDialog {
public:
    FindDialog() : PBDialog("Find") {
        // The order of these calls is the order in which Down moves the focus, so swapping them
        // breaks the focus case.
        addChild(&field);
        addChild(&go);
        addChild(&matchCase);
    }
    void layout() override {
        setGeometry(20, 100, 400, 200);
        // The controls hang below the caption bar. The field covers top to top + 30, the button
        // top + 40 to top + 70, and the check button top + 80 to top + 110; the tap case aims at
        // their middles.
        int top = y + captionBarHeight() + 10;
        field.setGeometry(30, top, 380, 30);
        go.setGeometry(30, top + 40, 100, 30);
        matchCase.setGeometry(30, top + 80, 200, 30);
    }
    PBInput field{"word", this};
    PBButton go{"Go", this};
    PBCheckButton matchCase{"Case", this};
};

// The state is copied inside the slot because it differs from the state after closing: the handler
// is already back while the dialog still counts as visible.
struct ClosedRecord {
    bool accepted;
    bool visibleInSlot;
    iv_handler handlerInSlot;
};

class DialogTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        appEvents.clear();
        // The handler passed here is the one a dialog must find when shown and put back when it
        // closes.
        emu::start(appHandler);
        dialog.closed.connect([this](PBDialog* d, bool accepted) {
            closes.push_back({accepted, d->visible, GetEventHandler()});
        });
    }
    FindDialog dialog;
    std::vector<ClosedRecord> closes;
};

// For dialogs a case builds itself.
class BareDialogTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The handler has to be installed before a case builds and shows its dialog, or there
        // would be nothing known to give back.
        emu::start(appHandler);
    }
};

TEST_F(DialogTest, BackClosesUnacceptedAndGivesTheHandlerBack) {
    dialog.show(nullptr);
    ASSERT_EQ(GetEventHandler(), &PBDialog::dialog_iv_handler);
    EXPECT_EQ(PBDialog::dlg, &dialog);

    emu::key(KEY_BACK);

    ASSERT_EQ(closes.size(), 1u);
    EXPECT_FALSE(closes[0].accepted);
    EXPECT_TRUE(closes[0].visibleInSlot);
    EXPECT_EQ(closes[0].handlerInSlot, &appHandler);
    EXPECT_FALSE(dialog.visible);
    EXPECT_EQ(GetEventHandler(), &appHandler);
    // The closed dialog stays the last one shown.
    EXPECT_EQ(PBDialog::dlg, &dialog);
}

TEST_F(DialogTest, WhileModalTheApplicationSeesNoInput) {
    dialog.show(nullptr);
    // Drops whatever arrived up to the end of the showing, so the check covers just the key and
    // the tap.
    appEvents.clear();
    emu::key(KEY_DOWN);
    emu::tap(60, 200);
    EXPECT_TRUE(appEvents.empty());
    emu::key(KEY_BACK);
    // The same key now does arrive, which shows that the empty list above was not due to a handler
    // that records nothing.
    emu::key(KEY_DOWN);
    EXPECT_FALSE(appEvents.empty());
}

TEST_F(DialogTest, UnconsumedKeyPressOtherThanBackReturnsZeroAndStaysOpen) {
    dialog.show(nullptr);
    for (int key : {KEY_OK, KEY_UP, KEY_MENU, KEY_DELETE}) {
        // The field has the focus and opens its keyboard on OK: move to
        // the button first, which takes no key press.
        dialog.go.setFocus(true, false);
        // The handler is called directly because the case needs its return value.
        EXPECT_EQ(PBDialog::dialog_iv_handler(EVT_KEYPRESS, key, 0), 0) << "key " << key;
        EXPECT_TRUE(closes.empty()) << "key " << key;
        EXPECT_EQ(GetEventHandler(), &PBDialog::dialog_iv_handler) << "key " << key;
    }
}

TEST_F(BareDialogTest, ControlConsumingBackKeepsTheDialogOpen) {
    PBDialog dialog("Hold");
    BackEater eater(&dialog);
    dialog.addChild(&eater);
    int closes = 0;
    dialog.closed.connect([&](PBDialog*, bool) { ++closes; });
    dialog.show(nullptr);

    // The direct call shows the eater's 1 passed on as the result; the same key then goes through
    // the emulator, the way a real press arrives.
    EXPECT_EQ(PBDialog::dialog_iv_handler(EVT_KEYPRESS, KEY_BACK, 0), 1);
    emu::key(KEY_BACK);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(GetEventHandler(), &PBDialog::dialog_iv_handler);

    // Without the eater on the focus path, Back closes.
    dialog.removeChild(&eater);
    emu::key(KEY_BACK);
    EXPECT_EQ(closes, 1);
}

TEST_F(BareDialogTest, ShowEventRepaintsBeforeTheControlsSeeIt) {
    PBDialog dialog("Paint");
    BackEater eater(&dialog);
    dialog.addChild(&eater);
    dialog.show(nullptr);
    emu::logDrawing(true);
    emu::clearDrawing();
    // Showing may already have drawn and set the flag. With the log emptied and the flag reset,
    // both can come only from the event sent next.
    eater.drawnBeforeShow = false;

    emu::send(EVT_SHOW);

    EXPECT_TRUE(eater.drawnBeforeShow);
    const std::vector<std::string>& log = emu::drawing();
    ASSERT_FALSE(log.empty());
    // This case sets no geometry, hence the small rectangle. Being the last entry, the update
    // follows the drawing it brings to the screen.
    EXPECT_EQ(log.back(), "PartialUpdate 0 0 10 10");
}

TEST_F(DialogTest, FocusMovesWithArrowsAndIsKeptBetweenShowings) {
    dialog.show(nullptr);
    EXPECT_TRUE(dialog.field.focused);

    emu::key(KEY_DOWN);
    EXPECT_TRUE(dialog.go.focused);
    EXPECT_FALSE(dialog.field.focused);
    emu::key(KEY_DOWN);
    EXPECT_TRUE(dialog.matchCase.focused);
    // The last control keeps the focus: a dialog has no parent to go on.
    emu::key(KEY_DOWN);
    EXPECT_TRUE(dialog.matchCase.focused);
    emu::key(KEY_UP);
    EXPECT_TRUE(dialog.go.focused);

    emu::key(KEY_BACK);
    ASSERT_EQ(closes.size(), 1u);
    dialog.show(nullptr);
    // Closing does not reset the focus: the button had it when Back was pressed, so the second
    // showing starts there and not at the field.
    EXPECT_TRUE(dialog.go.focused);
    EXPECT_FALSE(dialog.field.focused);
    EXPECT_EQ(dialog.currentChild(), &dialog.go);
}

TEST_F(DialogTest, TapsReachTheControlsUnderThem) {
    int clicks = 0;
    dialog.go.clicked.connect([&](PBButton*) { ++clicks; });
    dialog.show(nullptr);
    // The same sum as in FindDialog::layout, with 100 for the dialog's y; change both together.
    int top = 100 + PBDialog::captionBarHeight() + 10;

    emu::tap(60, top + 55);  // the button
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(dialog.go.focused);

    emu::tap(60, top + 95);  // the check button
    EXPECT_TRUE(dialog.matchCase.checked);
    EXPECT_TRUE(dialog.matchCase.focused);
    EXPECT_EQ(clicks, 1);

    emu::tap(60, top + 15);  // the field opens its keyboard
    EXPECT_EQ(emu::openUi(), "keyboard");
    ASSERT_TRUE(emu::command("type found"));
    EXPECT_EQ(dialog.field.getText(), "found");
}

TEST_F(DialogTest, ShowingAModalDialogAgainStillClosesToTheApplication) {
    dialog.show(nullptr);
    // The second call finds the dialog's own handler installed. If that were remembered as the one
    // to restore, closing would hand control back to the dialog.
    dialog.show(nullptr);
    emu::key(KEY_BACK);
    EXPECT_EQ(GetEventHandler(), &appHandler);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].handlerInSlot, &appHandler);
}

TEST_F(DialogTest, CaptionBarIsDrawnLastOverTheControls) {
    emu::logDrawing(true);
    dialog.show(nullptr);
    emu::clearDrawing();
    dialog.update(false);

    const std::vector<std::string>& log = emu::drawing();
    int bar = PBDialog::captionBarHeight();
    std::string fill = "FillArea 20 100 400 " + std::to_string(bar) + " 0x000000";
    // The text is inset by 2 on each side: x is 20 + 2 = 22 and the width is 400 - 4 = 396.
    std::string caption = "DrawTextRect 22 100 396 " + std::to_string(bar) + " 0x21 \"Find\"";
    // Guards the unsigned subtractions below, which would wrap round on a shorter log.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log[log.size() - 4].rfind("SetFont ", 0), 0u) << log[log.size() - 4];
    EXPECT_NE(log[log.size() - 4].find(" 0xffffff"), std::string::npos) << log[log.size() - 4];
    EXPECT_EQ(log[log.size() - 3], fill);
    EXPECT_EQ(log[log.size() - 2], caption);
    EXPECT_EQ(log.back(), "PartialUpdate 20 100 400 200");
    // The controls were drawn before the bar.
    bool buttonDrawn = false;
    // Stops before the last four entries, which belong to the bar and the update. With 10 entries
    // it looks at 0 to 5.
    for (size_t i = 0; i + 4 < log.size(); ++i)
        buttonDrawn |= log[i].find("\"Go\"") != std::string::npos;
    EXPECT_TRUE(buttonDrawn);
}

TEST_F(DialogTest, CaptionBarHeightFollowsTheCaptionFont) {
    dialog.show(nullptr);
    ASSERT_NE(PBWidget::captionFont, nullptr);
    EXPECT_EQ(PBWidget::captionFont->size, 13);
    // The cast cuts the fraction off: a font height of 16 would give 19.2 and so a bar of 19.
    EXPECT_EQ(PBDialog::captionBarHeight(), static_cast<int>(PBWidget::captionFont->height * 1.2));
}

TEST_F(BareDialogTest, DestroyedWhileModalGivesTheHandlerBack) {
    {
        PBDialog dialog("Gone");
        dialog.show(nullptr);
        ASSERT_EQ(GetEventHandler(), &PBDialog::dialog_iv_handler);
    }
    EXPECT_EQ(GetEventHandler(), &appHandler);
    // Unlike a plain close, which leaves dlg pointing at the dialog, destruction has to clear it,
    // since the handler works through that pointer.
    EXPECT_EQ(PBDialog::dlg, nullptr);
    // Nothing is left for the handler to reach.
    EXPECT_EQ(PBDialog::dialog_iv_handler(EVT_KEYPRESS, KEY_BACK, 0), 0);
}

}  // namespace
