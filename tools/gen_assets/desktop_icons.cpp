// The desktop icons are scaled from the window icon's picture, so the two never drift
// apart: whole multiples keep its pixels sharp, other sizes average the covered area.
// The PNG writer is ours (zlib for the deflate stream) and writes no time or text
// chunk, so the same picture always gives the same bytes.
#include "desktop_icons.h"

#include <zlib.h>

#include <array>

namespace {

struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Each target pixel is sampled on a 16 x 16 grid and takes the mean of the opaque
// samples' colours; its opacity is the share of opaque samples. Integer sums only,
// so no compiler or machine can round differently.
std::vector<Rgba> Scale(const Image& design, int size)
{
    constexpr int kGrid = 16;
    const int64_t sw = design.Width(), sh = design.Height();
    std::vector<Rgba> out(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint32_t r = 0, g = 0, b = 0, opaque = 0;
            for (int sy = 0; sy < kGrid; ++sy)
                for (int sx = 0; sx < kGrid; ++sx) {
                    // The sample's centre, (2x + 1) / (2 kGrid) of a target pixel, in source
                    // pixels.
                    const int64_t px =
                        ((int64_t(x) * kGrid + sx) * 2 + 1) * sw / (2 * kGrid * size);
                    const int64_t py =
                        ((int64_t(y) * kGrid + sy) * 2 + 1) * sh / (2 * kGrid * size);
                    const Rgb c = design.Get(static_cast<int>(px), static_cast<int>(py));
                    if (c == kKey)
                        continue;
                    r += c.r, g += c.g, b += c.b, ++opaque;
                }
            Rgba& p = out[static_cast<size_t>(y) * size + x];
            if (opaque == 0)
                continue;
            p.r = static_cast<uint8_t>((r + opaque / 2) / opaque);
            p.g = static_cast<uint8_t>((g + opaque / 2) / opaque);
            p.b = static_cast<uint8_t>((b + opaque / 2) / opaque);
            p.a = static_cast<uint8_t>((opaque * 255 + kGrid * kGrid / 2) / (kGrid * kGrid));
        }
    return out;
}

void PutU32BE(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutChunk(std::vector<uint8_t>& png, const char type[4], const std::vector<uint8_t>& data)
{
    PutU32BE(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, png.data() + start, static_cast<uInt>(png.size() - start));
    PutU32BE(png, static_cast<uint32_t>(crc));
}

// An 8-bit RGBA PNG, every row with filter type 0. Empty when zlib fails.
std::vector<uint8_t> EncodePng(const std::vector<Rgba>& pixels, int size)
{
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(size) * (size * 4 + 1));
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);
        for (int x = 0; x < size; ++x) {
            const Rgba& p = pixels[static_cast<size_t>(y) * size + x];
            raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) !=
        Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32BE(header, static_cast<uint32_t>(size));
    PutU32BE(header, static_cast<uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, filter 0, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});
    return png;
}

} // namespace

std::vector<IconFile> BuildDesktopIcons(const Image& design)
{
    // The sizes of the hicolor theme that desktops look up for an application, with 192 and
    // 512, which a web app manifest names for an installed page.
    constexpr std::array<int, 8> kSizes = {16, 32, 48, 64, 128, 192, 256, 512};
    std::vector<IconFile> files;
    for (int size : kSizes)
        files.push_back(
            {"icons/vokra-" + std::to_string(size) + ".png", EncodePng(Scale(design, size), size)});
    return files;
}
