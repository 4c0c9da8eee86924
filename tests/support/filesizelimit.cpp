#include "tests/support/filesizelimit.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

int exitStatusUnderFileSizeLimit(std::size_t bytes, const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        limit.rlim_cur = limit.rlim_max = bytes;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(255);
        // _exit: the child must not run the parent's exit handlers or
        // flush its buffers a second time.
        _exit(body());
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
