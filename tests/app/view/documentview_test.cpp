// The document view against a plain list box holding the same rows as
// widgets, one each: random sequences of commands, and after each what the
// glass shows must be exactly what the plain list draws, with the same row
// selected, reached with no more updates than the command's visible changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/callbacks.h"
#include "app/view/textdisplay.h"
#include "platform/host/screen.h"
#include "tests/app/editor_harness.h"
#include "tests/support/textdisplay_probe.h"
#include "toolkit/pblistbox.h"

namespace {

class DocumentViewTest : public EditorTest {
protected:
    // A plain list with the view's rows as widgets, laid out in its font,
    // width and labels; every row measured.
    struct Reference {
        PBListBox list{"", nullptr};
        std::vector<int64_t> pos;  // row i's offset from row 0's top
        int64_t content = 0;       // the list's content height
        int captionH = 0;
    };

    static void buildReference(Reference& r) {
        PBTextDisplay& v = view();
        r.list.setFont(v.getFont());
        r.list.setGeometry(v.x, v.y, v.getWidth(), v.getHeight());
        r.list.border = v.border;
        for (size_t i = 0; i < v.rowCount(); ++i) {
            PBListBoxItem* row = r.list.addItem(v.rowString(static_cast<int>(i)), "", ALIGN_LEFT);
            row->setLabel(v.rowLabel(i));
        }
        r.list.scrollOffset = 0;
        r.list.layout();
        int64_t sum = 0;
        for (PBListBoxItem* row : r.list.items) {
            r.pos.push_back(sum);
            sum += row->getHeight();
        }
        r.captionH = r.list.items.empty() ? 0 : r.list.items[0]->y - v.y - 8;
        r.content = r.captionH + 18 + sum;
    }

    // The reader's place on the plain list at the view's true offset: the
    // first row on the glass (the list clips its rows 3 pixels below the
    // caption, 5 above the first row's place), its top from the rows'
    // origin, and whether the selected row shows.
    struct Place {
        bool valid = false;
        size_t first = 0;
        int64_t firstTop = 0;
        bool selectedShown = false;
        ifont* font = nullptr;
        int width = 0;
        bool numbers = false;
    };

    static int64_t heightOf(const Reference& r, size_t i) { return r.list.items[i]->getHeight(); }

    static int64_t trueOffsetOn(const Reference& r) {
        return TextDisplayProbe::trueOffset(
            view(), [&r](size_t i) { return static_cast<int>(heightOf(r, i)); });
    }

    static Place placeNow() {
        PBTextDisplay& v = view();
        Reference r;
        buildReference(r);
        Place p;
        p.font = v.getFont();
        p.width = v.getWidth();
        p.numbers = v.showLineNumbers;
        if (r.pos.empty()) return p;
        int64_t offset = trueOffsetOn(r);
        size_t n = r.pos.size();
        while (p.first < n && r.pos[p.first] + heightOf(r, p.first) <= offset - 5) ++p.first;
        if (p.first >= n) return p;
        p.valid = true;
        p.firstTop = r.pos[p.first] - offset;
        int sel = v.selectedIndex();
        int64_t glassBottom = offset - 8 + (v.getHeight() - r.captionH);
        p.selectedShown = sel >= 0 && static_cast<size_t>(sel) >= p.first &&
                          r.pos[static_cast<size_t>(sel)] < glassBottom;
        return p;
    }

    // Where the mended rule puts the plain list after a relayout from
    // place: the first row at the same y, then the selected row, when it
    // showed, brought inside with the least scroll as scrollToItem does,
    // and the offset kept within the content.
    static int64_t offsetAfterRelayout(const Place& before, const Reference& r) {
        PBTextDisplay& v = view();
        int64_t offset = std::max<int64_t>(0, r.pos[before.first] - before.firstTop);
        int sel = v.selectedIndex();
        if (before.selectedShown && sel >= 0) {
            size_t s = static_cast<size_t>(sel);
            int64_t top = int64_t{v.y} + r.captionH + 8 - offset + r.pos[s];
            int64_t below = std::max<int64_t>(0, top + heightOf(r, s) - (v.y + v.getHeight()));
            int64_t above = std::min<int64_t>(0, top - (v.y + r.captionH));
            offset += below > 0 ? below : above;
        }
        int64_t shown = v.getHeight() - r.captionH;
        if (offset > 0 && r.content - offset < shown)
            offset = std::max<int64_t>(0, r.content - shown);
        return offset;
    }

