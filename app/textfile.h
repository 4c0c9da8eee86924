// The document's text file format: one line per row, each ended by 0x0A
// when written; every other byte (a carriage return too) belongs to the
// row; no size limits.
#ifndef KESTO_APP_TEXTFILE_H
#define KESTO_APP_TEXTFILE_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Reads path line by line into sink. False, with nothing read, when path
// cannot be opened for reading or is not a file (a folder, say); errno
// tells why (EISDIR for a folder, EINVAL for a pipe or a device). A read
// error in the middle ends the reading; what was read stays and the
// result is still true.
bool readTextLines(const std::string& path, const std::function<void(std::string_view)>& sink);

// Writes count rows, row(i) giving each, every one followed by 0x0A,
// through writeFileSafely: on failure the previous file is left whole.
bool writeTextLines(const std::string& path, size_t count,
                    const std::function<std::string_view(size_t)>& row);

#endif
