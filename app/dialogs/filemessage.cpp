/*
 * Shows the outcome of a failed or doubtful command through the platform's Message, with paths in
 * full and, after a failed write, the place where a whole copy stayed.
 */
#include "app/dialogs/filemessage.h"

#include "platform/inkview.h"

void showFileError(const char* what, const std::string& path, const std::string& kept) {
    // The whole path, however long: the person has to see which file.
    std::string text = std::string(what) + path;
    if (!kept.empty()) text += "\nThe text is whole in " + kept;
    Message(ICON_ERROR, "Error", text.c_str(), 50000);
}

// Passes a literal: joining strings here would need memory just when it has run out.
void showOutOfMemory() {
    Message(ICON_ERROR, "Error", "Not enough memory for this command", 50000);
}

void showOutOfMemoryAfterChange() {
    Message(ICON_ERROR, "Error", "Not enough memory to finish this command.\nThe text was changed.",
            50000);
}

void showUnsyncedSave(const std::string& path) {
    std::string text = "The text is saved in " + path +
                       "\nbut may not survive a power cut: its folder could not be synced.";
    Message(ICON_WARNING, "Saved", text.c_str(), 50000);
}
