// The emulator window's Page Up, Page Down and wheel on the editor: one
// press pages the document the way a PC user expects, as a held page key
// pages it on the device.
#include <gtest/gtest.h>

#include "platform/host/window_input.h"
#include "tests/app/editor_harness.h"

namespace {

class WindowPagingTest : public EditorTest {
protected:
    // The window's input as it reaches the editor, on the virtual clock.
    host::DeviceInput input{[](int type, int p1, int p2) { emu::send(type, p1, p2); }};

    host::PageKey page(bool forward) { return host::pageKey(forward, !emu::openUi().empty()); }
    void pressPageKey(bool forward) {
        host::PageKey k = page(forward);
        input.keyDown(1, k.key, 0, k.held);
        input.keyUp(1);
    }
    void turnWheel(bool down) {
        host::PageKey k = page(down);
        input.keyNotch(k.key, k.held);
    }
};

TEST_F(WindowPagingTest, OnePressOrNotchPagesForwardAndBack) {
    startWithRows(300);
    ASSERT_EQ(view().scrollOffset, 0);
    pressPageKey(true);
    int first = view().scrollOffset;
    EXPECT_GT(first, 0) << "Page Down pages forward";
    EXPECT_GT(view().selectedIndex(), 0) << "the focus comes along";
    turnWheel(true);
    int second = view().scrollOffset;
    EXPECT_GT(second, first) << "the wheel turned down pages forward";
    pressPageKey(false);
    EXPECT_EQ(view().scrollOffset, first) << "Page Up pages back";
    turnWheel(false);
    EXPECT_EQ(view().scrollOffset, 0) << "the wheel turned up pages back";
    EXPECT_EQ(view().selectedIndex(), 0);
    EXPECT_EQ(emu::openUi(), "") << "no page key opened anything";
}

}  // namespace
