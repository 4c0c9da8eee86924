// Reference screenshots of the platform's own UIs: what a person sees is
// compared with a recorded picture, pixel by pixel with a small tolerance
// (so that a change of antialiasing passes and a moved border does not).
//
// A mismatch writes NAME.actual.png and NAME.diff.png (differences black
// on a faint copy of the reference) under reference-diff/ in the build
// folder and names them. A missing reference fails; KESTO_RECORD=1 writes
// the references instead (to tests/platform/reference/).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/png.h"
#include "platform/inkview.h"
#include "tests/platform/ui_test_util.h"
#include "tests/support/headless.h"

namespace {

// Grey levels may differ this much (antialiasing, rounding) and still match.
constexpr int kTolerance = 24;

std::string referenceDir() { return std::string(KESTO_SOURCE_DIR) + "/tests/platform/reference"; }
std::string diffDir() { return std::string(KESTO_BINARY_DIR) + "/reference-diff"; }

bool recording() {
    const char* r = std::getenv("KESTO_RECORD");
    return r && *r && std::strcmp(r, "0") != 0;
}

// Empty when the glass matches reference NAME; else why, naming the files written.
std::string compareWithReference(const std::string& name) {
    std::string ref = referenceDir() + "/" + name + ".png";
    uitest::Pixels actual = uitest::glass();
    int w = ScreenWidth(), h = ScreenHeight();
    if (recording()) {
        mkdir(referenceDir().c_str(), 0755);
        if (!host::writeGreyPng(ref, actual.data(), w, h)) return "cannot record " + ref;
        std::printf("recorded %s\n", ref.c_str());
        return "";
    }
    std::vector<uint8_t> expected;
    int rw = 0, rh = 0;
    if (!host::readGreyPng(ref, &expected, &rw, &rh))
        return "no reference " + ref + " (run with KESTO_RECORD=1 to record it)";

    mkdir(diffDir().c_str(), 0755);
    std::string actualFile = diffDir() + "/" + name + ".actual.png";
    if (rw != w || rh != h) {
        host::writeGreyPng(actualFile, actual.data(), w, h);
        return "the screen is " + std::to_string(w) + "x" + std::to_string(h) + ", the reference " +
               std::to_string(rw) + "x" + std::to_string(rh) + "; wrote " + actualFile;
    }
    std::vector<uint8_t> diff(actual.size());
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < actual.size(); ++i) {
        int d = std::abs(static_cast<int>(actual[i]) - static_cast<int>(expected[i]));
        worst = std::max(worst, d);
        bool off = d > kTolerance;
        differing += off;
        diff[i] = off ? 0 : static_cast<uint8_t>(192 + expected[i] / 4);
    }
    if (differing == 0) return "";
    std::string diffFile = diffDir() + "/" + name + ".diff.png";
    host::writeGreyPng(actualFile, actual.data(), w, h);
    host::writeGreyPng(diffFile, diff.data(), w, h);
    return std::to_string(differing) + " pixel(s) differ from " + ref + " by more than " +
           std::to_string(kTolerance) + " (worst " + std::to_string(worst) + "); see " + diffFile +
           " and " + actualFile;
}

char* t(const char* s) { return const_cast<char*>(s); }

imenu viewMenu[] = {
    {ITEM_BULLET, 20, t("Line numbers"), nullptr},
    {ITEM_ACTIVE, 21, t("Font..."), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
};
imenu menu[] = {
    // clang-format off: one record a line, as the menu shows them
    {ITEM_HEADER, 0, t("Kesto"), nullptr},
    {ITEM_ACTIVE, 6, t("Edit Line"), nullptr},
    {ITEM_INACTIVE, 11, t("Undo"), nullptr},
    {ITEM_SEPARATOR, 0, nullptr, nullptr},
    {ITEM_SUBMENU, 0, t("View"), viewMenu},
    {ITEM_BULLET, 15, t("Outline mode"), nullptr},
    {ITEM_ACTIVE, 5, t("Quit"), nullptr},
    {ITEM_END, 0, nullptr, nullptr},
    // clang-format on
};
char kbdText[64];

void noMenu(int) {}
void noKeyboard(char*) {}

struct Screen {
    const char* name;
    std::function<void()> show;
};

using ReferenceScreens = HeadlessTest;

TEST_F(ReferenceScreens, PlatformUisLookAsRecorded) {
    const Screen screens[] = {
        {"menu",
         [] {
             OpenMenu(menu, 0, 40, 60, noMenu);
             emu::key(KEY_DOWN);  // the highlight on the second selectable entry
         }},
        {"keyboard",
         [] {
             std::strcpy(kbdText, "Hello, world");
             OpenKeyboard("Edit", kbdText, sizeof kbdText, 0, noKeyboard);
         }},
        {"message",
         [] {
             Message(ICON_ERROR, "Error",
                     "Can't open file:/mnt/ext1/notes.txt\nThe folder cannot be read.", 50000);
         }},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        emu::reset();
        uitest::paintBackdrop();
        s.show();
        EXPECT_EQ(compareWithReference(s.name), "");
    }
}

}  // namespace
