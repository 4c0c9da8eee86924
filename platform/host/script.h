// The headless front end: plays a session script as input on the virtual
// clock. The command language is documented in the README.
#ifndef KESTO_HOST_SCRIPT_H
#define KESTO_HOST_SCRIPT_H

#include <string>
#include <vector>

#include "loop.h"

namespace host {

// Carries out one command line (comments and blank lines do nothing).
// Returns false with the reason when it cannot be carried out.
bool runCommand(const std::string& line, std::string* err);

class ScriptFrontEnd : public FrontEnd {
public:
    // Reads the whole script; a file that cannot be read ends the process
    // with status 3 and "script:0: reason".
    explicit ScriptFrontEnd(const std::string& path);
    // Carries out the next command; on failure writes
    // "script:LINE: reason" to standard error and exits with status 3.
    bool step() override;

private:
    std::vector<std::string> lines_;
    size_t next_ = 0;
};

}  // namespace host

#endif
