#include "app/state/outlinetable.h"

#include <algorithm>
#include <climits>
#include <utility>

void OutlineTable::release() {
    entries.clear();
    entries.shrink_to_fit();
    lines.clear();
    lines.shrink_to_fit();
    texts_.clear();
    texts_.shrink_to_fit();
    count = 0;
}

void OutlineTable::fill(std::vector<OutlineEntry>& built) {
    release();
    // The contents view counts in an int; a table beyond that is shown as
    // far as it can count.
    size_t n = std::min(built.size(), static_cast<size_t>(INT_MAX));
    texts_.reserve(n);
    lines.reserve(n);
    // Never a null table, even without entries: the platform gets a valid
    // pointer.
    entries.reserve(n > 0 ? n : 1);
    for (size_t k = 0; k < n; ++k) {
        texts_.push_back(std::move(built[k].text));
        lines.push_back(static_cast<long long>(built[k].line));
    }
    for (size_t k = 0; k < n; ++k) {
        tocentry e;
        e.level = built[k].level;
        e.page = 0;
        e.position = static_cast<long long>(k);
        e.text = &texts_[k][0];
        entries.push_back(e);
    }
    count = static_cast<int>(n);
}
