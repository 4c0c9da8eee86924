#include "app/dialogs/filemessage.h"

#include "platform/inkview.h"

void showFileError(const char* what, const std::string& path, const std::string& kept) {
    // The whole path, however long: the person has to see which file.
    std::string text = std::string(what) + path;
    if (!kept.empty()) text += "\nThe text is whole in " + kept;
    Message(ICON_ERROR, "Error", text.c_str(), 50000);
}
