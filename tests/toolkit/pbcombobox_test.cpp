// The combo box: history of texts, the choice menu, changed.
#include "toolkit/pbcombobox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"
#include "tests/toolkit/drawing_log.h"
#include "toolkit/pbdialog.h"

namespace {

using drawlog::lastMenu;

// emu::start takes a handler; the tests work through the dialog, so this one ignores its events.
int appHandler(int, int, int) { return 0; }

// A dialog holding one combo box at 100,40, sized 300x40. The tests depend on these numbers: the
// button then covers x 360 to 400, so a tap at 380,60 hits it, and the menu opens at 100,80, under
// the field.
class ComboDialog : public PBDialog {
public:
    ComboDialog() : PBDialog("Combo") { addChild(&combo); }
    void layout() override {
        setGeometry(0, 0, 600, 300);
        combo.setGeometry(100, 40, 300, 40);
    }
    PBComboBox combo{"ignored", this};
};

class ComboBoxTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        emu::start(appHandler);
        // Keeps the text as it was when changed fired, so the list shows both the number of
        // reports and their values.
        dialog.combo.changed.connect([this](PBComboBox* c) { changes.push_back(c->getText()); });
    }
    ComboDialog dialog;
    PBComboBox& combo = dialog.combo;
    std::vector<std::string> changes;
};

TEST_F(ComboBoxTest, SetTextAddsNewTextsOnceAndAlwaysReportsChanged) {
    EXPECT_EQ(combo.getText(), "");
    combo.setText("t");
    EXPECT_EQ(combo.choices, std::vector<std::string>{"t"});
    EXPECT_EQ(changes, std::vector<std::string>{"t"});
    combo.setText("t");
    EXPECT_EQ(combo.choices, std::vector<std::string>{"t"});
    EXPECT_EQ(changes, (std::vector<std::string>{"t", "t"}));
    combo.setText("u");
    EXPECT_EQ(combo.choices, (std::vector<std::string>{"t", "u"}));
    EXPECT_EQ(combo.getText(), "u");
    // The widget's own text is never the combo box's.
    EXPECT_EQ(combo.text, "ignored");
}

TEST_F(ComboBoxTest, FieldAndSquareButtonGeometry) {
    combo.setGeometry(20, 30, 300, 40);
    EXPECT_EQ(combo.input.x, 20);
    EXPECT_EQ(combo.input.y, 30);
    // The button is a square of the box's height at the right end, 20 + 300 - 40 = 280. The field
    // gets 300 - 40 - 1 = 259, which leaves one pixel column free between them, at 279.
    EXPECT_EQ(combo.input.getWidth(), 259);
    EXPECT_EQ(combo.input.getHeight(), 40);
    EXPECT_EQ(combo.button.x, 280);
    EXPECT_EQ(combo.button.y, 30);
    EXPECT_EQ(combo.button.getWidth(), 40);
    EXPECT_EQ(combo.button.getHeight(), 40);
    EXPECT_FALSE(combo.border);
    EXPECT_TRUE(combo.input.border);
    EXPECT_EQ(combo.button.getText(), ">");
}

TEST_F(ComboBoxTest, MenuListsChoicesNewestFirstAndPickingSetsTheField) {
    for (const char* t : {"a", "b", "c"}) combo.setText(t);
    changes.clear();
    dialog.show(nullptr);
    emu::clearTrace();

    emu::tap(380, 60);  // the button
    ASSERT_EQ(emu::openUi(), "menu");
    // In each record the second number is the choice's position in choices, so the newest, at 2,
    // comes first. The menu's origin is the combo box's left edge and its bottom, 40 + 40.
    EXPECT_EQ(lastMenu(), (std::vector<std::string>{
                              "OpenMenu 100 80",
                              "  2 2 \"c\"",
                              "  2 1 \"b\"",
                              "  2 0 \"a\"",
                          }));
    ASSERT_TRUE(emu::command("menu c"));
    EXPECT_EQ(combo.getText(), "c");
    // c was already the text, yet picking it reports changed again.
    EXPECT_EQ(changes, std::vector<std::string>{"c"});
    // A pick is not an edit: the history is unchanged.
    EXPECT_EQ(combo.choices, (std::vector<std::string>{"a", "b", "c"}));

    emu::tap(380, 60);
    ASSERT_TRUE(emu::command("menu a"));
    EXPECT_EQ(combo.getText(), "a");
    EXPECT_EQ(changes, (std::vector<std::string>{"c", "a"}));
}

