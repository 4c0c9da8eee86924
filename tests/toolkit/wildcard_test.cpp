/*
 * Checks wildcardMatch(name, pattern) against tables of expected results, then on null pointers,
 * tightly sized buffers and very long inputs. Rows of Case drive two of the tests: the shared
 * table fixes the meaning of the pattern language, and a smaller local one covers patterns that
 * stop inside a class, group or escape. The other two tests call the matcher directly. The tests
 * share only constant data, so their order does not matter.
 */
#include "toolkit/wildcard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The name comes before the pattern, as in the call. Both are plain C strings, so swapped columns
// still compile: {"", "*", true} turned round would ask whether the pattern "" matches the name
// "*", which is false.
struct Case {
    const char* name;
    const char* pattern;
    bool matches;
    // Printed when the row fails; it takes no part in the comparison.
    const char* why;
};

// These rules differ in places from shell globbing, so trace a new row by hand. In "[a-c-e]" the c
// ends one range and starts the next, so d matches through c-e. In "[a-]]" the a is a member by
// itself, the range from a (0x61) down to ] (0x5d) is empty, and the last ] closes the class. In
// C++ source "\\\\" is a pattern of two bytes, and a hex escape such as "\xe9" swallows any hex
// digits written right after it.
const Case kCases[] = {
    // End of the pattern.
    {"", "", true, "both empty"},
    {"a", "", false, "name left over"},
    {"", "a", false, "pattern left over"},
    {"abc", "abc", true, "plain bytes"},
    {"abc", "abd", false, "one byte differs"},
    {"ab", "abc", false, "name shorter"},

    // Stars.
    {"", "*", true, "a lone star matches the empty name"},
    {"any name at all", "*", true, "a lone star matches everything"},
    {"notes.txt", "*.txt", true, "extension"},
    {"NOTES.TXT", "*.txt", true, "extension in upper case"},
    {"notes.Txt", "*.txt", true, "extension in mixed case"},
    {"notes.txt.bak", "*.txt", false, "bytes after the extension"},
    {"notes.txtx", "*.txt", false, "one byte after the extension"},
    {".txt", "*.txt", true, "star matches nothing"},
    {"ac", "a*c", true, "inner star matches nothing"},
    {"abbbc", "a*c", true, "inner star matches several"},
    {"abcb", "a*c", false, "last byte must be c"},
    {"", "**", true, "two stars"},
    {"", "*?", false, "star then ? needs a byte"},
    {"x", "*?", true, "star then ? with one byte"},
    {"a.b.c", "*.*.*", true, "stars with dots"},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false,
     "many stars failing must not take forever"},
    {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", "*a*a*a*a*a*a*a*a*c", true,
     "many stars succeeding"},

    // Question marks.
    {"a", "?", true, "one byte"},
    {"", "?", false, "? never matches the end of the name"},
    {"ab", "?", false, "? takes exactly one byte"},
    {"a", "a?", false, "? at the end of the name"},
    {"\xff", "?", true, "? takes a high byte"},

    // Classes.
    {"b", "[a-c]", true, "inside a range"},
    {"B", "[a-c]", false, "classes compare with case"},
    {"d", "[a-c]", false, "outside a range"},
    {"d", "[!a-c]", true, "negated range, outside"},
    {"b", "[!a-c]", false, "negated range, inside"},
    {"b", "[^a-c]", false, "^ negates too"},
    {"^", "[x^]", true, "^ later in the class is a member"},
    {"]", "[]x]", true, "leading ] is a member"},
    {"x", "[]x]", true, "member after a leading ]"},
    {"]x]", "[]x]", false, "the class takes one byte"},
    {"-", "[-a]", true, "leading - is a member"},
    {"!", "[!!]", false, "negated class of !"},
    {"d", "[a-c-e]", true, "a range continues from the previous range's end"},
    {"a", "[a-]]", true, "a range ending in ] does not close the class"},
    {"]", "[a-]]", false, "range a..] is empty"},
    {"-", "[a-]", false, "range a..] runs to the end of the pattern"},
    {"a", "[a-", true, "trailing - adds nothing"},
    {"-", "[a-", false, "trailing - is not a member"},
    {"a", "[ab", true, "unfinished class takes a"},
    {"b", "[ab", true, "unfinished class takes b"},
    {"ab", "[ab", false, "unfinished class then requires the end"},
    {"c", "[ab", false, "unfinished class rejects c"},
    {"a", "[", false, "a pattern ending right after [ never matches"},
    {"", "[", false, "not even the empty name"},
    {"a", "[!", true, "[! matches any one byte"},
    {"", "[!", false, "[! needs a byte"},
    {"ab", "[!", false, "[! matches exactly one byte"},
    {"\xe9", "[\xe0-\xef]", true, "ranges of high bytes compare unsigned"},
    {"a", "[\xe0-\xef]", false, "ASCII is below a high range"},
    {"a.c", "[abc].c", true, "matching goes on after the class"},
    {"A", "[a]", false, "a class member keeps its case"},
    {"a", "[c-a]", false, "a reversed range is empty"},

    // Braces.
    {"a.txt", "*.{txt,md}", true, "first alternative"},
    {"a.md", "*.{txt,md}", true, "second alternative"},
    {"a.doc", "*.{txt,md}", false, "no alternative"},
    {"a.MD", "*.{txt|md}", true, "| separates too, and case is ignored"},
    {"ac", "{a,b}c", true, "first alternative then the rest"},
    {"bc", "{a,b}c", true, "second alternative then the rest"},
    {"b", "{a,b}c", false, "the text after the group must match"},
    {"AB", "{A{B,C},D}", true, "nested group, first inner alternative"},
    {"AC", "{A{B,C},D}", true, "nested group, second inner alternative"},
    {"D", "{A{B,C},D}", false, "a separator in a nested group ends the search"},
    {"D", "{A{B},D}", true, "a nested group without a separator is stepped over"},
    {"a", "a{,x}", true, "empty first alternative"},
    {"ax", "a{,x}", true, "alternative after an empty one"},
    {"ab", "{ab", true, "unclosed group"},
    {"x", "{a,x", true, "unclosed group, second alternative"},
    {"b", "{a\\,c,b}", true, "an escaped separator is skipped in the search"},
    {"a,c", "{a\\,c,b}", true, "an escaped separator is a plain comma"},
    {"a", "{}a", true, "empty group"},

    // A separator outside braces ends the pattern.
    {"A", "A,B", true, "first part"},
    {"B", "A,B", false, "second part never tried"},
    {"A,B", "A,B", false, "the comma is not literal"},
    {"A", "A|B", true, "| outside braces"},

    // A stray closing brace is ignored.
    {"ab", "a}b", true, "} skipped"},
    {"a}b", "a}b", false, "} is not literal"},

    // Escapes.
    {"*", "\\*", true, "escaped star is literal"},
    {"a", "\\*", false, "escaped star matches only a star"},
    {"?", "\\?", true, "escaped ?"},
    {"x", "\\?", false, "escaped ? is not a wildcard"},
    {"[", "\\[", true, "escaped ["},
    {"A", "\\a", true, "an escaped letter still ignores case"},
    {"\\", "\\", true, "trailing backslash is itself"},
    {"a\\", "a\\", true, "trailing backslash after a byte"},
    {"\\", "\\\\", true, "escaped backslash"},
    {"ab", "a\\", false, "trailing backslash needs a backslash"},

    // Case folding.
    {"ABC", "abc", true, "ASCII letters fold"},
    {"abc", "ABC", true, "either way"},
    {"\xc9", "\xe9", false, "bytes above ASCII do not fold"},
    {"1", "!", false, "digits are not letters"},
};

