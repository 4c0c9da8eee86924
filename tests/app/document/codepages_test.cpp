/*
 * Checks the editor's three single-byte code page tables against the C library's iconv and for
 * repeats, then checks which name selects which table. Entry k of a table holds the UTF-16 value
 * of byte 0x80 + k, so 128 entries cover 0x80 to 0xFF.
 */
#include "app/document/codepages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

namespace {

// The C library's converter is an independent source of the published
// tables; a byte it does not know yields 0.
unsigned short viaIconv(const char* codePage, unsigned char byte) {
    iconv_t cd = iconv_open("UCS-2LE", codePage);
    // 0xFFFF means the library has no such converter, kept apart from the 0 of an unknown byte.
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFF;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {0, 0, 0, 0};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    size_t inLeft = 1, outLeft = sizeof out;
    size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    // One 16-bit unit leaves 2 of the 4 output bytes, so any other remainder is no single
    // character.
    if (r == static_cast<size_t>(-1) || outLeft != 2) return 0;
    return static_cast<unsigned short>(out[0] | (out[1] << 8));
}

struct TableCase {
    const char* name;  // as the menu selects it
    const char* iconvName;
    const unsigned short* table;
};

const TableCase kTables[] = {
    {"koi8r", "KOI8-R", koi8rTable},
    {"cp866", "CP866", cp866Table},
    {"cp1251", "CP1251", cp1251Table},
};

TEST(CodePages, TablesMatchThePublishedCodePages) {
    for (const TableCase& c : kTables) {
        // Probing one byte first stops here with a clear message instead of 128 mismatches per
        // table.
        ASSERT_NE(viaIconv(c.iconvName, 0x80), 0xFFFF) << "no converter for " << c.iconvName;
        for (int k = 0; k < 128; ++k) {
            unsigned short expected = viaIconv(c.iconvName, static_cast<unsigned char>(0x80 + k));
            // The standard leaves cp1251 0x98 undefined; the editor keeps it as U+0098.
            if (c.table == cp1251Table && k == 0x18) expected = 0x0098;
            EXPECT_EQ(c.table[k], expected) << c.name << " byte 0x" << std::hex << 0x80 + k;
        }
    }
}

TEST(CodePages, EntriesAreNonAsciiAndUnique) {
    for (const TableCase& c : kTables) {
        std::set<unsigned short> seen;
        for (int k = 0; k < 128; ++k) {
            EXPECT_GE(c.table[k], 0x80) << c.name << " entry " << k;
            // insert reports false in second when an earlier byte already had the value.
            EXPECT_TRUE(seen.insert(c.table[k]).second) << c.name << " repeats entry " << k;
        }
    }
}

TEST(CodePages, NamesSelectTables) {
    EXPECT_EQ(codePageTable("cp1251"), cp1251Table);
    EXPECT_EQ(codePageTable("cp866"), cp866Table);
    EXPECT_EQ(codePageTable("koi8r"), koi8rTable);
    EXPECT_EQ(codePageTable("koi8-r"), koi8rTable);  // any other name
    EXPECT_EQ(codePageTable(""), koi8rTable);
}

}  // namespace
