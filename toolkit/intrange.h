// Pixel arithmetic is done in 64 bits where a long list could overflow an
// int; the result is brought back into the int range the platform draws in.
#ifndef KESTO_TOOLKIT_INTRANGE_H
#define KESTO_TOOLKIT_INTRANGE_H

#include <climits>
#include <cstdint>

// v held inside the int range.
inline int clampToInt(int64_t v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v); }

#endif