    // Draws the reference into the frame buffer and compares it with the
    // glass; the frame is put back afterwards. With before, the place a
    // relayout started from, the view must also stand where the mended
    // rule puts the plain list, when the rows' layout changed.
    void expectGlassMatchesReference(const std::string& step, const Place* before = nullptr) {
        PBTextDisplay& v = view();
        host::Screen& screen = host::Screen::get();
        size_t bytes = static_cast<size_t>(screen.width()) * screen.height();
        std::vector<uint8_t> saved(screen.frame(), screen.frame() + bytes);

        Reference r;
        buildReference(r);
        PBListBox& reference = r.list;
        // The view counts rows above it that it never measured as empty
        // ones; the plain list needs the true offset.
        reference.scrollOffset = static_cast<int>(trueOffsetOn(r));
        bool relaid = before && before->valid &&
                      (before->font != v.getFont() || before->width != v.getWidth() ||
                       before->numbers != v.showLineNumbers);
        if (relaid && before->first < r.pos.size()) {
            EXPECT_EQ(reference.scrollOffset, offsetAfterRelayout(*before, r))
                << "after " << step << ": the relayout did not keep the reader's place (row "
                << before->first << " first at " << before->firstTop << ")";
        }
        int sel = v.selectedIndex();
        if (sel >= 0) reference.items[static_cast<size_t>(sel)]->setFocus(v.focused, false);
        if (sel >= 0 && !v.focused) reference.current = reference.items[static_cast<size_t>(sel)];
        if (v.focused) reference.setFocus(true, false);
        reference.paint();

        size_t differ = 0;
        for (size_t k = 0; k < bytes; ++k) differ += screen.frame()[k] != screen.display()[k];
        std::memcpy(screen.frame(), saved.data(), bytes);
        EXPECT_EQ(differ, 0u) << "after " << step << ": " << differ
                              << " pixels of the glass differ from the plain list";
        EXPECT_EQ(reference.selectedIndex(), sel) << "after " << step;
    }

    static std::string randomLine(std::mt19937& rng) {
        static const char* words[] = {"alpha", "be",   "gamma", "Δέλτα",    "epsilon",
                                      "z",     "тест", "a_b",   "# hidden", "  indented"};
        std::string s;
        int n = static_cast<int>(rng() % 40);
        // Now and then a line long enough to wrap.
        if (rng() % 7 == 0) n += 60;
        for (int k = 0; k < n; ++k) {
            if (!s.empty()) s += ' ';
            s += words[rng() % 10];
        }
        return s;
    }

    // Plays steps random commands on a document of rows random lines (150
    // to 349 when rows is 0), on a screen of screenW x screenH pixels, with
    // line numbers from the start when numbers is set.
    // What the glass showed and which row was selected after each step.
    struct Step {
        std::vector<uint8_t> glass;
        int selected;
    };

    std::vector<Step> playRandomCommands(unsigned seed, int rows, int screenW, int screenH,
                                         int steps, bool numbers = false) {
        std::vector<Step> shown;
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::string text;
        if (rows == 0) rows = 150 + static_cast<int>(rng() % 200);
        for (int i = 0; i < rows; ++i) text += randomLine(rng) + "\n";
        resetKesto();
        emu::reset(screenW, screenH);
        size_t mark = traceMark();
        startOn(text);
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 1) << "start-up";
        if (numbers) editor().mainScreen->setLineNumbers(true);
        expectGlassMatchesReference("start-up");

