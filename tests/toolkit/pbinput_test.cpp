// The text field and its keyboard, in a dialog worked as a person would.
#include "toolkit/pbinput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/emulator.h"
#include "platform/inkview.h"
#include "tests/support/headless.h"
#include "toolkit/pbdialog.h"

namespace {

// Answers 0 to every event, so the effects the tests observe come from the dialog and its fields,
// not from application code.
int appHandler(int, int, int) { return 0; }

// What the field's completion function saw, in order with edited.
std::vector<std::string> completions;
// A null text is recorded as "none" and an empty one as "text ", so a cancelled keyboard and a
// confirmed empty text stay distinguishable. keyboardDone is set to a plain function, which is why
// the record lives outside the fixture.
void recordCompletion(const char* text) {
    completions.push_back(text ? "text " + std::string(text) : "none");
}

class FieldDialog : public PBDialog {
public:
    // The children are added in the order the focus visits them: the tests expect first to have
    // the focus once the dialog is shown, and an arrow key to take it on to second.
    FieldDialog() : PBDialog("Field") {
        addChild(&first);
        addChild(&second);
    }
    // The rectangles are fixed because the tests rely on them: updates are looked up as "10 40 500
    // 40", and the tap at (100, 120) has to land in second, which covers y 100 to 140.
    void layout() override {
        setGeometry(0, 0, 600, 200);
        first.setGeometry(10, 40, 500, 40);
        second.setGeometry(10, 100, 500, 40);
    }
    PBInput first{"abc", this};
    PBInput second{"", this};
};

class InputTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The vector is global and would otherwise carry entries over from the test before.
        completions.clear();
        emu::start(appHandler);
        dialog.first.keyboardDone = recordCompletion;
        // Both reports go into the one vector, so a test can check that keyboardDone runs before
        // edited.
        dialog.first.edited.connect([this](PBInput* field) {
            completions.push_back("edited");
            editedFields.push_back(field);
        });
        dialog.show(nullptr);
        // Cleared last, so that nothing traced while the dialog was being shown is counted by a
        // test.
        emu::clearTrace();
    }
    // Trace lines starting with prefix.
    std::vector<std::string> traced(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : emu::trace())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    FieldDialog dialog;
    std::vector<PBInput*> editedFields;
};

TEST_F(InputTest, OkPressOpensTheKeyboardWithTheTextAndReleaseDoesNothing) {
    emu::send(EVT_KEYPRESS, KEY_OK);
    EXPECT_EQ(emu::openUi(), "keyboard");
    EXPECT_EQ(PBInput::inp, &dialog.first);
    // The last value is the size of the buffer: 3 bytes of "abc" plus 1024 gives 1027.
    EXPECT_EQ(traced("OpenKeyboard"), std::vector<std::string>{"OpenKeyboard \"\" \"abc\" 1027"});
    ASSERT_TRUE(emu::command("cancel"));
    emu::clearTrace();

    // A release alone is not the field's business.
    emu::send(EVT_KEYRELEASE, KEY_OK);
    EXPECT_EQ(emu::openUi(), "");
    EXPECT_TRUE(traced("OpenKeyboard").empty());
}

TEST_F(InputTest, ConfirmedTextIsStoredRepaintedThenReported) {
    struct Case {
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"new words", "new words"},
        {"", ""},                                                  // an empty text is a text
        {"\xd0\x9f\xd1\x80\xd0\xb8", "\xd0\x9f\xd1\x80\xd0\xb8"},  // UTF-8 kept byte for byte
    };
    for (const Case& c : cases) {
        completions.clear();
        editedFields.clear();
        emu::key(KEY_OK);
        ASSERT_EQ(emu::openUi(), "keyboard") << c.typed;
        // Cleared between opening and confirming, so the single update counted below can only come
        // from storing the text.
        emu::clearTrace();
        ASSERT_TRUE(emu::command(std::string("type ") + c.typed)) << c.typed;
        EXPECT_EQ(dialog.first.getText(), c.stored) << c.typed;
        EXPECT_EQ(completions,
                  (std::vector<std::string>{"text " + std::string(c.stored), "edited"}))
            << c.typed;
        EXPECT_EQ(editedFields, std::vector<PBInput*>{&dialog.first}) << c.typed;
        EXPECT_EQ(traced("PartialUpdate 10 40 500 40").size(), 1u) << c.typed;
    }
}

// A cancel hands keyboardDone a null text but still emits edited, so a listener cannot take edited
// as a sign that the text changed.
TEST_F(InputTest, CancelKeepsTheTextRepaintsNothingAndStillReports) {
    emu::key(KEY_OK);
    ASSERT_EQ(emu::openUi(), "keyboard");
    emu::clearTrace();
    ASSERT_TRUE(emu::command("cancel"));
    EXPECT_EQ(dialog.first.getText(), "abc");
    EXPECT_EQ(completions, (std::vector<std::string>{"none", "edited"}));
    EXPECT_TRUE(traced("PartialUpdate 10 40 500 40").empty());
}

