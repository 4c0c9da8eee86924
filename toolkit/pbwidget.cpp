/*
 * Base behaviour shared by the widgets: a tree in which events, painting, fonts and focus pass
 * between parents and children. Events go down through handleChildren, the current child first,
 * while focus news comes back up through the signals that insertChild connects. A widget that
 * gains focus makes itself current in its parent, which takes the focus from the previous child.
 * Geometry changes only mark a layout as due; draw carries it out before the children are painted.
 */
#include "toolkit/pbwidget.h"

#include <algorithm>
#include <cstdint>
#include <utility>

int PBWidget::defaultFontSize = 20;
ifont* PBWidget::defaultFont = nullptr;
ifont* PBWidget::defaultBoldFont = nullptr;
ifont* PBWidget::captionFont = nullptr;
// One counter for the whole process, raised by insertChild and removeChild; direct writes to
// children are not counted.
unsigned long PBWidget::childListChanges = 0;

// Stores the parent without joining its children; that takes addChild or insertChild. The position
// is copied once and does not follow the parent later.
PBWidget::PBWidget(std::string text, PBWidget* parent)
    : text(std::move(text)),
      x(parent ? parent->x : 0),
      y(parent ? parent->y : 0),
      font(parent ? nullptr : defaultFont),
      inheritFont(parent != nullptr),
      parent(parent) {}

PBWidget::~PBWidget() = default;

int PBWidget::handleChildren(int type, int par1, int par2) {
    PBWidget* c = currentChild();
    if (c) {
        int r = c->handle(type, par1, par2);
        if (r) return r;
    }
    if (!isPointerEvent(type)) return 0;
    // By index: a child's handler may add or remove children.
    for (std::size_t i = 0; i < children.size(); ++i) {
        PBWidget* child = children[i];
        // The current child was asked already. c is fixed before the loop, so a focus change made
        // by a handler does not alter who is skipped.
        if (child == c) continue;
        int r = child->handle(type, par1, par2);
        if (r) return r;
    }
    return 0;
}

bool PBWidget::isPointerEvent(int type) {
    switch (type) {
        case EVT_POINTERUP:
        case EVT_POINTERDOWN:
        case EVT_POINTERMOVE:
        case EVT_POINTERLONG:
        case EVT_POINTERHOLD: return true;
        default: return false;
    }
}

void PBWidget::layout() {}

int PBWidget::getWidth() { return width; }

int PBWidget::getHeight() { return height; }

// A fixed width wins even over bound. Otherwise text 100 pixels wide gives 108, or 90 when bound
// is 90; a bound of 0 or less sets no limit.
int PBWidget::textFittedWidth(int bound) {
    if (width > 0) return width;
    int w = StringWidth(text.c_str()) + 8;
    if (bound > 0 && w > bound) return bound;
    return w;
}

void PBWidget::setGeometry(int x, int y, int width, int height) {
    this->x = x;
    this->y = y;
    this->width = width;
    this->height = height;
    needsLayout = true;
}

std::string PBWidget::getText() { return text; }

void PBWidget::setText(const std::string& text) { this->text = text; }

// Children go first, so a pressed child is already current when this widget takes the focus and
// setFocus passes it on to current. The result reports only what the children did.
int PBWidget::handle(int type, int par1, int par2) {
    int result = handleChildren(type, par1, par2);
    focusOnPointerDown(type, par1, par2);
    return result;
}

void PBWidget::focusOnPointerDown(int type, int px, int py) {
    if (type == EVT_POINTERDOWN && contains(px, py) && isVisible(false) && focusable)
        setFocus(true, true);
}

bool PBWidget::leaveOnArrow(int key) {
    if (key == KEY_UP || key == KEY_LEFT)
        focusLeave.emit(this, false);
    else if (key == KEY_DOWN || key == KEY_RIGHT)
        focusLeave.emit(this, true);
    else
        return false;
    return true;
}

bool PBWidget::contains(int px, int py) {
    // The corner first: a widget that measures its size (a list row) is
    // asked for it only when the point is below and right of its corner.
    // In 64 bits, so that a rectangle at the edge of the int range cannot
    // overflow into a false hit.
    if (!(px > x && py > y)) return false;
    // Edges are excluded on both sides: with x 10 and width 5, only 11 to 14 hit.
    return px < int64_t{x} + getWidth() && py < int64_t{y} + getHeight();
}

void PBWidget::draw() {
    clearBackground();
    layoutIfNeeded();
    if (border) DrawRect(x, y, getWidth(), getHeight(), BLACK);
    for (std::size_t i = 0; i < children.size(); ++i) children[i]->paint();
    if (border && focused) DrawRect(x + 2, y + 2, getWidth() - 4, getHeight() - 4, BLACK);
}

void PBWidget::paint() {
    if ((parent && !parent->isVisible(false)) || !visible) return;
    SetFont(getFont(), BLACK);
    draw();
}

void PBWidget::update(bool relayout) {
    if (relayout) needsLayout = true;
    paint();
    PartialUpdate(x, y, getWidth(), getHeight());
}

// Losing focus leaves current alone, so the widget remembers its selection. The nested call caused
// by unfocusing the old child therefore returns at once.
void PBWidget::onChildFocus(PBWidget* child, bool childFocused, bool redraw) {
    if (!childFocused) return;
    PBWidget* c = currentChild();
    if (c && c != child) c->setFocus(false, redraw);
    current = child;
    if (redraw) (parent ? parent : this)->update(false);
    currentChildChanged.emit(this);
}

