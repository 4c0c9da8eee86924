#include "app/commands/recoveryoffer.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/document/recovery.h"
#include "app/document/textfile.h"
#include "app/safefile.h"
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

// The whole copies of the file at path that an in-place save keeps in the
// state folder while it rewrites the file, and leaves when it is cut short:
// "saves/" NAME "-" HASH "-" ..., NAME the file's name (its first 64 bytes,
// other bytes than letters, digits, '.', '_', '-' as '_'), HASH the 64-bit
// FNV-1a of its real folder and name in 16 hex digits.
std::vector<std::string> copiesLeftFor(const std::string& path) {
    std::vector<std::string> found;
    if (path.empty()) return found;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    if (folder.empty()) folder = "/";
    std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (char* real = realpath(folder.c_str(), nullptr)) {
        folder = real;
        std::free(real);
    }
    std::string full = (folder == "/" ? "" : folder) + "/" + name;
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : full) h = (h ^ c) * 0x100000001b3ULL;
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(h));
    std::string readable = name.substr(0, 64);
    for (char& c : readable) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '_' || c == '-';
        if (!plain) c = '_';
    }
    std::string prefix = readable + "-" + hash + "-";
    std::string saves = stateFolder() + "/saves";
    DIR* d = opendir(saves.c_str());
    if (!d) return found;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (entry.compare(0, prefix.size(), prefix) == 0) found.push_back(saves + "/" + entry);
    }
    closedir(d);
    return found;
}

// Moves a copy out of the saves' folder, where the next save would remove
// it as a leftover, to "kept/" in the state folder; its new path, or ""
// when it cannot be moved (it stays where it is).
std::string keepCopy(const std::string& copy) {
    std::string kept = stateFolder() + "/kept";
    mkdir(kept.c_str(), 0700);
    std::string to = kept + copy.substr(copy.rfind('/'));
    return rename(copy.c_str(), to.c_str()) == 0 ? to : std::string();
}

// A save of the document's file was cut short: its whole text is offered
// before anything can overwrite it. True when the question is up.
bool askAboutCopy(Editor& editor) {
    std::string file = editor.mainScreen->fileName();
    std::vector<std::string> copies = copiesLeftFor(file);
    if (copies.empty()) return false;
    std::string copy = keepCopy(copies.front());
    if (copy.empty()) copy = copies.front();
    std::string text = "A save of " + file + " was cut short at " + writtenAt(copy) +
                       "; its whole text is in " + copy + ". Open that text?";
    editor.recovery->asked = copy;
    editor.recovery->askedAboutCopy = true;
    Dialog(ICON_QUESTION, "Recover", text.c_str(), "Yes", "No", platformCallbacks.recoveryAnswered);
    return true;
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
    keeper.asked = path;
    keeper.askedAboutCopy = false;
    Dialog(ICON_QUESTION, "Recover", text.c_str(), "Yes", "No", platformCallbacks.recoveryAnswered);
}

}  // namespace

void keepRecoveryJournal(Editor& editor) {
    MainScreen& screen = *editor.mainScreen;
    PBTextDisplay& view = screen.textDisplay;
    editor.recovery = std::make_unique<RecoveryKeeper>(
        view.document, [&view] { return view.selectedIndex(); }, tellError);
    screen.repainting.connect(sigc::mem_fun(*editor.recovery, &RecoveryKeeper::commitShown));
    view.repainting.connect(sigc::mem_fun(*editor.recovery, &RecoveryKeeper::commitShown));
}

void offerRecovery(Editor& editor) {
    if (!editor.recovery) return;
    editor.recovery->takeOfferDue();
    if (!askAboutCopy(editor)) ask(editor);
}

void afterCommand(Editor& editor) {
    if (!editor.recovery) return;
    editor.recovery->commit();
    if (editor.recovery->takeOfferDue()) ask(editor);
}

void answerRecovery(Editor& editor, bool recover) {
    if (!editor.recovery) return;
    RecoveryKeeper& keeper = *editor.recovery;
    std::string path = keeper.asked;
    keeper.asked.clear();
    if (path.empty()) return;
    if (keeper.askedAboutCopy) {
        // Yes: the copy's text in place of the torn file's, to be saved
        // over it; the copy stays kept aside either way.
        if (recover) {
            MainScreen& screen = *editor.mainScreen;
            std::string file = screen.fileName();
            LineStore lines;
            if (readTextLines(path, [&](std::string_view l) { lines.append(l); })) {
                screen.textDisplay.document.replace(std::move(lines), file);
                screen.textDisplay.document.fileOverwritten();
                screen.textDisplay.showChanges();
            } else {
                tellError("Can't open file:" + path);
            }
        }
        // A journal left beside it comes next.
        keeper.takeOfferDue();
        ask(editor);
        return;
    }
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
