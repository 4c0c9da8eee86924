// The fixture every emulator-driven test starts from: a fresh headless
// screen and loop, and a private folder for the files a test writes, with
// the program's paths (configuration, clipboard, second editor, state)
// pointed into it so that tests run in parallel and leave nothing behind.
#ifndef KESTO_TESTS_SUPPORT_HEADLESS_H
#define KESTO_TESTS_SUPPORT_HEADLESS_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/emulator.h"

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The private folder, and a path inside it.
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    // Whole files, as bytes; readFile gives "" for a file that cannot be read.
    void writeFile(const std::string& name, const std::string& bytes) const;
    std::string readFile(const std::string& name) const;
    bool fileExists(const std::string& name) const;
    // The names in a folder of the private folder ("" for itself), sorted;
    // none when it cannot be read.
    std::vector<std::string> folderEntries(const std::string& name = "") const;

    // Pixels of the frame buffer that differ from the glass: drawn, but not
    // yet shown by any update.
    static int unshownPixels();
    // Pixels of the glass that differ from what drawAll draws into the
    // frame buffer now: what the glass shows that a full repaint would
    // change. The frame buffer is put back afterwards.
    static int stalePixels(const std::function<void()>& drawAll);

    // A mark in the trace, and the lines written after it.
    static size_t traceMark() { return emu::trace().size(); }
    static std::vector<std::string> traceSince(size_t mark);

private:
    std::string dir_;
    std::vector<std::pair<std::string, std::pair<bool, std::string>>> savedEnv_;
};

#endif
