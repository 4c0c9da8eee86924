/*
 * Builds the tree of menu records in place and keeps the recent files' part of it current. The
 * constructor links the arrays by address, so submenu rows refer to sibling members of the same
 * object, and later changes to those members show through the links. Recent files live in two
 * parallel arrays: one owns the texts, the other holds the records that point at them. Additions
 * go through setRecent, which updates both together, and filled slots stay contiguous from the
 * front.
 */
#include "app/screen/mainmenu.h"

#include <cstring>
#include <utility>

namespace {

// The platform's record holds a mutable pointer; these texts are never
// written through it.
char* label(const char* text) { return const_cast<char*>(text); }

// Copied by value into each array, so updateMenuStates can change the type of one separator row
// without touching the others.
const imenu separator = {ITEM_SEPARATOR, 0, nullptr, nullptr};
const imenu end = {ITEM_END, 0, nullptr, nullptr};

}  // namespace

// Row order here must agree with MenuEntry, whose values are plain indexes into these arrays:
// "Undo" is row 6 of mainMenu, hence mainUndo = 6. Inserting or removing a row above an indexed
// one means changing the enum too. Taking the address of an array that is initialized later is
// fine, since only the address is used.
MainMenu::MainMenu()
    : mainMenu{
          {ITEM_HEADER, 0, label("Kesto"), nullptr},
          {ITEM_ACTIVE, actionEditLine, label("Edit Line"), nullptr},
          {ITEM_ACTIVE, actionNew, label("New Line"), nullptr},
          {ITEM_SUBMENU, 0, label("Edit"), editMenu},
          separator,
          {ITEM_SUBMENU, 0, label("Edit Outline"), outlineMenu},
          {ITEM_ACTIVE, actionUndo, label("Undo"), nullptr},
          separator,
          {ITEM_SUBMENU, 0, label("File"), fileMenu},
          separator,
          {ITEM_SUBMENU, 0, label("Search"), searchMenu},
          separator,
          {ITEM_SUBMENU, 0, label("Options"), optionsMenu},
          end,
      },
      editMenu{
          {ITEM_ACTIVE, actionCopyLine, label("Copy Line"), nullptr},
          {ITEM_ACTIVE, actionInsertBefore, label("Insert Before"), nullptr},
          {ITEM_ACTIVE, actionInsertAfter, label("Insert After"), nullptr},
          {ITEM_ACTIVE, actionInsertFileAfter, label("Insert File After"), nullptr},
          {ITEM_ACTIVE, actionDelete, label("Delete"), nullptr},
          end,
      },
      outlineMenu{
          {ITEM_ACTIVE, actionViewOutline, label("View Outline"), nullptr},
          separator,
          {ITEM_ACTIVE, actionInsertSiblingLine, label("Insert/Paste Sibling Line After"), nullptr},
          {ITEM_ACTIVE, actionInsertChildLine, label("Insert/Paste Child Line After"), nullptr},
          {ITEM_ACTIVE, actionCopySubtree, label("Copy Subtree"), nullptr},
          {ITEM_ACTIVE, actionCutSubtree, label("Cut Subtree"), nullptr},
          {ITEM_ACTIVE, actionPasteSubtree, label("Insert/Paste Sibling Subtree Before"), nullptr},
          {ITEM_ACTIVE, actionDeleteSubtree, label("Delete Subtree"), nullptr},
          {ITEM_ACTIVE, actionExportSubtree, label("Export Subtree to File"), nullptr},
          {ITEM_ACTIVE, actionImportSiblingSubtree, label("Import from File as Sibling Subtree"),
           nullptr},
          {ITEM_ACTIVE, actionImportChildSubtree, label("Import from File as Child Subtree"),
           nullptr},
          separator,
          {ITEM_ACTIVE, actionPromoteSubtree, label("Promote Subtree"), nullptr},
          {ITEM_ACTIVE, actionDemoteSubtree, label("Demote Subtree"), nullptr},
          {ITEM_ACTIVE, actionMoveSubtreeUp, label("Move Up Subtree"), nullptr},
          {ITEM_ACTIVE, actionMoveSubtreeDown, label("Move Down Subtree"), nullptr},
          end,
      },
      fileMenu{
          {ITEM_ACTIVE, actionNew, label("New"), nullptr},
          {ITEM_ACTIVE, actionOpen, label("Open"), nullptr},
          {ITEM_ACTIVE, actionSave, label("Save"), nullptr},
          separator,
          {ITEM_INACTIVE, actionLastOpened, label("Last Opened"), recentFiles},
          separator,
          {ITEM_SUBMENU, actionConvert, label("Convert from"), convertFromMenu},
          {ITEM_SUBMENU, actionConvert, label("Convert to"), convertToMenu},
          separator,
          {ITEM_ACTIVE, actionAbout, label("About"), nullptr},
          separator,
          {ITEM_ACTIVE, actionQuit, label("Quit"), nullptr},
          end,
      },
      searchMenu{
          {ITEM_ACTIVE, actionGoToLine, label("Go to line"), nullptr},
          separator,
          {ITEM_ACTIVE, actionFind, label("Find"), nullptr},
          end,
      },
      optionsMenu{
          {ITEM_ACTIVE, actionShowLineNumbers, label("Show line #"), nullptr},
          separator,
          {ITEM_ACTIVE, actionOpenLast, label("Open Last File On Run"), nullptr},
          separator,
          {ITEM_ACTIVE, actionSelectFont, label("Select Font"), nullptr},
          separator,
          {ITEM_ACTIVE, actionOrientation, label("Orientation"), nullptr},
          separator,
          {ITEM_ACTIVE, actionEnableOutline, label("Enable Outline Mode"), nullptr},
          {ITEM_ACTIVE, actionIndent2, label("Indent 2"), nullptr},
          {ITEM_ACTIVE, actionIndent4, label("Indent 4"), nullptr},
          separator,
          {ITEM_ACTIVE, actionKeyBindings, label("Key Bindings"), nullptr},
          end,
      },
      convertFromMenu{
          {ITEM_ACTIVE, actionConvertFromCp1251, label("cp1251"), nullptr},
          {ITEM_ACTIVE, actionConvertFromCp866, label("cp866"), nullptr},
          {ITEM_ACTIVE, actionConvertFromKoi8r, label("koi8-r"), nullptr},
          end,
      },
      convertToMenu{
          {ITEM_ACTIVE, actionConvertToCp1251, label("cp1251"), nullptr},
          {ITEM_ACTIVE, actionConvertToCp866, label("cp866"), nullptr},
          {ITEM_ACTIVE, actionConvertToKoi8r, label("koi8-r"), nullptr},
          end,
      } {
    // Action numbers belong to positions, not files: record 0 carries 22 and record 9 carries 31,
    // which is actionLastRecentFile. The sum is an int, so the braces need the cast to short.
    for (int k = 0; k < recentCount; ++k)
        recentFiles[k] = {ITEM_END, static_cast<short>(actionRecentFile + k), nullptr, nullptr};
    // Once all ten records are filled, none of them ends the list any more; this extra one does.
    recentFiles[recentCount] = end;
}

