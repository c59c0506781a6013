// BMP decoding and encoding with explicit little-endian field access.
#include "platform/bitmap.h"

#include <algorithm>
#include <functional>

#include "platform/files.h"

namespace {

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

std::unique_ptr<Surface> Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return nullptr;
}

} // namespace

std::unique_ptr<Surface> DecodeBmp(const uint8_t* data, size_t size, std::string* error)
{
    if (data == nullptr || size < 54)
        return Fail(error, "too short for a BMP header");
    if (data[0] != 'B' || data[1] != 'M')
        return Fail(error, "not a BMP file");
    const uint32_t pixelOffset = ReadU32(data + 10);
    const uint32_t headerSize = ReadU32(data + 14);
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
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    if (pixelOffset > size || stride * static_cast<size_t>(height) > size - pixelOffset)
        return Fail(error, "BMP pixel data is cut short");

    auto surface = std::make_unique<Surface>(width, height);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t fileRow = topDown ? y : height - 1 - y;
        const uint8_t* src = data + pixelOffset + stride * static_cast<size_t>(fileRow);
        uint16_t* dst = surface->Row(y);
        for (int32_t x = 0; x < width; ++x)
            dst[x] = Rgb565(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
    }
    return surface;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    // Room for the largest level in any form; a pipe or device is never read.
    constexpr size_t limit = size_t(256) << 20;
    FileRead read = ReadFileBounded(path, limit, Oversize::Refuse);
    if (read.status != FileReadStatus::Ok)
        return false;
    bytes = std::move(read.bytes);
    return true;
}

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
            out.push_back(static_cast<uint8_t>(rgb));
            out.push_back(static_cast<uint8_t>(rgb >> 8));
            out.push_back(static_cast<uint8_t>(rgb >> 16));
        }
        for (uint32_t pad = w * 3; pad < stride; ++pad)
            out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodeBmp(const Surface& surface)
{
    return EncodeBmp24(surface.Width(), surface.Height(), [&](int32_t x, int32_t y) {
        uint8_t r, g, b;
        Rgb565ToRgb888(surface.Row(y)[x], r, g, b);
        return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    });
}