        for (int step = 0; step < steps; ++step) {
            int n = static_cast<int>(view().rowCount());
            int h = ScreenHeight(), w = ScreenWidth();
            std::string what;
            // The most updates the step may make: one per visible change.
            int allowed = 1;
            unsigned command = rng() % 13;
            // The relayouts: where the reader was before.
            Place before;
            if (command >= 10) before = placeNow();
            mark = traceMark();
            switch (command) {
                case 0:
                    what = "key DOWN";
                    run(what);
                    break;
                case 1:
                    what = "key UP";
                    run(what);
                    break;
                case 2:
                    what = "hold RIGHT";
                    run(what);
                    break;
                case 3:
                    what = "hold LEFT";
                    run(what);
                    break;
                case 4: {
                    // A tap: on a row it opens the line editor, which is
                    // confirmed with a new text (a second change).
                    int x = static_cast<int>(rng() % static_cast<unsigned>(w));
                    int y = static_cast<int>(rng() % static_cast<unsigned>(h));
                    what = "tap " + std::to_string(x) + " " + std::to_string(y);
                    run(what);
                    if (emu::openUi() == "keyboard") run("type " + randomLine(rng));
                    allowed = 2;
                    break;
                }
                case 5:
                    what = "edit";
                    run("key OK");
                    if (emu::openUi() == "keyboard") run("type " + randomLine(rng));
                    break;
                case 6:
                    what = "insert after";
                    run("hold OK");
                    if (emu::openUi() == "menu") run("menu Edit > Insert After");
                    if (emu::openUi() == "menu") run("cancel");
                    if (emu::openUi() == "keyboard") run("type " + randomLine(rng));
                    allowed = 2;
                    break;
                case 7:
                    what = "delete";
                    run("hold OK");
                    if (emu::openUi() == "menu") run("menu Edit > Delete");
                    if (emu::openUi() == "menu") run("cancel");
                    break;
                case 8:
                    what = "undo";
                    run("hold OK");
                    // The menu offers Undo only when there is something to undo.
                    if (!emu::command("menu Undo")) run("cancel");
                    if (emu::openUi() == "message") run("dismiss");
                    break;
                case 9: {
                    // Now and then to the last rows, where the scroll bar
                    // needs no row above the view measured.
                    int line = n > 0 ? static_cast<int>(rng() % static_cast<unsigned>(n)) + 1 : 1;
                    if (rng() % 3 == 0) line = std::max(1, n - static_cast<int>(rng() % 4));
                    what = "go to " + std::to_string(line);
                    editor().mainScreen->gotoLine(line);
                    break;
                }
                case 10: {
                    static const char* fonts[] = {"LiberationSans,18", "LiberationMono,22",
                                                  "LiberationSerif,30"};
                    std::string spec = fonts[rng() % 3];
                    what = "font " + spec;
                    font_handler(&spec[0]);
                    break;
                }
                case 11: {
                    int o = static_cast<int>(rng() % 2);
                    what = "orientation " + std::to_string(o);
                    SetOrientation(o);
                    editor().mainScreen->relayout();
                    break;
                }
                default:
                    what = "line numbers";
                    editor().mainScreen->setLineNumbers(!view().showLineNumbers);
                    break;
            }
            EXPECT_EQ(emu::openUi(), "") << what;
            if (HasFailure()) return shown;
            EXPECT_LE(countSince(mark, "PartialUpdate"), allowed) << what;
            expectGlassMatchesReference(what + " at step " + std::to_string(step),
                                        command >= 10 ? &before : nullptr);
            host::Screen& screen = host::Screen::get();
            const uint8_t* glass = screen.display();
            shown.push_back(
                {std::vector<uint8_t>(
                     glass, glass + static_cast<size_t>(screen.width()) * screen.height()),
                 view().selectedIndex()});
            if (HasFailure()) return shown;
        }
        return shown;
    }
};

