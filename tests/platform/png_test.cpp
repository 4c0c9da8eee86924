// Grey PNG files: what is written reads back the same, other PNG kinds read
// as grey, and files that are not PNGs are refused without harm.
#include "platform/host/png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Writes grey PNG files into a private temporary folder and reads them back through
// host::writeGreyPng and host::readGreyPng. The fixture makes the folder before each test and
// removes it afterwards, using the list that path() keeps of the names handed out. Files from
// outside the writer under test are made with libpng directly, or built byte by byte with lengths
// and checksums of their own. The refusal tests also check what is left behind: output arguments,
// missing files and old contents.
class PngTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so the template has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/kesto-png-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        // Files go before folders because rmdir removes only empty ones. Results are ignored,
        // since many of these paths do not exist in a given test, such as a refused null.png or
        // the sub folder.
        for (const std::string& f : made) std::remove(f.c_str());
        rmdir((dir + "/sub").c_str());
        rmdir(dir.c_str());
    }
    // Records the full name for removal and creates nothing itself. A test may therefore ask for a
    // path that a refused write should leave absent.
    std::string path(const std::string& name) {
        made.push_back(dir + "/" + name);
        return made.back();
    }
    std::string writeBytes(const std::string& name, const std::string& bytes) {
        std::string p = path(name);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before the caller gets its name.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    static std::string readBytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir;
    std::vector<std::string> made;
};

TEST_F(PngTest, GreyRoundTrip) {
    struct Case {
        int w, h;
    } cases[] = {{1, 1}, {37, 23}, {600, 800}};
    for (const auto& c : cases) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.w) * c.h);
        // Plain i * 7 would repeat every 256 pixels; the slowly growing i / 13 breaks that cycle,
        // so shifted or swapped rows show up. Pixel 40 is 280 + 3 = 283, stored as 27.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + i / 13);
        std::string p = path("round" + std::to_string(c.w) + ".png");
        ASSERT_TRUE(host::writeGreyPng(p, pixels.data(), c.w, c.h));
        std::vector<uint8_t> back;
        int w = 0, h = 0;
        ASSERT_TRUE(host::readGreyPng(p, &back, &w, &h));
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_TRUE(back == pixels) << c.w << "x" << c.h;
    }
}

// Written with libpng directly, as another program would.
TEST_F(PngTest, ColourAndAlphaReadAsGrey) {
    struct Px {
        uint8_t r, g, b, a;
        int grey;  // what it must read as, give or take one
    } px[] = {
        {0, 0, 0, 255, 0},
        {255, 255, 255, 255, 255},
        {128, 128, 128, 255, 128},
        {0, 0, 0, 0, 255},  // transparent: paper shows
    };
    // GA keeps just r and a of each row, which loses nothing because every row has r, g and b
    // equal. Four pixels take 16 bytes as RGBA and 8 as GA, and both must read as the same greys.
    for (uint32_t format : {uint32_t{PNG_FORMAT_RGBA}, uint32_t{PNG_FORMAT_GA}}) {
        std::vector<uint8_t> data;
        for (const Px& p : px) {
            if (format == PNG_FORMAT_GA)
                data.insert(data.end(), {p.r, p.a});
            else
                data.insert(data.end(), {p.r, p.g, p.b, p.a});
        }
        png_image image;
        // libpng's simplified interface wants the structure zeroed and the version set before the
        // first call.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = 4;
        image.height = 1;
        image.format = format;
        std::string file = path("colour" + std::to_string(format) + ".png");
        // The zero row stride tells libpng that the rows are packed with no gap, as the vector
        // holds them.
        ASSERT_TRUE(png_image_write_to_file(&image, file.c_str(), 0, data.data(), 0, nullptr));
        std::vector<uint8_t> grey;
        int w = 0, h = 0;
        ASSERT_TRUE(host::readGreyPng(file, &grey, &w, &h));
        ASSERT_EQ(w, 4);
        ASSERT_EQ(h, 1);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(grey[i], px[i].grey, 1) << "pixel " << i;
    }
}

