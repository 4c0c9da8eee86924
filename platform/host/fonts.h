// Font names to font files, through fontconfig's list of scalable fonts.
#ifndef KESTO_HOST_FONTS_H
#define KESTO_HOST_FONTS_H

#include <string>
#include <vector>

namespace host {

// The file behind a font name, or "" when none fits. Tried in order: a path
// to an existing file; a file base name, with or without ".ttf"/".otf" and
// with or without "-Regular" (case does not matter); a family name, spaces
// optional ("Liberation Mono", "LiberationMono"), which picks the family's
// upright face of normal weight.
std::string fontFileFor(const std::string& name);

// The base names of every font file fontconfig knows, "-Regular" dropped,
// sorted (see availableFonts in text.h).
std::vector<std::string> fontNames();

// Reads fontconfig's list again on the next look-up.
void forgetFontList();

}  // namespace host

#endif
