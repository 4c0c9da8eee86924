// The root of the widget tree: a rectangle in absolute screen pixels with a
// text, a font, ordered children and a place on the focus path.
#ifndef KESTO_TOOLKIT_PBWIDGET_H
#define KESTO_TOOLKIT_PBWIDGET_H

#include <sigc++/sigc++.h>

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/inkview.h"

// What a widget needs of an attached image. Nothing in the toolkit makes
// one; an owner supplies its own kind and shares it between widgets.
class PBImage {
public:
    virtual ~PBImage() = default;
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    // Draws into the frame buffer, scaled to w x h; flags is always 0.
    virtual void draw(int x, int y, int w, int h, int flags) = 0;
};

class PBWidget {
public:
    // Does not add itself to parent: the owner calls parent->addChild.
    PBWidget(std::string text, PBWidget* parent);
    PBWidget(const PBWidget&) = delete;
    PBWidget& operator=(const PBWidget&) = delete;

    // Offers an event to the current child, then pointer events to the
    // others; nonzero when one of them used it.
    virtual int handleChildren(int type, int par1, int par2);
    // Places the children; runs inside the next draw after needsLayout.
    virtual void layout();
    // Neither deletes nor detaches the children; the owner does.
    virtual ~PBWidget();
    virtual int getWidth();
    virtual int getHeight();
    // Marks the widget for layout; draws nothing.
    virtual void setGeometry(int x, int y, int width, int height);
    virtual std::string getText();
    // Draws nothing.
    virtual void setText(const std::string& text);
    // Nonzero when the event was used. A pointer down inside a visible,
    // focusable widget focuses it after its children saw the event.
    virtual int handle(int type, int par1, int par2);
    // Strictly inside: the left column and top row are outside.
    virtual bool contains(int px, int py);
    // Into the frame buffer only; nothing shows until an update.
    virtual void draw();
    // Draws unless this widget or its parent chain is hidden.
    virtual void paint();
    // Paints and refreshes exactly this widget's rectangle on the display,
    // even when hidden.
    virtual void update(bool relayout);
    virtual void onChildFocus(PBWidget* child, bool childFocused, bool redraw);
    // Focuses the next (or previous) visible, focusable sibling of child;
    // at the end of the children passes the move on through focusLeave.
    virtual void moveFocusFrom(PBWidget* child, bool forward);

    // selfOnly false: visible only when every ancestor is visible too.
    bool isVisible(bool selfOnly) const;
    // Appends child and connects its focus signals to this widget.
    void addChild(PBWidget* child);
    // Removes the first occurrence; disconnects nothing and leaves current.
    void removeChild(PBWidget* child);
    // current while it is still one of the children, else none.
    PBWidget* currentChild() const;
    void setFocus(bool focus, bool redraw);
    void setFocusable(bool f);
    void clearBackground();
    // The font this widget draws with: its own, or its parent's when it
    // inherits. Opens the shared fonts on first use.
    ifont* getFont();
    // Stops inheriting when f differs from the own font; draws nothing.
    void setFont(ifont* f);

    std::string text;
    int x, y;
    int width = 10, height = 10;
    bool focusable = true;
    bool border = true;
    bool focused = false;
    bool visible = true;
    // Owned by the platform; never closed.
    ifont* font;
    bool inheritFont;
    // Not owned; may outlive the child's membership, so read it through
    // currentChild.
    PBWidget* current = nullptr;
    PBWidget* const parent;
    boost::shared_ptr<PBImage> image;
    // Not owned.
    std::vector<PBWidget*> children;
    std::string value;
    bool needsLayout = true;
    sigc::signal<void, PBWidget*, bool, bool> focusChanged;  // (widget, focused, redraw)
    sigc::signal<void, PBWidget*, bool> focusLeave;          // (widget, forward)
    sigc::signal<void, PBWidget*> currentChildChanged;

    static int defaultFontSize;
    // The shared fonts, opened by the first getFont and never closed.
    static ifont* defaultFont;
    static ifont* defaultBoldFont;
    static ifont* captionFont;

protected:
    // Selects f while it lives when another font is selected, then puts the
    // other one back: for measuring text in the font it will be drawn with
    // in the middle of someone else's drawing. Text is drawn in black.
    class FontScope {
    public:
        explicit FontScope(ifont* f) : saved_(GetFont()), changed_(f && saved_ != f) {
            if (changed_) SetFont(f, BLACK);
        }
        ~FontScope() {
            if (changed_) SetFont(saved_, BLACK);
        }
        FontScope(const FontScope&) = delete;
        FontScope& operator=(const FontScope&) = delete;

    private:
        ifont* saved_;
        bool changed_;
    };

    // The width of a widget sized by its one-line text (a label, a button):
    // width when it is set; otherwise text measured with StringWidth in the
    // font selected on the platform, plus 8, and no more than bound when
    // bound is above 0.
    int textFittedWidth(int bound);
    // layout, when needsLayout asks for it; clears the flag.
    void layoutIfNeeded();
    // What a pointer down inside a visible, focusable widget does: focuses
    // it. Nothing for other events.
    void focusOnPointerDown(int type, int px, int py);
    // Up and Left move the focus back, Down and Right forward, through
    // focusLeave; false for other keys.
    bool leaveOnArrow(int key);
    // The five pointer events, which go to every child and not only to the
    // current one.
    static bool isPointerEvent(int type);

    // addChild at position pos of children (at the end when past it).
    void insertChild(std::size_t pos, PBWidget* child);

    // Counts every addChild and removeChild in the program, so that a
    // container can tell cheaply whether any child list (its own or a
    // child's) may have changed since it last looked.
    static unsigned long childListChanges;

private:
    // The first visible, focusable child from index from on (forward), or
    // the last one before from (back); none when there is none.
    PBWidget* focusableChild(std::size_t from, bool forward) const;

    // Where current was last seen in children, so that the membership test
    // of currentChild costs one comparison in lists of a million rows.
    mutable std::size_t currentIndex_ = 0;
};

#endif
