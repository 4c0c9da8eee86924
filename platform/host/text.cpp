// Fonts, glyphs and the one line breaker behind DrawTextRect, TextRectHeight,
// StringWidth and CharWidth.
//
// Lifetime: a handle OpenFont gives out lives until the process ends, and
// CloseFont keeps it valid: the toolkit opens its shared fonts once and
// keeps them, and a second OpenFont of the same name and size returns the
// same handle, so nothing leaks however often a font is opened. Faces and
// glyph caches belong to (file, size, antialiasing) and are shared by every
// handle that resolves to them; resetFonts drops them, and a handle finds
// its face again on its next use.
//
// Sizes: a font of size N has an em of N pixels, as on the device, and a
// line height of the face's line spacing at N pixels.
//
// Layout rules, shared by drawing and measuring:
// - text is UTF-8; a byte that does not start a valid sequence is one U+FFFD
//   (the font's .notdef when it has none), and only the terminating NUL ends
//   the text; a character the font lacks is its .notdef;
// - a tab is a space; lines wrap after spaces, and the spaces at a wrap point
//   hang past the edge without counting toward the width; a word wider than
//   the line breaks between characters; every line holds at least one
//   character besides spaces, so even a width of 0 makes progress;
// - "\n" ends a line; the empty string, and the text after a final "\n",
//   are one empty line, so an empty list row still has a row's height;
// - the width used for alignment leaves out a line's trailing spaces;
// - advances are the hinted advances rounded to pixels, without kerning,
//   so that a line measures the same however it was split;
// - DrawTextRect lays out only the whole lines its rectangle holds (at least
//   one): the last of them keeps the rest of its text up to the next "\n"
//   unbroken, clipped at the rectangle's edge, and starts at the left edge
//   whatever the alignment when it is wider than the rectangle, so that a
//   text too long for its box shows its beginning on the box's own lines.
//   TextRectHeight is the height that holds every line, so a box that tall
//   shows them all.
// StringWidth is the sum of the advances of the whole string on one line,
// line ends counting nothing (trailing spaces count: a caret goes after them).
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "drawargs.h"
#include "fonts.h"
#include "screen.h"
#include "trace.h"

