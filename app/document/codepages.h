// The single-byte Cyrillic code pages documents may come in: entry k of a
// table is the Unicode code point of byte 0x80 + k.
#ifndef KESTO_APP_DOCUMENT_CODEPAGES_H
#define KESTO_APP_DOCUMENT_CODEPAGES_H

#include <string>

extern const unsigned short koi8rTable[128];
extern const unsigned short cp866Table[128];
// Byte 0x98, undefined in the standard, maps to U+0098.
extern const unsigned short cp1251Table[128];

// "cp1251", "cp866", and KOI8-R for "koi8r" and any other name.
const unsigned short* codePageTable(const std::string& name);

#endif
