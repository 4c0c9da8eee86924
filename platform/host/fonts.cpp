/*
 * Finds the file behind a font name by searching an in-memory copy of fontconfig's scalable fonts.
 * The copy is built by the first look-up that needs it and then shared by the name search and the
 * name listing. Dropping it only clears a flag, so the cost of reading fontconfig again falls on
 * the next look-up. A name with a slash in it bypasses the list and is checked on disk alone.
 */
#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>

namespace host {

namespace {

struct FontFile {
    std::string path;
    std::string base;                   // file name without its extension
    std::vector<std::string> families;  // squeezed (see squeeze)
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    int width = FC_WIDTH_NORMAL;
};

// byBase holds positions in files, so it is filled only once files is sorted and free of
// duplicates; reordering or erasing entries afterwards would make it point at the wrong fonts.
struct FontList {
    bool loaded = false;
    std::vector<FontFile> files;           // sorted by path
    std::map<std::string, size_t> byBase;  // lower-case base name -> first file
};

FontList& fontList() {
    // Never destroyed: fonts may be looked up from atexit code.
    static FontList* list = new FontList;
    return *list;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Lower case without spaces: "Liberation Mono" and "LiberationMono" meet.
std::string squeeze(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // Only the last extension goes: "a.b.ttf" gives "a.b". A dot in first place is kept, so ".ttf"
    // does not become an empty name.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

int intOf(FcPattern* p, const char* object, int fallback) {
    int v = 0;
    return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : fallback;
}

void load(FontList& list) {
    // Set before the steps that can fail: after a failure the list stays empty and is not tried
    // again until forgetFontList.
    list.loaded = true;
    list.files.clear();
    list.byBase.clear();
    if (!FcInit()) return;
    // Everything needed is copied out of fontconfig, so it can be shut down at
    // exit; otherwise its caches read as leaks to the leak checker.
    static bool finiAtExit = std::atexit([] { FcFini(); }) == 0;
    (void)finiAtExit;
    std::unique_ptr<FcPattern, void (*)(FcPattern*)> pattern(
        FcPatternBuild(nullptr, FC_SCALABLE, FcTypeBool, FcTrue, nullptr), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, FC_SLANT, FC_WIDTH, nullptr),
        FcObjectSetDestroy);
    if (!pattern || !objects) return;
    std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> set(
        FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    if (!set) return;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* p = set->fonts[i];
        FcChar8* file = nullptr;
        // The first face of a collection stands for its file.
        if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
        if (intOf(p, FC_INDEX, 0) != 0) continue;
        FontFile f;
        f.path = reinterpret_cast<const char*>(file);
        f.base = baseName(f.path);
        FcChar8* family = nullptr;
        // A face may carry several family names; each is kept, so a look-up can match by whichever
        // one the caller uses.
        for (int k = 0; FcPatternGetString(p, FC_FAMILY, k, &family) == FcResultMatch; ++k)
            f.families.push_back(squeeze(reinterpret_cast<const char*>(family)));
        f.weight = intOf(p, FC_WEIGHT, FC_WEIGHT_REGULAR);
        f.slant = intOf(p, FC_SLANT, FC_SLANT_ROMAN);
        f.width = intOf(p, FC_WIDTH, FC_WIDTH_NORMAL);
        list.files.push_back(std::move(f));
    }
    // Sorted by path so that the same name always finds the same file.
    std::sort(list.files.begin(), list.files.end(),
              [](const FontFile& a, const FontFile& b) { return a.path < b.path; });
    // std::unique drops only neighbouring repeats, so this relies on the sort just above.
    list.files.erase(
        std::unique(list.files.begin(), list.files.end(),
                    [](const FontFile& a, const FontFile& b) { return a.path == b.path; }),
        list.files.end());
    // emplace leaves an existing key alone: when two folders hold a file of the same base name,
    // the path that sorts first wins.
    for (size_t i = 0; i < list.files.size(); ++i)
        list.byBase.emplace(lower(list.files[i].base), i);
}

FontList& loadedList() {
    FontList& list = fontList();
    if (!list.loaded) load(list);
    return list;
}

// stat follows links, so a link to a regular file passes while a folder does not.
bool isReadableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string fontFileFor(const std::string& name) {
    if (name.empty()) return "";
    if (name.find('/') != std::string::npos) return isReadableFile(name) ? name : "";

    FontList& list = loadedList();
    std::string key = lower(name);
    // The key is already in lower case, so "Foo.TTF" loses its extension too. At most one is
    // removed.
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
        if (endsWith(key, ext)) {
            key.erase(key.size() - std::char_traits<char>::length(ext));
            break;
        }
    }
    if (key.empty()) return "";
    // The exact base name goes first, so a file "foo" is preferred to "foo-regular".
    for (const std::string& candidate : {key, key + "-regular"}) {
        auto it = list.byBase.find(candidate);
        if (it != list.byBase.end()) return list.files[it->second].path;
    }

    // A family: its upright face of normal weight and width, else the nearest.
    std::string family = squeeze(key);
    const FontFile* best = nullptr;
    long bestScore = 0;
    for (const FontFile& f : list.files) {
        if (std::find(f.families.begin(), f.families.end(), family) == f.families.end()) continue;
        // Lower is nearer. An upright bold face of normal width scores 200 - 80 = 120, an italic
        // of regular weight 1000, so slant outweighs the usual differences in weight and width.
        long score = std::labs(f.weight - FC_WEIGHT_REGULAR) +
                     std::labs(f.width - FC_WIDTH_NORMAL) + (f.slant == FC_SLANT_ROMAN ? 0 : 1000);
        // Strictly less, so equal scores keep the face whose path sorts first.
        if (!best || score < bestScore) {
            best = &f;
            bestScore = score;
        }
    }
    return best ? best->path : "";
}

std::vector<std::string> fontNames() {
    std::vector<std::string> names;
    for (const FontFile& f : loadedList().files) {
        std::string n = f.base;
        // 8 is the length of "-regular". Only a copy is lowered for the test, so the listed name
        // keeps its own case.
        if (endsWith(lower(n), "-regular")) n.erase(n.size() - 8);
        if (!n.empty()) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void forgetFontList() { fontList().loaded = false; }

}  // namespace host