TEST_F(InputTest, KeyboardBufferIsTheTextPlusAKilobyteToTypeIn) {
    struct Case {
        size_t length;
        size_t size;
    };
    // However long the text, a kilobyte is left to type in; a text the
    // platform's usual kilobyte would cut is never cut.
    const Case cases[] = {{0, 1024}, {3, 1027}, {1023, 2047}, {1024, 2048}, {3000, 4024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        dialog.first.setText(std::string(c.length, 'k'));
        emu::clearTrace();
        emu::send(EVT_KEYPRESS, KEY_OK);
        std::vector<std::string> opened = traced("OpenKeyboard");
        ASSERT_EQ(opened.size(), 1u);
        // The leading space makes the comparison cover the whole number; without it, 11024 would
        // pass for 1024.
        std::string tail = " " + std::to_string(c.size);
        // Sizes are unsigned, so the subtraction below would wrap around if the line were shorter
        // than the tail.
        ASSERT_GT(opened[0].size(), tail.size());
        EXPECT_EQ(opened[0].substr(opened[0].size() - tail.size()), tail);
        ASSERT_TRUE(emu::command("enter"));
        EXPECT_EQ(dialog.first.getText(), std::string(c.length, 'k'));
    }
}

TEST_F(InputTest, TextLongerThanAKilobyteIsNeverCut) {
    std::string longText;
    while (longText.size() < 5000) longText += "line of text \xc3\xa9 ";
    // Each piece is 16 bytes, the accented letter taking two, so the loop stops after 313 pieces
    // at 5008 bytes and the buffer must be 6032.
    dialog.first.setText(longText);
    emu::key(KEY_OK);
    ASSERT_EQ(emu::openUi(), "keyboard");
    std::vector<std::string> opened = traced("OpenKeyboard");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(std::to_string(longText.size() + 1024)), std::string::npos);

    ASSERT_TRUE(emu::command("enter"));
    EXPECT_EQ(dialog.first.getText(), longText);

    // A shorter text afterwards gets its own room again, not the old text.
    dialog.first.setText("short");
    emu::key(KEY_OK);
    ASSERT_TRUE(emu::command("enter"));
    EXPECT_EQ(dialog.first.getText(), "short");
}

TEST_F(InputTest, TapOpensTheKeyboardWithoutMovingTheFocus) {
    emu::tap(100, 120);  // the second field
    EXPECT_EQ(emu::openUi(), "keyboard");
    EXPECT_EQ(PBInput::inp, &dialog.second);
    EXPECT_TRUE(dialog.first.focused);
    EXPECT_FALSE(dialog.second.focused);
    ASSERT_TRUE(emu::command("type second"));
    EXPECT_EQ(dialog.second.getText(), "second");
    EXPECT_EQ(dialog.first.getText(), "abc");
    // The first field's completion belongs to the first field only.
    EXPECT_TRUE(completions.empty());
}

TEST_F(InputTest, FieldThatIsNotFocusableIgnoresOkAndTaps) {
    dialog.second.setFocusable(false);
    dialog.first.setFocusable(false);
    emu::key(KEY_OK);
    emu::tap(100, 60);
    emu::tap(100, 120);
    EXPECT_EQ(emu::openUi(), "");
    EXPECT_TRUE(traced("OpenKeyboard").empty());
}

TEST_F(InputTest, ArrowReleasesMoveTheFocusWithoutConsumingTheKey) {
    // handle is called on the field itself, so the 0 is the field's own answer: the focus has
    // moved, yet the key is reported as unused.
    EXPECT_EQ(dialog.first.handle(EVT_KEYRELEASE, KEY_DOWN, 0), 0);
    EXPECT_TRUE(dialog.second.focused);
    EXPECT_EQ(dialog.second.handle(EVT_KEYRELEASE, KEY_LEFT, 0), 0);
    EXPECT_TRUE(dialog.first.focused);
    EXPECT_EQ(dialog.first.handle(EVT_KEYRELEASE, KEY_RIGHT, 0), 0);
    EXPECT_TRUE(dialog.second.focused);
    EXPECT_EQ(dialog.second.handle(EVT_KEYRELEASE, KEY_UP, 0), 0);
    EXPECT_TRUE(dialog.first.focused);
}

TEST_F(InputTest, FieldDestroyedWhileItsKeyboardIsOpenIsForgotten) {
    {
        // This field has the dialog as its parent but is not added to its children, and it dies at
        // the end of the block while the keyboard is still open.
        PBInput loose("gone", &dialog);
        loose.setGeometry(10, 150, 100, 30);
        loose.handle(EVT_KEYPRESS, KEY_OK, 0);
        ASSERT_EQ(PBInput::inp, &loose);
    }
    EXPECT_EQ(PBInput::inp, nullptr);
    // The keyboard outlives the field, so the command still succeeds; the text must reach neither
    // the dead field nor the dialog's first one.
    ASSERT_TRUE(emu::command("type late"));
    EXPECT_EQ(dialog.first.getText(), "abc");
}

}  // namespace
