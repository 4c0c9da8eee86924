// The message a person gets when a file cannot be read or written.
#ifndef KESTO_APP_DIALOGS_FILEMESSAGE_H
#define KESTO_APP_DIALOGS_FILEMESSAGE_H

#include <string>

// Shows what (such as "Can't open file:") followed by path as an error
// message; kept, when not empty, is where a whole copy of the text stayed
// after the file itself was cut part-way.
void showFileError(const char* what, const std::string& path, const std::string& kept = "");
// Says that memory ran out for a command, which did not go through.
void showOutOfMemory();
// The same for a command that ran out of memory after it changed the text
// (showing the change, say): the change stands, and the person hears so.
void showOutOfMemoryAfterChange();
// Tells that path holds the new text although its folder could not be
// synced: a power cut may still take the save back.
void showUnsyncedSave(const std::string& path);

#endif