TEST_F(ComboBoxTest, DismissedMenuChangesNothing) {
    combo.setText("kept");
    changes.clear();
    dialog.show(nullptr);
    emu::tap(380, 60);
    ASSERT_EQ(emu::openUi(), "menu");
    // Unlike a cancelled keyboard, a cancelled menu emits no changed.
    ASSERT_TRUE(emu::command("cancel"));
    EXPECT_EQ(combo.getText(), "kept");
    EXPECT_TRUE(changes.empty());
}

TEST_F(ComboBoxTest, ComboWithoutChoicesOpensAnEmptyMenu) {
    dialog.show(nullptr);
    emu::clearTrace();
    combo.openChoices(nullptr);
    // The end record alone: nothing to list.
    EXPECT_EQ(lastMenu(), std::vector<std::string>{"OpenMenu 100 80"});
    // A walk over choiceMenu stops at ITEM_END, so an empty history still has to write that
    // record.
    EXPECT_EQ(PBComboBox::choiceMenu[0].type, ITEM_END);
}

TEST_F(ComboBoxTest, CallbackIndexOutsideTheChoicesIsIgnored) {
    combo.setText("only");
    changes.clear();
    combo.openChoices(nullptr);
    ASSERT_TRUE(emu::command("cancel"));
    // With one choice, 0 is the sole valid index; -1 falls below it and 1 is the first past the
    // end.
    for (int index : {-1, 1, 5, 32767}) {
        PBComboBox::onChoice(index);
        EXPECT_EQ(combo.getText(), "only") << index;
    }
    EXPECT_TRUE(changes.empty());
}

// 70000 choices give 32768 records, running from c69999 back to c37232. The position of c65904
// does not fit in 16 bits even unsigned, so picking it shows that a record's index is mapped back
// to the right text.
TEST_F(ComboBoxTest, HistoryLongerThanAMenuIndexListsTheNewestAndPicksThem) {
    // 16-bit record indices: past 32768 choices, positions cannot be the
    // indices any more, yet every listed entry must pick its own text.
    for (int i = 0; i < 70000; ++i) combo.choices.push_back("c" + std::to_string(i));
    changes.clear();
    dialog.show(nullptr);
    for (const char* pick : {"c69999", "c65904"}) {  // the first and the 4096th entry
        emu::tap(380, 60);
        ASSERT_EQ(emu::openUi(), "menu");
        int records = 0;
        while (PBComboBox::choiceMenu[records].type != ITEM_END) ++records;
        EXPECT_EQ(records, 32768);
        EXPECT_STREQ(PBComboBox::choiceMenu[0].text, "c69999");
        std::string err;
        ASSERT_TRUE(emu::command(std::string("menu ") + pick, &err)) << err;
        EXPECT_EQ(combo.getText(), pick);
    }
    EXPECT_EQ(changes, (std::vector<std::string>{"c69999", "c65904"}));
    EXPECT_EQ(combo.choices.size(), 70000u);
}

// Text committed on the keyboard becomes the field's text, joins choices and emits changed once.
TEST_F(ComboBoxTest, TypedTextJoinsTheHistory) {
    dialog.show(nullptr);
    emu::key(KEY_OK);  // the field has the focus
    ASSERT_EQ(emu::openUi(), "keyboard");
    ASSERT_TRUE(emu::command("type *.md"));
    EXPECT_EQ(combo.getText(), "*.md");
    EXPECT_EQ(combo.choices, std::vector<std::string>{"*.md"});
    EXPECT_EQ(changes, std::vector<std::string>{"*.md"});
    // Cancelling still reports, and adds the unchanged text only once.
    emu::key(KEY_OK);
    ASSERT_TRUE(emu::command("cancel"));
    EXPECT_EQ(combo.choices, std::vector<std::string>{"*.md"});
    EXPECT_EQ(changes, (std::vector<std::string>{"*.md", "*.md"}));
}

// Destroying a combo box while its menu is open must clear the static menuOwner, or the later pick
// would reach a dead object. The menu itself stays open, so the command still succeeds.
TEST_F(ComboBoxTest, DestroyedOwnerNeverHearsFromItsMenu) {
    {
        PBComboBox loose("", nullptr);
        loose.setText("x");
        loose.openChoices(nullptr);
        ASSERT_EQ(PBComboBox::menuOwner, &loose);
    }
    EXPECT_EQ(PBComboBox::menuOwner, nullptr);
    ASSERT_TRUE(emu::command("menu x"));
}

}  // namespace
