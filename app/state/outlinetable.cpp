#include "app/state/outlinetable.h"

#include <algorithm>
#include <climits>
#include <cstring>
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

void OutlineTable::fill(const std::vector<OutlineEntry>& built) {
    release();
    // The contents view counts in an int; a table beyond that is shown as
    // far as it can count.
    size_t n = std::min(built.size(), static_cast<size_t>(INT_MAX));
    size_t bytes = 0;
    for (size_t k = 0; k < n; ++k) bytes += built[k].text.size() + 1;
    texts_.resize(bytes);
    lines.reserve(n);
    // Never a null table, even without entries: the platform gets a valid
    // pointer.
    entries.reserve(n > 0 ? n : 1);
    char* at = texts_.data();
    for (size_t k = 0; k < n; ++k) {
        std::string_view text = built[k].text;
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        at[text.size()] = '\0';
        lines.push_back(static_cast<long long>(built[k].line));
        tocentry e;
        e.level = built[k].level;
        e.page = 0;
        e.position = static_cast<long long>(k);
        e.text = at;
        entries.push_back(e);
        at += text.size() + 1;
    }
    count = static_cast<int>(n);
}
