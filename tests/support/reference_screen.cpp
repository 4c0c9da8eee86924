/*
 * Compares the host screen's display with a stored grey PNG and returns an empty string for a
 * match or a message for a failure. In recording mode it overwrites the reference and compares
 * nothing. Otherwise a size mismatch ends the comparison early, and a pixel mismatch saves the
 * screen and a difference picture for inspection.
 */
#include "tests/support/reference_screen.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/host/png.h"
#include "platform/host/screen.h"

namespace {

// Grey levels may differ this much (antialiasing, rounding) and still match.
constexpr int kTolerance = 24;

std::string diffDir() { return std::string(KESTO_BINARY_DIR) + "/reference-diff"; }

// Unset, empty and "0" mean off; any other value, even "no", turns recording on.
bool recording() {
    const char* r = std::getenv("KESTO_RECORD");
    return r && *r && std::strcmp(r, "0") != 0;
}

}  // namespace

std::string compareWithReference(const std::string& dir, const std::string& name) {
    std::string refDir = std::string(KESTO_SOURCE_DIR) + "/" + dir;
    std::string ref = refDir + "/" + name + ".png";
    const host::Screen& screen = host::Screen::get();
    int w = screen.width(), h = screen.height();
    std::vector<uint8_t> actual(screen.display(), screen.display() + static_cast<size_t>(w) * h);
    if (recording()) {
        mkdir(refDir.c_str(), 0755);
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
    // The pixel loop indexes both pictures with one counter, so unequal sizes must return before
    // it.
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
        // A difference of 24 still passes and 25 counts.
        bool off = d > kTolerance;
        differing += off;
        // The reference is squeezed into 192 to 255 (0 gives 192, 255 gives 192 + 63), so it stays
        // light beside the black of a differing pixel.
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
