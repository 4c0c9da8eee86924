// What the fuzz targets that run the editor share: a scratch folder of
// their own, which is the working folder and holds every path the program
// writes (settings, clipboard, state), removed when the run ends; files
// written whole; and the editor started headless on a document.
#ifndef KESTO_FUZZ_SUPPORT_H
#define KESTO_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Makes the scratch folder (once), points KESTO_CONFIG, KESTO_CLIPBOARD,
// KESTO_APP and KESTO_STATE into it and changes into it. Its path.
const std::string& scratch();
// scratch() + "/" + name.
std::string at(const std::string& name);
// Writes bytes to the scratch file name, replacing it; aborts when it
// cannot, as nothing the target checks would mean anything then.
void put(const std::string& name, const std::string& bytes);
// The scratch file name's bytes, "" when it cannot be read.
std::string get(const std::string& name);
// The editor, ended and started afresh on the scratch file doc.txt
// holding bytes, with the screen reset.
void startEditor(const std::string& bytes);
// Aborts with what when ok is false: a finding, not a crash of the code.
void check(bool ok, const char* what);

// Takes the input apart: a byte, a number, or bytes up to a separator.
class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    uint8_t byte() { return p_ < end_ ? *p_++ : 0; }
    // The bytes up to sep (dropped) or to the end.
    std::string until(char sep);
    // Every byte left.
    std::string rest() {
        std::string out(reinterpret_cast<const char*>(p_), static_cast<size_t>(end_ - p_));
        p_ = end_;
        return out;
    }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

}  // namespace fuzz

#endif
