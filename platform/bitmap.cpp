// BMP decoding and encoding with explicit little-endian field access; PNG pictures
// through Debian's libspng.
#include "platform/bitmap.h"

#include <algorithm>
#include <cstring>
#include <functional>

#if defined(VOKRA_HAVE_SPNG)
#include <spng.h>
#endif

#include "platform/files.h"

namespace {

// Bytes are combined by position, so the result does not depend on the host's byte order and `p`
// needs no alignment. Each byte is widened to unsigned before the shift, because a top byte of
// 0x80 or more shifted by 24 as an int would reach the sign bit. The caller must have checked that
// four bytes are there.
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Lets a decoder record its reason and return null in one statement. `error` may be null, and it
// is written only on failure, so a successful decode leaves the caller's string as it was.
std::unique_ptr<Surface> Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return nullptr;
}

} // namespace

std::unique_ptr<Surface> DecodeBmp(const uint8_t* data, size_t size, std::string* error)
{
    // 54 bytes are the 14-byte file header plus the 40-byte info header, so every fixed-offset
    // read below stays inside the data.
    if (data == nullptr || size < 54)
        return Fail(error, "too short for a BMP header");
    if (data[0] != 'B' || data[1] != 'M')
        return Fail(error, "not a BMP file");
    const uint32_t pixelOffset = ReadU32(data + 10);
    const uint32_t headerSize = ReadU32(data + 14);
    // A longer header passes, since its first 40 bytes hold the same fields and the pixels are
    // found through `pixelOffset`, not by adding up header sizes.
    if (headerSize < 40)
        return Fail(error, "unsupported BMP header");
    const int32_t width = static_cast<int32_t>(ReadU32(data + 18));
    const int32_t rawHeight = static_cast<int32_t>(ReadU32(data + 22));
    const uint16_t bits = ReadU16(data + 28);
    const uint32_t compression = ReadU32(data + 30);
    if (bits != 24 || compression != 0)
        return Fail(error, "only uncompressed 24-bit BMP is supported");
    // 8192 is far beyond any picture of the game and keeps the size arithmetic small.
    if (width <= 0 || width > 8192 || rawHeight == 0 || rawHeight < -8192 || rawHeight > 8192)
        return Fail(error, "BMP size out of range");
    // A negative height marks rows stored top first. The range check above also keeps the negation
    // from overflowing.
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
    // stride of 16.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    // The offset is compared first, so that `size - pixelOffset` cannot wrap. The last row must
    // have its padding bytes too.
    if (pixelOffset > size || stride * static_cast<size_t>(height) > size - pixelOffset)
        return Fail(error, "BMP pixel data is cut short");

    auto surface = std::make_unique<Surface>(width, height);
    for (int32_t y = 0; y < height; ++y) {
        // A bottom-up file starts with the lowest row: with a height of 3, surface row 0 comes
        // from file row 2.
        const int32_t fileRow = topDown ? y : height - 1 - y;
        const uint8_t* src = data + pixelOffset + stride * static_cast<size_t>(fileRow);
        uint16_t* dst = surface->Row(y);
        for (int32_t x = 0; x < width; ++x)
            dst[x] = Rgb565(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
    }
    return surface;
}

namespace {

// Relies on DecodePicture having matched the eight leading bytes and ruled out null; only the size
// and the dimensions are checked here.
std::unique_ptr<Surface> DecodeRaw565(const uint8_t* data, size_t size, std::string* error)
{
    if (size < Raw565HeaderSize)
        return Fail(error, "too short for a 5-6-5 picture header");
    const uint32_t width = ReadU32(data + 8);
    const uint32_t height = ReadU32(data + 12);
    // The same bounds as a BMP's.
    if (width == 0 || width > 8192 || height == 0 || height > 8192)
        return Fail(error, "5-6-5 picture size out of range");
    // The length must match exactly, so trailing bytes are refused as well: a 2 x 3 picture takes
    // 16 + 12 = 28 bytes.
    if (size - Raw565HeaderSize != size_t(width) * height * 2)
        return Fail(error, "5-6-5 picture pixel data does not fit its size");
    auto surface =
        std::make_unique<Surface>(static_cast<int32_t>(width), static_cast<int32_t>(height));
    const uint8_t* src = data + Raw565HeaderSize;
    for (uint32_t y = 0; y < height; ++y) {
        // `src` runs on from row to row without a reset, because these rows have no padding.
        uint16_t* dst = surface->Row(static_cast<int32_t>(y));
        for (uint32_t x = 0; x < width; ++x, src += 2)
            dst[x] = ReadU16(src);
    }
    return surface;
}

} // namespace

// The format is chosen by the leading bytes alone. Whatever matches neither signature, null and
// very short data included, goes to DecodeBmp, which supplies the error text.
std::unique_ptr<Surface> DecodePicture(const uint8_t* data, size_t size, std::string* error)
{
    static const uint8_t raw565[8] = {'V', 'O', 'K', 'R', 'A', '5', '6', '5'};
    if (data != nullptr && size >= 8 && std::memcmp(data, raw565, 8) == 0)
        return DecodeRaw565(data, size, error);
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data == nullptr || size < 8 || std::memcmp(data, signature, 8) != 0)
        return DecodeBmp(data, size, error);
#if defined(VOKRA_HAVE_SPNG)
    // The deleter frees the decoder context on every return below.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    if (!ctx)
        return Fail(error, "out of memory for the PNG decoder");
    // The same bounds as a BMP's; the decoder's own chunk limits guard the rest.
    spng_set_image_limits(ctx.get(), 8192, 8192);
    spng_set_chunk_limits(ctx.get(), size_t(1) << 24, size_t(1) << 26);
    spng_ihdr ihdr{};
    size_t bytes = 0;
    // The order matters: the header can be read only once the buffer is set, and the decoded size
    // follows from the header. The first failure ends the chain.
    if (spng_set_png_buffer(ctx.get(), data, size) != 0 || spng_get_ihdr(ctx.get(), &ihdr) != 0 ||
        spng_decoded_image_size(ctx.get(), SPNG_FMT_RGB8, &bytes) != 0)
        return Fail(error, "not a PNG file the decoder takes");
    const int32_t width = static_cast<int32_t>(ihdr.width);
    const int32_t height = static_cast<int32_t>(ihdr.height);
    // The copy loop below indexes `rgb` as tightly packed rows of three bytes a pixel, so the
    // decoder's byte count must agree with that layout.
    if (width <= 0 || height <= 0 || bytes != size_t(width) * height * 3)
        return Fail(error, "PNG size out of range");
    std::vector<uint8_t> rgb(bytes);
    if (spng_decode_image(ctx.get(), rgb.data(), rgb.size(), SPNG_FMT_RGB8, 0) != 0)
        return Fail(error, "PNG pixel data is damaged");
    auto surface = std::make_unique<Surface>(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* src = rgb.data() + size_t(y) * width * 3;
        uint16_t* dst = surface->Row(y);
        // Red comes first here, so the indices run the other way from DecodeBmp's blue-first
        // pixels.
        for (int32_t x = 0; x < width; ++x)
            dst[x] = Rgb565(src[3 * x], src[3 * x + 1], src[3 * x + 2]);
    }
    return surface;
#else
    return Fail(error, "this build reads no PNG pictures");
#endif
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Room for the largest level in any form; a pipe or device is never read.
    constexpr size_t limit = size_t(256) << 20;
    FileRead read = ReadFileBounded(path, limit, Oversize::Refuse);
    if (read.status != FileReadStatus::Ok)
        return false;
    // Reached only after a complete read, so on failure the caller's `bytes` keep their old
    // contents.
    bytes = std::move(read.bytes);
    return true;
}

