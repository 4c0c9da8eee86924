#include "toolkit/pbdirlist.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/inkview.h"
#include "toolkit/tidypath.h"
#include "toolkit/wildcard.h"

namespace {

bool isDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The working folder, or false when it cannot be read into 1023 bytes.
bool workingDirectory(std::string* out) {
    char buf[1024];
    if (!getcwd(buf, 1023)) return false;
    *out = buf;
    return true;
}

// The folder above path, worked out on the text alone (tidyPath), so
// "/a//b/../c/" goes up to "/a" and "w/sub/deep/../" to "w". The root is
// its own parent. A relative path stays relative: above its first
// component is the working folder, which "." also names, and a path above
// the working folder ("..") goes one more "..". False when the working
// folder is needed and cannot be read.
bool parentFolder(const std::string& path, std::string* out) {
    const std::filesystem::path tidy = tidyPath(path);
    const std::filesystem::path parent = tidy.filename() == ".." ? tidy / ".." : tidy.parent_path();
    // "", "." and "name" all lie in the working folder.
    if (!tidy.is_absolute() && parent.empty()) return workingDirectory(out);
    *out = parent.string();
    return true;
}

}  // namespace

PBDirList::PBDirList(std::string text, PBWidget* parent) : PBListBox(std::move(text), parent) {}

void PBDirList::setPath(const std::string& pathArg) {
    // A copy: callers pass dir itself, which changes below.
    const std::string path = pathArg;
    if (isDirectory(path)) {
        dir = path;
        name.clear();
    } else {
        size_t p = path.rfind('/');
        if (p != std::string::npos) {
            // "/name" is a name in the root, as typed.
            dir = p == 0 ? "/" : path.substr(0, p);
            name = path.substr(p + 1);
        } else {
            workingDirectory(&dir);
            name = path;
        }
    }
    readDirectory();
}

void PBDirList::readDirectory() {
    DIR* d = iv_opendir(dir.c_str());
    clear();
    // A new listing starts at its top: the offset of a long folder shown
    // before would hide ".." and the first rows, or every row.
    scrollOffset = 0;
    // The bold font of the folder rows is one of the shared fonts that the
    // first getFont opens.
    getFont();
    std::string pattern = patternWanted.empty() ? "*" : patternWanted.emit();

    std::vector<std::string> dirs;
    std::vector<std::string> files;
    if (d) {
        std::string prefix = dir + "/";
        while (struct dirent* e = iv_readdir(d)) {
            const char* n = e->d_name;
            if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0) continue;
            // An entry whose status cannot be read (a dangling link, a
            // folder without search permission) is shown as a file, so the
            // user still sees it exists; the pattern decides as for a file.
            if (isDirectory(prefix + n)) {
                dirs.emplace_back(n);
            } else if (wildcardMatch(n, pattern.c_str())) {
                files.emplace_back(n);
            }
        }
        iv_closedir(d);
    }
    std::sort(dirs.begin(), dirs.end());
    std::sort(files.begin(), files.end());

    addItem("..", "", 1)->setFont(defaultBoldFont);
    for (const std::string& n : dirs) addItem(n, "", 1)->setFont(defaultBoldFont);
    for (const std::string& n : files) addItem(n, "", 1);
    layout();
    // Without a repaint of its own: the one below shows the new selection.
    if (!name.empty())
        selectName(name, false);
    else
        selectIndex(0, false);
    if (parent)
        parent->update(false);
    else
        update(false);
}

void PBDirList::selectName(const std::string& text, bool redraw) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->text == text) {
            selectIndex(static_cast<int>(i), redraw);
            return;
        }
    }
}

void PBDirList::openEntry(const std::string& text) {
    if (text != "..") {
        setPath(dir + "/" + text);
        return;
    }
    // Without a readable working folder a relative folder stays as it is.
    parentFolder(dir, &dir);
    setPath(dir);
}

int PBDirList::handle(int type, int par1, int par2) {
    if (PBListBox::handle(type, par1, par2) != 0) return 0;
    if (par1 == KEY_OK &&
        (type == EVT_KEYPRESS || type == EVT_KEYRELEASE || type == EVT_KEYREPEAT)) {
        PBWidget* cur = currentChild();
        if (!cur || int64_t{cur->y} + cur->getHeight() > int64_t{y} + getHeight() || cur->y < y)
            return 0;
        if (type == EVT_KEYPRESS) return 1;
        if (type == EVT_KEYREPEAT) {
            if (!confirmed.empty()) {
                // A highlighted file is the one held OK means, as its
                // release would choose it; on ".." or a folder the name
                // chosen before stands.
                std::string entry = cur->getText();
                if (entry != ".." && !isDirectory(dir + "/" + entry)) name = entry;
                confirmed.emit(this);
                return 1;
            }
        }
        // Choosing rebuilds the rows, cur among them.
        std::string entry = cur->getText();
        openEntry(entry);
        return 1;
    }
    if (type == EVT_POINTERUP && contains(par1, par2)) {
        for (PBListBoxItem* item : items) {
            if (item->contains(par1, par2) && item->focusable) {
                // Opening the row repaints, and shows the focus with it.
                item->setFocus(true, false);
                std::string entry = item->getText();
                openEntry(entry);
                return 1;
            }
        }
        return 0;
    }
    return 0;
}
