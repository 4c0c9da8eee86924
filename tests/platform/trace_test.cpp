// The trace's strings, as people and scripts outside read them: in double
// quotes, with \" \\ \n \t, \xHH for the other bytes below 0x20 and for
// 0x7f, and every byte from 0x80 as it is.
#include "platform/host/trace.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/inkview.h"
#include "tests/support/headless.h"

namespace {

using TraceTest = HeadlessTest;

void ignoreButton(int) {}

TEST_F(TraceTest, StringsAreQuotedWithCEscapes) {
    struct Case {
        const char* text;
        const char* written;
    };
    const Case cases[] = {
        {"plain text", "\"plain text\""},
        {"", "\"\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir\\", "\"C:\\\\dir\\\\\""},
        {"two\nlines", "\"two\\nlines\""},
        {"a\tb", "\"a\\tb\""},
        {"\x01\x1f\r\x1b", "\"\\x01\\x1f\\x0d\\x1b\""},
        {"del\x7f", "\"del\\x7f\""},
        {"\xd0\x9f\xd1\x80\xd0\xb8", "\"\xd0\x9f\xd1\x80\xd0\xb8\""},  // UTF-8 as it is
        {"\x80\xff\xc3", "\"\x80\xff\xc3\""},                          // and so any byte from 0x80
        {" ~", "\" ~\""},
    };
    for (const Case& c : cases) {
        emu::reset();
        Message(ICON_ERROR, c.text, "x", 1000);
        Dialog(ICON_QUESTION, "Q", c.text, "Yes", "NO", ignoreButton);
        const std::vector<std::string>& t = emu::trace();
        ASSERT_GE(t.size(), 2u);
        EXPECT_EQ(t[0], std::string("Message 4 ") + c.written + " \"x\" 1000");
        EXPECT_EQ(t[1], std::string("Dialog 2 \"Q\" ") + c.written + " \"Yes\" \"NO\"");
    }
}

// The file a person or an outside script reads. Opening the screen again
// keeps what was traced; another KESTO_TRACE starts its own file afresh.
TEST_F(TraceTest, TheFileIsStartedOnceAndKeptWhenOpenedAgain) {
    writeFile("first", "old lines\n");
    writeFile("second", "old lines\n");
    setenv("KESTO_TRACE", path("first").c_str(), 1);
    host::openTrace();
    host::trace("one");
    host::openTrace();
    host::trace("two \"quoted\"");
    setenv("KESTO_TRACE", path("second").c_str(), 1);
    host::openTrace();
    host::trace("three");
    unsetenv("KESTO_TRACE");
    host::openTrace();  // closes the file
    host::trace("four");
    unsetenv("KESTO_TRACE_OPEN");
    EXPECT_EQ(readFile("first"), "one\ntwo \"quoted\"\n");
    EXPECT_EQ(readFile("second"), "three\n");
}

}  // namespace
