// The editor's one full-screen widget: the document view and the state of
// the editor around it (file name, options, dialogs).
#ifndef KESTO_APP_MAINSCREEN_H
#define KESTO_APP_MAINSCREEN_H

#include <set>
#include <string>

#include "app/textdisplay.h"
#include "toolkit/pbwidget.h"

class KestoPref;
class PBNumericSelector;
class SearchDialog;

class MainScreen : public PBWidget {
public:
    // file may be none (the hint row); line > 0 selects that 1-based row.
    // Stores itself in mainScreen.
    MainScreen(const char* file, int line, bool selectMode);
    ~MainScreen() override;

    // Covers the whole screen in the current orientation, and so does the
    // document view.
    void layout() override;
    // Repaint, held OK and long taps (the menu), quick keys; the rest goes
    // to the document view.
    int handle(int type, int par1, int par2) override;

    // Reads a text file: replacing the document, or (insert) after the
    // focused row. False, with "Can't open file:PATH" shown and nothing
    // changed, when it is not a readable file. Neither relabels nor repaints.
    bool loadFile(const std::string& path, bool insert);
    // Writes every row as a line. False, with "Can't save file:PATH" shown
    // and the previous file left whole, on failure; sets fileName on success.
    bool saveFile(const std::string& path);

    // Refreshes the state-dependent entries and opens the main menu at (x, y).
    void showMainMenu(int x, int y);
    void updateMenuStates();
    // Each sets its flag and the mark of its menu entry; line numbers also
    // relabel and repaint.
    void setLineNumbers(bool on);
    // The same without the repaint, for start-up.
    void applyLineNumbers(bool on);
    void setOpenLast(bool on);
    void setOutlineEnabled(bool on);
    // The Go to line result: 0 the first row, -1 the last, else row v - 1;
    // a row outside the document selects nothing. Repaints.
    void gotoLine(int v);
    // The Go to line keypad's done: gotoLine with its value when ok.
    void onGotoLine(PBNumericSelector* selector, bool ok);
    // After a change of orientation: lays out for the new screen, keeps the
    // selected row in view and repaints.
    void relayout();
    // Selects the start line the constructor was given, once the settings
    // are applied; without a repaint.
    void applyStartLine();

    PBTextDisplay textDisplay;
    std::string fileName;
    bool selectMode = false;
    bool openLast = false;
    bool outlineEnabled = false;
    int indentation = 2;
    // Created by the first Find and kept; not owned (lives to the end).
    SearchDialog* searchDialog = nullptr;
    // Created at start-up; not owned (lives to the end).
    KestoPref* prefDialog = nullptr;

private:
    // The keys whose press this screen saw and whose release it has not:
    // a repeat or release of any other key began while something else had
    // the input (a dialog that closed on that press) and is not for here.
    std::set<int> keysDown_;
    int startLine_ = 0;
};

// The one main screen, from the initialisation event to the end of the
// process; none before (and after a failed start).
extern MainScreen* mainScreen;

// Applies a font specification "name,size" to the document view; a font
// that cannot be opened leaves the view as it was.
void font_handler(char* spec);
// The font of font_handler without the repaint; false when it cannot be
// opened.
bool applyFont(const char* spec);

#endif