void PBWidget::moveFocusFrom(PBWidget* child, bool forward) {
    if (!child || !child->focused) return;
    std::size_t n = children.size();
    std::size_t at = n;
    if (currentIndex_ < n && children[currentIndex_] == child) {
        at = currentIndex_;
    } else {
        at = static_cast<std::size_t>(std::find(children.begin(), children.end(), child) -
                                      children.begin());
    }
    if (at == n) return;  // not one of ours: nothing to step from
    // Going back, the start index is itself excluded: from child 2, forward tries 3 first and
    // backward tries 1.
    if (PBWidget* w = focusableChild(forward ? at + 1 : at, forward)) {
        w->setFocus(true, true);
        return;
    }
    // No sibling takes the focus, so the parent's own moveFocusFrom gets its turn, one level up.
    focusLeave.emit(this, forward);
}

PBWidget* PBWidget::focusableChild(std::size_t from, bool forward) const {
    auto takes = [](const PBWidget* w) { return w->isVisible(false) && w->focusable; };
    if (forward) {
        for (std::size_t i = from; i < children.size(); ++i)
            if (takes(children[i])) return children[i];
    } else {
        for (std::size_t i = std::min(from, children.size()); i-- > 0;)
            if (takes(children[i])) return children[i];
    }
    return nullptr;
}

bool PBWidget::isVisible(bool selfOnly) const {
    if (selfOnly) return visible;
    if (parent && !parent->isVisible(false)) return false;
    return visible;
}

void PBWidget::addChild(PBWidget* child) { insertChild(children.size(), child); }

void PBWidget::insertChild(std::size_t pos, PBWidget* child) {
    pos = std::min(pos, children.size());
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(pos), child);
    // Keep up with where current went, rather than search for it later.
    if (currentIndex_ >= pos && currentIndex_ + 1 < children.size()) ++currentIndex_;
    ++childListChanges;
    // Through the virtual slots, so that a subclass's versions run.
    child->focusChanged.connect(sigc::mem_fun(*this, &PBWidget::onChildFocus));
    child->focusLeave.connect(sigc::mem_fun(*this, &PBWidget::moveFocusFrom));
}

// Neither deletes the child nor resets current; currentChild returns none once its search fails.
void PBWidget::removeChild(PBWidget* child) {
    auto it = std::find(children.begin(), children.end(), child);
    if (it != children.end()) {
        std::size_t at = static_cast<std::size_t>(it - children.begin());
        children.erase(it);
        if (currentIndex_ > at) --currentIndex_;
    }
    ++childListChanges;
}

PBWidget* PBWidget::currentChild() const {
    if (!current) return nullptr;
    std::size_t n = children.size();
    if (currentIndex_ < n && children[currentIndex_] == current) return current;
    auto it = std::find(children.begin(), children.end(), current);
    if (it == children.end()) return nullptr;
    currentIndex_ = static_cast<std::size_t>(it - children.begin());
    return current;
}

// Children change before this widget's own flag and signal. Only gaining focus requires focusable,
// so setFocusable can clear that flag first and still drop the focus.
void PBWidget::setFocus(bool focus, bool redraw) {
    if (focused == focus) return;
    if (!focus) {
        for (std::size_t i = 0; i < children.size(); ++i) children[i]->setFocus(false, redraw);
    } else {
        if (!focusable) return;
        if (PBWidget* c = currentChild()) {
            c->setFocus(true, redraw);
        } else if (PBWidget* w = focusableChild(0, true)) {
            w->setFocus(true, redraw);
        }
    }
    focused = focus;
    focusChanged.emit(this, focus, redraw);
}

void PBWidget::setFocusable(bool f) {
    focusable = f;
    if (!f && focused) setFocus(false, true);
}

void PBWidget::layoutIfNeeded() {
    if (!needsLayout) return;
    layout();
    // Cleared after layout, because a layout may call setGeometry on its own widget, which sets
    // the flag again; cleared earlier, every draw would lay out anew.
    needsLayout = false;
}

void PBWidget::clearBackground() { FillArea(x, y, getWidth(), getHeight(), WHITE); }

// Climbs to the nearest widget that does not inherit, and stores the default there if it has no
// font. Also opens the shared bold and caption fonts on first use; size 20 gives a caption size of
// 13.
ifont* PBWidget::getFont() {
    PBWidget* w = this;
    while (w->inheritFont && w->parent) w = w->parent;
    if (!w->font) {
        if (!defaultFont) defaultFont = OpenFont("LiberationSans", defaultFontSize, 1);
        w->font = defaultFont;
    }
    if (!defaultBoldFont) defaultBoldFont = OpenFont("LiberationSans-Bold", defaultFontSize, 1);
    if (!captionFont) {
        int size = static_cast<int>(defaultFontSize / 1.5);
        captionFont = OpenFont("LiberationSans-Bold", size, 1);
    }
    return w->font;
}

void PBWidget::setFont(ifont* f) {
    // An inheriting widget whose own font is null keeps inheriting when given null.
    if (f == font) return;
    font = f;
    inheritFont = false;
}
