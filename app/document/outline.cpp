/*
 * Turns leading spaces into levels and levels into indentation; subtreeEnd applies the same level
 * rule row by row.
 */
#include "app/document/outline.h"

#include "app/document/document.h"

size_t leadingSpaces(const std::string& text) {
    size_t n = 0;
    while (n < text.size() && text[n] == ' ') ++n;
    return n;
}

int outlineLevelFor(const std::string& text, int unit) {
    size_t n = leadingSpaces(text);
    if (n == 0) return 1;
    // In 64 bits, so that a huge unit from the settings cannot overflow.
    long long u = unit;
    if (u < 1 || static_cast<long long>(n) > 9 * u) return 1;
    // With unit 4, 4 spaces give 3 / 4 + 2 = 2 and 5 spaces give 4 / 4 + 2 = 3.
    return static_cast<int>((static_cast<long long>(n) - 1) / u) + 2;
}

std::string indentStringFor(int level, int unit) {
    if (level <= 1) return std::string();
    size_t width = unit == 2 ? 2 : 4;
    return std::string(static_cast<size_t>(level - 1) * width, ' ');
}

// An empty or unindented row has level 1, so it ends any subtree.
size_t subtreeEnd(const Document& doc, size_t root, int unit) {
    size_t n = doc.size();
    if (root >= n) return n;
    int a = outlineLevelFor(doc.string(static_cast<int>(root)), unit);
    size_t end = root + 1;
    while (end < n && outlineLevelFor(doc.string(static_cast<int>(end)), unit) > a) ++end;
    return end;
}