// The tests below compare the view with itself measuring every row: that
// reference must measure them all, or they compare the lazy view with
// itself. Past 20,000 rows the lazy view measures the screens it shows.
TEST_F(DocumentViewTest, TheReferenceMeasuresEveryRowAndTheViewWhatItShows) {
    for (int measured : {0, 1}) {
        SCOPED_TRACE(measured ? "every row measured" : "lazy");
        TextDisplayProbe::measureEveryRow(measured != 0);
        resetKesto();
        emu::reset(320, 240);
        startWithRows(25000);
        editor().mainScreen->gotoLine(-1);
        long long rows = TextDisplayProbe::measurements(view());
        if (measured)
            EXPECT_GE(rows, 25000);
        else
            EXPECT_LT(rows, 200);
    }
    TextDisplayProbe::measureEveryRow(false);
}

TEST_F(DocumentViewTest, RandomCommandsShowWhatAPlainListShows) {
    for (unsigned seed : {1u, 2u, 3u}) playRandomCommands(seed, 0, 600, 800, 120);
}

// Long enough that the scroll bar can be drawn without measuring every row,
// so that rows far above the view stay unmeasured while the view moves,
// relayouts, and changes rows above it.
// Each step must also show what the same commands show when every row is
// measured all along: rows measured late must not move the view.
TEST_F(DocumentViewTest, RandomCommandsOnALongDocumentShowWhatAPlainListShows) {
    for (unsigned seed : {4u, 5u}) {
        TextDisplayProbe::measureEveryRow(true);
        std::vector<Step> measured = playRandomCommands(seed, 4000, 320, 240, 100);
        TextDisplayProbe::measureEveryRow(false);
        std::vector<Step> lazy = playRandomCommands(seed, 4000, 320, 240, 100);
        ASSERT_EQ(lazy.size(), measured.size());
        for (size_t k = 0; k < lazy.size(); ++k) {
            EXPECT_EQ(lazy[k].selected, measured[k].selected) << "step " << k;
            ASSERT_TRUE(lazy[k].glass == measured[k].glass)
                << "seed " << seed << ", step " << k
                << ": the glass differs from the view that measures every row";
        }
    }
}

// Past 20,000 rows the scroll bar needs no row measured, and around 10^4
// rows an Insert or a Delete takes the labels across a power of ten: the
// relayouts there keep the reader's place as on a plain list, and show
// what the view that measures every row shows.
TEST_F(DocumentViewTest, RandomCommandsOnVeryLongDocumentsKeepThePlaceAsAPlainList) {
    struct Case {
        unsigned seed;
        int rows;
        bool alsoMeasured;
    } cases[] = {{6, 25000, false}, {7, 10000, true}, {8, 10001, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        std::vector<Step> lazy = playRandomCommands(c.seed, c.rows, 600, 800, 40, c.alsoMeasured);
        if (!c.alsoMeasured || HasFailure()) continue;
        TextDisplayProbe::measureEveryRow(true);
        std::vector<Step> measured =
            playRandomCommands(c.seed, c.rows, 600, 800, 40, c.alsoMeasured);
        TextDisplayProbe::measureEveryRow(false);
        ASSERT_EQ(lazy.size(), measured.size());
        for (size_t k = 0; k < lazy.size(); ++k) {
            EXPECT_EQ(lazy[k].selected, measured[k].selected) << "step " << k;
            ASSERT_TRUE(lazy[k].glass == measured[k].glass)
                << "step " << k << ": the glass differs from the view that measures every row";
        }
    }
}

// After a jump to the end the rows above the view are not measured; each
// change below must still show what it shows when every row is measured.
TEST_F(DocumentViewTest, ChangesOverUnmeasuredRowsShowWhatAllRowsMeasuredShow) {
    struct Case {
        const char* name;
        void (*change)();
    } cases[] = {
        {"edit a row above", [] { view().document.setText(5, std::string(300, 'w')); }},
        {"delete rows above", [] { view().document.erase(3, 40); }},
        {"insert rows above",
         [] {
             view().document.insert(2, std::string(200, 'i'));
             view().document.insert(0, "");
         }},
        {"page back", [] { run("hold LEFT"); }},
        {"page back twice",
         [] {
             run("hold LEFT");
             run("hold LEFT");
         }},
        {"rows up",
         [] {
             for (int k = 0; k < 30; ++k) run("key UP");
         }},
        {"tap the upper third", [] { run("tap 300 40"); }},
        {"font",
         [] {
             std::string spec = "LiberationSerif,30";
             font_handler(&spec[0]);
         }},
        {"line numbers", [] { editor().mainScreen->setLineNumbers(true); }},
        {"orientation",
         [] {
             SetOrientation(1);
             editor().mainScreen->relayout();
         }},
        {"delete the last rows", [] { view().document.erase(view().rowCount() - 12, 12); }},
        {"edit the last row short", [] { view().document.setText(view().rowCount() - 1, ""); }},
    };
    std::mt19937 rng(11);
    std::string text;
    for (int i = 0; i < 6000; ++i) text += randomLine(rng) + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> glass[2];
        int selected[2];
        for (int measured : {1, 0}) {
            TextDisplayProbe::measureEveryRow(measured != 0);
            resetKesto();
            emu::reset(320, 240);
            startOn(text);
            editor().mainScreen->gotoLine(-1);
            c.change();
            view().update(true);
            host::Screen& screen = host::Screen::get();
            const uint8_t* shown = screen.display();
            glass[measured].assign(shown,
                                   shown + static_cast<size_t>(screen.width()) * screen.height());
            selected[measured] = view().selectedIndex();
        }
        TextDisplayProbe::measureEveryRow(false);
        EXPECT_EQ(selected[0], selected[1]);
        EXPECT_TRUE(glass[0] == glass[1])
            << "the glass differs from the view that measures every row";
    }
}