// Takes ownership of path, and the slot's former text is freed by the assignment. The record's
// action number is left alone. A null path turns the record back into an end marker with no text.
void MainMenu::setRecent(int i, std::unique_ptr<char[]> path) {
    recentTexts_[i] = std::move(path);
    recentFiles[i].type = recentTexts_[i] ? ITEM_ACTIVE : ITEM_END;
    recentFiles[i].text = recentTexts_[i].get();
}

void MainMenu::addRecentFile(const std::string& path) {
    // The last slot is not searched: if path is there, the shift below overwrites that copy, so no
    // duplicate remains.
    for (int i = 0; i < recentCount - 1; ++i) {
        if (recentTexts_[i] && path == recentTexts_[i].get()) {
            if (i != 0) {
                // Holds the first text while slot 0 is refilled. With A, B, C and path C, the
                // result is C, B, A.
                std::unique_ptr<char[]> front = std::move(recentTexts_[0]);
                setRecent(0, std::move(recentTexts_[i]));
                setRecent(i, std::move(front));
            }
            // A match means an earlier call already stored a file and enabled "Last Opened", so
            // nothing is left to do.
            return;
        }
    }
    // The filled records come first: each moves one down, the last drops.
    for (int k = recentCount - 2; k >= 0; --k) {
        // Runs from the high end so that each text moves on before its slot is overwritten: A, B,
        // C go to slots 1, 2, 3 in the order C, B, A.
        if (recentTexts_[k]) setRecent(k + 1, std::move(recentTexts_[k]));
    }
    std::unique_ptr<char[]> copy(new char[path.size() + 1]);
    // The extra byte is the terminating null, which the record's plain char pointer relies on.
    std::memcpy(copy.get(), path.c_str(), path.size() + 1);
    setRecent(0, std::move(copy));
    // The row has pointed at recentFiles since construction, so changing its type is enough to
    // open the list.
    fileMenu[fileLastOpened].type = ITEM_SUBMENU;
}
