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

TEST(CaseFold, LongTextIsSearchedToItsEnd) {
    std::string text(100000, 'x');
    text += "Ключ";
    const char* hit = utfcasestr(text.c_str(), "КЛЮЧ");
    EXPECT_EQ(hit, text.c_str() + 100000);
}

}  // namespace
