#include "app/dialogs/search.h"

#include <memory>

#include "app/view/textdisplay.h"
#include "platform/inkview.h"

SearchDialog::SearchDialog(const std::string& caption, PBTextDisplay* v, int start)
    : PBDialog(caption),
      view(v),
      searchLabel("Search:", this),
      searchBox("", this),
      findButton("Find", this),
      closeButton("Close", this),
      backwardCheck("Backward", this),
      ignoreCaseCheck("Ignore Case", this),
      startIndex(start) {
    searchLabel.setFocusable(false);
    searchLabel.border = false;
    // The order of the children is the order the focus moves in.
    addChild(&searchLabel);
    addChild(&searchBox);
    addChild(&backwardCheck);
    addChild(&ignoreCaseCheck);
    addChild(&findButton);
    addChild(&closeButton);
    findButton.clicked.connect(sigc::mem_fun(*this, &SearchDialog::findNext));
    closeButton.clicked.connect(sigc::mem_fun(*this, &SearchDialog::onClose));
    // After the box's own toggle, which was connected when it was built.
    backwardCheck.clicked.connect(sigc::mem_fun(*this, &SearchDialog::onBackward));
}

void SearchDialog::layout() {
    int w = ScreenWidth();
    int t = captionBarHeight();
    int top = y;
    int half = (w - 20) / 2;
    int third = (w - 70) / 3;
    setGeometry(10, top, w - 20, t + 130);
    searchLabel.setGeometry(20, top + t + 10, 70, 30);
    searchBox.setGeometry(100, top + t + 10, w - 130, 30);
    backwardCheck.setGeometry(20, top + t + 50, half - 20, 30);
    ignoreCaseCheck.setGeometry(10 + half, top + t + 50, half - 20, 30);
    findButton.setGeometry(20, top + t + 90, third, 30);
    closeButton.setGeometry((2 * w - 140) / 3 + 40, top + t + 90, third, 30);
}

int SearchDialog::findRow(const std::string& pattern, bool fold, int from) const {
    int n = static_cast<int>(view->rowCount());
    if (from < 0 || from >= n) return -1;
    int step = backward ? -1 : 1;
    for (int i = from; i >= 0 && i < n; i += step) {
        bool hit = fold ? utfcasestr(view->document.data(static_cast<size_t>(i)),
                                     pattern.c_str()) != nullptr
                        : view->rowText(static_cast<size_t>(i)).find(pattern) != std::string::npos;
        if (hit) return i;
    }
    return -1;
}

void SearchDialog::findNext(PBButton* /*button*/) {
    std::string pattern = searchBox.getText();
    int m = findRow(pattern, ignoreCaseCheck.checked, startIndex);
    if (m < 0) {
        Message(ICON_INFORMATION, "Not Found", "Text not found", 6000);
    } else {
        startIndex = backward ? m - 1 : m + 1;
        // Focused without a repaint of its own: the view's update shows it.
        view->selectIndex(m, false);
        view->update(false);
        // Away from the found row, so that it stays in sight.
        int half = ScreenHeight() / 2;
        placeAt(view->rowTop(static_cast<size_t>(m)) > half ? 50 : half + 50);
        // Over the view's update, where it moved to. A miss changes nothing
        // the dialog shows.
        update(false);
    }
}

void SearchDialog::placeAt(int top) { setGeometry(x, top, width, height); }

void SearchDialog::onClose(PBButton* /*button*/) { close(false); }

void SearchDialog::onBackward(PBButton* /*button*/) { backward = backwardCheck.checked; }