namespace host {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr uint32_t kFlatChars = 0x10000;

struct Glyph {
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> alpha;  // coverage, w * h, top row first
};

struct CharInfo {
    int32_t glyph = -1;  // -1: not looked up yet
    int32_t advance = 0;
};

// One FreeType face at one pixel size, with its caches.
class Face {
public:
    Face(FT_Face ft, int size, bool aa) : ft_(ft), aa_(aa) {
        const FT_Size_Metrics& m = ft->size->metrics;
        int hintedHeight = static_cast<int>((m.height + 32) >> 6);
        int hintedAscender = static_cast<int>((m.ascender + 32) >> 6);
        // The unhinted line spacing, rounded once: hinting may round the
        // ascender and descender apart and add a pixel. The glyphs sit in
        // the middle of what differs.
        height = ft->units_per_EM > 0
                     ? static_cast<int>(
                           std::lround(static_cast<double>(ft->height) * size / ft->units_per_EM))
                     : hintedHeight;
        if (height <= 0) height = hintedHeight > 0 ? hintedHeight : size;
        ascender = hintedAscender + (height - hintedHeight) / 2;
        glyphs_.resize(ft->num_glyphs > 0 ? static_cast<size_t>(ft->num_glyphs) : 1);
        for (unsigned c = 1; c < 0x80; ++c) ascii_[c] = info(c == '\t' ? ' ' : c).advance;
    }
    ~Face() { FT_Done_Face(ft_); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    FT_Face ft() const { return ft_; }

    // The advance of a byte below 0x80 as text shows it (a tab as a space),
    // looked up once: the line breaker's hot loop reads only this.
    int asciiAdvance(unsigned c) const { return ascii_[c]; }
    const int32_t* asciiAdvances() const { return ascii_.data(); }

    const CharInfo& info(uint32_t cp) {
        if (cp < kFlatChars) {
            std::unique_ptr<CharInfo[]>& page = pages_[cp >> 8];
            if (!page) page.reset(new CharInfo[256]);
            CharInfo& ci = page[cp & 0xFF];
            if (ci.glyph < 0) ci = lookUp(cp);
            return ci;
        }
        auto it = wide_.find(cp);
        if (it == wide_.end()) it = wide_.emplace(cp, lookUp(cp)).first;
        return it->second;
    }

    const Glyph& glyph(int32_t index) {
        if (index < 0 || static_cast<size_t>(index) >= glyphs_.size()) index = 0;
        std::unique_ptr<Glyph>& g = glyphs_[index];
        if (!g) g = render(index);
        return *g;
    }

    int height = 0;
    int ascender = 0;

private:
    FT_Int32 loadFlags() const { return aa_ ? FT_LOAD_DEFAULT : FT_LOAD_TARGET_MONO; }

    CharInfo lookUp(uint32_t cp) {
        CharInfo ci;
        ci.glyph = static_cast<int32_t>(FT_Get_Char_Index(ft_, cp));
        if (FT_Load_Glyph(ft_, ci.glyph, loadFlags()) == 0)
            ci.advance = static_cast<int32_t>((ft_->glyph->advance.x + 32) >> 6);
        return ci;
    }

    std::unique_ptr<Glyph> render(int32_t index) {
        auto g = std::make_unique<Glyph>();
        if (FT_Load_Glyph(ft_, index, loadFlags()) != 0) return g;
        FT_GlyphSlot slot = ft_->glyph;
        if (FT_Render_Glyph(slot, aa_ ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return g;
        const FT_Bitmap& bm = slot->bitmap;
        g->left = slot->bitmap_left;
        g->top = slot->bitmap_top;
        g->w = static_cast<int>(bm.width);
        g->h = static_cast<int>(bm.rows);
        g->alpha.assign(static_cast<size_t>(g->w) * g->h, 0);
        for (int r = 0; r < g->h; ++r) {
            const unsigned char* row =
                bm.pitch >= 0 ? bm.buffer + r * bm.pitch : bm.buffer + (g->h - 1 - r) * -bm.pitch;
            uint8_t* out = &g->alpha[static_cast<size_t>(r) * g->w];
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                for (int c = 0; c < g->w; ++c) out[c] = (row[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                std::memcpy(out, row, g->w);
            }
        }
        return g;
    }

    FT_Face ft_;
    bool aa_;
    // The characters below kFlatChars by pages of 256, made as a text
    // first needs one: most texts use a page or two.
    std::array<std::unique_ptr<CharInfo[]>, kFlatChars / 256> pages_;
    std::unordered_map<uint32_t, CharInfo> wide_;
    std::vector<std::unique_ptr<Glyph>> glyphs_;  // by glyph index
    std::array<int32_t, 0x80> ascii_{};
};

// What the line breaker does with a byte.
enum ByteKind : uint8_t { kPlain, kSpace, kEnd, kMultibyte };

constexpr std::array<ByteKind, 256> byteKinds() {
    std::array<ByteKind, 256> k{};
    for (int c = 0; c < 256; ++c) k[c] = c >= 0x80 ? kMultibyte : kPlain;
    k[0] = k['\n'] = kEnd;
    k[' '] = k['\t'] = kSpace;
    return k;
}
constexpr std::array<ByteKind, 256> kByteKinds = byteKinds();

// What a handle's fdata points at: enough to find its face again.
struct FontData {
    std::string file;
    int size = 0;
    bool aa = true;
    Face* face = nullptr;
    unsigned generation = 0;
};

struct Registry {
    FT_Library ft = nullptr;
    // Bumped by resetFonts; a handle whose face is of an older one looks again.
    unsigned generation = 1;
    std::map<std::tuple<std::string, int, bool>, std::unique_ptr<Face>> faces;
    std::map<std::tuple<std::string, int, bool>, ifont*> handles;  // by the name as given
    std::unordered_set<const ifont*> issued;
    TextState state;
    ifont* fallback = nullptr;
    unsigned fallbackGeneration = 0;
};

Registry& registry() {
    // Never destroyed: handles stay valid until the process ends.
    static Registry* r = [] {
        auto* reg = new Registry;
        if (FT_Init_FreeType(&reg->ft) != 0) reg->ft = nullptr;
        return reg;
    }();
    return *r;
}

// A missing face is remembered too, so a bad file is not opened again and again.
Face* faceFor(const std::string& file, int size, bool aa) {
    Registry& reg = registry();
    auto key = std::make_tuple(file, size, aa);
    auto it = reg.faces.find(key);
    if (it != reg.faces.end()) return it->second.get();
    std::unique_ptr<Face> face;
    FT_Face ft = nullptr;
    if (reg.ft && FT_New_Face(reg.ft, file.c_str(), 0, &ft) == 0) {
        FT_Select_Charmap(ft, FT_ENCODING_UNICODE);
        if (FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(size)) == 0)
            face = std::make_unique<Face>(ft, size, aa);
        else
            FT_Done_Face(ft);
    }
    Face* raw = face.get();
    reg.faces.emplace(key, std::move(face));
    return raw;
}

Face* faceOf(const ifont* f) {
    if (!f) return nullptr;
    Registry& reg = registry();
    auto* d = static_cast<FontData*>(f->fdata);
    if (d->generation != reg.generation) {
        d->face = faceFor(d->file, d->size, d->aa);
        d->generation = reg.generation;
    }
    return d->face;
}

bool issued(const ifont* f) { return f && registry().issued.count(f); }

// The font text uses: the one set, else a default so that nothing fails.
ifont* currentFont() {
    Registry& reg = registry();
    if (reg.state.font) return reg.state.font;
    if (reg.fallbackGeneration != reg.generation) {
        reg.fallbackGeneration = reg.generation;
        reg.fallback = OpenFont("LiberationSans", 20, 1);
        if (!reg.fallback) {
            for (const std::string& name : fontNames()) {
                if ((reg.fallback = OpenFont(name.c_str(), 20, 1))) break;
            }
        }
    }
    return reg.fallback;
}

Face* currentFace() { return faceOf(currentFont()); }

// One code point from p, which moves past it.
inline uint32_t nextChar(const unsigned char*& p) {
    unsigned c = *p;
    if (c < 0x80) {
        ++p;
        return c == '\t' ? ' ' : c;
    }
    // Two-byte sequences (Cyrillic, Greek, accents) are most of the rest.
    if (c >= 0xC2 && c < 0xE0 && (p[1] & 0xC0) == 0x80) {
        uint32_t cp = ((c & 0x1Fu) << 6) | (p[1] & 0x3Fu);
        p += 2;
        return cp;
    }
    // Never look past the terminating NUL.
    int avail = 1;
    while (avail < 4 && p[avail]) ++avail;
    utf8proc_int32_t cp = -1;
    utf8proc_ssize_t n = utf8proc_iterate(p, avail, &cp);
    if (n <= 0 || cp < 0) {
        ++p;
        return kReplacement;
    }
    p += n;
    return static_cast<uint32_t>(cp);
}

// Lays s out in lines no wider than width and calls onLine(begin, end, w)
// for each, in order: [begin, end) are its bytes (trailing spaces included,
// the line end not), w its width without trailing spaces. Line maxLines is
// the last: it runs unbroken to the next line end, however wide. onLine
// returns false to stop.
template <class OnLine>
void breakLines(Face& face, const char* s, int width, OnLine&& onLine,
                int64_t maxLines = INT64_MAX) {
    static const char empty[] = "";
    const auto* p = reinterpret_cast<const unsigned char*>(s ? s : empty);
    const int32_t* ascii = face.asciiAdvances();
    for (int64_t line = 1;; ++line) {
        const bool last = line >= maxLines;
        const unsigned char* begin = p;
        const unsigned char* end = nullptr;
        const unsigned char* next = nullptr;  // start of the next line; null: none
        int64_t x = 0, content = 0;
        bool hasContent = false;
        const unsigned char* breakAt = nullptr;
        int64_t breakWidth = 0;
        int64_t lineWidth = 0;
        // The last line never wraps.
        const int64_t limit = last ? INT64_MAX : width;
        for (;;) {
            const unsigned c = *p;
            const ByteKind kind = kByteKinds[c];
            int64_t advance;
            const unsigned char* q;
            if (kind == kPlain) {
                advance = ascii[c];
                q = p + 1;
            } else if (kind == kSpace) {
                x += ascii[c];
                ++p;
                if (hasContent) {
                    breakAt = p;
                    breakWidth = content;
                }
                continue;
            } else if (kind == kEnd) {
                end = p;
                lineWidth = content;
                next = c ? p + 1 : nullptr;
                break;
            } else {
                q = p;
                advance = face.info(nextChar(q)).advance;
            }
            if (x + advance > limit && hasContent) {
                end = next = breakAt ? breakAt : p;
                lineWidth = breakAt ? breakWidth : content;
                break;
            }
            x += advance;
            content = x;
            hasContent = true;
            p = q;
        }
        int w = lineWidth > INT_MAX ? INT_MAX : static_cast<int>(lineWidth);
        if (!onLine(reinterpret_cast<const char*>(begin), reinterpret_cast<const char*>(end), w))
            return;
        if (!next || last) return;
        p = next;
    }
}

int64_t countLines(Face& face, const char* s, int width, int64_t maxLines = INT64_MAX) {
    int64_t n = 0;
    breakLines(
        face, s, width,
        [&](const char*, const char*, int) {
            ++n;
            return true;
        },
        maxLines);
    return n;
}

int clampInt(int64_t v) {
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Draws the bytes [begin, end) from pen position x on the given baseline,
// inside area, which lies within the screen's clip. Pixels are mixed straight
// into the frame (as Screen::blend would), since this is the hot loop of
// every list repaint.
void drawRun(Face& face, const char* begin, const char* end, int64_t x, int64_t baseline,
             const Rect& area, uint8_t grey) {
    Screen& screen = Screen::get();
    uint8_t* frame = screen.frame();
    const int64_t stride = screen.width();
    const auto* p = reinterpret_cast<const unsigned char*>(begin);
    const auto* stop = reinterpret_cast<const unsigned char*>(end);
    // Glyphs reach at most about a line height past their pen position.
    const int64_t margin = 2 * static_cast<int64_t>(face.height) + 2;
    const int64_t areaRight = static_cast<int64_t>(area.x) + area.w;
    const int64_t areaBottom = static_cast<int64_t>(area.y) + area.h;
    while (p < stop) {
        uint32_t cp = nextChar(p);
        const CharInfo& ci = face.info(cp);
        if (x > areaRight + margin) break;
        if (cp != ' ' && x + margin >= area.x) {
            const Glyph& g = face.glyph(ci.glyph);
            int64_t gx = x + g.left, gy = baseline - g.top;
            int64_t x0 = std::max<int64_t>(gx, area.x), x1 = std::min<int64_t>(gx + g.w, areaRight);
            int64_t y0 = std::max<int64_t>(gy, area.y),
                    y1 = std::min<int64_t>(gy + g.h, areaBottom);
            for (int64_t py = y0; py < y1; ++py) {
                const uint8_t* row = &g.alpha[static_cast<size_t>((py - gy) * g.w + (x0 - gx))];
                uint8_t* out = frame + py * stride + x0;
                // No test for empty coverage: mixing with 0 keeps the pixel,
                // and the loop without a branch vectorises.
                for (int64_t n = x1 - x0; n > 0; --n, ++row, ++out)
                    *out = mixGrey(*out, grey, *row);
            }
        }
        x += ci.advance;
    }
}

// Puts the screen's clip back when drawing ends.
class ClipGuard {
public:
    ClipGuard() : saved_(Screen::get().clip()) {}
    ~ClipGuard() { Screen::get().setClip(saved_); }
    ClipGuard(const ClipGuard&) = delete;
    ClipGuard& operator=(const ClipGuard&) = delete;

private:
    Rect saved_;
};

}  // namespace

TextState textState() { return registry().state; }

void setTextState(const TextState& s) {
    Registry& reg = registry();
    reg.state.font = issued(s.font) ? s.font : nullptr;
    reg.state.colour = s.colour;
}

std::vector<std::string> availableFonts() { return fontNames(); }

void resetFonts() {
    Registry& reg = registry();
    reg.state = TextState{};
    reg.faces.clear();
    ++reg.generation;
    forgetFontList();
}

}  // namespace host

using host::Face;

ifont* OpenFont(const char* name, int size, int aa) {
    if (!name || !*name || size < host::kMinFontSize || size > host::kMaxFontSize) return nullptr;
    host::Registry& reg = host::registry();
    bool smooth = aa != 0;
    auto key = std::make_tuple(std::string(name), size, smooth);
    auto it = reg.handles.find(key);
    if (it != reg.handles.end()) return it->second;

    std::string file = host::fontFileFor(name);
    if (file.empty()) return nullptr;
    Face* face = host::faceFor(file, size, smooth);
    if (!face) return nullptr;

    auto* data = new host::FontData{file, size, smooth, face, reg.generation};
    auto* f = new ifont{};
    f->name = strdup(name);
    f->family = strdup(face->ft()->family_name ? face->ft()->family_name : "");
    f->size = size;
    f->aa = smooth ? 1 : 0;
    f->isbold = (face->ft()->style_flags & FT_STYLE_FLAG_BOLD) ? 1 : 0;
    f->isitalic = (face->ft()->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
    f->height = face->height;
    f->linespacing = face->height;
    f->baseline = face->ascender;
    f->fdata = data;
    reg.handles.emplace(key, f);
    reg.issued.insert(f);
    return f;
}

// Handles stay valid for the life of the process (see the top of this file).
void CloseFont(ifont*) {}

void SetFont(ifont* font, int color) {
    if (host::drawLogEnabled()) {
        bool known = host::issued(font);
        host::logDraw("SetFont " + std::string(known ? font->name : "none") + " " +
                      std::to_string(known ? font->size : 0) + " " + host::hexColour(color));
    }
    host::setTextState(host::TextState{font, color});
}

// With no font set, the default font the text calls use.
ifont* GetFont(void) { return host::currentFont(); }

int StringWidth(const char* s) {
    Face* face = host::currentFace();
    if (!face || !s) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(s);
    int64_t w = 0;
    while (*p) {
        const unsigned c = *p;
        if (c >= 0x80)
            w += face->info(host::nextChar(p)).advance;
        else if (c != '\n')
            w += face->asciiAdvance(*p++);
        else
            ++p;
    }
    return host::clampInt(w);
}

int CharWidth(unsigned short c) {
    Face* face = host::currentFace();
    if (!face || c == '\n' || c == 0) return 0;
    uint32_t cp = c == '\t' ? ' ' : c;
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = host::kReplacement;
    return face->info(cp).advance;
}

int TextRectHeight(int width, const char* s, int) {
    Face* face = host::currentFace();
    if (!face) return 0;
    return host::clampInt(host::countLines(*face, s, width) * face->height);
}

void DrawTextRect(int x, int y, int w, int h, const char* s, int flags) {
    if (host::drawLogEnabled()) {
        char head[96];
        std::snprintf(head, sizeof head, "DrawTextRect %d %d %d %d 0x%x ", x, y, w, h, flags);
        host::logDraw(head + host::quoted(s));
    }
    if (!s) return;
    host::Screen& screen = host::Screen::get();
    host::Rect box = host::safeRect(x, y, w, h);
    host::Rect area = box.intersect(screen.clip());
    if (area.empty()) return;
    Face* face = host::currentFace();
    if (!face) return;
    screen.programDraws();

    int64_t lineHeight = std::max(face->height, 1);
    // The lines the rectangle holds; a rectangle lower than a line holds one.
    int64_t maxLines = std::max<int64_t>(1, box.h / lineHeight);
    int64_t top = box.y;
    if (flags & VALIGN_MIDDLE)
        top +=
            (static_cast<int64_t>(box.h) - host::countLines(*face, s, w, maxLines) * lineHeight) /
            2;
    uint8_t grey = host::greyOf(host::registry().state.colour);

    host::ClipGuard guard;
    screen.setClip(area);
    int64_t lineTop = top;
    int64_t line = 0;
    int64_t areaBottom = static_cast<int64_t>(area.y) + area.h;
    host::breakLines(
        *face, s, w,
        [&](const char* begin, const char* end, int lineWidth) {
            ++line;
            // Ink may reach a little past the line's own band.
            if (lineTop - lineHeight >= areaBottom) return false;
            if (lineTop + 2 * lineHeight > area.y) {
                int64_t left = box.x;
                if (line == maxLines && lineWidth > w) {
                    // The rest of a text too long for its box: its beginning shows.
                } else if (flags & ALIGN_CENTER) {
                    left += (static_cast<int64_t>(w) - lineWidth) / 2;
                } else if (flags & ALIGN_RIGHT) {
                    left += static_cast<int64_t>(w) - lineWidth;
                }
                host::drawRun(*face, begin, end, left, lineTop + face->ascender, area, grey);
            }
            lineTop += lineHeight;
            return true;
        },
        maxLines);
}
