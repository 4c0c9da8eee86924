#include "app/commands/recoveryoffer.h"

#include <sys/stat.h>

#include <ctime>
#include <memory>
#include <string>

#include "app/document/recovery.h"
#include "app/screen/mainscreen.h"
#include "app/state/editor.h"
#include "app/view/platformcallbacks.h"
#include "platform/inkview.h"

namespace {

void tellError(const std::string& text) { Message(ICON_ERROR, "Error", text.c_str(), 50000); }

// When the journal was last written, as the person's clock reads.
std::string writtenAt(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "an unknown time";
    tm local;
    localtime_r(&st.st_mtime, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// The journal being asked about while the question is up.
std::string& asked() {
    static std::string path;
    return path;
}

void ask(Editor& editor) {
    RecoveryKeeper& keeper = *editor.recovery;
    std::string path = keeper.leftJournal();
    if (path.empty()) return;
    JournalContents contents;
    std::string why;
    if (!readJournal(path, &contents, &why)) {
        // Named by its document: the journal's own name is a hash of it.
        std::string prefix = "The journal " + path;
        if (why.compare(0, prefix.size(), prefix) == 0) {
            std::string file = keeper.documentName();
            why = "The recovery journal of " + (file.empty() ? "a new document" : file) +
                  why.substr(prefix.size());
        }
        tellError(why + "\nIt is left in " + Journal::folder() + ".");
        return;
    }
    std::string file =
        contents.documentPath.empty() ? std::string("a new document") : contents.documentPath;
    std::string text = "Recover unsaved changes of " + file + " made at " + writtenAt(path) + "?";
    asked() = path;
    Dialog(ICON_QUESTION, "Recover", text.c_str(), "Yes", "No", platformCallbacks.recoveryAnswered);
}

}  // namespace

void keepRecoveryJournal(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    editor.recovery = std::make_unique<RecoveryKeeper>(
        view.document, [&view] { return view.selectedIndex(); }, tellError);
    screen.repainting.connect(sigc::mem_fun(*editor.recovery, &RecoveryKeeper::commitShown));
}

void offerRecovery(Editor& editor) {
    if (!editor.recovery) return;
    editor.recovery->takeOfferDue();
    ask(editor);
}

void afterCommand(Editor& editor) {
    if (!editor.recovery) return;
    editor.recovery->commit();
    if (editor.recovery->takeOfferDue()) ask(editor);
}

void answerRecovery(Editor& editor, bool recover) {
    std::string path = asked();
    asked().clear();
    if (path.empty() || !editor.recovery) return;
    RecoveryKeeper& keeper = *editor.recovery;
    if (!recover) {
        keeper.keepAside(path);
        return;
    }
    RecoveryKeeper::Result result;
    std::string why;
    PBTextDisplay& view = editor.mainScreen->textDisplay;
    if (!keeper.recover(path, &result, &why)) {
        tellError(why);
        return;
    }
    view.focusIndex(result.row, false);
    view.showChanges();
    if (result.baseChanged) {
        std::string text =
            "The file changed since; the recovered text is a new document.\n"
            "The journal is kept aside in " +
            Journal::folder() + ".";
        Message(ICON_INFORMATION, "Recover", text.c_str(), 50000);
    }
}

void dropChanges(Editor& editor) {
    if (editor.recovery) editor.recovery->drop();
}
