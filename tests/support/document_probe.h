// A test's way into the Document's changed mark and history, for fixtures
// that start from a state no command sequence reaches quickly.
#ifndef KESTO_TESTS_SUPPORT_DOCUMENT_PROBE_H
#define KESTO_TESTS_SUPPORT_DOCUMENT_PROBE_H

#include <cstddef>
#include <utility>
#include <vector>

#include "app/document/document.h"

struct DocumentProbe {
    static void setModified(Document& d, bool on) { d.modified_ = on; }
    // The clean mark at depth; SIZE_MAX for none.
    static void setCleanDepth(Document& d, size_t depth) { d.cleanDepth_ = depth; }
    static void clearHistory(Document& d) { d.undoStack_.clear(); }
    static void setFileName(Document& d, const std::string& name) { d.fileName_ = name; }
    // The records as they are, oldest first, with no clean mark moved.
    static void setHistory(Document& d, std::vector<UndoRecord> records) {
        d.undoStack_ = std::move(records);
    }
    static constexpr size_t noCleanDepth = Document::noCleanDepth;
};

#endif