// A row that ends just above the glass, within the list's top margin but
// outside its clip, gets a text that wraps: with every row measured it
// grows into sight, and so it must when it had not been measured. Offsets
// around the band where the row is hidden by the clip alone.
TEST_F(DocumentViewTest, ARowChangedJustAboveTheGlassShowsAsWithEveryRowMeasured) {
    for (int past : {4, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE("the row ends " + std::to_string(past) + " pixels above the offset");
        std::vector<uint8_t> glass[2];
        for (int measured : {1, 0}) {
            TextDisplayProbe::measureEveryRow(measured != 0);
            resetKesto();
            emu::reset(320, 240);
            // Long enough that rows away from the view stay unmeasured.
            startWithRows(4000);
            editor().mainScreen->gotoLine(-1);
            view().scrollOffset = 50 * view().rowHeight(0) + past;
            view().update(true);
            view().document.setText(49, std::string(60, 'w'));
            view().update(true);
            host::Screen& screen = host::Screen::get();
            const uint8_t* shown = screen.display();
            glass[measured].assign(shown,
                                   shown + static_cast<size_t>(screen.width()) * screen.height());
            EXPECT_EQ(unshownPixels(), 0);
        }
        TextDisplayProbe::measureEveryRow(false);
        EXPECT_TRUE(glass[0] == glass[1])
            << "the glass differs from the view that measures every row";
    }
}

// The scroll bar is drawn from lower bounds while they draw it as the true
// heights would: at each place in documents around the sizes where the
// bounds start to tell, it must be the bar of the view that measures every
// row.
TEST_F(DocumentViewTest, ScrollBarsShowWhatAllRowsMeasuredShow) {
    struct Case {
        int rows;
        std::vector<std::string> steps;  // "goto N" or a session command
    } cases[] = {
        {1500, {"hold RIGHT", "hold RIGHT", "hold RIGHT", "goto -1", "hold LEFT"}},
        {2500,
         {"hold RIGHT", "hold RIGHT", "hold RIGHT", "hold RIGHT", "goto -1", "hold LEFT",
          "hold LEFT"}},
        {6000,
         {"hold RIGHT", "hold RIGHT", "hold RIGHT", "hold RIGHT", "hold RIGHT", "goto 5990",
          "goto -1", "hold LEFT", "hold LEFT", "hold LEFT"}},
    };
    std::mt19937 rng(13);
    for (const Case& c : cases) {
        std::string text;
        for (int i = 0; i < c.rows; ++i) text += randomLine(rng) + "\n";
        std::vector<std::vector<uint8_t>> glass[2];
        for (int measured : {1, 0}) {
            TextDisplayProbe::measureEveryRow(measured != 0);
            resetKesto();
            emu::reset(320, 240);
            startOn(text);
            for (const std::string& step : c.steps) {
                if (step.rfind("goto ", 0) == 0)
                    editor().mainScreen->gotoLine(std::stoi(step.substr(5)));
                else
                    run(step);
                host::Screen& screen = host::Screen::get();
                const uint8_t* shown = screen.display();
                glass[measured].emplace_back(
                    shown, shown + static_cast<size_t>(screen.width()) * screen.height());
            }
        }
        TextDisplayProbe::measureEveryRow(false);
        for (size_t k = 0; k < c.steps.size(); ++k) {
            EXPECT_TRUE(glass[0][k] == glass[1][k])
                << c.rows << " rows, after " << c.steps[k] << " (step " << k
                << "): the glass differs from the view that measures every row";
        }
    }
}

// Line numbers gain or lose a digit when the document crosses a power of
// ten: every label changes width, and rows kept or measured again must
// still give the screen a plain list draws. In a proportional font the
// space is narrower than a digit, so the labels' widths differ by row.
TEST_F(DocumentViewTest, LabelsCrossingAPowerOfTenShowWhatAPlainListShows) {
    struct Case {
        const char* font;
        int rows;
    } cases[] = {{"LiberationSans,22", 99}, {"LiberationMono,22", 99}, {"LiberationSans,18", 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + ", " + std::to_string(c.rows) + " rows");
        std::mt19937 rng(7);
        std::string text;
        for (int i = 0; i < c.rows; ++i) {
            // Lines that just fit or just wrap, where a digit more matters.
            std::string line = randomLine(rng);
            if (i % 3 == 0) line.assign(36 + i % 9, 'n');
            text += line + "\n";
        }
        resetKesto();
        emu::reset();
        startOn(text);
        std::string spec = c.font;
        font_handler(&spec[0]);
        editor().mainScreen->setLineNumbers(true);
        editor().mainScreen->gotoLine(-1);
        expectGlassMatchesReference("line numbers on");
        for (const char* step : {"insert", "delete", "insert", "undo", "undo"}) {
            std::string s = step;
            if (s == "insert") {
                run("hold OK");
                run("menu Edit > Insert After");
                run("type " + std::string(40, 'i'));
            } else if (s == "delete") {
                run("hold OK");
                run("menu Edit > Delete");
            } else {
                run("hold OK");
                run("menu Undo");
            }
            editor().mainScreen->gotoLine(-1);
            expectGlassMatchesReference(s + " at " + std::to_string(view().rowCount()) + " rows");
            editor().mainScreen->gotoLine(1);
            expectGlassMatchesReference(s + ", first row");
            if (HasFailure()) return;
        }
    }
}

// A relayout keeps the reader's place: the first row on the glass stays
// first at the same y; a selected row that showed and no longer fits is
// brought inside with the least scroll; the offset stays within the
// content. Go to line scrolls only for its target.
void largerFont() {
    std::string spec = "LiberationSerif,36";
    font_handler(&spec[0]);
}

TEST_F(DocumentViewTest, RelayoutsKeepTheReadersPlace) {
    enum Expect { firstKept, selectedAtBottom, selectedAtTop, endAtBottom };
    struct Case {
        const char* name;
        int rows;
        void (*before)();  // after start-up, before the relayout
        void (*change)();
        Expect expect;
        bool selectedInside;  // the selected row ends wholly inside
    } cases[] = {
        // Reached from above, line 601 sits at the bottom edge; wider
        // labels push it out, and it comes back at the bottom.
        {"line numbers on in the middle", 1000, [] { editor().mainScreen->gotoLine(601); },
         [] { editor().mainScreen->setLineNumbers(true); }, selectedAtBottom, true},
        {"line numbers off in the middle", 1000,
         [] {
             editor().mainScreen->setLineNumbers(true);
             editor().mainScreen->gotoLine(601);
         },
         [] { editor().mainScreen->setLineNumbers(false); }, firstKept, true},
        {"a larger font pushes the selected row out below", 300,
         [] {
             editor().mainScreen->gotoLine(40);
             run("key DOWN");
         },
         largerFont, selectedAtBottom, true},
        {"a larger font, the selected row off the glass", 300,
         [] {
             // Taps right of the rows page without selecting one.
             editor().mainScreen->gotoLine(40);
             run("tap 595 700");
             run("tap 595 700");
         },
         largerFont, firstKept, false},
        {"rotate with the selected row at the top", 300,
         [] {
             editor().mainScreen->gotoLine(80);
             run("key UP");
         },
         [] {
             SetOrientation(1);
             editor().mainScreen->relayout();
         },
         firstKept, true},
        {"a wrapping row at the top, line numbers on", 300,
         [] {
             view().document.setText(49, std::string(120, 'w') + " end");
             editor().mainScreen->gotoLine(50);
             run("hold RIGHT");
             run("key UP");
         },
         [] { editor().mainScreen->setLineNumbers(true); }, selectedAtTop, true},
        {"line numbers off at the end", 300,
         [] {
             editor().mainScreen->setLineNumbers(true);
             std::string spec = "LiberationSans,30";
             font_handler(&spec[0]);
             editor().mainScreen->gotoLine(-1);
         },
         [] {
             std::string spec = "LiberationSans,16";
             font_handler(&spec[0]);
         },
         endAtBottom, true},
        {"the 100th row with line numbers on", 99,
         [] {
             editor().mainScreen->setLineNumbers(true);
             editor().mainScreen->gotoLine(60);
             run("key DOWN");
         },
         [] {
             run("hold OK");
             run("menu Edit > Insert After");
             run("type a row of its own");
         },
         firstKept, true},
        {"go to a row in sight after tap paging", 300,
         [] {
             run("tap 550 700");
             run("tap 550 100");
         },
         [] { editor().mainScreen->gotoLine(3); }, firstKept, true},
    };
    std::mt19937 rng(21);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text;
        for (int i = 0; i < c.rows; ++i) {
            // Prose: lines that wrap now and then.
            std::string line = "line " + std::to_string(i + 1) + " " + randomLine(rng);
            text += line + "\n";
        }
        resetKesto();
        emu::reset();
        startOn(text);
        c.before();
        int top = view().y + 3;  // the list's clip, below an empty caption
        int bottom = view().y + view().getHeight();
        int first = view().rowAtY(top);
        int firstTop = view().rowTop(static_cast<size_t>(first));
        c.change();
        EXPECT_EQ(emu::openUi(), "");
        expectGlassMatchesReference("the change");
        int sel = view().selectedIndex();
        ASSERT_GE(sel, 0);
        int selTop = view().rowTop(static_cast<size_t>(sel));
        int selBottom = selTop + view().rowHeight(static_cast<size_t>(sel));
        bottom = view().y + view().getHeight();
        switch (c.expect) {
            case firstKept:
                EXPECT_EQ(view().rowAtY(top), first);
                EXPECT_EQ(view().rowTop(static_cast<size_t>(first)), firstTop);
                break;
            case selectedAtBottom: EXPECT_EQ(selBottom, bottom); break;
            case selectedAtTop: EXPECT_EQ(selTop, view().y); break;
            case endAtBottom: {
                size_t last = view().rowCount() - 1;
                EXPECT_EQ(view().rowTop(last) + view().rowHeight(last), bottom - 10);
                break;
            }
        }
        bool inside = selTop >= view().y && selBottom <= bottom;
        EXPECT_EQ(inside, c.selectedInside)
            << "selected row " << sel << " at " << selTop << " to " << selBottom;
    }
}

}  // namespace
