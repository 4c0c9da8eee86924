// The session-script language, played against the editor: the input up to
// its first zero byte is the document, each line after it one command
// (at most 64). A command that cannot be carried out is skipped, as the
// next one may still be. "shot" (which writes an image where it is told)
// and the menu's Quit (which ends the process) are left out.
//
// Refuses to run as root: the file chooser can save anywhere the user
// may, so a run belongs to an unprivileged user in a folder of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/host/emulator.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (geteuid() == 0) {
        std::fprintf(stderr,
                     "fuzz_script: run it as an unprivileged user "
                     "(setpriv --reuid=nobody --regid=nogroup --clear-groups)\n");
        std::exit(1);
    }
    fuzz::scratch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::string doc = in.until('\0');
    fuzz::startEditor(doc);
    for (int n = 0; n < 64 && !in.empty(); ++n) {
        std::string line = in.until('\n');
        size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && line.compare(start, 4, "shot") == 0) continue;
        if (line.find("Quit") != std::string::npos) continue;
        std::string err;
        emu::command(line, &err);
    }
    return 0;
}
