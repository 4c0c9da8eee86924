// The settings: every key's default, what the start-up makes of damaged
// values, and what Quit writes back (surplus recent keys left alone).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/callbacks.h"
#include "app/document/paths.h"
#include "tests/app/editor_harness.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Checks the round trip of the settings: a store is written to disk, the editor reads it while
// starting, and saveSettings writes the values back and lets the store go. The checks look at the
// live editor after the start and at the text of the file after saving. Two small helpers turn the
// recent files and the view's font into plain values for comparison. The later tests cover the
// text form of a font and the paths taken from the environment, which belong to the whole process
// and are put back at the end.
class SettingsTest : public EditorTest {
protected:
    // Stops at the first entry without text, so a gap in the menu's list would show up as a list
    // that is too short. Ten entries are the most it reads.
    static std::vector<std::string> recent() {
        std::vector<std::string> out;
        for (int i = 0; i < 10 && editor().menu.recentFiles[i].text; ++i)
            out.push_back(editor().menu.recentFiles[i].text);
        return out;
    }
    static std::string font() { return fontSpec(view().getFont()); }
};

TEST_F(SettingsTest, AnEmptyStoreGivesTheDefaults) {
    start();
    EXPECT_EQ(font(), "LiberationMono.ttf,22");
    EXPECT_EQ(GetOrientation(), 0);
    EXPECT_FALSE(view().showLineNumbers);
    EXPECT_FALSE(editor().mainScreen->openLast);
    EXPECT_FALSE(editor().mainScreen->outlineEnabled);
    EXPECT_EQ(editor().mainScreen->indentation, 2);
    EXPECT_TRUE(recent().empty());
    EXPECT_EQ(editor().menu.fileMenu[fileLastOpened].type, ITEM_INACTIVE);
    for (const char* action : {"ViewOutline", "QuickSave", "InsertAfter", "OpenMenu"}) {
        auto it = editor().mainScreen->prefDialog->bindings.find(action);
        // An action may be absent or stored as 0, and both mean that it has no key. The lookup
        // uses find because indexing a map would add the missing entry.
        EXPECT_TRUE(it == editor().mainScreen->prefDialog->bindings.end() || it->second == 0)
            << action;
    }
}

// The text of the store and the state expected after starting with it. A damaged value must affect
// its own setting and leave the others at their defaults.
struct StoreCase {
    const char* what;
    std::string store;
    std::string font;
    int orientation;
    bool lineNumbers;
    int indentation;
    std::vector<std::string> recent;
};

// A zero byte, bytes that are no UTF-8, lines without a key or a value.
const char kBinary[] = "\x00\xff\xfe\n==\n\xc3\x28=\x80\nnoequals\n";

TEST_F(SettingsTest, DamagedValuesNeitherCrashNorStopTheStart) {
    // Two different fonts can result: without a Font key the start opens this one, while a Font
    // key that cannot be opened ends with the fallback below.
    const std::string mono = "LiberationMono.ttf,22";
    // Fonts that cannot be opened leave the toolkit's default in place.
    const std::string fallback = "LiberationSans.ttf,20";
    // clang-format off
    const StoreCase cases[] = {
        {"stored font as Quit writes it", "Font=LiberationSerif.ttf,30\n",
         "LiberationSerif.ttf,30", 0, false, 2, {}},
        {"blanks after the comma", "Font=LiberationSerif,  18\n", "LiberationSerif.ttf,18", 0,
         false, 2, {}},
        {"a font that does not exist", "Font=NoSuchFontAnywhere,22\n", fallback, 0, false, 2, {}},
        {"a font without a size", "Font=LiberationMono\n", fallback, 0, false, 2, {}},
        {"a negative size", "Font=LiberationMono,-22\n", fallback, 0, false, 2, {}},
        {"a huge size", "Font=LiberationMono,99999999999\n", fallback, 0, false, 2, {}},
        {"only commas", "Font=,,,\n", fallback, 0, false, 2, {}},
        {"orientation 3", "Orient=3\n", mono, 3, false, 2, {}},
        {"an orientation out of range", "Orient=-7\n", mono, 0, false, 2, {}},
        {"a huge orientation", "Orient=99999999999999\n", mono, 0, false, 2, {}},
        {"any non-zero number is on", "LineNumbers=-1\n", mono, 0, true, 2, {}},
        {"a word is no number", "LineNumbers=yes\n", mono, 0, false, 2, {}},
        {"a word gives the default", "Indentation=four\nOrient=one\n", mono, 0, false, 2, {}},
        {"indentation is used as stored", "Indentation=3\n", mono, 0, false, 3, {}},
        {"a negative indentation", "Indentation=-2147483648\n", mono, 0, false, INT_MIN, {}},
        {"binary lines and lines without '='",
         std::string(kBinary, sizeof kBinary - 1) + "RF0=kept.txt\n", mono,
         0, false, 2, {"kept.txt"}},
        {"recent keys with gaps keep their order", "RF7=seven\nRF2=two\n", mono, 0, false, 2,
         {"two", "seven"}},
        {"keys beyond RF9 are not recent files", "RF10=ten\nRF01=one\nrf0=lower\n", mono, 0,
         false, 2, {}},
    };
    // clang-format on
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        resetKesto();
        emu::reset();
        // The text travels as a std::string with its length, so the zero byte at the front of the
        // binary case reaches the file. Read as a C string it would be empty.
        writeFile("config/kesto.cfg", c.store);
        start();
        ASSERT_NE(editor().mainScreen, nullptr);
        EXPECT_EQ(font(), c.font);
        EXPECT_EQ(GetOrientation(), c.orientation);
        // The screen must take its size after the orientation is set, which matters for the case
        // that turns it.
        EXPECT_EQ(editor().mainScreen->width, ScreenWidth());
        EXPECT_EQ(view().height, ScreenHeight());
        EXPECT_EQ(view().showLineNumbers, c.lineNumbers);
        EXPECT_EQ(editor().mainScreen->indentation, c.indentation);
        EXPECT_EQ(recent(), c.recent);
        // The editor still works.
        std::string err;
        EXPECT_TRUE(emu::command("key OK", &err)) << err;
        EXPECT_EQ(emu::openUi(), "keyboard");
        EXPECT_TRUE(emu::command("cancel", &err)) << err;
    }
}

