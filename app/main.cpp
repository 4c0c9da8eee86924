// The editor's executable: everything lives in the library, so tests run
// the same code in process.
#include "app/kesto.h"

int main(int argc, char** argv) { return kestoMain(argc, argv); }
