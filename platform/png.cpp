// The PNG encoder: signature, IHDR, one IDAT holding a zlib stream of stored deflate
// blocks, IEND.
#include "platform/png.h"

#include <algorithm>
#include <cstring>

#include "platform/checksum.h"

namespace {

void PutU32BE(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data)
{
    PutU32BE(out, static_cast<uint32_t>(data.size()));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32BE(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// The rows as PNG scanlines: filter byte 0 (none), then R, G, B for each pixel.
std::vector<uint8_t> Scanlines(const Surface& surface)
{
    const size_t w = static_cast<size_t>(std::max(surface.Width(), 0));
    const size_t h = static_cast<size_t>(std::max(surface.Height(), 0));
    std::vector<uint8_t> raw(h * (1 + 3 * w));
    uint8_t* p = raw.data();
    for (size_t y = 0; y < h; ++y) {
        *p++ = 0;
        const uint16_t* row = surface.Row(static_cast<int32_t>(y));
        for (size_t x = 0; x < w; ++x) {
            Rgb565ToRgb888(row[x], p[0], p[1], p[2]);
            p += 3;
        }
    }
    return raw;
}

// A zlib stream (RFC 1950) of stored deflate blocks (RFC 1951), at most 65535 bytes each.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> z;
    z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
    z.push_back(0x78); // deflate, 32 KB window
    z.push_back(0x01); // no preset dictionary, fastest; 0x7801 is a multiple of 31
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                 raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    PutU32BE(z, Adler32(raw.data(), raw.size()));
    return z;
}

} // namespace

std::vector<uint8_t> EncodePng(const Surface& surface)
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutU32BE(header, static_cast<uint32_t>(std::max(surface.Width(), 0)));
    PutU32BE(header, static_cast<uint32_t>(std::max(surface.Height(), 0)));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, truecolour, deflate, no interlace
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", StoredZlib(Scanlines(surface)));
    PutChunk(out, "IEND", {});
    return out;
}