TEST_F(SettingsTest, WritingKeepsUnknownAndSurplusKeys) {
    // x twice makes a list of two (x, y): RF2 is not rewritten and stays.
    writeFile("config/kesto.cfg", "Mine=keep me\nRF0=x\nRF1=x\nRF2=y\nRF5=stale\nViewOutline=0\n");
    start();
    // The second x is dropped and the gap before RF5 is closed, so the list has three entries.
    ASSERT_EQ(recent(), (std::vector<std::string>{"x", "y", "stale"}));
    // The new file goes to the front and pushes the others back by one: new, x, y, stale, which
    // become RF0 to RF3.
    editor().menu.addRecentFile("new");
    // Together these two choices change the stored results from LineNumbers=0 and Indentation=2 to
    // 1 and 4.
    menu_handler(15);
    menu_handler(55);
    saveSettings(editor());
    // Saving clears the pointer, and that is how a later call knows there is nothing left to
    // write.
    EXPECT_EQ(editor().config, nullptr);
    std::string cfg = readFile("config/kesto.cfg");
    for (const char* line :
         {"Mine=keep me\n", "RF0=new\n", "RF1=x\n", "RF2=y\n", "RF3=stale\n", "RF5=stale\n",
          "LineNumbers=1\n", "Indentation=4\n", "Font=LiberationMono.ttf,22\n", "Orient=0\n",
          "OpenLast=0\n", "EnableOutline=0\n"})
        EXPECT_THAT(cfg, HasSubstr(line));
    // Four entries end at RF3, so RF4 is not created. The old RF5 stays because keys past the end
    // of the list are not removed.
    EXPECT_THAT(cfg, Not(HasSubstr("RF4=")));
    // A second call has no store left and does nothing.
    saveSettings(editor());
    EXPECT_EQ(readFile("config/kesto.cfg"), cfg);
}

TEST_F(SettingsTest, FontSpecificationsNameTheFontAndItsSize) {
    start();
    struct Case {
        const char* name;
        int size;
        std::string spec;
    };
    // The ending is added when the name does not contain .ttf at all. It need not stand at the
    // end: my.ttf.fonts stays as it is. An empty name still gives a text, ".ttf,0".
    const Case cases[] = {
        {"LiberationMono", 22, "LiberationMono.ttf,22"},
        {"LiberationMono.ttf", 22, "LiberationMono.ttf,22"},
        {"my.ttf.fonts", 9, "my.ttf.fonts,9"},
        {"", 0, ".ttf,0"},
    };
    for (const Case& c : cases) {
        // The font's name is a writable pointer, so it points into a local copy that lives until
        // the call is done.
        std::string name = c.name;
        ifont f{};
        f.name = &name[0];
        f.size = c.size;
        EXPECT_EQ(fontSpec(&f), c.spec) << c.name;
    }
    EXPECT_EQ(fontSpec(nullptr), "");
}

TEST_F(SettingsTest, HostPathsComeFromTheEnvironment) {
    // The fixture points all three into the private folder.
    EXPECT_EQ(configPath(), path("config/kesto.cfg"));
    EXPECT_EQ(clipboardPath(), path("kestobuffer.txt"));
    EXPECT_FALSE(appPath().empty());

    // The flag keeps an unset variable apart from one set to empty text, which the value alone
    // could not do.
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name :
         {"KESTO_CONFIG", "KESTO_CLIPBOARD", "KESTO_APP", "XDG_CONFIG_HOME", "HOME"}) {
        const char* v = getenv(name);
        // The value is copied at once, since the pointer from getenv may no longer hold after the
        // variable is changed.
        saved.push_back({name, v ? v : "", v != nullptr});
    }
    // Unset or empty, the defaults: the XDG folder, the device's clipboard,
    // the running program.
    unsetenv("KESTO_CONFIG");
    setenv("KESTO_CLIPBOARD", "", 1);
    unsetenv("KESTO_APP");
    setenv("XDG_CONFIG_HOME", "/xdg", 1);
    EXPECT_EQ(configPath(), "/xdg/kesto/kesto.cfg");
    // A relative XDG value is ignored.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(configPath(), "/home/someone/.config/kesto/kesto.cfg");
    EXPECT_EQ(clipboardPath(), "/tmp/kestobuffer.txt");
    char self[4096];
    // readlink writes no terminating zero, so the text is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(appPath(), std::string(self, static_cast<size_t>(n)));
    // Other tests run in the same process and depend on these variables, so each one is set or
    // removed as it was found.
    for (const Saved& s : saved) {
        if (s.set)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
}

}  // namespace
