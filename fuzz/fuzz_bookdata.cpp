// Book data files and BOOK: links: the input up to its first zero byte is
// the data file the reader left (none when the input has no zero byte),
// the rest is the link's text after "BOOK:".
//
// Beyond memory safety: following the link writes the page index, little
// endian, at byte 4 of an existing data file and changes no other byte; a
// new book gets a data file of eight zero bytes; the reader is then told
// the index just written.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/commands/links.h"
#include "fuzz/fuzz_support.h"
#include "platform/host/emulator.h"
#include "platform/inkview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    bool existing = std::find(data, data + size, 0) != data + size;
    std::string old = existing ? in.until('\0') : "";
    std::string text = in.rest();
    // The link's text is a C string where the editor takes it.
    if (text.find('\0') != std::string::npos) return 0;
    LinkTarget link = parseLink(text);
    if (link.path.empty()) return 0;
    fuzz::scratch();
    emu::reset();
    const char* named = GetAssociatedFile(link.path.c_str(), 0);
    fuzz::check(named != nullptr, "a book has a data file");
    std::string file = named;
    fuzz::check(file.compare(0, fuzz::scratch().size(), fuzz::scratch()) == 0,
                "in the state folder");
    unlink(file.c_str());
    if (existing) {
        fuzz::put(file.substr(fuzz::scratch().size() + 1), old);
    }
    openBookLink(text.c_str());

    std::string now = fuzz::get(file.substr(fuzz::scratch().size() + 1));
    uint32_t index = static_cast<uint32_t>(bookPageIndex(link));
    std::string page;
    for (int k = 0; k < 4; ++k) page += static_cast<char>(index >> (8 * k) & 0xFF);
    if (existing) {
        std::string want = old;
        if (want.size() < 8) want.resize(8, '\0');
        want.replace(4, 4, page);
        fuzz::check(now == want, "only the page's bytes change");
    } else {
        fuzz::check(now == std::string(8, '\0'), "a new book's file is eight zero bytes");
    }
    int32_t told = 0;
    if (existing) {
        uint32_t u = 0;
        for (int k = 0; k < 4; ++k) u |= uint32_t{static_cast<uint8_t>(now[4 + k])} << (8 * k);
        told = static_cast<int32_t>(u);
    }
    const std::string& last = emu::trace().back();
    fuzz::check(last.find("\\npage " + std::to_string(told) + "\" 5000") != std::string::npos,
                "the reader is told the page");
    return 0;
}
