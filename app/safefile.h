// Writing a file so that a failure never loses what was there before.
#ifndef KESTO_APP_SAFEFILE_H
#define KESTO_APP_SAFEFILE_H

#include <cstdio>
#include <functional>
#include <string>

// How a symbolic link at the target path is treated.
enum class LinkPolicy {
    // Save through the link to the file it names (documents, exports),
    // except a link that another user planted in a shared folder: in a
    // sticky, world-writable folder a link is followed only when it is the
    // user's own or the folder owner's, as the kernel's protected_symlinks
    // rule has it.
    Follow,
    // Replace whatever is at the path, a link or another user's file
    // included, never write through it, and make the new file the user's
    // own with mode 0600 whatever the old one had (the clipboard file in a
    // shared folder).
    Replace,
};

// Whether path can be followed to its end without a link that another user
// planted in a shared folder (as under LinkPolicy::Follow), in any part of
// it and of the links it leads through. False with errno EACCES for such a
// link, or with the error of a part that cannot be looked at; a part that
// does not exist ends the walk (true).
bool followsNoPlantedLink(const std::string& path);

// The folder of the editor's own files: KESTO_STATE, else
// $XDG_STATE_HOME/kesto when that is absolute, else ~/.local/state/kesto.
std::string stateFolder();

// Writes a file through body, which gets an open stream and returns false
// when a write failed. The content goes to a new file with a short name in
// the target's folder, which gets the old file's owner and group (else the
// set-user-ID and set-group-ID bits are dropped), extended attributes and
// permission bits, is synced and renamed over the target, and the folder
// is synced: the old file stays whole until the new one is complete. The
// permission bits are set after the last write, which would clear a
// set-ID bit.
// Staged files that earlier saves of the same target left when they were
// killed are removed. Where no file can be staged beside the target, or
// the target has further hard links, the content is first written whole to
// a copy in the state folder and then the target is rewritten in place
// from it; when that rewrite fails part-way the copy stays and its path
// goes to *keptCopy. A pipe or a device is written as it is. Returns false
// on any failure; errno tells why. When the folder cannot be synced after
// the rename the save has happened (true) and *unsynced is set: the new
// text may not survive a power cut.
bool writeFileSafely(const std::string& path, const std::function<bool(std::FILE*)>& body,
                     LinkPolicy links = LinkPolicy::Follow, std::string* keptCopy = nullptr,
                     bool* unsynced = nullptr);

#endif
