#include "toolkit/pbfilechooser.h"

#include <utility>
#include <vector>

#include "platform/inkview.h"

PBFileChooser* PBFileChooser::chooserInstance = nullptr;

PBFileChooser::PBFileChooser(const char* title, Mode chooserMode)
    : PBDialog(title ? title : ""),
      dirList("", this),
      okButton("OK", this),
      cancelButton("Cancel", this),
      filterBox("", this),
      pathInput("", this),
      mode(chooserMode) {
    filterBox.input.setFocusable(false);
    filterBox.setText("*");
    pathInput.border = true;
    if (mode == openMode) pathInput.setFocusable(false);
    pathInput.keyboardDone = onPathTyped;

    addChild(&dirList);
    addChild(&pathInput);
    addChild(&filterBox);
    addChild(&okButton);
    addChild(&cancelButton);

    okButton.clicked.connect(sigc::mem_fun(*this, &PBFileChooser::onButton));
    cancelButton.clicked.connect(sigc::mem_fun(*this, &PBFileChooser::onButton));
    filterBox.changed.connect(sigc::mem_fun(*this, &PBFileChooser::onFilterChanged));
    dirList.patternWanted.connect([this] { return filterBox.getText(); });
    dirList.confirmed.connect([this](PBDirList*) { onButton(&okButton); });
    chooserInstance = this;
}

PBFileChooser::~PBFileChooser() {
    if (chooserInstance == this) chooserInstance = nullptr;
}

std::string PBFileChooser::chosenPath() const {
    if (dirList.name.empty()) return dirList.dir;
    // A name in the root is "/name", as it was typed.
    if (dirList.dir == "/") return dirList.dir + dirList.name;
    return dirList.dir + "/" + dirList.name;
}

void PBFileChooser::layout() {
    int capH = captionBarHeight();
    setGeometry(10, 10, 580, 580);
    dirList.setGeometry(12, capH + 12, 576, 470 - capH);
    filterBox.setGeometry(12, 485, 576, 25);
    pathInput.setGeometry(12, 515, 576, 25);
    okButton.setGeometry(12, 545, 286, 30);
    cancelButton.setGeometry(300, 545, 286, 30);
}

void PBFileChooser::update(bool relayout) {
    pathInput.setText(chosenPath());
    PBDialog::update(relayout);
}

void PBFileChooser::setFilters(const char* filters) {
    if (!filters || !*filters) return;
    std::vector<std::string> lines;
    std::string all(filters);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        if (end > start) lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty()) return;
    filterBox.choices = lines;
    filterBox.setText(lines.front());
}

void PBFileChooser::onFilterChanged(PBComboBox* /*box*/) { dirList.setPath(chosenPath()); }

void PBFileChooser::onButton(PBWidget* button) {
    // A copy: the answer may open the chooser again, which replaces
    // resultCallback while it runs.
    FileChooserCallback callback = resultCallback;
    FileChooserCallback before = beforeCloseCallback;
    if (button == &okButton) {
        if (dirList.name.empty()) return;
        if (before) before(true, this);
        close(true);
        if (callback) callback(true, this);
    } else if (button == &cancelButton) {
        close(false);
        if (callback) callback(false, this);
    }
}

void PBFileChooser::onPathTyped(const char* text) {
    if (!text || !chooserInstance) return;
    // Reading the folder repaints the chooser, the path field with it.
    chooserInstance->dirList.setPath(text);
}

void openFileChooser(const char* title, const char* startPath, const char* filters,
                     PBFileChooser::Mode mode, FileChooserCallback callback,
                     FileChooserCallback beforeClose) {
    if (!PBFileChooser::chooserInstance) {
        // Kept for the whole process: the chooser is reused, never freed.
        PBFileChooser::chooserInstance = new PBFileChooser(title, mode);
        PBFileChooser::chooserInstance->getFont();
    }
    PBFileChooser* chooser = PBFileChooser::chooserInstance;
    // Every step below repaints the chooser; shown for the first time or
    // again, the person sees it once, laid out and filled.
    PBDialog::RepaintBatch batch(chooser);
    chooser->setText(title ? title : "");
    chooser->mode = mode;
    chooser->pathInput.setFocusable(mode == PBFileChooser::saveMode);
    // A path field that had the focus in save mode cannot keep it now; the
    // list takes it, so that the keys still reach a control.
    PBWidget* cur = chooser->currentChild();
    if (chooser->focused && cur && !cur->focused) chooser->dirList.setFocus(true, false);
    // The list has its size before it is filled: the row it selects is
    // scrolled into view by the list's real height, not by none at all.
    chooser->layout();
    chooser->setFilters(filters);
    // Laid out before the start folder is read, so that the list scrolls to
    // the start row by its real size.
    chooser->layout();
    chooser->dirList.setPath(startPath ? startPath : "");
    chooser->update(false);
    chooser->update(true);
    chooser->resultCallback = std::move(callback);
    chooser->beforeCloseCallback = std::move(beforeClose);
    chooser->show(nullptr);
}
