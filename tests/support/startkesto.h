// The whole editor started in process on a file, for the programs that
// drive it outside GoogleTest (random and killed sessions).
#ifndef KESTO_TESTS_SUPPORT_STARTKESTO_H
#define KESTO_TESTS_SUPPORT_STARTKESTO_H

#include <string>

#include "app/document/cmdline.h"
#include "app/kesto.h"
#include "app/state/editor.h"
#include "platform/host/emulator.h"

// Ends the editor there was (its journal with it), resets the platform and
// starts `kesto FILE`: the initialisation event and the first repaint.
inline void startKestoOn(const std::string& file) {
    resetKesto();
    emu::reset();
    std::string f = file;
    char program[] = "kesto";
    char* argv[] = {program, &f[0], nullptr};
    editor().commandLine = parseCommandLine(2, argv);
    emu::start(main_iv_handler);
}

#endif
