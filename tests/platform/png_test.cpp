// The screenshot encoder, read back by an independent decoder (libpng), and the two
// checksums it relies on.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "platform/checksum.h"
#include "platform/png.h"

namespace {

// Checks Crc32 and Adler32 against known values, then encodes frames with EncodePng and decodes
// them again through DecodePng. The decoded bytes are compared with each source pixel widened by
// Rgb565ToRgb888, so the encoder has to widen colours in the same way.
TEST(Checksums, MatchTheirStandardCheckValues)
{
    const char* text = "123456789";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    EXPECT_EQ(Crc32(bytes, 9), 0xCBF43926u);
    // The third argument is the checksum so far, so data hashed in two pieces must give the same
    // result as in one.
    EXPECT_EQ(Crc32(bytes + 4, 5, Crc32(bytes, 4)), 0xCBF43926u) << "continued";
    EXPECT_EQ(Adler32(reinterpret_cast<const uint8_t*>("Wikipedia"), 9), 0x11E60398u);
    // Long enough for the running sums to be reduced on the way.
    std::vector<uint8_t> ones(100000, 0xFF);
    // Reduces after every byte, so nothing overflows; unreduced, b would reach about 1.3 million
    // million, far beyond 32 bits.
    uint32_t a = 1, b = 0;
    for (uint8_t v : ones) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(Adler32(ones.data(), ones.size()), (b << 16) | a);
}

// Decodes with libpng's simplified API into 8-bit RGB.
bool DecodePng(const std::vector<uint8_t>& png, int& width, int& height, std::vector<uint8_t>& rgb)
{
    png_image image;
    // libpng requires the structure zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0)
        return false;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_RGB;
    rgb.resize(PNG_IMAGE_SIZE(image));
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

TEST(Png, AFrameReadsBackPixelForPixel)
{
    struct Case
    {
        int32_t width, height;
    } cases[] = {{800, 600}, {1, 1}, {3, 70000 / 3}, {200, 600}};
    for (const auto& c : cases) {
        Surface frame(c.width, c.height);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                frame.Row(y)[x] = static_cast<uint16_t>(x * 977 + y * 31);
        int width = 0, height = 0;
        std::vector<uint8_t> rgb;
        ASSERT_TRUE(DecodePng(EncodePng(frame), width, height, rgb)) << c.width << "x" << c.height;
        ASSERT_EQ(width, c.width);
        ASSERT_EQ(height, c.height);
        // Counts mismatches so that a broken frame gives one failure and not thousands.
        size_t differ = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                uint8_t r, g, b;
                Rgb565ToRgb888(frame.Row(y)[x], r, g, b);
                // Three bytes a pixel without row padding: at width 800, pixel (2, 1) starts at
                // (800 + 2) * 3 = 2406.
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * c.width + x) * 3];
                differ += p[0] != r || p[1] != g || p[2] != b;
            }
        EXPECT_EQ(differ, 0u) << c.width << "x" << c.height;
    }
}

} // namespace
