// The editor's command line: [-l line] [-f file] [-s] [file].
#ifndef KESTO_APP_DOCUMENT_CMDLINE_H
#define KESTO_APP_DOCUMENT_CMDLINE_H

struct CommandLine {
    const char* startFile = nullptr;  // points into argv, or none
    int startLine = 0;                // 1-based; 0 places no cursor
    bool startSelectMode = false;
};

// A single argument is always the file name, even when it starts with a
// dash; otherwise options are read left to right and the last argument
// names the file when nothing else did.
CommandLine parseCommandLine(int argc, char** argv);

// Decimal value at the start of s (leading blanks and a sign allowed;
// reading stops at the first non-digit; no digits give 0), clamped to the
// range of int.
int leadingInt(const char* s);

#endif
