#include "toolkit/textcodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A small code page with one entry of each kind the converters tell apart.
struct TestTable {
    unsigned short t[128] = {};
    TestTable() {
        t[0x00] = 0x0410;  // 0x80: two bytes, D0 90
        t[0x01] = 0x20AC;  // 0x81: three bytes, E2 82 AC
        t[0x02] = 0;       // 0x82: no character
        t[0x03] = 0x0041;  // 0x83: below 0x80, one byte
        t[0x04] = 0x0410;  // 0x84: the same code point as 0x80, at a higher index
        t[0x05] = 0x07FF;  // 0x85: the highest two-byte code point, DF BF
        t[0x06] = 0x0800;  // 0x86: the lowest three-byte one, E0 A0 80
        t[0x07] = 0x0080;  // 0x87: the lowest two-byte one, C2 80
        for (int i = 8; i < 128; ++i) t[i] = static_cast<unsigned short>(0x0500 + i);
    }
};

const TestTable kTable;

struct Case {
    const char* in;
    const char* out;
    const char* why;
};

TEST(ToUtf8, ConvertsByteByByte) {
    const Case cases[] = {
        {"abc", "abc", "ASCII is copied"},
        {"", "", "empty"},
        {"\x80", "\xD0\x90", "two-byte code point"},
        {"\x85", "\xDF\xBF", "U+07FF is still two bytes"},
        {"\x87", "\xC2\x80", "U+0080 is two bytes"},
        {"\x81", "\xE2\x82\xAC", "three-byte code point"},
        {"\x86", "\xE0\xA0\x80", "U+0800 is three bytes"},
        {"\x83", "A", "an entry below 0x80 is one byte"},
        {"a\x82z", "a", "an entry of 0 ends the text"},
        {"x\x80y\x81z", "x\xD0\x90y\xE2\x82\xACz", "mixed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toUtf8(c.in, kTable.t), c.out) << c.why;
    }
}

TEST(ToUtf8, BufferVersionReturnsTheSourceLengthAndFitsItsBound) {
    // Every byte of the worst kind: the bound 3 * length + 1 is exact.
    std::string src(50, '\x81');
    std::unique_ptr<char[]> dst(new char[3 * src.size() + 1]);
    EXPECT_EQ(toUtf8Buffer(src.c_str(), dst.get(), kTable.t), src.size());
    std::string expected;
    for (int i = 0; i < 50; ++i) expected += "\xE2\x82\xAC";
    EXPECT_EQ(std::string(dst.get()), expected);

    // The length counts the whole source, even past a character that ends
    // the converted text.
    char small[16];
    EXPECT_EQ(toUtf8Buffer("ab\x82"
                           "cd",
                           small, kTable.t),
              5u);
    EXPECT_STREQ(small, "ab");
}

TEST(ToUtf8, NullSourceOrTable) {
    EXPECT_EQ(toUtf8(nullptr, kTable.t), "");
    char dst[4] = "xyz";
    EXPECT_EQ(toUtf8Buffer(nullptr, dst, kTable.t), 0u);
    EXPECT_STREQ(dst, "");
    EXPECT_EQ(toUtf8("ab\x80"
                     "c",
                     nullptr),
              "ab")
        << "no table: no character above ASCII";
}

TEST(FromUtf8, ConvertsPairsAndTurnsTheRestIntoSpaces) {
    const Case cases[] = {
        {"abc", "abc", "ASCII is copied"},
        {"", "", "empty"},
        {"\xD0\x90", "\x84", "a code point in the table twice: the higher index wins"},
        {"\xDF\xBF", "\x85", "U+07FF"},
        {"\xC2\x80", "\x87", "U+0080"},
        {"\xE2\x82\xAC", "   ", "three-byte sequences never match"},
        {"\xE0\xA0\x80", " \x86", "the last two bytes of a three-byte sequence are a pair too"},
        {"\xD0", " ", "a lone lead byte at the end"},
        {"x\xD0", "x ", "a lead byte as the last byte"},
        {"\xE0\xD0\x90", " \x84", "a continuation byte is paired again with the next"},
        {"\x90\x90", "\x84", "two continuation bytes carry the same twelve bits"},
        {"\xC1"
         "A",
         "\x83", "the second byte of a pair may be any byte"},
        {"\xF0\x9F\x98\x80", "    ", "four-byte sequence"},
        {"\xFF\xFE", "  ", "bytes that start nothing"},
        {"a\xD0\x90z", "a\x84z", "between ASCII"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromUtf8(c.in, kTable.t), c.out) << c.why;
    }
}

TEST(FromUtf8, NullSourceOrTable) {
    EXPECT_EQ(fromUtf8(nullptr, kTable.t), "");
    EXPECT_EQ(fromUtf8("a\xD0\x90", nullptr), "a  ");
}

// Every byte whose code point takes two UTF-8 bytes comes back as itself,
// except the lower of the two bytes that share a code point.
TEST(CodePageConversion, TwoByteEntriesRoundTrip) {
    for (int b = 0x80; b < 0x100; ++b) {
        unsigned short c = kTable.t[b - 0x80];
        if (c < 0x80 || c >= 0x800) continue;
        std::string in(1, static_cast<char>(b));
        std::string back = fromUtf8(toUtf8(in.c_str(), kTable.t).c_str(), kTable.t);
        EXPECT_EQ(back, b == 0x80 ? std::string("\x84") : in) << "byte " << b;
    }
}

}  // namespace
