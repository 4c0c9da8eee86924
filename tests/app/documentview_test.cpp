// The document view against a plain list box holding the same rows as
// widgets, one each: random sequences of commands, and after each what the
// glass shows must be exactly what the plain list draws, with the same row
// selected, reached with no more updates than the command's visible changes.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/textdisplay.h"
#include "editor_harness.h"
#include "platform/host/screen.h"
#include "toolkit/pblistbox.h"

namespace {

class DocumentViewTest : public EditorTest {
protected:
    // Draws the reference into the frame buffer and compares it with the
    // glass; the frame is put back afterwards.
    void expectGlassMatchesReference(const std::string& step) {
        PBTextDisplay& v = view();
        host::Screen& screen = host::Screen::get();
        size_t bytes = static_cast<size_t>(screen.width()) * screen.height();
        std::vector<uint8_t> saved(screen.frame(), screen.frame() + bytes);

        PBListBox reference("", nullptr);
        reference.setFont(v.getFont());
        reference.setGeometry(v.x, v.y, v.getWidth(), v.getHeight());
        reference.border = v.border;
        for (size_t i = 0; i < v.rowCount(); ++i) {
            PBListBoxItem* row =
                reference.addItem(v.rowString(static_cast<int>(i)), "", ALIGN_LEFT);
            row->setLabel(v.rowLabel(i));
        }
        reference.scrollOffset = v.scrollOffset;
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
};

TEST_F(DocumentViewTest, RandomCommandsShowWhatAPlainListShows) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        std::string text;
        int rows = 150 + static_cast<int>(rng() % 200);
        for (int i = 0; i < rows; ++i) text += randomLine(rng) + "\n";
        resetKesto();
        emu::reset();
        size_t mark = traceMark();
        startOn(text);
        EXPECT_EQ(countSince(mark, "PartialUpdate"), 1) << "start-up";
        expectGlassMatchesReference("start-up");

        for (int step = 0; step < 120; ++step) {
            int n = static_cast<int>(view().rowCount());
            int h = ScreenHeight(), w = ScreenWidth();
            std::string what;
            // The most updates the step may make: one per visible change.
            int allowed = 1;
            mark = traceMark();
            switch (rng() % 13) {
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
                    int line = n > 0 ? static_cast<int>(rng() % static_cast<unsigned>(n)) + 1 : 1;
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
            ASSERT_EQ(emu::openUi(), "") << what;
            EXPECT_LE(countSince(mark, "PartialUpdate"), allowed) << what;
            expectGlassMatchesReference(what + " at step " + std::to_string(step));
            if (HasFailure()) return;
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

}  // namespace
