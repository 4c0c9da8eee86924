// The settings store: the input up to its first zero byte is the settings
// file as found; after it come up to eight key, zero byte, value, zero
// byte pairs that the editor writes before it saves.
//
// Beyond memory safety: after SaveConfig and a fresh OpenConfig every key
// written reads back as its last value, and every other key probed reads
// as it did before the save (or is absent as it was): nothing the store
// held is lost, and nothing written comes back changed.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/inkview.h"

namespace {

// The value of key in store, or none.
struct Value {
    bool present = false;
    std::string text;
    bool operator==(const Value& o) const { return present == o.present && text == o.text; }
};

Value valueOf(iconfig* store, const std::string& key) {
    const char* v = ReadString(store, key.c_str(), nullptr);
    return v ? Value{true, v} : Value{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::string file = in.until('\0');
    std::vector<std::pair<std::string, std::string>> writes;
    while (!in.empty() && writes.size() < 8) {
        std::string key = in.until('\0');
        writes.push_back({key, in.until('\0')});
    }
    std::string path = fuzz::at("kesto.cfg");
    fuzz::put("kesto.cfg", file);
    iconfig* store = OpenConfig(path.c_str(), nullptr);
    fuzz::check(store != nullptr, "a readable file opens");

    // Keys probed: the editor's own, those written, and the start of every
    // line of the file (what a parser would take for its key).
    std::vector<std::string> probes = {"Font", "Orient", "RF0", "RF9", "AutosaveInt", ""};
    for (const auto& w : writes) probes.push_back(w.first);
    for (size_t start = 0; start < file.size();) {
        size_t nl = file.find('\n', start);
        if (nl == std::string::npos) nl = file.size();
        std::string line = file.substr(start, nl - start);
        probes.push_back(line.substr(0, line.find('=')));
        start = nl + 1;
    }
    std::map<std::string, Value> expected;
    for (const std::string& k : probes) expected[k] = valueOf(store, k);
    for (const auto& w : writes) {
        WriteString(store, w.first.c_str(), w.second.c_str());
        expected[w.first] = Value{true, w.second};
    }
    for (const auto& e : expected)
        fuzz::check(valueOf(store, e.first) == e.second, "a value written reads back at once");
    fuzz::check(SaveConfig(store) == 1, "the store saves");
    CloseConfig(store);

    store = OpenConfig(path.c_str(), nullptr);
    fuzz::check(store != nullptr, "the saved file opens");
    for (const auto& e : expected)
        fuzz::check(valueOf(store, e.first) == e.second, "a value survives the save");
    CloseConfig(store);
    return 0;
}
