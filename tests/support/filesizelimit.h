// Runs a piece of a test under a file size limit, as a full disk would
// stop a write part-way: in a child process, so that the limit (and the
// SIGXFSZ it would raise, ignored there) stays out of the test runner.
#ifndef KESTO_TESTS_SUPPORT_FILESIZELIMIT_H
#define KESTO_TESTS_SUPPORT_FILESIZELIMIT_H

#include <cstddef>
#include <functional>

// body's return value as the child's exit status (0 to 255), or -1 when the
// child did not exit normally.
int exitStatusUnderFileSizeLimit(std::size_t bytes, const std::function<int()>& body);

#endif
