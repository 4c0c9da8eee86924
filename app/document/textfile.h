// The document's text file format: one line per row, each ended by 0x0A
// when written; every other byte (a carriage return too) belongs to the
// row; no size limits.
#ifndef KESTO_APP_DOCUMENT_TEXTFILE_H
#define KESTO_APP_DOCUMENT_TEXTFILE_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/document/filestamp.h"

// Reads path line by line into sink. False when path cannot be opened for
// reading or is not a file, when a read fails part-way or when memory runs
// out (sink may throw std::bad_alloc, or std::length_error for a line too
// long for it); errno tells why (EISDIR for a folder, EINVAL for a pipe or
// a device, ENOMEM, EFBIG). After a failure the lines
// sink already got are not the file: the caller drops them.
// A link another user planted in a shared folder is not followed (EACCES),
// as writeFileSafely does not write through one.
// ownFileOnly: a link at path is not followed and only the user's own file
// is read (a file in a folder every user writes to).
// stamp, when given, is set to what was read once the whole file was.
bool readTextLines(const std::string& path, const std::function<void(std::string_view)>& sink,
                   bool ownFileOnly = false, FileStamp* stamp = nullptr);
// The same into *lines, which is only changed when the whole file was read.
bool readTextLines(const std::string& path, std::vector<std::string>* lines,
                   bool ownFileOnly = false);

// Writes count rows, row(i) giving each, every one followed by 0x0A,
// through writeFileSafely: on failure the previous file is left whole, or
// a whole copy of the text stays at *keptCopy; *unsynced as there.
// stamp, when given, is set to what the file holds after a save that
// succeeded (not known when the file cannot be looked at then).
bool writeTextLines(const std::string& path, size_t count,
                    const std::function<std::string_view(size_t)>& row,
                    std::string* keptCopy = nullptr, bool* unsynced = nullptr,
                    FileStamp* stamp = nullptr);

#endif
