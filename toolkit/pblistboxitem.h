// One row of a list box: its text wrapped to its width, an optional label in
// a grey column on the left, or an image instead of the text.
#ifndef KESTO_TOOLKIT_PBLISTBOXITEM_H
#define KESTO_TOOLKIT_PBLISTBOXITEM_H

#include <cstdint>
#include <string>

#include "toolkit/pbwidget.h"

class PBListBox;

class PBListBoxItem : public PBWidget {
public:
    // Made only by a list box, which is always the parent.
    PBListBoxItem(std::string text, PBWidget* parent);
    ~PBListBoxItem() override;

    // With height 0 (as the list box lays rows out), the height the text
    // needs in the font selected on the platform now, or the image's height.
    int getHeight() override;
    // Never true while the row is hidden.
    bool contains(int px, int py) override;
    void draw() override;
    // Neither lays out nor redraws; the list learns that the row changed.
    void setText(const std::string& text) override;
    // Neither lays out nor redraws; the list learns that the row changed.
    virtual void setLabel(const std::string& label);

    // The height getHeight gives a row of rowWidth with this label and text
    // (a C string; none or empty is one line of "I"), measured in the font
    // selected on the platform now.
    static int measure(int rowWidth, const std::string& label, const char* text, int flags);

    std::string label;
    // The platform's text flags, for measuring and drawing the text; 2 and 4
    // also centre or right-align an image.
    int textFlags = 1;

private:
    friend class PBListBox;
    void changed();
    // The row's text followed by its children's, as a row with children
    // shows it.
    std::string textWithChildren();

    // The list that made the row and holds it, none once it was taken out:
    // told of every change made through setText and setLabel, so that it
    // can trust the row positions of its last layout until then.
    PBListBox* owner_ = nullptr;
    // The last measured height and what it depended on, so that a layout
    // of a long list measures again only the rows that changed, however
    // they were changed (setText or a write to the fields).
    uint64_t measuredKey_ = 0;
    const ifont* measuredFont_ = nullptr;
    int measuredWidth_ = 0;
    int measuredFlags_ = 0;
    int measuredHeight_ = -1;  // -1: nothing measured yet
};

#endif
