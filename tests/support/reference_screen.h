// Reference screenshots: what a person sees is compared with a recorded
// picture, pixel by pixel with a small tolerance (so that a change of
// antialiasing passes and a moved border does not).
//
// A mismatch writes NAME.actual.png and NAME.diff.png (differences black
// on a faint copy of the reference) under reference-diff/ in the build
// folder and names them. A missing reference fails; KESTO_RECORD=1 writes
// the references instead.
#ifndef KESTO_TESTS_SUPPORT_REFERENCE_SCREEN_H
#define KESTO_TESTS_SUPPORT_REFERENCE_SCREEN_H

#include <string>

// Empty when the glass matches the reference NAME.png in dir (a folder of
// the source tree, such as "tests/platform/reference"); else why, naming
// the files written.
std::string compareWithReference(const std::string& dir, const std::string& name);

#endif