// Builds a PNG of one flat grey in memory, so that tests can cut or damage its bytes. The first
// libpng call measures the result, the second fills the string, and the last resize keeps the
// length libpng reports.
std::string validPng(int w, int h) {
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h, 90);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = w;
    image.height = h;
    image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    png_image_write_get_memory_size(image, size, 0, pixels.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, &out[0], &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// Computes the bitwise CRC-32 that PNG chunks use. The term 0u - (crc & 1u) is all ones when the
// low bit is set and zero otherwise, so the polynomial is mixed in without a branch.
uint32_t crc32Of(const std::string& bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// PNG numbers are stored high byte first: 100000 is 0x000186A0 and becomes the bytes 00 01 86 A0.
std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A well-formed header that claims a huge picture, and no picture.
std::string hugeHeader() {
    // The explicit length 5 keeps the zero bytes, where a plain literal would end at the first
    // one. Two 4-byte sizes and these 5 bytes make the 13 that the chunk length below announces.
    std::string ihdr =
        "IHDR" + be32(100000) + be32(100000) + std::string("\x08\x00\x00\x00\x00", 5);
    // A chunk's CRC covers its type and data but not its length, which is why the type is already
    // part of ihdr. The checksums are correct, so the claimed size is what must cause the refusal.
    return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc32Of(ihdr)) + be32(0) +
           "IEND" + be32(crc32Of("IEND"));
}

TEST_F(PngTest, UnreadableFilesAreRefused) {
    std::string good = validPng(40, 30);
    ASSERT_GT(good.size(), 60u);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x55;  // a broken CRC inside the data
    mkdir((dir + "/sub").c_str(), 0700);
    // An IEND chunk takes 12 bytes, so dropping 13 also removes the last CRC byte of the chunk
    // before it.
    struct Case {
        const char* why;
        std::string file;
    } cases[] = {
        {"missing", dir + "/none.png"},
        {"a folder", dir + "/sub"},
        {"empty", writeBytes("empty.png", "")},
        {"not a PNG", writeBytes("text.png", "hello, this is text\n")},
        {"only the signature", writeBytes("sig.png", good.substr(0, 8))},
        {"cut in half", writeBytes("half.png", good.substr(0, good.size() / 2))},
        {"cut before the end", writeBytes("short.png", good.substr(0, good.size() - 13))},
        {"damaged data", writeBytes("flip.png", flipped)},
        {"a huge size claimed", writeBytes("huge.png", hugeHeader())},
    };
    for (const auto& c : cases) {
        // These values are markers. A refused read must leave all three outputs as they were, so a
        // caller can keep its old picture.
        std::vector<uint8_t> pixels = {1, 2, 3};
        int w = -7, h = -7;
        EXPECT_FALSE(host::readGreyPng(c.file, &pixels, &w, &h)) << c.why;
        EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3})) << c.why << ": output changed";
        EXPECT_EQ(w, -7) << c.why;
    }
    // The intact file does read, so the cases above fail for their damage.
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(host::readGreyPng(writeBytes("good.png", good), &pixels, &w, &h));
    EXPECT_EQ(w * h, 1200);
    EXPECT_FALSE(host::readGreyPng(good, nullptr, &w, &h));
}

TEST_F(PngTest, UnwritableTargetsAreRefused) {
    // The buffer really holds 10 by 10 pixels, so each refusal below comes from the path, the
    // sizes or the null pointer.
    std::vector<uint8_t> pixels(100, 0);
    EXPECT_FALSE(host::writeGreyPng(dir + "/no/such/dir/x.png", pixels.data(), 10, 10));
    EXPECT_FALSE(host::writeGreyPng(path("zero.png"), pixels.data(), 0, 10));
    EXPECT_FALSE(host::writeGreyPng(path("neg.png"), pixels.data(), 10, -1));
    EXPECT_FALSE(host::writeGreyPng(path("null.png"), nullptr, 10, 10));
    struct stat st;
    EXPECT_NE(stat((dir + "/zero.png").c_str(), &st), 0) << "a refused write left a file";

    // A file that cannot be replaced keeps what it had.
    std::string kept = writeBytes("kept.png", "precious");
    chmod(kept.c_str(), 0400);
    if (access(kept.c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_FALSE(host::writeGreyPng(kept, pixels.data(), 10, 10));
        EXPECT_EQ(readBytes(kept), "precious");
    }
    chmod(kept.c_str(), 0600);
}

}  // namespace
