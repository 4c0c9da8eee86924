// Faults injected into the C library calls of the code under test, in
// process: this file's read, pwrite, fchmod, fsync, lstat, flock, llistxattr,
// lgetxattr and operator new (new[] too) stand in
// front of the C library's for the whole test executable that uses them
// (as a preload shim would, which AddressSanitizer does not allow beside
// it) and pass every call on until a test arms a fault.
#ifndef KESTO_TESTS_SUPPORT_FAULTS_H
#define KESTO_TESTS_SUPPORT_FAULTS_H

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace faults {

// Reads of the file at path fail with EIO from byte offset bytes on: a
// read that starts before it gets the bytes up to there, the next fails.
void failReadsAt(const std::string& path, off_t bytes);
// pwrite to the file at path fails with EFBIG from byte offset bytes on.
void failWritesAt(const std::string& path, off_t bytes);
// The same, but only the first pwrite it fails: later ones go through.
void failWritesOnceAt(const std::string& path, off_t bytes);
// The next fchmod fails with error.
void failNextFchmod(int error);
// The next fsync of a folder fails with error.
void failNextFolderSync(int error);
// After skip lstat calls on path (by name), the next fails with error.
void failLstat(const std::string& path, int error, int skip);
// The next flock fails with error.
void failNextFlock(int error);
// The next llistxattr, or the next lgetxattr, fails with error.
void failNextAttributeList(int error);
void failNextAttributeRead(int error);
// After skip allocations of at least bytes, the next one throws
// std::bad_alloc; later ones succeed.
void failAllocation(std::size_t bytes, int skip);
// Whether the armed allocation fault has fired.
bool allocationFailed();
// Disarms every fault.
void clear();

}  // namespace faults

#endif
