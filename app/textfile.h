// The document's text file format: one line per row, each ended by 0x0A
// when written; every other byte (a carriage return too) belongs to the
// row; no size limits.
#ifndef KESTO_APP_TEXTFILE_H
#define KESTO_APP_TEXTFILE_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Reads every line of path into *lines, which is only changed when the
// whole file was read. False when path cannot be opened for reading or is
// not a file, when a read fails part-way or when memory runs out; errno
// tells why (EISDIR for a folder, EINVAL for a pipe or a device, ENOMEM).
// ownFileOnly: a link at path is not followed and only the user's own file
// is read (a file in a folder every user writes to).
bool readTextLines(const std::string& path, std::vector<std::string>* lines,
                   bool ownFileOnly = false);

// Writes count rows, row(i) giving each, every one followed by 0x0A,
// through writeFileSafely: on failure the previous file is left whole, or
// a whole copy of the text stays at *keptCopy.
bool writeTextLines(const std::string& path, size_t count,
                    const std::function<const std::string&(size_t)>& row,
                    std::string* keptCopy = nullptr);

#endif
