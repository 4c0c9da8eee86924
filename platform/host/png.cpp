// libpng's simplified API: it reports errors through the png_image record
// instead of longjmp, which would skip C++ destructors.
#include "png.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace host {

namespace {

// Larger images are refused rather than allocated: a corrupt header can
// claim any size.
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;

}  // namespace

bool writeGreyPng(const std::string& path, const uint8_t* pixels, int w, int h) {
    if (!pixels || w <= 0 || h <= 0 || static_cast<uint64_t>(w) * h > kMaxPixels) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_GRAY;
    int ok = png_image_write_to_file(&image, path.c_str(), 0, pixels, w, nullptr);
    png_image_free(&image);
    return ok != 0;
}

bool readGreyPng(const std::string& path, std::vector<uint8_t>* pixels, int* w, int* h) {
    if (!pixels || !w || !h) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        png_image_free(&image);
        return false;
    }
    if (image.width == 0 || image.height == 0 ||
        static_cast<uint64_t>(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> out(PNG_IMAGE_SIZE(image));
    // Transparent parts read as if on white paper.
    png_color white{255, 255, 255};
    if (!png_image_finish_read(&image, &white, out.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *w = static_cast<int>(image.width);
    *h = static_cast<int>(image.height);
    *pixels = std::move(out);
    png_image_free(&image);
    return true;
}

}  // namespace host
