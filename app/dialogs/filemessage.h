// The message a person gets when a file cannot be read or written.
#ifndef KESTO_APP_DIALOGS_FILEMESSAGE_H
#define KESTO_APP_DIALOGS_FILEMESSAGE_H

#include <string>

// Shows what (such as "Can't open file:") followed by path as an error
// message; kept, when not empty, is where a whole copy of the text stayed
// after the file itself was cut part-way.
void showFileError(const char* what, const std::string& path, const std::string& kept = "");

#endif
