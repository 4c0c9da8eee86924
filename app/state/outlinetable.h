// The outline view's table: what the platform's contents view shows, kept
// by the editor while the view is open.
#ifndef KESTO_APP_STATE_OUTLINETABLE_H
#define KESTO_APP_STATE_OUTLINETABLE_H

#include <cstddef>
#include <string>
#include <vector>

#include "platform/inkview.h"

// One entry as the builder makes it: level, shown text, and the document
// line it came from.
struct OutlineEntry {
    int level = 0;
    std::string text;
    size_t line = 0;
};

// The table the contents view shows: entry k's position is k and its text
// points into the table. The table grows with the document: no entry is
// ever dropped. The entries point into the table itself, so it is never
// copied.
class OutlineTable {
public:
    OutlineTable() = default;
    OutlineTable(const OutlineTable&) = delete;
    OutlineTable& operator=(const OutlineTable&) = delete;

    // The table for built, as far as the contents view's int can count;
    // the texts are moved out of built.
    void fill(std::vector<OutlineEntry>& built);
    // Frees the table and its texts; count becomes 0.
    void release();

    std::vector<tocentry> entries;
    // The document line each entry was made from.
    std::vector<long long> lines;
    int count = 0;

private:
    // The texts entries point into; the pointers are taken only once every
    // text is in place, so the strings never move under them.
    std::vector<std::string> texts_;
};

#endif
