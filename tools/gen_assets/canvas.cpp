// Pixels, outlines and the BMP writer of the asset generator.
#include "canvas.h"

#include "platform/bitmap.h"

#include <cmath>
#include <cstdio>

double Clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The clamp keeps the result flat at 0 below e0 and at 1 above e1. The two edges must differ,
// because their distance is the divisor. With edges 0 and 4, x = 1 gives t = 0.25 and a result of
// 0.15625.
double SmoothStep(double e0, double e1, double x)
{
    const double t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

namespace {
// Rounds to nearest and limits to 0..255 before the cast, since converting a double outside the
// range of uint8_t is undefined.
uint8_t Channel(double v)
{
    const double r = std::floor(v + 0.5);
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}
// Dropping the low bits makes neighbouring colours equal: the key (4, 4, 4) becomes 32, and so
// does (7, 7, 7).
uint16_t To565(Rgb c)
{
    return static_cast<uint16_t>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
}
} // namespace

Rgb ToRgb(Colour c)
{
    return Rgb{Channel(c.r), Channel(c.g), Channel(c.b)};
}
Colour ToColour(Rgb c)
{
    return Colour{double(c.r), double(c.g), double(c.b)};
}

Image::Image(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill)
{
}

void Image::FillRect(int x0, int y0, int w, int h, Rgb c)
{
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (Inside(x, y))
                Set(x, y, c);
}

void Image::Paste(const Image& from, int x0, int y0)
{
    for (int y = 0; y < from.Height(); ++y)
        for (int x = 0; x < from.Width(); ++x)
            if (Inside(x0 + x, y0 + y))
                Set(x0 + x, y0 + y, from.Get(x, y));
}

void OutlineFigure(Image& image, int x0, int y0, int w, int h, Rgb outline, bool diagonals)
{
    // The figure is recorded before any pixel is set; otherwise fresh outline pixels would count
    // as figure and the outline would spread along the scan. Get and Set do not check bounds, so
    // the rectangle must lie inside the image.
    std::vector<char> figure(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            figure[static_cast<size_t>(y) * w + x] = image.Get(x0 + x, y0 + y) != kKey;
    auto isFigure = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h && figure[static_cast<size_t>(y) * w + x];
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!isFigure(x, y) &&
                (isFigure(x - 1, y) || isFigure(x + 1, y) || isFigure(x, y - 1) ||
                 isFigure(x, y + 1) ||
                 (diagonals && (isFigure(x - 1, y - 1) || isFigure(x + 1, y - 1) ||
                                isFigure(x - 1, y + 1) || isFigure(x + 1, y + 1)))))
                image.Set(x0 + x, y0 + y, outline);
}

void MendKeyLookalikes(Image& image)
{
    const uint16_t key = To565(kKey);
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb c = image.Get(x, y);
            // Exact key pixels stay, as they are meant to be transparent. Red 12 becomes 1 after
            // the shift by 3, while the key's red becomes 0, so the two can no longer match.
            if (c != kKey && To565(c) == key)
                image.Set(x, y, Rgb{12, c.g, c.b});
        }
}

void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first, as RIFF requires: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> EncodeBmp24(const Image& image)
{
    return EncodeBmp24(image.Width(), image.Height(), [&](int32_t x, int32_t y) {
        const Rgb c = image.Get(x, y);
        return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
    });
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. It
    // also flushes buffered data, so its failure counts as a failed write.
    return std::fclose(f) == 0 && ok;
}
