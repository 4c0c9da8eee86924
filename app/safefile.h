// Writing a file so that a failure never loses what was there before.
#ifndef KESTO_APP_SAFEFILE_H
#define KESTO_APP_SAFEFILE_H

#include <cstdio>
#include <functional>
#include <string>

// How a symbolic link at the target path is treated.
enum class LinkPolicy {
    // Save through the link to the file it names (documents, exports).
    Follow,
    // Replace whatever is at the path, a link included, and never write
    // through it (the clipboard file in a shared folder).
    Replace,
};

// Writes a file through body, which gets an open stream and returns false
// when a write failed. The content goes to a new file in the target's
// folder, is flushed and synced, takes the old file's permission bits and
// is renamed over the target, so the old file stays whole until the new
// one is complete. Only when no file can be made in that folder (and the
// policy is Follow) is the target rewritten in place. Returns false, with
// the old file untouched wherever the new one could be staged, on any
// failure; errno tells why.
bool writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& body,
                     LinkPolicy links = LinkPolicy::Follow);

#endif
