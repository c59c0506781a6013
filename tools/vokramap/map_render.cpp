// Drawing a level into an RGB picture and writing it as PNG or PPM.
#include "tools/vokramap/map_render.h"

#include <algorithm>
#include <array>

#include "tools/vokramap/tile_kinds.h"

namespace vokramap {

namespace {

// Turns a level's tile grid into an RGB picture and packs that picture into the bytes of an image
// format. RenderLevel fills the Image that either encoder then reads, so width, height and rgb
// have to agree: three bytes a pixel, no padding between rows. EncodePng assembles its chunks in
// memory through Chunk, which frames each one with a big-endian length and a CRC from Crc32. The
// encoders return byte vectors and leave storing them to the caller.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The length counts the body alone, while the CRC covers type and body but not the length, so
// those two are joined in `typed` first. `type` must have at least four characters.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body)
{
    PutBE32(out, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBE32(out, Crc32(typed.data(), typed.size()));
}

} // namespace

Image RenderLevel(const DataFile& data, const Surface& sheet, int32_t scale)
{
    Image image;
    // A scale out of range becomes 10 rather than the nearer limit, so 0 gives full size. Above 10
    // some output pixels would cover no source pixel.
    if (scale < 1 || scale > 10)
        scale = 10;
    image.width = data.width * scale;
    image.height = data.height * scale;
    image.rgb.assign(size_t(image.width) * size_t(image.height) * 3, 0);
    for (int32_t ty = 0; ty < data.height; ++ty)
        for (int32_t tx = 0; tx < data.width; ++tx) {
            const int32_t v = data.tiles[size_t(ty) * data.width + tx];
            const bool onSheet = v >= 0 && v < SheetCells;
            // Cell 976 is column 16, row 16, so its pixels start at (160, 160). For a value off
            // the sheet these numbers go unused.
            const int32_t cx = (v % SheetColumns) * 10, cy = (v / SheetColumns) * 10;
            for (int32_t j = 0; j < scale; ++j)
                for (int32_t i = 0; i < scale; ++i) {
                    uint32_t sum[3] = {0, 0, 0}, count = 0;
                    // Integer division shares out the ten source pixels without gap or overlap:
                    // scale 3 takes 0..2, 3..5 and 6..9. So count stays 0 only for values off the
                    // sheet.
                    if (onSheet)
                        for (int32_t sy = j * 10 / scale; sy < (j + 1) * 10 / scale; ++sy)
                            for (int32_t sx = i * 10 / scale; sx < (i + 1) * 10 / scale; ++sx) {
                                uint8_t rgb[3];
                                Rgb565ToRgb888(sheet.PixelAt(cx + sx, cy + sy), rgb[0], rgb[1],
                                               rgb[2]);
                                for (int c = 0; c < 3; ++c)
                                    sum[c] += rgb[c];
                                ++count;
                            }
                    uint8_t* p =
                        &image.rgb[(size_t(ty * scale + j) * image.width + size_t(tx * scale + i)) *
                                   3];
                    if (count == 0) {
                        p[0] = 255, p[1] = 0, p[2] = 255;
                    } else {
                        for (int c = 0; c < 3; ++c)
                            p[c] = static_cast<uint8_t>(sum[c] / count);
                    }
                }
        }
    return image;
}

std::vector<uint8_t> EncodePng(const Image& image)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBE32(header, uint32_t(image.width));
    PutBE32(header, uint32_t(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, no interlace
    Chunk(out, "IHDR", header);

    // Rows with filter byte 0, in a zlib stream of stored deflate blocks.
    std::vector<uint8_t> raw;
    const size_t rowBytes = size_t(image.width) * 3;
    raw.reserve((rowBytes + 1) * size_t(image.height));
    for (int32_t y = 0; y < image.height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), image.rgb.begin() + y * rowBytes,
                   image.rgb.begin() + (y + 1) * rowBytes);
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t at = 0;
    // A stored block's length has 16 bits, hence the cut at 65535: 12002000 raw bytes, a 200 x 200
    // level at scale 10, make 184 blocks. The body runs once even without data, as the stream
    // needs a final block.
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(uint8_t(n & 0xFF));
        z.push_back(uint8_t(n >> 8));
        z.push_back(uint8_t(~n & 0xFF));
        z.push_back(uint8_t((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
        at += n;
    } while (at < raw.size());
    // Adler-32 of the raw rows, not of the block headers, stored big-endian unlike the block
    // lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(z, (b << 16) | a);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return out;
}

std::vector<uint8_t> EncodePpm(const Image& image)
{
    const std::string head =
        "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    std::vector<uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), image.rgb.begin(), image.rgb.end());
    return out;
}

} // namespace vokramap
