#include "app/commands/outlineview.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/commands/links.h"
#include "app/document/outline.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "app/view/platformcallbacks.h"

namespace {

// Entries a page break fills its page up to.
constexpr int kPageEntries = 25;

bool isBullet(char c) { return c == '*' || c == '-' || c == '$' || c == '&'; }

}  // namespace

std::vector<OutlineEntry> buildOutline(size_t count,
                                       const std::function<const std::string&(size_t)>& line,
                                       size_t current, long long* position) {
    std::vector<OutlineEntry> out;
    int level = 1;
    int previousLevel = -1;
    char previousMark = '\0';  // none
    int hiddenLevel = 0;
    int topLevelCount = 0;
    std::vector<size_t> widths;
    bool positionSet = false;

    for (size_t i = 0; i < count; ++i) {
        if (i == current && position) {
            *position = static_cast<long long>(out.size());
            positionSet = true;
        }
        const std::string& text = line(i);
        size_t spaces = leadingSpaces(text);
        size_t at = spaces;
        while (at < text.size() && isBullet(text[at])) ++at;
        while (at < text.size() && text[at] == ' ') ++at;
        if (at == text.size()) continue;  // blank or bullet only

        // The shown text is text[at, end); a dropped '_' moves at on.
        if (text[at] == '_' && previousMark != '_' && previousMark != '!') {
            level = previousLevel + 1;
            ++at;
        } else if (text[at] == '_' && previousMark == '_') {
            level = previousLevel;
            ++at;
        } else if (widths.empty()) {
            widths.push_back(spaces);
            level = 1;
        } else if (spaces == widths.back()) {
            level = static_cast<int>(widths.size());
        } else if (spaces > widths.back()) {
            widths.push_back(spaces);
            level = static_cast<int>(widths.size());
        } else {
            for (size_t k = widths.size(); k-- > 0;) {
                if (widths[k] <= spaces) {
                    level = static_cast<int>(k) + 1;
                    break;
                }
            }
        }
        char first = at < text.size() ? text[at] : '\0';

        // Inside a hidden subtree every line stays hidden, a hidden line
        // too: it must not end the outer subtree's hiding at its own level.
        if (previousMark == '!') {
            if (hiddenLevel > 0 && level > hiddenLevel) continue;
            hiddenLevel = 0;
        }
        if (first == '#' || first == '!') {
            hiddenLevel = level;
            previousMark = '!';
            continue;
        }

        bool pageBreak = first == '@';
        if (pageBreak) {
            for (int k = topLevelCount; k < kPageEntries; ++k) out.push_back({1, std::string(), i});
            topLevelCount = kPageEntries;
        } else if (first == '_' || text.find('_') == std::string::npos) {
            out.push_back({level, text.substr(at), i});
        } else {
            // Cut the line (bullets kept, leading spaces not) at every '_'.
            size_t from = spaces;
            size_t cut = text.find('_', from);
            out.push_back({level, text.substr(from, cut - from), i});
            out.push_back({level + 1, "...", i});
            while (cut != std::string::npos) {
                from = cut + 1;
                cut = text.find('_', from);
                size_t end = cut == std::string::npos ? text.size() : cut;
                if (from < end && text[from] == '!') continue;
                out.push_back({level + 2, text.substr(from, end - from), i});
            }
        }
        if (level == 1 && !pageBreak) ++topLevelCount;
        previousMark = first;
        previousLevel = level;
        if (topLevelCount > kPageEntries - 1) topLevelCount = 0;
    }
    if (position && !positionSet) *position = static_cast<long long>(out.size());
    return out;
}

void showOutline(Editor& editor, long long current) {
    OutlineTable& table = editor.outline;
    table.release();
    const PBTextDisplay& view = editor.mainScreen->textDisplay;
    long long position = 0;
    size_t from = current < 0 ? 0 : static_cast<size_t>(current);
    std::vector<OutlineEntry> built = buildOutline(
        view.rowCount(),
        [&view, scratch = std::string()](size_t i) mutable -> const std::string& {
            // Each line is read once, before the next is asked for.
            scratch.assign(view.rowText(i));
            return scratch;
        },
        from, &position);
    table.fill(built);
    OpenContents(table.entries.data(), table.count, position, platformCallbacks.outlineChosen);
}

void showCurrentOutline(Editor& editor) {
    int at = editor.mainScreen->textDisplay.selectedIndex();
    showOutline(editor, at < 0 ? 0 : at);
}

void selectOutlineLine(Editor& editor, long long line) {
    PBTextDisplay& view = editor.mainScreen->textDisplay;
    if (line < 0 || line >= static_cast<long long>(view.rowCount())) return;
    view.selectIndex(static_cast<int>(line), true);
}

void chooseOutlineEntry(Editor& e, long long position) {
    OutlineTable& table = e.outline;
    if (position < 0 || position >= table.count) {
        // Closed without a choice: the table is not needed any more, and on
        // a long document it is a large part of the memory.
        table.release();
        return;
    }
    size_t k = static_cast<size_t>(position);
    const char* text = table.entries[k].text;
    const char* rest = text;
    while (*rest && std::strchr("- *#$&", *rest)) ++rest;
    if (std::strncmp(rest, "BOOK:", 5) == 0) {
        openBookLink(rest + 5);
        // The outline view again on the same entry: the table is kept.
        OpenContents(table.entries.data(), table.count, position, platformCallbacks.outlineChosen);
        return;
    }
    // Copies first: the table the texts live in is released below.
    std::string entry = text;
    long long line = table.lines[k];
    if (std::strncmp(rest, "LNK:", 4) == 0) {
        std::string link = rest + 4;
        table.release();
        selectOutlineLine(e, line);
        followLnk(e, link, entry);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", e.mainScreen->fileName().c_str(), entry.c_str());
    std::fflush(stderr);
    table.release();
    selectOutlineLine(e, line);
}
