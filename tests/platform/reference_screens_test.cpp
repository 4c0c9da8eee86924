// Reference screenshots of the platform's own UIs (the mechanism is in
// tests/support/reference_screen.h).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/inkview.h"
#include "tests/platform/ui_test_util.h"
#include "tests/support/headless.h"
#include "tests/support/reference_screen.h"

namespace {

// Brings up a menu, the on-screen keyboard and an error message in turn, and compares each screen
// with a recorded picture. A table pairs the picture's name with a callback that opens the UI. The
// menu records and the text buffer live at namespace scope, so they outlast the callback that
// passes them on. The handlers do nothing, as no UI is answered here.
char* t(const char* s) { return const_cast<char*>(s); }

imenu viewMenu[] = {
    {ITEM_BULLET, 20, t("Line numbers"), nullptr},
    {ITEM_ACTIVE, 21, t("Font..."), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
imenu menu[] = {
    // clang-format off: one record a line, as the menu shows them
    {ITEM_HEADER, 0, t("Kesto"), nullptr},   {ITEM_ACTIVE, 6, t("Edit Line"), nullptr},
    {ITEM_INACTIVE, 11, t("Undo"), nullptr}, {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 0, t("View"), viewMenu},  {ITEM_BULLET, 15, t("Outline mode"), nullptr},
    {ITEM_ACTIVE, 5, t("Quit"), nullptr},    {ITEM_END, 0, nullptr, nullptr},
    // clang-format on
};
char kbdText[64];

void noMenu(int) {}
void noKeyboard(char*) {}

struct Screen {
    const char* name;
    std::function<void()> show;
};

using ReferenceScreens = HeadlessTest;

TEST_F(ReferenceScreens, PlatformUisLookAsRecorded) {
    const Screen screens[] = {
        {"menu",
         [] {
             OpenMenu(menu, 0, 40, 60, noMenu);
             emu::key(KEY_DOWN);  // the highlight on the second selectable entry
         }},
        {"keyboard",
         [] {
             std::strcpy(kbdText, "Hello, world");
             OpenKeyboard("Edit", kbdText, sizeof kbdText, 0, noKeyboard);
         }},
        {"message",
         [] {
             Message(ICON_ERROR, "Error",
                     "Can't open file:/mnt/ext1/notes.txt\nThe folder cannot be read.", 50000);
         }},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        // Each picture starts from a reset platform and a fresh backdrop, so nothing of the
        // previous UI can show in the next.
        emu::reset();
        uitest::paintBackdrop();
        s.show();
        // An empty string means a match; otherwise the returned text appears in the failure.
        EXPECT_EQ(compareWithReference("tests/platform/reference", s.name), "");
    }
}

}  // namespace
