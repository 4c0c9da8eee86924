// The outline view's table: what the platform's contents view shows, kept
// by the editor while the view is open.
#ifndef KESTO_APP_STATE_OUTLINETABLE_H
#define KESTO_APP_STATE_OUTLINETABLE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/inkview.h"

// One entry as the builder makes it: level, shown text (in the document's
// lines, or a constant), and the document line it came from.
struct OutlineEntry {
    int level = 0;
    std::string_view text;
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
    // the texts are copied into the table.
    void fill(const std::vector<OutlineEntry>& built);
    // Frees the table and its texts; count becomes 0.
    void release();

    std::vector<tocentry> entries;
    // The document line each entry was made from.
    std::vector<long long> lines;
    int count = 0;

private:
    // The texts entries point into, each ended by a zero byte, in one
    // block: the pointers are taken once every text is in place.
    std::vector<char> texts_;
};

#endif
