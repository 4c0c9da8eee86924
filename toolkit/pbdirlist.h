// A list of one folder's entries: "..", the sub-folders, then the files
// that match the file chooser's pattern. Choosing a row opens that folder
// or makes the file the chosen name.
#ifndef KESTO_TOOLKIT_PBDIRLIST_H
#define KESTO_TOOLKIT_PBDIRLIST_H

#include <string>

#include "toolkit/pblistbox.h"

class PBDirList : public PBListBox {
public:
    PBDirList(std::string text, PBWidget* parent);

    // The list box's handling first; OK released or a tap on a row then
    // opens the row, and a held OK confirms the file chooser around it.
    int handle(int type, int par1, int par2) override;

    // A folder to show, or a folder and a file name (which need not exist);
    // a path without a folder part names a file in the working folder, and
    // "/name" a file in the root. Reads the folder again, from the top of
    // the list, and repaints.
    void setPath(const std::string& path);
    // Selects the first row whose text is exactly text, if any; repaints
    // through the focus change when redraw is set.
    void selectName(const std::string& text, bool redraw = true);
    // What choosing a row does: ".." walks up the text of dir (a relative
    // dir to the working folder above its first part), anything else is set
    // as a path inside dir.
    void openEntry(const std::string& text);

    // Asked at every reading of the folder for the pattern the files must
    // match; "*" when nothing answers.
    sigc::signal<std::string> patternWanted;
    // A held OK on a row that shows whole: the file highlighted (not ".."
    // or a folder) has become name. Unanswered, the hold is an OK.
    sigc::signal<void, PBDirList*> confirmed;

    // The chosen file name without folder; empty when none is chosen.
    std::string name;
    // The folder shown, as the user gave it.
    std::string dir;

private:
    void readDirectory();
};

#endif
