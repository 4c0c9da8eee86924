// The editor's one full-screen widget: the document view and the state of
// the editor around it (file name, options, its dialogs).
#ifndef KESTO_APP_SCREEN_MAINSCREEN_H
#define KESTO_APP_SCREEN_MAINSCREEN_H

#include <memory>
#include <set>
#include <string>

#include "app/view/textdisplay.h"
#include "toolkit/pbwidget.h"

class KestoPref;
class MainMenu;
class PBNumericSelector;
class SearchDialog;

class MainScreen : public PBWidget {
public:
    // menu: the records whose marks follow the switches; not owned, it
    // outlives the screen. Lays out for the screen; shows no document yet.
    MainScreen(MainMenu& menu, bool selectMode);
    ~MainScreen() override;

    // The document of the command line: file read (none: the hint row),
    // line > 0 kept for applyStartLine. Nothing is measured or drawn.
    void openStartFile(const char* file, int line);

    // Covers the whole screen in the current orientation, and so does the
    // document view.
    void layout() override;
    // Repaint, held OK and long taps (the menu), quick keys; the rest goes
    // to the document view.
    int handle(int type, int par1, int par2) override;

    // Reads a text file: replacing the document, or (insert) after the
    // focused row. False, with "Can't open file:PATH" shown and nothing
    // changed, when it cannot be read whole (not a file, a failed read, no
    // memory left). Does not repaint.
    bool loadFile(const std::string& path, bool insert);
    // Read a text file as loadFile does, in place of the document or after
    // the focused row, but show nothing: false, with the document as it
    // was, when it cannot.
    bool openFile(const std::string& path);
    bool insertFile(const std::string& path);
    // Writes every row as a line. False, with "Can't save file:PATH" shown
    // and the previous file left whole (or a whole copy named), on failure;
    // on success the document's file name is path and its changed mark
    // moves as how says (Document::Save).
    bool saveFile(const std::string& path, Document::Save how = Document::Save::quiet);

    // Refreshes the state-dependent entries and opens the main menu at (x, y).
    void showMainMenu(int x, int y);
    // The entries that follow the current row, the switches and the undo
    // stack, for the menu about to open.
    void updateMenuStates();
    // Each sets its flag and the mark of its menu entry; line numbers also
    // repaint.
    void setLineNumbers(bool on);
    // The same without the repaint, for start-up.
    void applyLineNumbers(bool on);
    void setOpenLast(bool on);
    void setOutlineEnabled(bool on);
    // The Go to line result: 0 the first row, -1 the last, else row v - 1;
    // a row outside the document selects nothing. Repaints.
    void gotoLine(int v);
    // The same without the repaint.
    void moveToLine(int v);
    // The value the Go to line keypad accepted, as it closes: moveToLine,
    // and the closing's repaint shows it.
    void onGotoLine(PBNumericSelector* selector);
    // After a change of orientation: lays out for the new screen, keeps the
    // selected row in view and repaints.
    void relayout();
    // Selects the start line openStartFile was given, once the settings
    // are applied; without a repaint.
    void applyStartLine();
    // Applies a font specification "name,size" to the document view without
    // a repaint; false, and the view as it was, when the font cannot be
    // opened.
    bool applyFont(const char* spec);
    // The font selector's answer: applyFont, the selected row kept in sight
    // and one repaint; nothing for a font that cannot be opened.
    void changeFont(const char* spec);

    // The outline level of text and the indentation of a level, on this
    // screen's indentation.
    int outlineLevel(const std::string& text) const;
    std::string indentString(int level) const;

    PBTextDisplay textDisplay;
    // The document's file, empty for none.
    const std::string& fileName() const { return textDisplay.document.fileName(); }
    bool selectMode = false;
    bool openLast = false;
    bool outlineEnabled = false;
    int indentation = 2;
    // Created by the first Find and kept.
    std::unique_ptr<SearchDialog> searchDialog;
    // Created at start-up, right after the screen.
    std::unique_ptr<KestoPref> prefDialog;

    // What the keys and taps ask of the editor, for start-up to connect:
    // a menu action (a quick key), and the main menu at (x, y) (held OK, a
    // long tap, the quick key for it).
    sigc::signal<void, int> actionAsked;
    sigc::signal<void, int, int> menuAsked;
    // Before every repaint of the screen: what the person is about to see
    // is put on stable storage first (the recovery journal).
    sigc::signal<void> repainting;
    void update(bool relayout) override;

private:
    MainMenu& menu_;
    // The keys whose press this screen saw and whose release it has not:
    // a repeat or release of any other key began while something else had
    // the input (a dialog that closed on that press) and is not for here.
    std::set<int> keysDown_;
    int startLine_ = 0;
};

#endif
