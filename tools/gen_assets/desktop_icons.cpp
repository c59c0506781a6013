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
struct SampleRun
{
    int source; // the source column (row) a run of a target pixel's samples falls on
    uint32_t count;
};

// For each target column (row) of `size`, the source columns (rows) of its kGrid samples
// as runs: neighbouring samples mostly fall on the same source pixel, which is then read
// once for all of them.
template <int kGrid> std::vector<std::vector<SampleRun>> SampleRuns(int64_t sourceSize, int size)
{
    std::vector<std::vector<SampleRun>> runs(static_cast<size_t>(size));
    for (int t = 0; t < size; ++t)
        for (int s = 0; s < kGrid; ++s) {
            // The sample's centre, (2s + 1) / (2 kGrid) of a target pixel, in source pixels.
            const int source = static_cast<int>(((int64_t(t) * kGrid + s) * 2 + 1) * sourceSize /
                                                (2 * kGrid * size));
            std::vector<SampleRun>& r = runs[static_cast<size_t>(t)];
            if (!r.empty() && r.back().source == source)
                ++r.back().count;
            else
                r.push_back({source, 1});
        }
    return runs;
}

std::vector<Rgba> Scale(const Image& design, int size)
{
    constexpr int kGrid = 16;
    std::vector<Rgba> out(static_cast<size_t>(size) * size);
    const auto columns = SampleRuns<kGrid>(design.Width(), size);
    const auto rows = SampleRuns<kGrid>(design.Height(), size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint32_t r = 0, g = 0, b = 0, opaque = 0;
            for (const SampleRun& row : rows[static_cast<size_t>(y)])
                for (const SampleRun& column : columns[static_cast<size_t>(x)]) {
                    const Rgb c = design.Get(column.source, row.source);
                    if (c == kKey)
                        continue;
                    const uint32_t n = row.count * column.count;
                    r += c.r * n, g += c.g * n, b += c.b * n, opaque += n;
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
