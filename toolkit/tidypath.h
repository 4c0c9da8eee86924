// Paths tidied on their text alone, without asking the file system.
#ifndef KESTO_TOOLKIT_TIDYPATH_H
#define KESTO_TOOLKIT_TIDYPATH_H

#include <filesystem>
#include <string>

// The standard's lexical normal form: empty and "." components and
// repeated slashes go, ".." takes the component before it away (at the
// root it stays the root; a relative path keeps its leading ".."s, and one
// that tidies away to nothing is "."); and no trailing slash but the
// root's, so "/a//b/../c/" is "/a/c". The emulator's book data files name books by
// the same rule.
inline std::string tidyPath(const std::string& path) {
    std::string out = std::filesystem::path(path).lexically_normal().string();
    // The normal form keeps a trailing slash, and of a root written with
    // several slashes more than one.
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

#endif
