// utfcasestr: case-insensitive search by Unicode case folding, answering
// with a pointer into the text it was given.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/inkview.h"

namespace {

TEST(CaseFold, FindsThePatternIgnoringCaseAndPointsIntoTheText) {
    struct Case {
        const char* text;
        const char* pattern;
        long offset;  // byte offset of the match in text, -1 for none
    };
    const Case cases[] = {
        {"Hello World", "world", 6},
        {"Hello World", "WORLD", 6},
        {"Hello World", "o w", 4},
        {"Hello", "", 0},  // an empty pattern is found at the start
        {"", "", 0},
        {"", "a", -1},
        {"abc", "abcd", -1},
        {"abc", "abd", -1},
        {"aaab", "aab", 1},  // a partial match must not hide the real one
        {"Привет, мир", "пРИВЕТ", 0},
        {"Скажи ПРИВЕТ", "привет", 11},  // five two-byte letters and a space
        {"Привет", "пока", -1},
        {"Ёлка", "ёЛКА", 0},
        {"Straße", "STRASSE", 0},  // full folding: ß is ss
        {"STRASSE", "straße", 0},
        {"Maß", "SS", 2},             // a match inside ß's folding starts at ß
        {"ΟΔΥΣΣΕΥΣ", "οδυσσευς", 0},  // final sigma folds as sigma
        {"\xE2\x84\xAA", "k", 0},     // KELVIN SIGN folds to k
        {"ab\377cd", "\377C", 2},     // an invalid byte (0xff) matches itself
        {"a\377b", "\376", -1},
        {"x\xc3(", "\xc3\xa9", -1},             // a lone lead byte is not é
        {"\xc3\xa9t\xc3\xa9", "\xc3", -1},      // a raw byte never matches half of é
        {"\xc3\xa9t\xc3\xa9", "T\xc3\x89", 2},  // É folds to é
        {"caf\xc3\xa9\xff", "\xc3\x89\xff", 3},
        {"x\xc4\xb0", "I\xcc\x87", 1},                // İ folds to two units, i and a dot above
        {"\xc5\x89", "\xca\xbcN", 0},                 // ŉ folds to ʼn
        {"a\xef\xbc\xa1", "\xef\xbd\x81", 1},         // fullwidth Ａ folds to ａ
        {"\xf0\x90\x90\x80", "\xf0\x90\x90\xa8", 0},  // Deseret capital to small
        {"\xdf\x80", "\xdf\x80", 0},                  // the last two-byte code point
        {"\xc2", "\xc2", 0},                          // a lead byte at the very end
        {"\xc0\xaf", "/", -1},                        // an overlong slash is two raw bytes
    };
    for (const Case& c : cases) {
        const char* hit = utfcasestr(c.text, c.pattern);
        if (c.offset < 0) {
            EXPECT_EQ(hit, nullptr) << "\"" << c.text << "\" / \"" << c.pattern << "\"";
        } else {
            EXPECT_EQ(hit, c.text + c.offset) << "\"" << c.text << "\" / \"" << c.pattern << "\"";
        }
    }
}

TEST(CaseFold, NullTextFindsNothingAndNullPatternIsEmpty) {
    const char* text = "abc";
    EXPECT_EQ(utfcasestr(nullptr, "a"), nullptr);
    EXPECT_EQ(utfcasestr(text, nullptr), text);
}

// A search asks with one pattern line after line; a changed pattern, even
// in the same buffer, must be folded again.
TEST(CaseFold, EachCallUsesThePatternItIsGiven) {
    const char* text = "xab yabc \xd0\x90";
    char pattern[16];
    struct Step {
        const char* pattern;
        long offset;  // -1 for none
    };
    // The same buffer changed between calls, a longer and a shorter
    // pattern, one not found, and the first one again.
    const Step steps[] = {{"AB", 1}, {"ABC", 5}, {"A", 1}, {"Z", -1}, {"\xd0\xb0", 9}, {"AB", 1}};
    for (const Step& s : steps) {
        std::strcpy(pattern, s.pattern);
        const char* hit = utfcasestr(text, pattern);
        EXPECT_EQ(hit, s.offset < 0 ? nullptr : text + s.offset) << s.pattern;
    }
}

TEST(CaseFold, LongTextIsSearchedToItsEnd) {
    std::string text(100000, 'x');
    text += "Ключ";
    const char* hit = utfcasestr(text.c_str(), "КЛЮЧ");
    EXPECT_EQ(hit, text.c_str() + 100000);
}

}  // namespace
