/*
 * Gives each test its own temporary folder, environment and emulator state, and takes them down
 * again afterwards. SetUp creates the folder, remembers the old values of the variables it
 * replaces and resets the emulator; TearDown undoes this from dir_ and savedEnv_. The file helpers
 * resolve names inside that folder, and the pixel helpers compare the host screen's frame buffer
 * with its display.
 */
#include "tests/support/headless.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/host/screen.h"

namespace {

const char* const kPrivateVars[][2] = {
    {"KESTO_CONFIG", "config/kesto.cfg"},
    {"KESTO_CLIPBOARD", "kestobuffer.txt"},
    {"KESTO_APP", "bin/kesto.app"},
    {"KESTO_STATE", "state"},
};

}  // namespace

void HeadlessTest::SetUp() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kesto-test-XXXXXX";
    ASSERT_NE(mkdtemp(&tmpl[0]), nullptr) << "cannot make a folder from " << tmpl;
    // mkdtemp has replaced the X's in tmpl in place. dir_ is set only after it succeeds, so a
    // failed SetUp leaves dir_ empty and TearDown removes nothing.
    dir_ = tmpl;
    for (const auto& v : kPrivateVars) {
        const char* old = std::getenv(v[0]);
        // The flag keeps an unset variable apart from one set to an empty string; TearDown unsets
        // the first and restores the second.
        savedEnv_.push_back({v[0], {old != nullptr, old ? old : ""}});
        setenv(v[0], path(v[1]).c_str(), 1);
    }
    emu::reset();
}

void HeadlessTest::TearDown() {
    // Nothing of this test (an open UI, a timer, a handler) reaches tests
    // that do not start from this fixture.
    emu::reset();
    for (const auto& v : savedEnv_) {
        if (v.second.first) {
            setenv(v.first.c_str(), v.second.second.c_str(), 1);
        } else {
            unsetenv(v.first.c_str());
        }
    }
    savedEnv_.clear();
    if (dir_.empty()) return;
    // Make every folder writable again first: a test may have locked one.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // The chmod comes before the increment that descends into the folder, so a locked one can
        // be entered. Links are skipped because chmod would follow them, perhaps out of the
        // private folder.
        if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0755);
    }
    chmod(dir_.c_str(), 0755);
    std::filesystem::remove_all(dir_, ec);
    EXPECT_FALSE(ec) << "cannot remove " << dir_ << ": " << ec.message();
}

void HeadlessTest::writeFile(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = path(name);
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << "cannot write " << p;
}

std::string HeadlessTest::readFile(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool HeadlessTest::fileExists(const std::string& name) const {
    struct stat st;
    return stat(path(name).c_str(), &st) == 0;
}

std::vector<std::string> HeadlessTest::folderEntries(const std::string& name) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(path(name), ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> HeadlessTest::traceSince(size_t mark) {
    const std::vector<std::string>& t = emu::trace();
    // Also covers a trace that was cleared and is now shorter than the mark, where begin() + mark
    // would pass the end.
    if (mark >= t.size()) return {};
    return std::vector<std::string>(t.begin() + static_cast<long>(mark), t.end());
}

namespace {

int framePixelsOffTheGlass() {
    const host::Screen& s = host::Screen::get();
    size_t n = static_cast<size_t>(s.width()) * static_cast<size_t>(s.height());
    int differ = 0;
    for (size_t i = 0; i < n; ++i) differ += s.frame()[i] != s.display()[i];
    return differ;
}

}  // namespace

int HeadlessTest::unshownPixels() { return framePixelsOffTheGlass(); }

int HeadlessTest::stalePixels(const std::function<void()>& drawAll) {
    host::Screen& s = host::Screen::get();
    std::vector<uint8_t> kept = s.save(s.bounds());
    drawAll();
    // The count must come between drawAll and restore, while the frame buffer holds the fresh
    // drawing.
    int differ = framePixelsOffTheGlass();
    s.restore(s.bounds(), kept);
    return differ;
}