// Calls `pixel` from the bottom row up, left to right within a row, with y = 0 as the top row. A
// negative dimension counts as zero, which leaves just the 54-byte header.
std::vector<uint8_t> EncodeBmp24(int32_t width, int32_t height,
                                 const std::function<uint32_t(int32_t, int32_t)>& pixel)
{
    const uint32_t w = static_cast<uint32_t>(std::max(width, 0));
    const uint32_t h = static_cast<uint32_t>(std::max(height, 0));
    const uint32_t stride = (w * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    out.reserve(54 + stride * h);
    out.push_back('B');
    out.push_back('M');
    PutU32(out, 54 + stride * h);
    PutU32(out, 0);
    PutU32(out, 54);
    PutU32(out, 40);
    PutU32(out, w);
    // Written as a positive height, which declares the bottom-up row order the loop below
    // produces.
    PutU32(out, h);
    PutU16(out, 1);
    PutU16(out, 24);
    PutU32(out, 0);
    PutU32(out, stride * h);
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, 0);
    PutU32(out, 0);
    for (uint32_t row = 0; row < h; ++row) {
        const int32_t y = static_cast<int32_t>(h - 1 - row);
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t rgb = pixel(static_cast<int32_t>(x), y);
            // The low byte goes first, so 0xRRGGBB lands in the file as blue, green, red.
            out.push_back(static_cast<uint8_t>(rgb));
            out.push_back(static_cast<uint8_t>(rgb >> 8));
            out.push_back(static_cast<uint8_t>(rgb >> 16));
        }
        // Fills the row up to the stride: a width of 5 adds one zero byte, a width of 4 none.
        for (uint32_t pad = w * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodeBmp(const Surface& surface)
{
    // Capturing by reference is enough, as EncodeBmp24 calls the function only while it runs and
    // does not keep it.
    return EncodeBmp24(surface.Width(), surface.Height(), [&](int32_t x, int32_t y) {
        uint8_t r, g, b;
        Rgb565ToRgb888(surface.Row(y)[x], r, g, b);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    });
}
