// Making the folders the platform's own files (settings, book data) live in.
#ifndef KESTO_HOST_FOLDERS_H
#define KESTO_HOST_FOLDERS_H

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace host {

// Makes dir and every folder leading to it; one that exists already is fine.
// False, with errno set, when one cannot be made.
inline bool makeFolders(const std::string& dir) {
    for (size_t i = 1; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '/') continue;
        if (mkdir(dir.substr(0, i).c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Makes the folders leading to path's last component.
inline bool makeParents(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos || makeFolders(path.substr(0, slash));
}

}  // namespace host

#endif