TEST(WildcardMatch, FollowsEveryRule) {
    for (const Case& c : kCases) {
        // EXPECT, unlike ASSERT, lets the loop go on after a failing row, so one run reports them
        // all. The source line is the same for the whole table; the streamed name and pattern
        // identify the row.
        EXPECT_EQ(wildcardMatch(c.name, c.pattern), c.matches)
            << "name \"" << c.name << "\" pattern \"" << c.pattern << "\": " << c.why;
    }
}

// A null on either side has to give the result of "" there: "*" accepts a null name as it accepts
// an empty one, and a null pattern leaves the a of the name over.
TEST(WildcardMatch, NullCountsAsEmpty) {
    EXPECT_TRUE(wildcardMatch(nullptr, nullptr));
    EXPECT_TRUE(wildcardMatch(nullptr, "*"));
    EXPECT_FALSE(wildcardMatch("a", nullptr));
}

// Patterns that end in the middle of an element. Each string is copied into
// a heap block exactly as long as it is, so that AddressSanitizer stops any
// read past its NUL.
TEST(WildcardMatch, PatternsEndingMidElementStayInBounds) {
    // For "{a," and an empty name, the first alternative fails on a and the second is empty
    // because the pattern ends after the comma, so the result is true.
    const Case cases[] = {
        {"", "[", false, "class opened at the end"},
        {"a", "[!", true, "negated class opened at the end"},
        {"a", "[a-", true, "range opened at the end"},
        {"-", "[a-", false, "range opened at the end, dash"},
        {"\\", "\\", true, "escape at the end"},
        {"", "{", true, "group opened at the end"},
        {"x", "{", false, "group opened at the end, name left"},
        {"a", "{a,", true, "separator at the end of a group"},
        {"", "{a,", true, "empty alternative at the end"},
        {"", "a,", false, "separator at the end"},
        {"a", "*[", false, "star then an open class"},
        {"]", "[]", true, "a lone ] as the first member"},
        {"a\\", "*\\", true, "star then an escape at the end"},
        {"a", "*\\", false, "star then an escape at the end, no backslash"},
        {"ab", "{a,b}\\", false, "group then an escape at the end"},
    };
    for (const Case& c : cases) {
        // Needed for the lengths and as the source of the copies. Matching on these strings
        // directly would weaken the test: a std::string may have more room than its text, and a
        // read past the NUL could land there unnoticed.
        std::string name(c.name), pat(c.pattern);
        std::unique_ptr<char[]> n(new char[name.size() + 1]);
        // One byte more for the NUL: "[!" gets 3 bytes, so index 3 is already outside the block.
        std::unique_ptr<char[]> p(new char[pat.size() + 1]);
        std::memcpy(n.get(), name.c_str(), name.size() + 1);
        std::memcpy(p.get(), pat.c_str(), pat.size() + 1);
        EXPECT_EQ(wildcardMatch(n.get(), p.get()), c.matches)
            << "name \"" << c.name << "\" pattern \"" << c.pattern << "\": " << c.why;
    }
}

// Long inputs: the matcher must neither recurse once per byte nor try
// every split of the name.
TEST(WildcardMatch, LongInputsFinish) {
    // No limit is asserted: a matcher that tries too many splits shows as a test that hangs, one
    // that recurses too deeply as a crash.
    std::string name(100000, 'a');
    std::string stars;
    for (int i = 0; i < 2000; ++i) stars += "*a";
    // The name holds no b, so this must fail. Retrying from the last star alone keeps that cheap;
    // going back to earlier stars as well would multiply the attempts.
    EXPECT_FALSE(wildcardMatch(name.c_str(), (stars + "b").c_str()));
    // The a's of the pattern take 2000 bytes and the stars share the other 98000.
    EXPECT_TRUE(wildcardMatch(name.c_str(), (stars + "*").c_str()));
    // 5000 groups opened and none closed, which is allowed, as "{a,x" in the table shows.
    std::string braces(5000, '{');
    EXPECT_FALSE(wildcardMatch("x", (braces + "a,b").c_str()));
    EXPECT_TRUE(wildcardMatch("a", (braces + "a,b").c_str()));
}

}  // namespace
